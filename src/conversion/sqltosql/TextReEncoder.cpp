/*
 * Re-encodes a text value through a stream converter that the object keeps from one call to the
 * next. The target is first sized for the worst case, then the converter runs over the whole
 * source, and last the target is shrunk to the bytes written. The kept converter is state shared
 * by all calls, so one object can't run two conversions at once.
 */
#include "conversion/sqltosql/TextReEncoder.h"

#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "support/EncodingInfo.h"
#include "support/IWStreamConverterFactory.h"
#include "support/PlatformConverters.h"

#include <climits>

namespace Kolvo
{
namespace Support
{
    AutoPtr<ConversionResult> TextReEncoder::Convert(SqlData& in_source, SqlData& io_target)
    {
        const EncodingType from = SqlToSqlDetail::EncodingOf(in_source);
        const EncodingType to = SqlToSqlDetail::EncodingOf(io_target);
        const unsigned long long units = in_source.GetLength() / SqlToSqlDetail::CodeUnitBytes(in_source);
        // A code point takes at least one source unit, so units times the longest target form is
        // enough. For example, 10 bytes of two-byte units are 5 units; at up to 4 one-byte units
        // each, the bound is 20 bytes.
        const unsigned long long bound = units * static_cast<unsigned long long>(EncodingInfo::GetMaxCodeUnitsInCodePoint(to)) *
                                         SqlToSqlDetail::CodeUnitBytes(io_target);
        // The cap also keeps the byte count within the int32_t that receives it below.
        io_target.SetLength(static_cast<unsigned int>(bound > UINT_MAX / 2 ? UINT_MAX / 2 : bound));
        if (!m_converter.IsNull() && m_converter->CanConvert(from, to))
        {
            m_converter->ReInitialize();
        }
        else
        {
            m_converter = GetPlatformWStreamConverterFactory().MakeNewWStreamConverter(from, to, false);
        }
        m_converter->SetSource(static_cast<const unsigned char*>(in_source.GetBuffer()), in_source.GetLength());
        AutoPtr<ConversionResult> result;
        int32_t written = 0;
        unsigned char* target = static_cast<unsigned char*>(io_target.GetBuffer());
        // Without a buffer nothing is converted, and the target ends with length 0 and no warning.
        if (nullptr != target)
        {
            // The length is read back from the target, since it may differ from the bound asked
            // for.
            m_converter->SetTarget(target, io_target.GetLength());
            written = m_converter->Convert(true);
            if (m_converter->HasTargetDataLeft())
            {
                result = ConversionResult::STRING_TRUNCATION_CONV_RESULT();
            }
        }
        io_target.SetLength(static_cast<unsigned int>(written));
        io_target.SetConvertedLength(written);
        return result;
    }
}
}
