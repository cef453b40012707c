/*
 * Converts character data between encodings through a stream converter that is kept from one value
 * to the next. CopySettings must choose the two encodings before the call operator runs. On entry
 * io_targetLength is the buffer's capacity, and on return it is the length of the whole converted
 * text, including what did not fit.
 */
#include "conversion/sqltoc/CharToFromWCharCvtFunctor.h"

#include "support/IWStreamConverter.h"
#include "support/IWStreamConverterFactory.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Room of the scratch through which the text that did not fit is
        // counted.
        constexpr int64_t COUNTING_ROOM = 1024;
    }

    EncodingType SqlToCCharacterEncoding(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c)
    {
        // SQL_C_DEFAULT leaves the choice to the SQL type; any other C type decides by itself.
        const bool wide = in_c.IsWideCharacterType() || (SQL_C_DEFAULT == in_c.GetCType() && in_sql.IsWideCharacterType());
        return wide ? kolvo_wstring::s_driverManagerEncoding.load() : kolvo_wstring::s_appCharEncoding.load();
    }

    void CharToFromWCharCvtFunctor::CopySettings(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c)
    {
        m_sourceEncoding = in_sql.GetEncoding();
        m_targetEncoding = SqlToCCharacterEncoding(in_sql, in_c);
    }

    void CharToFromWCharCvtFunctor::operator()(
        const void* in_source,
        int64_t in_sourceLength,
        void* out_target,
        int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        // Reused only while it still handles the current pair of encodings; otherwise it is
        // replaced. Either way it is reset or new before the source is set.
        if (nullptr != m_streamConverter && m_streamConverter->CanConvert(m_sourceEncoding, m_targetEncoding))
        {
            m_streamConverter->ReInitialize();
        }
        else
        {
            ReleaseResources();
            m_streamConverter =
                SqlToCStreamConverterFactory().MakeNewWStreamConverter(m_sourceEncoding, m_targetEncoding, true).Detach();
            // Applications take a cut value as the buffer less the terminator.
            m_streamConverter->SetCutsSurrogatePairs(true);
        }
        m_streamConverter->SetSource(static_cast<const unsigned char*>(in_source), (in_sourceLength < 0) ? 0 : in_sourceLength);

        int64_t total = 0;
        if (nullptr != out_target)
        {
            m_streamConverter->SetTarget(static_cast<unsigned char*>(out_target), (io_targetLength < 0) ? 0 : io_targetLength);
            total += std::max<int32_t>(m_streamConverter->Convert(true), 0);
            if (m_streamConverter->HasTargetDataLeft())
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
        }
        unsigned char scratch[COUNTING_ROOM];
        // Runs the rest of the text through the scratch just to add up its length. Without a
        // buffer the first round is forced, so if Convert returns 1024, 1024 and 452, the length
        // is 2500.
        for (bool first = (nullptr == out_target); first || m_streamConverter->HasTargetDataLeft(); first = false)
        {
            m_streamConverter->SetTarget(scratch, COUNTING_ROOM);
            total += std::max<int32_t>(m_streamConverter->Convert(true), 0);
        }
        io_targetLength = total;
    }

    void CharToFromWCharCvtFunctor::ReleaseResources()
    {
        delete m_streamConverter;
        // Cleared so that a second release does nothing and the next conversion makes a new
        // converter.
        m_streamConverter = nullptr;
    }
}
}
