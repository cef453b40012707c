// The object behind a statement handle: built with its handle and its
// connection, over a data-store statement it owns; its diagnostics, its
// attribute set, its four implicit descriptors registered under their
// handles and its current ARD and APD (implicit or explicit); its cursor
// name; the current state of the statement state machine, the current
// query manager and the data engine.
//
// Every ODBC call on the handle is one method here. All but SQLCancel run
// in one call frame: the statement's API lock, the call entered in the
// statement's call register (a cancelable one) or the cancel lock held (any
// other), the diagnostics cleared, the current state asked to do the work,
// the state it returns installed, and every exception turned into a record.
// SQLCancel runs under the cancel lock alone, so it can come from another
// thread while a cancelable call is in the data store. Which call a cancel
// reaches is the register's (see StatementCallRegister).
//
// Locks, outermost first: the asynchronous-task lock (the dispatcher's,
// only while a task is posted or to be posted), the connection's lock, the
// connection's statement-list lock (the end of a transaction holds it while
// it reaches each statement), the API lock, the descriptors' locks (APD
// before IPD, through DescriptorLocks; the IRD's and the implicit ARD's
// after the API lock, which descriptor calls on them take first), the cancel
// lock, the diagnostics' lock. SQLSetCursorName takes the connection's
// cursor-name lock, a leaf, under the API lock.
#ifndef KOLVO_ODBC_STATEMENT_H
#define KOLVO_ODBC_STATEMENT_H

#include "odbc/catalog/CatalogFunctionId.h"
#include "odbc/descriptor/IDescriptorListener.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/statement/StatementCallRegister.h"
#include "odbc/tasks/ODBCTaskContainer.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"
#include "support/Variant.h"

#include <sql.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class IDataEngine;
    class IStatement;
}

namespace ODBC
{
    class AppDescriptor;
    class Connection;
    class ImplParamDescriptor;
    class ImplRowDescriptor;
    class ImplicitAppDescriptor;
    class NonCancelableStatementSection;
    class QueryManager;
    class StatementAttributes;
    class StatementState;
    struct StatementCall;

    class Statement : public IDescriptorListener, public ODBCTaskContainer
    {
    public:
        // For a handle the driver has just generated; a failure leaves
        // nothing registered and nothing of the statement behind.
        Statement(void* in_handle, Connection* in_connection);
        // Lets go of explicit descriptors and unregisters the implicit ones.
        ~Statement() override;

        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // An explicit descriptor in use as ARD or APD is going: the implicit
        // one takes its place, under the API lock, so that the next call
        // finds it. An implicit one raises "DropImplicitAppDesc", one in
        // neither slot "ExplAppDescNotFound".
        void DropDescriptor(Descriptor* in_descriptor) override;

        // The ODBC calls, with the exported functions' arguments after the
        // handle. Text is SQLWCHAR text in the driver manager's encoding.
        SQLRETURN SQLBindCol(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue, SQLLEN in_bufferLength, SQLLEN* in_indicator);
        SQLRETURN SQLBindParameter(
            SQLUSMALLINT in_parameterNumber,
            SQLSMALLINT in_inputOutputType,
            SQLSMALLINT in_valueType,
            SQLSMALLINT in_parameterType,
            SQLULEN in_columnSize,
            SQLSMALLINT in_decimalDigits,
            SQLPOINTER in_parameterValue,
            SQLLEN in_bufferLength,
            SQLLEN* in_indicator);
        // Only the cancel lock: never waits for a cancelable call, waits for
        // a non-cancelable one to end.
        SQLRETURN SQLCancel();
        // For a reset that frees the statement, whose handles it has closed,
        // with an asynchronous call left that no application thread will
        // collect: the call is cancelled as SQLCancel cancels it, begun or
        // not; returns once the task pool's worker is done with it, and the
        // call is dropped.
        void EndUncollectedCall();
        SQLRETURN SQLCloseCursor();
        // Buffer and string lengths in bytes.
        SQLRETURN SQLColAttributeW(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute);
        // The name buffer and its length in characters.
        SQLRETURN SQLDescribeColW(
            SQLUSMALLINT in_columnNumber,
            SQLWCHAR* out_columnName,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_nameLength,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_columnSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable);
        SQLRETURN SQLDescribeParam(
            SQLUSMALLINT in_parameterNumber,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_parameterSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable);
        // The statement's part of the end of a transaction; keeps the
        // records of earlier calls. The connection ignores the result.
        SQLRETURN EndTransaction(SQLSMALLINT in_completionType, bool in_flag);
        // The length in characters, or SQL_NTS.
        SQLRETURN SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length);
        SQLRETURN SQLExecute();
        SQLRETURN SQLExtendedFetch(
            SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus);
        SQLRETURN SQLFetch();
        SQLRETURN SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset);
        // Every option but SQL_DROP, which the connection handles.
        SQLRETURN SQLFreeStmt(SQLUSMALLINT in_option);
        // Lengths in characters.
        SQLRETURN SQLGetCursorNameW(SQLWCHAR* out_cursorName, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength);
        // The end of a column's data is SQL_NO_DATA without a record.
        SQLRETURN SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator);
        // Text lengths in bytes.
        SQLRETURN SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);
        SQLRETURN SQLMoreResults();
        SQLRETURN SQLNumParams(SQLSMALLINT* out_count);
        SQLRETURN SQLNumResultCols(SQLSMALLINT* out_count);
        SQLRETURN SQLParamData(SQLPOINTER* out_value);
        // The length in characters, or SQL_NTS.
        SQLRETURN SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length);
        SQLRETURN SQLPutData(SQLPOINTER in_data, SQLLEN in_length);
        SQLRETURN SQLRowCount(SQLLEN* out_count);
        // The length in characters, or SQL_NTS.
        SQLRETURN SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length);
        SQLRETURN SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType);
        SQLRETURN SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
        // The ten catalog functions and SQLGetTypeInfo, from the connection;
        // the arguments may be changed in place.
        SQLRETURN ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments);

        void* GetHandle() const { return m_handle; }
        Connection* GetParentConnection() const { return m_connection; }
        DiagManager& GetDiagManager() { return m_diagManager; }
        DSI::IStatement* GetDSIStatement() const { return m_dsiStatement.Get(); }
        StatementAttributes* GetAttributes() const { return m_attributes; }
        // The query timeout the data-store statement now holds, told by the
        // attributes whenever they store it: a call reads it here, and one
        // without a timeout starts no deadline and looks up nothing.
        void KeepQueryTimeout(uint64_t in_seconds) { m_queryTimeout.store(in_seconds, std::memory_order_relaxed); }
        // Whether a fetch writes the bound columns (SQL_ATTR_RETRIEVE_DATA
        // not SQL_RD_OFF), kept as the query timeout is: a fetch reads it
        // here without the attributes' lock.
        void KeepRetrieveData(bool in_retrieve) { m_retrieveData.store(in_retrieve, std::memory_order_relaxed); }
        bool RetrievesData() const { return m_retrieveData.load(std::memory_order_relaxed); }
        Support::ILogger* GetLog() const { return m_logger; }
        // The API lock of the statement's calls; the IRD's field operations
        // take it too.
        Support::CriticalSection* GetCriticalSection() { return &m_apiLock; }

        ImplParamDescriptor* GetIPD() const { return m_ipd; }
        ImplRowDescriptor* GetIRD() const { return m_ird; }
        AppDescriptor* GetARD() const { return m_currentARD; }
        AppDescriptor* GetAPD() const { return m_currentAPD; }
        ImplicitAppDescriptor* GetImplicitARD() const { return m_implicitARD; }
        ImplicitAppDescriptor* GetImplicitAPD() const { return m_implicitAPD; }

        bool IsOriginalImplicitARD(const AppDescriptor* in_descriptor) const;
        bool IsOriginalImplicitAPD(const AppDescriptor* in_descriptor) const;
        // The descriptor (explicit, or the implicit one back) becomes the
        // current ARD or APD; the statement listens to an explicit one.
        void SetARDExplicitDescriptor(AppDescriptor* in_descriptor);
        void SetAPDExplicitDescriptor(AppDescriptor* in_descriptor);

        // Whether the current state has an open cursor; under the cancel
        // lock.
        bool HasCursor();
        // Whether an execution waits for data at execution (S8 to S10);
        // under the cancel lock.
        bool NeedsData();
        // Read by the statement's own calls; another statement's duplicate
        // check reads the copy its connection keeps.
        const Support::kolvo_wstring& GetCursorName() const { return m_cursorName; }
        // "CursorNameBeginWithReservedPrefix" (34000) for a name beginning
        // with "SQL_CUR" or "SQLCUR". From the connection, under the API lock
        // (which the call holds) and the connection's cursor-name lock; takes
        // no lock itself.
        void SetCursorName(const Support::kolvo_wstring& in_name);

        // The state answering the calls; never null once built. Read inside
        // a call (which holds the API lock) or under the cancel lock.
        StatementState* GetCurrentState() const { return m_state.Get(); }
        // Installs a state the statement takes over; null keeps the current
        // one. The connection hears when the statement gains or loses a
        // cursor, after the cancel lock is released.
        void TransitionState(Support::AutoPtr<StatementState> in_next);

        // The query manager, or null. Inside a call only.
        QueryManager* GetQueryManager() const { return m_queryManager.Get(); }
        // The statement takes the manager over; the current one goes unless
        // it is the same. Null also lets the data engine go. Whenever a
        // manager goes, the IRD is reset in the same step, so it never
        // describes a deleted result; a manager installed into an empty slot
        // keeps what the IRD was given from it before. Under the cancel lock.
        void ReplaceQueryManager(Support::AutoPtr<QueryManager> in_manager);
        // The IRD describes the current manager's current result again, or
        // is reset when there is no manager or describing fails.
        void RefreshIRD();

        // Null until the prepare or catalog path makes one; dropped with the
        // query manager.
        DSI::IDataEngine* GetDataEngine() const { return m_dataEngine.Get(); }
        void SetDataEngine(Support::AutoPtr<DSI::IDataEngine> in_engine);

        bool GetPreparedBySQLPrepare() const { return m_preparedBySQLPrepare; }
        void SetPreparedBySQLPrepare(bool in_prepared) { m_preparedBySQLPrepare = in_prepared; }

        // HY008 "OperationCanceled" when a cancel came for this call while
        // it is at work.
        void CheckAndThrowCanceledOperation() const { m_calls.ThrowIfCancelledAtWork(); }
        // The number of the call inside, for that call.
        uint64_t GetCallInside() const { return m_calls.GetInside(); }
        // The call inside, which began without its work on an open cursor,
        // begins it once it has closed the cursor: HY008 "OperationCanceled"
        // when a cancel aimed at it came before (see StatementCallRegister).
        void BeginWork() { m_calls.BeginWork(m_calls.GetInside()); }
        // A call hands its result over (an execution, a prepare, a catalog
        // function): its work ends here, HY008 "OperationCanceled" when a
        // cancel came during it (the data store may have cut the result),
        // and from now on a cancel leaves the call alone, so that the
        // state's own way out runs. Any other call ends its work in its
        // frame.
        void HandOverResult();
        // A call of this statement that starts before its call frame, on
        // this thread for the life of the object: one that replaces the
        // statement's text or waits for the connection first, an
        // asynchronous call as it enters (before its task is built), or the
        // task pool's run of that posted call. It has its number from here on
        // (the posted call's, or a new one), and its query timeout counts
        // from its start, for the wait and for the call's own waits (see
        // RunCall). One made inside another of the same statement on the
        // thread is that call.
        class CallStart
        {
        public:
            // A new call, or part of the one started on this thread.
            explicit CallStart(Statement& io_statement);
            // A posted call on the task pool's worker: its number and when
            // it began, on the thread that posted it.
            CallStart(Statement& io_statement, uint64_t in_number, std::chrono::steady_clock::time_point in_start);
            // in_same: the statement's call this one is part of, or null
            // for a new call (what Of answers).
            CallStart(Statement& io_statement, const CallStart* in_same);
            ~CallStart();
            CallStart(const CallStart&) = delete;
            CallStart& operator=(const CallStart&) = delete;

            // The statement's call started on this thread, or null.
            static const CallStart* Of(const Statement& in_statement);

            std::chrono::steady_clock::time_point GetStart() const { return m_start; }
            uint64_t GetNumber() const { return m_number; }
            // The call's frame has handed it to the state: from here its
            // failures are the state's to handle.
            void MarkReachedState() const { m_root->m_reachedState = true; }
            bool HasReachedState() const { return m_root->m_reachedState; }

        private:
            CallStart(Statement& io_statement, const CallStart* in_same, uint64_t in_number, std::chrono::steady_clock::time_point in_start);

            Statement& m_statement;
            // The call this one runs inside, if any.
            const void* m_outer;
            // The object that began the call (this one when it runs inside
            // no other of the statement's).
            const CallStart* const m_root;
            const std::chrono::steady_clock::time_point m_start;
            const uint64_t m_number;
            mutable bool m_reachedState = false;
        };

        // Enters the connection's lock for in_call, a call of this statement,
        // which waits there behind the calls of the connection's other
        // statements. The wait ends on a cancel aimed at this call (HY008)
        // and at the call's deadline (HYT00, 1513 "QueryTimeoutExpired"): its
        // query timeout from the call's start, which bounds the call's later
        // waits for the server too. A deadline passed before the call came
        // here ends it outside any wait (see dsi/exceptions/CallEnds.h). The
        // call does not hold the statement yet: it changes nothing of a call
        // that does.
        void EnterConnectionLock(Support::CriticalSection& io_lock, const CallStart& in_call);
        // The records the call numbered in_call (0: a call not numbered)
        // clears and posts: the statement's, or null while another call is
        // in the statement (holding it, started before it or posted), whose
        // they are (see Connection::RecordsOfCall).
        DiagManager* RecordsOfCall(uint64_t in_call);

        // A posted call not collected yet; read without a lock.
        uint64_t GetPostedCall() const { return m_calls.GetPosted(); }

        // Inside a catch block: the exception being handled posted to the
        // statement's diagnostics (bad_alloc as "MemAllocErr", anything
        // that is not an ErrorException as "GenErr1" with its text) and
        // logged under the given class and function. Never raises.
        void PostCurrentException(const char* in_className, const char* in_functionName);
        // A failure of a call of the statement outside its frame (at the
        // entry of an exported function, or in the connection's part of an
        // execution; in_call the call's number, 0 for none), posted as the
        // frame posts: under the frame's lock, once a cancel being decided
        // has ended, as the call's only record, and only while the records
        // are the call's. With in_endsTextCall, the failure ended a call
        // that replaces the statement's text before its state's operation
        // ran, and leaves the statement as that operation's failure does
        // (StatementState::AfterTextCallEndedEarly), unless it is an
        // argument's (HY009, HY090), which changes nothing. Never raises.
        void PostOutsideFrame(uint64_t in_call, Support::ErrorException& in_error, bool in_endsTextCall = false) noexcept;
        // Inside a catch block: the exception being handled so (as
        // PostCurrentException takes it), logged; SQL_ERROR. in_call: the
        // call begun before its frame, or null; in_replacesText: it is
        // SQLPrepare, SQLExecDirect or a catalog function.
        SQLRETURN FailOutsideFrame(const CallStart* in_call, bool in_replacesText, const char* in_className, const char* in_functionName) noexcept;
        // The part of a call begun before its frame (in_call, on this
        // thread) that in_body runs: a failure there ends the call as
        // FailOutsideFrame has it.
        template <typename Body>
        SQLRETURN RunBegunCall(const CallStart& in_call, bool in_replacesText, const char* in_className, const char* in_functionName, Body in_body)
        {
            try
            {
                return in_body();
            }
            catch (...)
            {
                return FailOutsideFrame(&in_call, in_replacesText, in_className, in_functionName);
            }
        }

        // The log names of column attribute fields and of statement
        // attributes ("Unknown FieldIdentifier", "Unknown Attribute").
        static const char* GetColAttrName(int in_field);
        static const char* GetStmtAttrName(int in_attribute);
        // How many column attribute fields have a name.
        static size_t GetColAttrNameCount();

    protected:
        // The posted call's number, registered for the statement's cancels:
        // the call begun on this thread, which goes on as the task.
        PostedCall NumberPostedCall(bool in_posted) override;

    private:
        friend class NonCancelableStatementSection;

        // The IPD, IRD, implicit APD and implicit ARD, each registered with
        // the driver under a new handle.
        void InitializeDescriptors(Support::IMessageSource* in_messageSource);
        // Undoes construction as far as it went.
        void Destroy();
        // The descriptor into the ARD or APD slot. The statement listens to
        // an explicit descriptor as long as either slot holds it.
        void SetCurrent(AppDescriptor*& io_slot, AppDescriptor* in_descriptor);

        // The shared frame of every call but SQLCancel; the body calls the
        // state and gives the return code the state chose, or SQL_SUCCESS
        // when it chose none.
        template <typename Body>
        SQLRETURN RunCall(const StatementCall& in_call, Body in_body);
        // Inside a catch block: SQLCancel's failure, posted to the records
        // given (none: another call's). Never raises.
        SQLRETURN CancelFailed(DiagManager* io_records);
        SQLRETURN ReportCurrentException(const char* in_functionName);
        // Inside a catch block of a fetch's frame: when the failure is a
        // cancel's HY008, the cursor ends (StatementState::EndCancelledFetch).
        void EndFetchIfCancelled() noexcept;
        // A call that replaces the statement's text (numbered in_call)
        // ended before its state's operation ran: the state that operation's
        // failure leaves. Under the API lock, not the cancel lock. Never
        // throws.
        void EndTextCallEarly(uint64_t in_call) noexcept;
        // The attribute's or field's name and code, at INFO and in the trace:
        // without either, only their tests.
        void LogAttribute(const char* in_functionName, bool in_field, int in_code);
        void LogAttributeName(const char* in_functionName, bool in_field, int in_code, bool in_logInfo);

        void* m_handle;
        Support::AutoPtr<StatementState> m_state;
        Support::AutoPtr<DSI::IStatement> m_dsiStatement;
        Connection* m_connection;
        StatementAttributes* m_attributes;
        DiagManager m_diagManager;
        Support::ILogger* m_logger;
        ImplParamDescriptor* m_ipd;
        ImplRowDescriptor* m_ird;
        ImplicitAppDescriptor* m_implicitAPD;
        ImplicitAppDescriptor* m_implicitARD;
        AppDescriptor* m_currentARD;
        AppDescriptor* m_currentAPD;
        Support::CriticalSection m_apiLock;
        // The calls, the posted call and the cancel; its lock is the cancel
        // lock.
        StatementCallRegister m_calls;
        // Seconds, 0 (the data store's default) for none; set under the
        // attributes' lock, read by calls (a copy: the value the data store
        // holds may be replaced meanwhile by a set on the connection).
        std::atomic<uint64_t> m_queryTimeout;
        // Likewise SQL_ATTR_RETRIEVE_DATA.
        std::atomic<bool> m_retrieveData{ true };
        Support::AutoPtr<QueryManager> m_queryManager;
        Support::kolvo_wstring m_cursorName;
        bool m_preparedBySQLPrepare;
        Support::AutoPtr<DSI::IDataEngine> m_dataEngine;
    };
}
}

#endif
