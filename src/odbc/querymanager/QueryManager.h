// What produces a statement's results: the statement states' single handle
// on the current result, its cursor, the rowset size last given to the data
// store, fetching, SQLGetData, the cursor position, closing and cancelling.
// The SQL and catalog kinds derive from it; the statement owns the current
// one.
#ifndef KOLVO_ODBC_QUERYMANAGER_H
#define KOLVO_ODBC_QUERYMANAGER_H

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace DSI
{
    class IResult;
}

namespace Support
{
    class SqlCData;
}

namespace ODBC
{
    class QueryExecutor;
    class Statement;

    class QueryManager
    {
    public:
        // Reads the rowset size the data-store statement holds.
        explicit QueryManager(Statement* in_statement);
        virtual ~QueryManager();

        QueryManager(const QueryManager&) = delete;
        QueryManager& operator=(const QueryManager&) = delete;

        virtual QueryExecutor* GetQueryExecutor() = 0;
        // The current result, or null.
        virtual DSI::IResult* GetCurrentResult() = 0;
        // Whether a further result exists; none here.
        virtual bool MoveToNextResult();
        // None here.
        virtual uint16_t GetNumParams();
        // in_callRunning: a call on the statement is running while the
        // cancel comes.
        virtual void DoCancelOperation(bool in_callRunning) = 0;

        void CancelOperation(bool in_callRunning);
        // One rowset into the ARD's buffers.
        SQLRETURN FetchRowset(
            SQLSMALLINT in_fetchOrientation,
            SQLLEN in_fetchOffset,
            SQLULEN in_rowsetSize,
            SQLUSMALLINT* out_rowStatus,
            SQLULEN* out_rowsFetched);
        // The cursor over the current result: "NoMoreDataToFetch" without
        // one, "InvalidCursorType" unless the cursor is forward-only.
        void InitializeCursor();
        SQLULEN GetCursorRow();
        void GetData(SQLUSMALLINT in_columnNumber, Support::SqlCData* io_target, SQLLEN* out_lengthOrIndicator);
        bool IsCursorOnValidRow() const;
        // The ARD's bindings count as changed, so the next cursor takes
        // them again.
        void CloseCursor();

    protected:
        Statement* m_statement;
        uint64_t m_rowsetSize;
    };
}
}

#endif
