// The cursor states (S5 opened, S6 positioned by SQLFetch or
// SQLFetchScroll, S7 positioned by SQLExtendedFetch). Each state object
// holds one C-data holder from the connection's pool for its whole life,
// which SQLGetData retypes for every call.
#ifndef KOLVO_ODBC_STATEMENTSTATECURSOR_H
#define KOLVO_ODBC_STATEMENTSTATECURSOR_H

#include "odbc/statement/StatementState.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class SqlCData;
}

namespace ODBC
{
    class StatementStateCursor : public StatementState
    {
    public:
        // A state of a cursor just opened.
        explicit StatementStateCursor(Statement* in_statement);
        // The state that follows in_sameCursor on its cursor: a cancel that
        // reached either reaches both.
        StatementStateCursor(Statement* in_statement, const StatementStateCursor& in_sameCursor);
        ~StatementStateCursor() override;

        // A cancelable call the state has: the data store and the query
        // manager are told, and the next execution may close the cursor. Otherwise
        // an ODBC 2 application's cancel closes the cursor with 01S05, and
        // an ODBC 3 application's lets the next execution close it.
        Support::AutoPtr<StatementState> SQLCancel(CancelReach in_reach) override;
        Support::AutoPtr<StatementState> SQLCloseCursor() override;
        void SQLColAttributeW(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute) override;
        StateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        StateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        StateResult SQLExecute() override;
        Support::AutoPtr<StatementState> SQLFreeStmt(SQLUSMALLINT in_option) override;
        // S6 and S7.
        StateResult SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator) override;
        // S6 and S7: SQL_ATTR_ROW_NUMBER is the cursor's row.
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;
        StateResult SQLMoreResults() override;
        StateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        void SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length) override;
        // S6 and S7: positioned operations are not offered (HY109).
        StateResult SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
        bool HasCursor() override;
        // The next execution closes the cursor too.
        void EndCancelledFetch() noexcept override;
        // The cursor stays open unless the next execution closes it (see
        // AfterInterruptedFetch).
        Support::AutoPtr<StatementState> AfterTextCallEndedEarly() override;
        StateResult ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments) override;

    protected:
        // Closes the cursor, restores the attributes saved for it and gives
        // S3 after SQLPrepare, else S1 without a query manager.
        Support::AutoPtr<StatementState> CloseCursorState();
        // A rowset into the ARD's buffers, under the ARD's lock.
        SQLRETURN DoFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset);
        SQLRETURN DoExtendedFetch(SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus);

    private:
        StatementStateCursor(Statement* in_statement, std::shared_ptr<std::atomic<bool>> in_executionClosesCursor);

        // A new execution after a fetch that a cancel or a timeout ended, or
        // after a cancel that reached the cursor during a call or between
        // calls: the driver manager may have taken the cancel for a close,
        // so the cursor is closed here and the call goes to the state that
        // follows. Otherwise the call is refused (24000).
        template <typename Call>
        StateResult AfterInterruptedFetch(const char* in_function, Call in_call);
        // Runs a fetch; notes whether a cancel or the timeout ended it.
        template <typename Fetch>
        SQLRETURN NoteInterruption(Fetch in_fetch);

        // The holder of a C type for SQLGetData: one per C type asked for, so
        // that reading the columns of a row in turn never changes a holder's
        // type.
        Support::SqlCData* HolderOfType(SQLSMALLINT in_cType);

        struct TypedHolder
        {
            SQLSMALLINT m_cType;
            Support::AutoPtr<Support::SqlCData> m_holder;
        };

        Support::AutoPtr<Support::SqlCData> m_cData;
        std::vector<TypedHolder> m_typedData;
        // Set by SQLCancel from another thread, read by the statement's
        // calls. Shared by the states of one cursor: a cancel that reaches a
        // fetch while the fetch installs the next state is not lost.
        std::shared_ptr<std::atomic<bool>> m_executionClosesCursor;
    };
}
}

#endif
