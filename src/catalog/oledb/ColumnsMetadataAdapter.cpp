/*
 * Overlays a borrowed column list with a few owned replacement columns. A lookup tries the
 * replacements by column number first and falls back to the inner list, while the count comes from
 * the inner list alone.
 */
#include "catalog/oledb/ColumnsMetadataAdapter.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/oledb/ColumnsMetadataAdapter");

namespace Kolvo
{
namespace DSI
{
    IColumn* ColumnsMetadataAdapter::GetColumn(unsigned short in_index)
    {
        Support::AutoValueMap<unsigned short, IColumn>::const_iterator mapped = m_mappedColumns.find(in_index);
        if (mapped != m_mappedColumns.end())
        {
            return mapped->second;
        }
        return m_columns->GetColumn(in_index);
    }

    unsigned short ColumnsMetadataAdapter::GetColumnCount()
    {
        return m_columns->GetColumnCount();
    }

    void ColumnsMetadataAdapter::LogColumns(Support::ILogger* in_log)
    {
        KOLVO_ENTRANCE();
        // A null log is accepted and nothing is written.
        if (in_log == nullptr)
        {
            return;
        }
        if (in_log->GetLogLevel() >= Support::LOG_TRACE)
        {
            in_log->LogFunctionEntrance("Kolvo::DSI", "ColumnsMetadataAdapter", "LogColumns");
        }
        for (const auto& mapped : m_mappedColumns)
        {
            mapped.second->LogColumn(in_log);
        }
    }

    void ColumnsMetadataAdapter::AddMappedColumn(unsigned short in_index, Support::AutoPtr<IColumn> in_column)
    {
        // The map becomes the owner, so the pointer is detached from the argument to avoid a
        // second delete when that argument goes out of scope.
        m_mappedColumns.TakeOwnership(in_index, in_column.Detach());
    }
}
}
