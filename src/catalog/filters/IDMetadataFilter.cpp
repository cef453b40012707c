#include "catalog/filters/IDMetadataFilter.h"

#include "catalog/DSIMetadataRestrictionGenerator.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/filters/IDMetadataFilter");

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    IDMetadataFilter::IDMetadataFilter(
        IConnection& in_connection,
        const kolvo_wstring& in_filter,
        const kolvo_wstring& in_identifierQuote,
        DSIOutputMetadataColumnTag in_tag,
        bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_filter(ProcessFilter(in_filter, in_identifierQuote))
    {
        KOLVO_ENTRANCE();
    }

    IDMetadataFilter::IDMetadataFilter(
        IConnection& in_connection, const kolvo_wstring& in_filter, DSIOutputMetadataColumnTag in_tag, bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_filter(in_filter)
    {
        KOLVO_ENTRANCE();
    }

    IDMetadataFilter::~IDMetadataFilter()
    {
    }

    kolvo_wstring IDMetadataFilter::ProcessFilter(const kolvo_wstring& in_filter, const kolvo_wstring& in_identifierQuote)
    {
        if (in_filter.IsNull())
        {
            return in_filter;
        }
        if (!in_identifierQuote.IsNull() && !in_identifierQuote.IsEmpty())
        {
            const int32_t open = in_filter.Find(in_identifierQuote, 0);
            if (open >= 0)
            {
                const int32_t start = open + in_identifierQuote.GetLength();
                const int32_t close = in_filter.Find(in_identifierQuote, start);
                if (close >= 0)
                {
                    return in_filter.Substr(start, close - start);
                }
            }
        }
        kolvo_wstring trimmed(in_filter);
        trimmed.RTrim();
        return trimmed;
    }

    bool IDMetadataFilter::Filter() const
    {
        KOLVO_ENTRANCE();
        return m_filter.IsNull() || CellEqualsOneOf(&m_filter, 1);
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
