/*
 * Serves a metadata source as a forward-only result, dropping the rows that fail the filters. The
 * constructor offers the filters to the source and then takes over the column and filter lists.
 * Move advances the source until CheckRow accepts a row, and RetrieveData then reads cells of that
 * row straight from the source, so no row is stored here. Column numbers run through the standard
 * columns first and the source's custom columns after them, the same order DSIMetadataColumns
 * uses.
 */
#include "catalog/results/FilteredMetadataResult.h"

#include "catalog/columns/DSIOutputMetadataColumn.h"
#include "catalog/filters/DSIMetadataFilter.h"
#include "catalog/results/DSIMetadataColumns.h"
#include "catalog/sources/DSIMetadataSource.h"
#include "dsi/columns/DSICustomMetadataColumn.h"
#include "dsi/exceptions/BadColumnException.h"
#include "dsi/exceptions/DSIException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"

KOLVO_TRACE_FILE("catalog/results/FilteredMetadataResult");

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    namespace
    {
        // The ASC_OR_DESC column of the statistics result.
        constexpr unsigned short ASC_OR_DESC_COLUMN = 9;

        // Being noreturn, it lets RetrieveData end on this call without a return value.
        [[noreturn]] void ThrowBadColumn(unsigned short in_column)
        {
            KOLVO_THROW(BadColumnException(
                kolvo_wstring(L"InvalidColumnNum"), std::vector<kolvo_wstring>(1, Support::NumberConverter::ConvertUInt16ToWString(in_column))));
        }
    }

    FilteredMetadataResult::FilteredMetadataResult(
        DSIMetadataSource* in_source,
        std::vector<DSIOutputMetadataColumn*>& io_columns,
        std::vector<DSIMetadataFilter*>& io_filters,
        Support::ILogger* in_log,
        bool in_isFilteringOn) :
        m_source(in_source),
        m_log(in_log),
        m_isSqlStatistics(false),
        m_isFilteringOn(in_isFilteringOn)
    {
        KOLVO_ENTRANCE();
        // This check comes before the swaps, so when it throws the caller's lists still hold their
        // columns and filters.
        if (m_source.IsNull())
        {
            KOLVO_THROW(DSIException(kolvo_wstring(L"MetadataSourceNotFound")));
        }
        if (m_isFilteringOn)
        {
            // The source sees the caller's list before it is taken over, so the filters left in it
            // after this call are the ones CheckRow applies.
            m_source->PassdownFilters(io_filters);
        }
        // Swapping moves the pointers into this object, which deletes them in its destructor; the
        // caller gets back the empty lists.
        m_outputColumns.swap(io_columns);
        m_filters.swap(io_filters);
        m_source->GetCustomColumns(m_customColumns);
        m_columns.Attach(new DSIMetadataColumns(m_outputColumns, m_customColumns));
    }

    FilteredMetadataResult::~FilteredMetadataResult()
    {
        // The column view points at the lists of this object, so it goes before they are emptied.
        // The source is released last.
        m_columns.Reset();
        m_filters.DeleteClear();
        m_outputColumns.DeleteClear();
        m_source.Reset();
    }

    unsigned long long FilteredMetadataResult::BulkFetch(unsigned long long, const std::vector<IBulkProcessor*>&)
    {
        KOLVO_THROW(DSIException(kolvo_wstring(L"FuncNotSupported")));
    }

    void FilteredMetadataResult::CloseCursor()
    {
        m_source->CloseCursor();
    }

    void FilteredMetadataResult::SetDataNeeded(unsigned short in_column, bool in_dataNeeded)
    {
        // The list grows on demand: marking column 4 first makes it 5 long, with columns 0 to 3
        // not needed. GetDataNeeded answers false for a column beyond its end.
        if (in_column >= m_dataNeeded.size())
        {
            m_dataNeeded.resize(static_cast<size_t>(in_column) + 1, 0);
        }
        m_dataNeeded[in_column] = in_dataNeeded ? 1 : 0;
    }

    bool FilteredMetadataResult::GetDataNeeded(unsigned short in_column)
    {
        return (in_column < m_dataNeeded.size()) && (m_dataNeeded[in_column] != 0);
    }

    bool FilteredMetadataResult::RetrieveData(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        KOLVO_ENTRANCE();
        // For a statistics result this column is NULL whatever the source holds, so the test comes
        // before the column lookup.
        if ((in_column == ASC_OR_DESC_COLUMN) && m_isSqlStatistics)
        {
            io_data->SetNull(true);
            return false;
        }
        if (in_column < m_outputColumns.size())
        {
            const DSIOutputMetadataColumn* column = m_outputColumns[in_column];
            // A standard column either names a source value by its tag or is derived here without
            // asking the source.
            if (column->m_derivedId == DSI_SOURCE_METADATA_COLUMN)
            {
                return m_source->GetMetadata(column->m_tag, io_data, in_offset, in_maxSize);
            }
            return GetDerivedMetadata(column->m_derivedId, io_data, in_offset, in_maxSize);
        }
        // No underflow is possible, since the column is at least the number of standard columns.
        // With 12 of them, column 13 is custom column 1.
        const unsigned short customIndex = static_cast<unsigned short>(in_column - m_outputColumns.size());
        if (customIndex < m_customColumns.size())
        {
            return m_source->GetCustomMetadata(
                m_customColumns[customIndex]->GetCustomMetadataColumnTag(), io_data, in_offset, in_maxSize);
        }
        ThrowBadColumn(in_column);
    }

    bool FilteredMetadataResult::GetDerivedMetadata(DSIDerivedMetadataColumnID in_columnId, Support::SqlData* io_data, long long, long long)
    {
        // The NULL column is the one derived kind this class can produce; any other id raises an
        // error.
        if (in_columnId != DSI_NULL_METADATA_COLUMN)
        {
            KOLVO_THROW(DSIException(kolvo_wstring(L"InvalidDerivedColumnID")));
        }
        io_data->SetNull(true);
        return false;
    }

    void FilteredMetadataResult::MarkCell(unsigned short)
    {
        KOLVO_THROW(DSIException(kolvo_wstring(L"CellmarkingNotSupported")));
    }

    bool FilteredMetadataResult::HasRowCount()
    {
        // -1 stands for an unknown count, so this must stay in step with GetRowCount.
        return GetRowCount() != -1;
    }

    long long FilteredMetadataResult::GetRowCount()
    {
        // While filters remain, the source's count would include rows that Move skips, so the
        // count is reported as unknown. With filtering off or no filters left, each source row is
        // served and its count holds.
        if (m_isFilteringOn && !m_filters.empty())
        {
            return -1;
        }
        return m_source->GetRowCount();
    }

    IColumns* FilteredMetadataResult::GetSelectColumns()
    {
        return m_columns.Get();
    }

    bool FilteredMetadataResult::IsBulkFetchSupported(std::set<unsigned int>&)
    {
        return false;
    }

    void FilteredMetadataResult::SetCursorType(DSICursorType in_cursorType)
    {
        if (in_cursorType != DSI_FORWARD_ONLY)
        {
            KOLVO_THROW(DSIException(
                kolvo_wstring(L"CursorTypeNotSupported"),
                std::vector<kolvo_wstring>(1, Support::NumberConverter::ConvertInt32ToWString(static_cast<int>(in_cursorType)))));
        }
    }

    bool FilteredMetadataResult::Move(DSIDirection in_direction, long long in_offset)
    {
        KOLVO_ENTRANCE();
        // Each rejected row repeats the same step. If the next row fails a filter and the one
        // after it passes, the source moves twice for one call. False means the source ran out of
        // rows.
        while (m_source->Move(in_direction, in_offset))
        {
            if (!m_isFilteringOn || CheckRow())
            {
                return true;
            }
        }
        return false;
    }

    bool FilteredMetadataResult::CheckRow()
    {
        // A row must pass every filter, and the first failure ends the check without reading the
        // remaining values. With no filters each row passes.
        for (DSIMetadataFilter* filter : m_filters)
        {
            // The holder carries the last row's value: the source sets the
            // flag for a NULL cell, so it starts clear.
            Support::SqlData* data = filter->GetSqlData();
            data->SetNull(false);
            // The whole value goes into the filter's own holder, which is why Filter takes no
            // argument and must run after this read.
            m_source->GetMetadata(filter->GetTag(), data, 0, -1);
            if (!filter->Filter())
            {
                return false;
            }
        }
        return true;
    }
}
}
