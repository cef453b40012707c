/*
 * Matches a catalog cell against one identifier. Quotes are dealt with once, in the constructor,
 * which leaves the bare text and a flag telling whether it was quoted. For each row Filter passes
 * both to the base class's CellEqualsOneOf, where the flag decides whether case counts.
 */
#include "catalog/filters/IDMetadataFilter.h"

#include "catalog/DSIMetadataRestrictionGenerator.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/filters/IDMetadataFilter");

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    // m_isQuoted must stay declared before m_filter: ProcessFilter sets the flag while m_filter is
    // being initialised, and in the opposite order m_isQuoted(false) would wipe out its answer.
    IDMetadataFilter::IDMetadataFilter(
        IConnection& in_connection,
        const kolvo_wstring& in_filter,
        const kolvo_wstring& in_identifierQuote,
        DSIOutputMetadataColumnTag in_tag,
        bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_isQuoted(false),
        m_filter(ProcessFilter(in_filter, in_identifierQuote, m_isQuoted))
    {
        KOLVO_ENTRANCE();
    }

    // Nothing is parsed or trimmed here, and the flag stays false, so Filter ignores case even if
    // the text holds quotes.
    IDMetadataFilter::IDMetadataFilter(
        IConnection& in_connection, const kolvo_wstring& in_filter, DSIOutputMetadataColumnTag in_tag, bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_isQuoted(false),
        m_filter(in_filter)
    {
        KOLVO_ENTRANCE();
    }

    IDMetadataFilter::~IDMetadataFilter()
    {
    }

    kolvo_wstring IDMetadataFilter::ProcessFilter(
        const kolvo_wstring& in_filter, const kolvo_wstring& in_identifierQuote, bool& out_isQuoted)
    {
        out_isQuoted = false;
        if (in_filter.IsNull())
        {
            return in_filter;
        }
        if (!in_identifierQuote.IsNull() && !in_identifierQuote.IsEmpty())
        {
            const int32_t quoteLength = in_identifierQuote.GetLength();
            const int32_t open = in_filter.Find(in_identifierQuote, 0);
            if (open >= 0)
            {
                kolvo_wstring identifier(L"");
                int32_t start = open + quoteLength;
                for (int32_t close = in_filter.Find(in_identifierQuote, start); close >= 0;
                     close = in_filter.Find(in_identifierQuote, start))
                {
                    identifier += in_filter.Substr(start, close - start);
                    start = close + quoteLength;
                    // A quote directly after the closing one means a doubled quote. With " as the
                    // quote, "a""b" yields a, the pair at 2 and 3 adds one quote, then b follows;
                    // the quote at 5 has no twin, so the result is a"b.
                    if (in_filter.Find(in_identifierQuote, start) != start)
                    {
                        out_isQuoted = true;
                        return identifier;
                    }
                    // A doubled quote: one quote of the identifier.
                    identifier += in_identifierQuote;
                    start += quoteLength;
                }
            }
        }
        // An opening quote that is never closed also ends here: what the loop gathered is dropped
        // and the whole text, that quote included, counts as unquoted.
        kolvo_wstring trimmed(in_filter);
        trimmed.RTrim();
        return trimmed;
    }

    bool IDMetadataFilter::Filter() const
    {
        KOLVO_ENTRANCE();
        return m_filter.IsNull() || CellEqualsOneOf(&m_filter, 1, m_isQuoted);
    }

    void IDMetadataFilter::LogFilter(Support::ILogger* in_log) const
    {
        WriteFilterLine(in_log, "IDMetadataFilter", [this]() { return "Filter string (in UTF-8) is " + TextForLog(m_filter); });
    }

    void IDMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_generator) const
    {
        in_generator->Visit(this);
    }
}
}
