// One result: a row count or a result set with its columns and cursor.
#ifndef KOLVO_DSI_IRESULT_H
#define KOLVO_DSI_IRESULT_H

#include "dsi/ExecutedSQLInfo.h"
#include "dsi/interfaces/DSITypes.h"

#include <set>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class IBulkProcessor;
    class IColumns;

    class IResult
    {
    public:
        virtual ~IResult() {}

        // Only asked when IsBulkFetchSupported said yes; the rows fetched.
        virtual unsigned long long BulkFetch(unsigned long long in_rowCount, const std::vector<IBulkProcessor*>& in_processors) = 0;
        virtual void CloseCursor() = 0;
        // Whether the caller will read the column.
        virtual void SetDataNeeded(unsigned short in_column, bool in_dataNeeded) = 0;
        virtual bool GetDataNeeded(unsigned short in_column) = 0;
        // Writes the current row's value of the 0-based column into the
        // holder, from the byte offset and at most in_maxSize bytes (-1: no
        // limit); true when more of the value remains.
        virtual bool RetrieveData(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) = 0;
        virtual void MarkCell(unsigned short in_column) = 0;
        virtual DSIResultType GetResultType() = 0;
        virtual bool HasRowCount() = 0;
        // Rows affected or returned; -1 when not known.
        virtual long long GetRowCount() = 0;
        // Owned by the result.
        virtual IColumns* GetSelectColumns() = 0;
        virtual bool IsBulkFetchSupported(std::set<unsigned int>& in_columns) = 0;
        // Asked before each rowset once IsBulkFetchSupported said yes:
        // whether the next in_rowCount rows can be fetched as blocks; when
        // not, that rowset is fetched row by row.
        virtual bool CanBulkFetchNextRows(unsigned long long /* in_rowCount */) { return true; }
        virtual void SetCursorType(DSICursorType in_cursorType) = 0;
        virtual void SetFetchRowsetSize(unsigned long long in_rowsetSize) = 0;
        // False past the last row.
        virtual bool Move(DSIDirection in_direction, long long in_offset) = 0;
        // The unknown statement unless a result knows better.
        virtual const ExecutedSQLInfo& GetExecutedSQLInfo() { return *ExecutedSQLInfo::UNKNOWN_STATEMENT; }
    };
}
}

#endif
