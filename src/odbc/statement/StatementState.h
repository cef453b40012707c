// One state of a statement's ODBC state machine (S1 to S12). The statement's
// call frame hands every call to its current state, which refuses it
// (raising), performs it, and names the state that follows: an operation
// returns nothing, a next state (null keeps the current one), or a next
// state together with a return code. The base performs what most states
// share (binding, describing, counts, freeing, cursor names, attributes,
// cancel, prepare) and refuses the rest; the intermediate classes and the
// twelve leaves override what differs.
//
// The states run inside the statement's call frame, which holds the API
// lock; SQLCancel runs under the cancel lock alone.
#ifndef KOLVO_ODBC_STATEMENTSTATE_H
#define KOLVO_ODBC_STATEMENTSTATE_H

#include "odbc/catalog/CatalogFunctionId.h"
#include "odbc/statement/StatementCallRegister.h"
#include "support/AutoPtr.h"
#include "support/DiagState.h"
#include "support/ILogger.h"
#include "support/Variant.h"

#include <sql.h>

#include <cstdint>
#include <vector>

// The entry trace line (naming the calling operation) and, at TRACE, the
// entry log line of a state operation; inside a StatementState member.
#define KOLVO_STATE_ENTRY(className, functionName) \
    do \
    { \
        KOLVO_ENTRANCE(); \
        LogEntry((className), (functionName)); \
    } while (0)

namespace Kolvo
{
namespace DSI
{
    class IDataEngine;
}

namespace ODBC
{
    class QueryManager;
    class Statement;
    class StatementState;

    // SQLTables with the catalog "%" and empty schema and table (all
    // catalogs), the schema "%" and empty catalog and table (all schemas),
    // or empty names and the type "%" (all table types) becomes the catalog
    // function of that list; any other call, or any call with metadata
    // identifiers on, keeps its id. A null argument is never empty.
    CatalogFunctionId CheckForSQLTablesSpecialCases(
        CatalogFunctionId in_functionId, const std::vector<Support::Variant>& in_arguments, bool in_metadataId);

    // A next state (null: keep the current one) and the call's return code.
    struct StateResult
    {
        Support::AutoPtr<StatementState> m_next;
        SQLRETURN m_returnCode;
    };

    class StatementState
    {
    public:
        explicit StatementState(Statement* in_statement);
        virtual ~StatementState();

        StatementState(const StatementState&) = delete;
        StatementState& operator=(const StatementState&) = delete;

        virtual void SQLBindCol(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue, SQLLEN in_bufferLength, SQLLEN* in_indicator);
        virtual void SQLBindParameter(
            SQLUSMALLINT in_parameterNumber,
            SQLSMALLINT in_inputOutputType,
            SQLSMALLINT in_valueType,
            SQLSMALLINT in_parameterType,
            SQLULEN in_columnSize,
            SQLSMALLINT in_decimalDigits,
            SQLPOINTER in_parameterValue,
            SQLLEN in_bufferLength,
            SQLLEN* in_indicator);
        // What a cancel reaches (see StatementCallRegister), and the call
        // it is aimed at (0: none). Every cancel comes here; a state is
        // replaced only when no call is in.
        using CancelReach = ODBC::CancelReach;
        virtual Support::AutoPtr<StatementState> SQLCancel(CancelReach in_reach, uint64_t in_call);
        virtual Support::AutoPtr<StatementState> SQLCloseCursor();
        virtual void SQLColAttributeW(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute) = 0;
        virtual void SQLDescribeColW(
            SQLUSMALLINT in_columnNumber,
            SQLWCHAR* out_columnName,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_nameLength,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_columnSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable);
        virtual void SQLDescribeParam(
            SQLUSMALLINT in_parameterNumber,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_parameterSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable);
        virtual StateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) = 0;
        virtual StateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) = 0;
        virtual StateResult SQLExecute() = 0;
        virtual StateResult SQLExtendedFetch(
            SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus);
        virtual StateResult SQLFetch() = 0;
        virtual StateResult SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset) = 0;
        virtual Support::AutoPtr<StatementState> SQLFreeStmt(SQLUSMALLINT in_option);
        virtual void SQLGetCursorNameW(SQLWCHAR* out_cursorName, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength);
        virtual StateResult SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator) = 0;
        virtual void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);
        virtual StateResult SQLMoreResults() = 0;
        virtual void SQLNumParams(SQLSMALLINT* out_count);
        virtual void SQLNumResultCols(SQLSMALLINT* out_count);
        virtual StateResult SQLParamData(SQLPOINTER* out_value);
        virtual StateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length);
        virtual StateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_length);
        virtual void SQLRowCount(SQLLEN* out_count);
        virtual void SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length);
        virtual StateResult SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) = 0;
        virtual void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
        virtual bool HasCursor();
        // A fetch that a cancel ended: the cursor, if there is one, ends on
        // no row with none left to fetch. Never throws.
        virtual void EndCancelledFetch() noexcept {}
        // A call that replaces the statement's text (SQLPrepare,
        // SQLExecDirect, a catalog function), numbered in_call, ended before
        // this state's operation ran (a cancel or a timeout at its entry or
        // in its wait for the connection, its text not converted): the state
        // the operation's failure leaves, nothing prepared and no result;
        // null where the operation would have refused the call and kept this
        // one.
        virtual Support::AutoPtr<StatementState> AfterTextCallEndedEarly(uint64_t in_call);
        virtual StateResult ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments) = 0;

        // The six attributes that change the kind of cursor.
        static bool IsCursorAttribute(SQLINTEGER in_attribute);
        // False for the descriptor fields SQLColAttribute refuses (array
        // status, interval precision, rows processed, interval code, alloc
        // type).
        static bool IsSQLColAttributeField(SQLUSMALLINT in_field);

    protected:
        // SQL_INTERVAL_SECOND, DAY_TO_SECOND, HOUR_TO_SECOND and
        // MINUTE_TO_SECOND: the intervals with fractional seconds.
        static bool IsSecondsInterval(SQLSMALLINT in_sqlType);
        // Driver property 30: the size of an approximate numeric column or
        // parameter is its binary precision.
        static bool SizeIsBinaryPrecision();

        // Prepare and execute. InternalPrepare returns a new query manager
        // for the text (length in characters or SQL_NTS); with in_direct
        // false it also describes the parameters (automatic IPD) and the
        // result columns. DoExecDirect prepares for direct execution and
        // executes; InternalExecute executes a manager's statement under the
        // APD and IPD locks and describes its result.
        Support::AutoPtr<QueryManager> InternalPrepare(SQLWCHAR* in_text, SQLINTEGER in_length, bool in_direct);
        void DoPrepare(SQLWCHAR* in_text, SQLINTEGER in_length, bool in_direct);
        SQLRETURN DoExecDirect(SQLWCHAR* in_text, SQLINTEGER in_length);
        SQLRETURN InternalExecute(QueryManager* in_manager);
        SQLRETURN DoExecute();
        // A catalog call: arguments checked, the old manager released, a
        // catalog result described in the IRD and installed.
        void DoExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments);

        // SQLColAttribute over every field (S3, S5 to S7) or the count alone
        // (S2, S4).
        void DoColAttributeAllFields(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute);
        void DoColAttributeOnlyCount(SQLUSMALLINT in_fieldIdentifier, SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute);
        // SQLColAttribute where no cursor is open (S2, S4): the count, and
        // 07005 for any other field.
        void ColAttributeWithoutCursor(SQLUSMALLINT in_fieldIdentifier, SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute);

        // SQLPrepare, SQLExecDirect and the catalog functions in S2 to S4,
        // where a failure is posted here and leaves the statement in S1.
        // After a prepared state, a null argument or a bad length (HY009,
        // HY090) and failures that are not ErrorExceptions keep the state.
        StateResult PrepareAgain(SQLWCHAR* in_text, SQLINTEGER in_length, bool in_fromPrepared, const char* in_className);
        StateResult ExecDirectAgain(SQLWCHAR* in_text, SQLINTEGER in_length, const char* in_className);
        StateResult CatalogAgain(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments, const char* in_className);

        // The state the statement takes after a result arrived from an
        // execution: S5 for a result set, S4 otherwise.
        Support::AutoPtr<StatementState> MakeExecutedState();
        // S3 when the manager's current result is a result set, else S2.
        Support::AutoPtr<StatementState> MakePreparedState();
        // Whether the query manager's current result is a result set.
        bool HasResultSet();
        // The statement's data engine, made by the data store at first use.
        DSI::IDataEngine* RequireDataEngine();
        // The query manager; "InvalidQueryMgr" when there is none.
        QueryManager* GetRequiredQueryManager();

        // The log line of an operation's entry, at TRACE: every operation
        // pays only the level's test.
        void LogEntry(const char* in_className, const char* in_functionName)
        {
            if (m_log != nullptr && m_log->GetLogLevel() > Support::LOG_DEBUG)
            {
                LogEntrance(in_className, in_functionName);
            }
        }
        void LogEntrance(const char* in_className, const char* in_functionName);

        // A refusal of the ODBC layer, no row or column.
        [[noreturn]] static void Refuse(Support::DiagState in_state, const wchar_t* in_key);
        [[noreturn]] static void RefuseSequence();
        [[noreturn]] static void RefuseCursorState();
        // SQL_ATTR_ROW_NUMBER before the cursor stands on a row: 24000.
        static void RefuseRowNumber(SQLINTEGER in_attribute);
        // SQL_CURSOR_COMMIT_BEHAVIOR for a commit (0), or
        // SQL_CURSOR_ROLLBACK_BEHAVIOR for a rollback (1); another
        // completion type is "InvalidTransType" (HY000).
        uint16_t GetCursorBehavior(SQLSMALLINT in_completionType);
        // SQLMoreResults in S4 (in_fromCursor false) and S5 to S7.
        StateResult DoMoreResults(bool in_fromCursor);

        // A catch block's exception posted and logged, and the statement
        // back in S1 with SQL_ERROR.
        StateResult FailToAllocated(const char* in_className, const char* in_functionName);

        // Inline: most operations end here.
        static StateResult Keep(SQLRETURN in_returnCode) { return StateResult{ Support::AutoPtr<StatementState>(), in_returnCode }; }
        static StateResult Next(StatementState* in_next, SQLRETURN in_returnCode);
        static StateResult Next(Support::AutoPtr<StatementState> in_next, SQLRETURN in_returnCode);

        Statement* m_statement;
        // The statement's log, fixed when the statement was made.
        Support::ILogger* const m_log;
    };
}
}

#endif
