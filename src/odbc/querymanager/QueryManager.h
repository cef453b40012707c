// What produces a statement's results, as the statement's states see it:
// the forward-only cursor over the current result (made at the first fetch
// or when the cursor state opens), the rowset size last told to the data
// store, and the passage of fetch, SQLGetData, row position, close and
// cancel requests. SQLQueryManager serves prepared SQL text, with its query
// executor; CatalogQueryManager serves a catalog result.
#ifndef KOLVO_ODBC_QUERYMANAGER_H
#define KOLVO_ODBC_QUERYMANAGER_H

#include "odbc/cursor/Cursor.h"
#include "support/AutoPtr.h"

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class SqlCData;
}

namespace DSI
{
    class IResult;
}

namespace ODBC
{
    class QueryExecutor;
    class Statement;

    class QueryManager
    {
    public:
        // Reads the data-store statement's rowset size.
        explicit QueryManager(Statement* in_statement);
        // Deletes a cursor still open.
        virtual ~QueryManager();

        QueryManager(const QueryManager&) = delete;
        QueryManager& operator=(const QueryManager&) = delete;

        virtual QueryExecutor* GetQueryExecutor() = 0;
        // The current result, or null.
        virtual DSI::IResult* GetCurrentResult() = 0;
        // Whether a further result exists; none here.
        virtual bool MoveToNextResult();
        virtual unsigned short GetNumParams();
        // in_isRunning: a call on the statement runs while the cancel comes.
        virtual void DoCancelOperation(bool in_isRunning) = 0;

        void CancelOperation(bool in_isRunning);
        // The next rowset into the statement's ARD. A rowset size other than
        // the one last told to the data store is offered to it first; the
        // cursor is asked for the requested size all the same.
        SQLRETURN FetchRowset(SQLSMALLINT in_orientation,
            SQLLEN in_offset,
            uint64_t in_rowsetSize,
            SQLUSMALLINT* out_rowStatus,
            SQLULEN* out_rowsFetched);
        // "NoMoreDataToFetch" without a current result, "InvalidCursorType"
        // unless the statement's cursor type is forward only.
        void InitializeCursor();
        uint64_t GetCursorRow();
        void GetData(unsigned short in_column, Support::SqlCData* in_target, SQLLEN* out_lengthOrIndicator);
        bool IsCursorOnValidRow() const;
        // See Cursor::EndCancelledFetch; nothing without a cursor.
        void EndCancelledFetch() noexcept;
        // Deletes the cursor; the ARD's bindings count as changed, so the
        // next cursor takes them over again.
        void CloseCursor();

        bool HasCursor() const { return !m_cursor.IsNull(); }
        Statement* GetStatement() const { return m_statement; }

    private:
        // The cursor, which GetCursorRow and GetData need; HY000 without.
        Cursor& RequireCursor();

        Support::AutoPtr<Cursor> m_cursor;
        Statement* m_statement;
        uint64_t m_lastRowsetSize;
    };
}
}

#endif
