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

        // A cancel that reaches a call lets the next execution close the
        // cursor (but that call itself), as the driver managers take it for
        // a close; the data store hears of it only through a call at work (a
        // fetch, or an execution that has closed the cursor). One that
        // reaches no call closes the cursor with 01S05 for an ODBC 2
        // application, and lets the next execution close it for an ODBC 3
        // one.
        Support::AutoPtr<StatementState> SQLCancel(CancelReach in_reach, uint64_t in_call) override;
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
        // The cursor stays open unless that call would have closed it (see
        // AfterInterruptedFetch).
        Support::AutoPtr<StatementState> AfterTextCallEndedEarly(uint64_t in_call) override;
        StateResult ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments) override;

    protected:
        // Closes the cursor, restores the attributes saved for it and gives
        // S3 after SQLPrepare, else S1 without a query manager.
        Support::AutoPtr<StatementState> CloseCursorState();
        // A rowset into the ARD's buffers, under the ARD's lock.
        SQLRETURN DoFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset);
        SQLRETURN DoExtendedFetch(SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus);

    private:
        StatementStateCursor(Statement* in_statement, std::shared_ptr<std::atomic<uint64_t>> in_executionClosesCursor);

        // Marks the cursor to be closed by the next execution, for a cancel
        // aimed at the call in_by (a number), or for anything else.
        void MarkForNextExecution(uint64_t in_by = MARKED_BY_MORE) noexcept;
        // Whether the call in_call, an execution, closes the cursor: marked
        // by anything but a cancel aimed at that call itself.
        bool ExecutionClosesCursor(uint64_t in_call) const;

        // A new execution (in_replacesText: one that replaces the text)
        // after a fetch that a cancel or a timeout ended, or after a cancel
        // that reached the cursor during another call or between calls: the
        // driver manager may have taken the cancel for a close, so the
        // cursor is closed here, the call begins its work and goes to the
        // state that follows. Otherwise the call is refused (24000), having
        // waited for nothing.
        template <typename Call>
        StateResult AfterInterruptedFetch(const char* in_function, bool in_replacesText, Call in_call);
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
        // Who marked the cursor to be closed by the next execution: none (0),
        // a cancel aimed at one call (its number), or more (MARKED_BY_MORE).
        // Set by SQLCancel from another thread, read by the statement's
        // calls. Shared by the states of one cursor: a cancel that reaches a
        // fetch while the fetch installs the next state is not lost.
        static constexpr uint64_t MARKED_BY_MORE = ~uint64_t(0);
        std::shared_ptr<std::atomic<uint64_t>> m_executionClosesCursor;
    };
}
}

#endif
