/*
 * Filters rows on a 16-bit number. The constructor makes a type description and a cell holder
 * built on it; Filter reads whatever value the holder contains at the time of the call, so the
 * row's value has to be in place first. The column tag picks the comparison: at least the argument
 * for the scope column, equality for other columns.
 */
#include "catalog/filters/SmallIntMetadataFilter.h"

#include "catalog/DSIMetadataRestrictionGenerator.h"
#include "dsi/interfaces/IConnection.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sql.h>

#include <cstring>
#include <string>

KOLVO_TRACE_FILE("catalog/filters/SmallIntMetadataFilter");

namespace Kolvo
{
namespace DSI
{
    SmallIntMetadataFilter::SmallIntMetadataFilter(IConnection& in_connection, DSIOutputMetadataColumnTag in_tag, short in_filter) :
        DSIMetadataFilter(in_tag),
        m_filter(in_filter)
    {
        KOLVO_ENTRANCE();
        m_metadata = in_connection.GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(SQL_SMALLINT, false, Support::TDW_BUFFER_OWNED);
        m_data = in_connection.GetSqlDataFactory()->CreateNewSqlData(m_metadata.Get());
    }

    // Both objects become this filter's property. The holder must be a 16-bit one, because Filter
    // copies exactly sizeof(short) bytes from its buffer.
    SmallIntMetadataFilter::SmallIntMetadataFilter(
        IConnection&,
        DSIOutputMetadataColumnTag in_tag,
        short in_filter,
        Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
        Support::AutoPtr<Support::SqlData> in_data) :
        DSIMetadataFilter(in_tag),
        m_filter(in_filter),
        m_metadata(std::move(in_metadata)),
        m_data(std::move(in_data))
    {
        KOLVO_ENTRANCE();
    }

    SmallIntMetadataFilter::~SmallIntMetadataFilter()
    {
        // The holder refers to the description: it goes first.
        m_data.Reset();
    }

    bool SmallIntMetadataFilter::Filter() const
    {
        KOLVO_ENTRANCE();
        const bool isScope = (GetTag() == DSI_SCOPE_COLUMN_TAG);
        // NULL is settled before the buffer is read, as a NULL cell has no number to compare.
        if (m_data->IsNull())
        {
            return isScope;
        }
        short value = 0;
        memcpy(&value, m_data->GetBuffer(), sizeof(value));
        // With the argument 1 (SQL_SCOPE_TRANSACTION), scopes 1 and 2 pass and 0 fails; for
        // another column only 1 would pass.
        return isScope ? (value >= m_filter) : (value == m_filter);
    }

    // The filter keeps ownership; the pointer is good only as long as the filter lives.
    Support::SqlData* SmallIntMetadataFilter::GetSqlData() const
    {
        return m_data.Get();
    }

    void SmallIntMetadataFilter::LogFilter(Support::ILogger* in_log) const
    {
        WriteFilterLine(in_log, "SmallIntMetadataFilter", [this]() { return "Filter value is " + std::to_string(m_filter); });
    }

    void SmallIntMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_generator) const
    {
        in_generator->Visit(this);
    }
}
}
