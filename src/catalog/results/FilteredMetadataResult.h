// The result of every catalog call: steps the metadata source, skips the
// rows that fail a filter (when filtering is on) and presents the standard
// columns, then the source's custom ones. Columns that the catalog result
// does not supply read as NULL.
#ifndef KOLVO_CATALOG_FILTEREDMETADATARESULT_H
#define KOLVO_CATALOG_FILTEREDMETADATARESULT_H

#include "catalog/DSIDerivedMetadataColumnID.h"
#include "dsi/interfaces/IResult.h"
#include "support/AutoPtr.h"
#include "support/AutoVector.h"
#include "support/ILogger.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSICustomMetadataColumn;
    class DSIMetadataColumns;
    class DSIMetadataFilter;
    class DSIMetadataSource;
    class DSIOutputMetadataColumn;

    class FilteredMetadataResult : public IResult
    {
    public:
        // Takes the source (also when this fails) and the contents of both
        // lists, which it leaves empty; a null source raises
        // "MetadataSourceNotFound" and leaves the lists as they were. The
        // log is borrowed.
        FilteredMetadataResult(
            DSIMetadataSource* in_source,
            std::vector<DSIOutputMetadataColumn*>& io_columns,
            std::vector<DSIMetadataFilter*>& io_filters,
            Support::ILogger* in_log,
            bool in_isFilteringOn);

        ~FilteredMetadataResult() override;

        FilteredMetadataResult(const FilteredMetadataResult&) = delete;
        FilteredMetadataResult& operator=(const FilteredMetadataResult&) = delete;

        // Raises "FuncNotSupported".
        unsigned long long BulkFetch(unsigned long long in_rowCount, const std::vector<IBulkProcessor*>& in_processors) override;
        void CloseCursor() override;
        void SetDataNeeded(unsigned short in_column, bool in_dataNeeded) override;
        bool GetDataNeeded(unsigned short in_column) override;
        bool RetrieveData(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        // Raises "CellmarkingNotSupported".
        void MarkCell(unsigned short in_column) override;
        DSIResultType GetResultType() override { return DSI_RESULT_SET; }
        bool HasRowCount() override;
        // Not known (-1) while rows are being skipped; else the source's.
        long long GetRowCount() override;
        IColumns* GetSelectColumns() override;
        bool IsBulkFetchSupported(std::set<unsigned int>& in_columns) override;
        // Forward only; any other type raises "CursorTypeNotSupported".
        void SetCursorType(DSICursorType in_cursorType) override;
        void SetFetchRowsetSize(unsigned long long) override {}
        bool Move(DSIDirection in_direction, long long in_offset) override;

        // The value of a column that the source does not supply: NULL for
        // DSI_NULL_METADATA_COLUMN; any other id raises "InvalidDerivedColumnID".
        virtual bool GetDerivedMetadata(
            DSIDerivedMetadataColumnID in_columnId, Support::SqlData* io_data, long long in_offset, long long in_maxSize);

        // Whether the current row passes every filter.
        bool CheckRow();

        // The statistics result reads ASC_OR_DESC as NULL.
        void SetIsSqlStatistics(bool in_isSqlStatistics) { m_isSqlStatistics = in_isSqlStatistics; }

    private:
        Support::AutoPtr<DSIMetadataSource> m_source;
        Support::AutoVector<DSIOutputMetadataColumn> m_outputColumns;
        Support::AutoVector<DSICustomMetadataColumn> m_customColumns;
        Support::AutoVector<DSIMetadataFilter> m_filters;
        Support::ILogger* m_log;
        std::vector<unsigned char> m_dataNeeded;
        Support::AutoPtr<DSIMetadataColumns> m_columns;
        bool m_isSqlStatistics;
        bool m_isFilteringOn;
    };
}
}

#endif
