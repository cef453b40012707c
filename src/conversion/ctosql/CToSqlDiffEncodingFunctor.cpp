/*
 * Re-encodes character data from one encoding to another and reports the length in bytes. The
 * constructors fix both encodings and the column's byte limit; each call then prepares the stream
 * converter, gives it the source and either fills the target or, without one, only counts. The
 * converter is kept between calls and holds the state of the value in progress, so one functor
 * cannot serve two conversions at once.
 */
#include "conversion/ctosql/CToSqlDiffEncodingFunctor.h"

#include "conversion/ctosql/CToSqlIdentEncodingFunctor.h"
#include "conversion/ctosql/CToSqlKernelSupport.h"
#include "support/EncodingInfo.h"
#include "support/IWStreamConverterFactory.h"
#include "support/PlatformConverters.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

#include <limits>

namespace Kolvo
{
namespace Support
{
    // The worst case in bytes: 10 characters of at most 2 code units of 2 bytes each give 10 * 2 *
    // 2 = 40.
    long long ComputeMaxSqlCharLength(const SqlTypeMetadata& in_sqlMetadata)
    {
        const unsigned long long columnSize = in_sqlMetadata.GetColumnSize(
            static_cast<unsigned int>(in_sqlMetadata.GetLengthOrIntervalPrecision()));
        const EncodingType encoding = in_sqlMetadata.GetEncoding();
        return static_cast<long long>(columnSize * static_cast<unsigned long long>(EncodingInfo::GetMaxCodeUnitsInCodePoint(encoding)) *
            static_cast<unsigned long long>(EncodingInfo::GetNumBytesInCodeUnit(encoding)));
    }

    CToSqlDiffEncodingFunctor::CToSqlDiffEncodingFunctor(
        const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
        CToSqlDiffEncodingFunctor(in_cMetadata.GetEncoding(), in_sqlMetadata)
    {
    }

    CToSqlDiffEncodingFunctor::CToSqlDiffEncodingFunctor(
        EncodingType in_sourceEncoding, const SqlTypeMetadata& in_sqlMetadata) :
        m_sourceEncoding(in_sourceEncoding),
        m_targetEncoding(in_sqlMetadata.GetEncoding()),
        m_maxSqlLength(ComputeMaxSqlCharLength(in_sqlMetadata))
    {
    }

    unsigned long long CToSqlDiffEncodingFunctor::GetMaxSqlLength(int64_t /* in_sourceLength */) const
    {
        // A product too large for long long shows up as a negative limit and is answered with 0.
        return m_maxSqlLength < 0 ? 0 : static_cast<unsigned long long>(m_maxSqlLength);
    }

    void CToSqlDiffEncodingFunctor::operator()(const void* in_source, int64_t in_sourceLength, void* out_target,
                                               int64_t& io_targetLength, IConversionListener& in_listener)
    {
        if (!m_converter.IsNull() && m_converter->CanConvert(m_sourceEncoding, m_targetEncoding))
        {
            // Clears what the previous value left behind, so that the converter can be used again
            // instead of being built for each value.
            m_converter->ReInitialize();
        }
        else
        {
            m_converter = GetPlatformWStreamConverterFactory().MakeNewWStreamConverter(
                m_sourceEncoding, m_targetEncoding, false);
        }
        m_converter->SetSource(static_cast<const unsigned char*>(in_source), in_sourceLength < 0 ? 0 : in_sourceLength);

        if (out_target != nullptr)
        {
            const long long room = io_targetLength < 0 ? 0 : io_targetLength;
            m_converter->SetTarget(static_cast<unsigned char*>(out_target), room);
            // One call does the whole conversion; source data that is left afterwards means that
            // the target was too small.
            const int written = m_converter->Convert(true);
            if (m_converter->HasTargetDataLeft())
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
            io_targetLength = written < 0 ? 0 : written;
            return;
        }

        // Only the length: count through a scratch area.
        const int SCRATCH_SIZE = 1024;
        unsigned char scratch[SCRATCH_SIZE];
        long long total = 0;
        for (;;)
        {
            m_converter->SetTarget(scratch, SCRATCH_SIZE);
            // A result of -1 ends the loop, and any other result counts as a full scratch area.
            // The content is thrown away, so each round reuses the same bytes.
            if (m_converter->Convert(false) == -1)
            {
                break;
            }
            total += SCRATCH_SIZE;
        }
        // Adds the last, partly filled round: 2500 bytes are counted as 1024 + 1024 + 452.
        const int rest = m_converter->Convert(true);
        io_targetLength = total + (rest < 0 ? 0 : rest);
    }
}
}
