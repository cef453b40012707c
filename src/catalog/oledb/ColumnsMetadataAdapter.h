// The columns of a schema rowset: the catalog result's own columns, with a
// few replaced by columns of the OLE DB types.
#ifndef KOLVO_CATALOG_COLUMNSMETADATAADAPTER_H
#define KOLVO_CATALOG_COLUMNSMETADATAADAPTER_H

#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "support/AutoPtr.h"
#include "support/AutoValueMap.h"

namespace Kolvo
{
namespace DSI
{
    class ColumnsMetadataAdapter : public IColumns
    {
    public:
        // Borrows the inner list.
        explicit ColumnsMetadataAdapter(IColumns* in_columns) : m_columns(in_columns) {}
        ~ColumnsMetadataAdapter() override {}

        ColumnsMetadataAdapter(const ColumnsMetadataAdapter&) = delete;
        ColumnsMetadataAdapter& operator=(const ColumnsMetadataAdapter&) = delete;

        // The replacement of that number, else the inner column.
        IColumn* GetColumn(unsigned short in_index) override;
        // The inner count: replacements never add.
        unsigned short GetColumnCount() override;
        // The replacements only, in column order.
        void LogColumns(Support::ILogger* in_log) override;

        // Takes the column; one already stored under the number is deleted.
        virtual void AddMappedColumn(unsigned short in_index, Support::AutoPtr<IColumn> in_column);

    private:
        IColumns* m_columns;
        Support::AutoValueMap<unsigned short, IColumn> m_mappedColumns;
    };
}
}

#endif
