/*
 * Compares a cell with the argument as raw bytes. The text is encoded once, at construction, so
 * that Filter needs only a length check and a memcmp for each row. The original text is kept
 * beside the bytes because it alone tells a null argument from an empty one, and for the log.
 */
#include "catalog/filters/OAMetadataFilter.h"

#include "catalog/DSIMetadataRestrictionGenerator.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"

#include <cstring>

KOLVO_TRACE_FILE("catalog/filters/OAMetadataFilter");

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    OAMetadataFilter::OAMetadataFilter(
        IConnection& in_connection, const kolvo_wstring& in_filter, DSIOutputMetadataColumnTag in_tag, bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_filter(in_filter)
    {
        KOLVO_ENTRANCE();
        m_encodedFilter = ConvertToEncoding(m_filter, GetEncoding(), GetPlatformConverter());
    }

    // The bytes must be in the column's encoding already, since Filter compares them with the cell
    // unconverted.
    OAMetadataFilter::OAMetadataFilter(
        IConnection& in_connection,
        const kolvo_wstring& in_filter,
        Support::AutoArrayPtr<unsigned char> in_encodedFilter,
        DSIOutputMetadataColumnTag in_tag,
        bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_filter(in_filter),
        m_encodedFilter(std::move(in_encodedFilter))
    {
        KOLVO_ENTRANCE();
    }

    OAMetadataFilter::~OAMetadataFilter()
    {
    }

    bool OAMetadataFilter::Filter() const
    {
        KOLVO_ENTRANCE();
        if (m_filter.IsNull())
        {
            return true;
        }
        Support::SqlData* data = GetSqlData();
        if ((data == nullptr) || IsCellNull())
        {
            return false;
        }
        const size_t length = m_encodedFilter.GetLength();
        // Unequal lengths settle the answer and keep memcmp inside both buffers: in UTF-8 the
        // argument AB (2 bytes) fails a cell holding AB and a blank (3 bytes).
        if (data->GetLength() != length)
        {
            return false;
        }
        // Two empty values are equal; returning here keeps memcmp away from pointers that may be
        // null.
        if (length == 0)
        {
            return true;
        }
        return memcmp(data->GetBuffer(), m_encodedFilter.Get(), length) == 0;
    }

    void OAMetadataFilter::LogFilter(Support::ILogger* in_log) const
    {
        WriteFilterLine(in_log, "OAMetadataFilter", [this]() { return "Filter string (in UTF-8) is " + TextForLog(m_filter); });
    }

    void OAMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_generator) const
    {
        in_generator->Visit(this);
    }
}
}
