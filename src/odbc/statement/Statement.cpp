#include "odbc/statement/Statement.h"

#include "dsi/exceptions/CallEnds.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/IStatement.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/descriptor/ImplicitAppDescriptor.h"
#include "odbc/diagnostics/CallOutput.h"
#include "odbc/driver/Driver.h"
#include "odbc/exceptions/InvalidCTypeException.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/NonCancelableStatementSection.h"
#include "odbc/statement/StatementState1.h"
#include "odbc/statement/StatementStateNeedData.h"
#include "platform/StepUtilities.h"
#include "support/CriticalSectionGuard.h"
#include "support/Deadline.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/Immortal.h"
#include "support/NumberConverter.h"
#include "support/ThreadKey.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <algorithm>
#include <optional>
#include <string>

KOLVO_TRACE_FILE("odbc/statement/Statement");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // How one ODBC call runs in the statement's frame.
    struct StatementCall
    {
        // The name in trace and log lines.
        const char* m_name;
        // The name of the entry log line.
        const char* m_entryName;
        // Only while a cancelable call runs may SQLCancel reach the data store.
        bool m_cancelable;
        // The connection's lock, when statements may not run beside
        // connection calls.
        bool m_connectionLock;
        // The function named in the "GetConnectionLock_" and
        // "FreeConnectionLock_" step messages, or null.
        const char* m_lockStep;
        // The "FreeConnectionLock_" message also after a failure.
        bool m_freeStepAlways;
        // The step message once the call is cancelable, or null (only a
        // cancelable call has one).
        const char* m_cancelableStep;
        // False only for the end of a transaction, whose records join those
        // of earlier calls.
        bool m_clearDiagnostics;
        // The call may wait for the server: its query timeout is one deadline,
        // fixed when the call begins, for every wait of the call.
        bool m_deadline;
        // The call may wait for the server, so it is at work for the data
        // store once its body begins (see StatementCallRegister); one that
        // only reads what the driver holds never is.
        bool m_atWork;
        // The call moves the cursor: one that a cancel ends leaves it on no
        // row with none left.
        bool m_fetch;
        // An ANSI getter may wrap the call (AnsiOutputText::Run): the frame
        // takes and finishes the caller's output (CallOutput). Any other
        // call's frame never looks for one.
        bool m_output;
        // The call replaces the statement's text (SQLPrepare, SQLExecDirect,
        // a catalog function): ended before its state's operation ran, it
        // leaves the statement as that operation's failure does.
        bool m_replacesText;
    };

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        // A wait for the connection looks at the cancel request this often.
        const int32_t CONNECTION_WAIT_SLICE_MS = 100;

        // The call that the thread has started through the connection (see
        // CallStart). Without a key no call start is known, and each wait
        // starts when it begins.
        const ThreadKey& CurrentCall()
        {
            static const Immortal<ThreadKey> s_key;
            return *s_key;
        }
        const char* const CLASS_NAME = "Statement";

        // Name, entry name, cancelable, connection lock, lock step, free
        // step always, cancelable step, clear diagnostics, deadline, at
        // work, fetch, output, replaces text.
        const StatementCall CALL_BIND_COL = { "SQLBindCol", "SQLBindCol", false, false, nullptr, false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_BIND_PARAMETER = { "SQLBindParameter", "SQLBindParameter", false, false, nullptr, false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_CLOSE_CURSOR = { "SQLCloseCursor", "SQLCloseCursor", false, true, "SQLCloseCursor", false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_COL_ATTRIBUTE = { "SQLColAttributeW", "SQLColAttributeW", true, false, nullptr, false, nullptr, true, false, false, false, true, false };
        const StatementCall CALL_DESCRIBE_COL = { "SQLDescribeColW", "SQLDescribeColW", true, false, nullptr, false, "SetCancelable_SQLDescribeCol", true, false, false, false, true, false };
        const StatementCall CALL_DESCRIBE_PARAM = { "SQLDescribeParam", "SQLDescribeParam", true, false, nullptr, false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_END_TRANSACTION = { "EndTransaction", "EndTransaction", false, false, nullptr, false, nullptr, false, false, false, false, false, false };
        // The entry log line keeps this name's historic spelling.
        const StatementCall CALL_EXEC_DIRECT = { "SQLExecDirectW", "SQLExectDirectW", true, false, nullptr, false, "SetCancelable_SQLExecDirect", true, true, true, false, false, true };
        const StatementCall CALL_EXECUTE = { "SQLExecute", "SQLExecute", true, false, nullptr, false, "SetCancelable_SQLExecute", true, true, true, false, false, false };
        const StatementCall CALL_EXTENDED_FETCH = { "SQLExtendedFetch", "SQLExtendedFetch", true, false, nullptr, false, "SetCancelable_SQLExtendedFetch", true, true, true, true, false, false };
        const StatementCall CALL_FETCH = { "SQLFetch", "SQLFetch", true, false, nullptr, false, "SetCancelable_SQLFetch", true, true, true, true, false, false };
        const StatementCall CALL_FETCH_SCROLL = { "SQLFetchScroll", "SQLFetchScroll", true, false, nullptr, false, "SetCancelable_SQLFetchScroll", true, true, true, true, false, false };
        const StatementCall CALL_FREE_STMT = { "SQLFreeStmt", "SQLFreeStmt", false, true, "SQLFreeStmt", false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_GET_CURSOR_NAME = { "SQLGetCursorNameW", "SQLGetCursorNameW", false, false, nullptr, false, nullptr, true, false, false, false, true, false };
        const StatementCall CALL_GET_DATA = { "SQLGetData", "SQLGetData", true, false, nullptr, false, "SetCancelable_SQLGetData", true, false, false, false, false, false };
        const StatementCall CALL_GET_STMT_ATTR = { "SQLGetStmtAttrW", "SQLGetStmtAttrW", false, false, nullptr, false, nullptr, true, false, false, false, true, false };
        // The next result is one the driver holds already: never at work.
        const StatementCall CALL_MORE_RESULTS = { "SQLMoreResults", "SQLMoreResults", true, true, "SQLMoreResults", true, "SetCancelable_SQLMoreResults", true, false, false, false, false, false };
        const StatementCall CALL_NUM_PARAMS = { "SQLNumParams", "SQLNumParams", true, false, nullptr, false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_NUM_RESULT_COLS = { "SQLNumResultCols", "SQLNumResultCols", true, false, nullptr, false, "SetCancelable_SQLNumResultCols", true, false, false, false, false, false };
        const StatementCall CALL_PARAM_DATA = { "SQLParamData", "SQLParamData", true, true, nullptr, false, nullptr, true, true, true, false, false, false };
        const StatementCall CALL_PREPARE = { "SQLPrepareW", "SQLPrepareW", true, false, nullptr, false, nullptr, true, true, true, false, false, true };
        const StatementCall CALL_PUT_DATA = { "SQLPutData", "SQLPutData", true, true, nullptr, false, nullptr, true, false, true, false, false, false };
        const StatementCall CALL_ROW_COUNT = { "SQLRowCount", "SQLRowCount", false, false, nullptr, false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_SET_CURSOR_NAME = { "SQLSetCursorNameW", "SQLSetCursorNameW", false, false, nullptr, false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_SET_POS = { "SQLSetPos", "SQLSetPos", true, false, nullptr, false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_SET_STMT_ATTR = { "SQLSetStmtAttrW", "SQLSetStmtAttrW", false, false, nullptr, false, nullptr, true, false, false, false, false, false };
        const StatementCall CALL_CATALOG = { "ExecuteCatalogFunction", "ExecuteCatalogFunction", true, false, nullptr, false, nullptr, true, true, true, false, false, true };

        // The diagnostics' locale and ODBC version from another handle's.
        void TakeSettings(DiagManager& io_diagnostics, DiagManager& in_from)
        {
            io_diagnostics.SetLocale(in_from.GetLocale());
            io_diagnostics.SetODBCVersion(in_from.GetODBCVersion());
        }

        // A call with no state of its own: the frame reports success.
        StateResult NoState()
        {
            return StateResult{ AutoPtr<StatementState>(), SQL_SUCCESS };
        }

        StateResult StateOnly(AutoPtr<StatementState> in_next)
        {
            return StateResult{ std::move(in_next), SQL_SUCCESS };
        }

        // Inside a catch block: the exception being handled as the error a
        // statement reports.
        ErrorException CurrentError(DiagManager& in_diagnostics, IMessageSource* in_messageSource)
        {
            try
            {
                throw;
            }
            catch (const ErrorException& e)
            {
                return e;
            }
            catch (const std::bad_alloc&)
            {
                return ErrorException(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, kolvo_wstring(L"MemAllocErr"));
            }
            catch (...)
            {
                return ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr1"),
                    std::vector<kolvo_wstring>(1, ErrorException::GetCurrentExceptionMessage(in_messageSource, in_diagnostics.GetLocale())));
            }
        }
    }

    Statement::Statement(void* in_handle, Connection* in_connection) :
        m_handle(in_handle),
        m_connection(in_connection),
        m_attributes(nullptr),
        m_diagManager(in_connection->GetDSIConnection()->GetMessageSource(), kolvo_wstring(L""), kolvo_wstring(L"")),
        m_logger(in_connection->GetDSIConnection()->GetParentEnvironment()->GetParentDriver()->GetDriverLog()),
        m_ipd(nullptr),
        m_ird(nullptr),
        m_implicitAPD(nullptr),
        m_implicitARD(nullptr),
        m_currentARD(nullptr),
        m_currentAPD(nullptr),
        m_queryTimeout(0),
        m_preparedBySQLPrepare(false)
    {
        try
        {
            DSI::IConnection* dsiConnection = in_connection->GetDSIConnection();
            m_logger = dsiConnection->GetLog();
            IMessageSource* messageSource = dsiConnection->GetMessageSource().Get();
            m_dsiStatement.Attach(dsiConnection->CreateStatement());
            if (m_dsiStatement.IsNull())
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidStmt")));
            }
            m_logger = m_dsiStatement->GetLog();
            m_calls.SetDataStore(m_dsiStatement.Get());
            m_attributes = new StatementAttributes(this, in_connection->GetAttributes());
            m_dsiStatement->RegisterWarningListener(&m_diagManager);
            TakeSettings(m_diagManager, in_connection->GetDiagManager());
            InitializeDescriptors(messageSource);
            m_cursorName = kolvo_wstring(L"SQL_CUR");
            m_cursorName += NumberConverter::ConvertUIntNativeToWString(reinterpret_cast<uintptr_t>(in_handle));
            m_dsiStatement->NotifyCursorNameChange(m_cursorName);
            m_state.Attach(new StatementState1(this));
            // Last: a set on the connection reaches only a whole statement.
            m_attributes->JoinConnection();
        }
        catch (...)
        {
            try
            {
                ErrorException::LogCurrentException(m_logger, LOG_NAMESPACE, CLASS_NAME, "Statement");
            }
            catch (...)
            {
            }
            Destroy();
            throw;
        }
    }

    Statement::~Statement()
    {
        Destroy();
    }

    void Statement::InitializeDescriptors(IMessageSource* in_messageSource)
    {
        Driver* driver = Driver::GetDriver();

        void* handle = driver->GenerateDescriptorHandle();
        m_ipd = new ImplParamDescriptor(handle, in_messageSource, m_logger, *this);
        TakeSettings(m_ipd->GetDiagManager(), m_diagManager);
        driver->RegisterImplDescriptor(handle, m_ipd);

        handle = driver->GenerateDescriptorHandle();
        m_ird = new ImplRowDescriptor(handle, in_messageSource, m_logger, this);
        TakeSettings(m_ird->GetDiagManager(), m_diagManager);
        driver->RegisterImplDescriptor(handle, m_ird);

        handle = driver->GenerateDescriptorHandle();
        m_implicitAPD = new ImplicitAppDescriptor(handle, in_messageSource, m_logger, false, m_connection);
        TakeSettings(m_implicitAPD->GetDiagManager(), m_diagManager);
        driver->RegisterAppDescriptor(handle, m_implicitAPD);

        handle = driver->GenerateDescriptorHandle();
        m_implicitARD = new ImplicitAppDescriptor(handle, in_messageSource, m_logger, true, m_connection, &m_apiLock);
        TakeSettings(m_implicitARD->GetDiagManager(), m_diagManager);
        driver->RegisterAppDescriptor(handle, m_implicitARD);

        m_currentAPD = m_implicitAPD;
        m_currentARD = m_implicitARD;
    }

    void Statement::Destroy()
    {
        // First: a set on the connection reaches only a whole statement.
        if (m_attributes != nullptr)
        {
            m_attributes->LeaveConnection();
        }
        // The IRD first lets go of the result that the query manager owns.
        if (m_ird != nullptr)
        {
            m_ird->ResetRecords();
        }
        m_queryManager.Reset();
        m_dataEngine.Reset();
        m_calls.SetDataStore(nullptr);
        m_dsiStatement.Reset();
        m_state.Reset();
        delete m_attributes;
        m_attributes = nullptr;
        if (m_currentAPD != nullptr && m_currentAPD->IsExplicit())
        {
            m_currentAPD->UnregisterListener(this);
        }
        if (m_currentARD != nullptr && m_currentARD->IsExplicit())
        {
            m_currentARD->UnregisterListener(this);
        }
        m_currentAPD = nullptr;
        m_currentARD = nullptr;
        Driver* driver = Driver::GetDriver();
        // A handle is drawn before its descriptor is built, so a descriptor
        // that exists was registered.
        if (m_ipd != nullptr)
        {
            driver->UnregisterImplDescriptor(m_ipd->GetHandle());
        }
        if (m_ird != nullptr)
        {
            driver->UnregisterImplDescriptor(m_ird->GetHandle());
        }
        if (m_implicitAPD != nullptr)
        {
            driver->UnregisterAppDescriptor(m_implicitAPD->GetHandle());
        }
        if (m_implicitARD != nullptr)
        {
            driver->UnregisterAppDescriptor(m_implicitARD->GetHandle());
        }
        delete m_ipd;
        delete m_ird;
        delete m_implicitAPD;
        delete m_implicitARD;
        m_ipd = nullptr;
        m_ird = nullptr;
        m_implicitAPD = nullptr;
        m_implicitARD = nullptr;
    }

    // Descriptors.

    bool Statement::IsOriginalImplicitARD(const AppDescriptor* in_descriptor) const
    {
        return in_descriptor == m_implicitARD;
    }

    bool Statement::IsOriginalImplicitAPD(const AppDescriptor* in_descriptor) const
    {
        return in_descriptor == m_implicitAPD;
    }

    void Statement::SetCurrent(AppDescriptor*& io_slot, AppDescriptor* in_descriptor)
    {
        // A descriptor that stays in the other slot must still find the
        // statement when it is freed.
        const AppDescriptor* other = (&io_slot == &m_currentARD) ? m_currentAPD : m_currentARD;
        if (io_slot->IsExplicit() && io_slot != other)
        {
            io_slot->UnregisterListener(this);
        }
        if (in_descriptor->IsExplicit())
        {
            in_descriptor->RegisterListener(this);
        }
        io_slot = in_descriptor;
    }

    void Statement::SetARDExplicitDescriptor(AppDescriptor* in_descriptor)
    {
        SetCurrent(m_currentARD, in_descriptor);
    }

    void Statement::SetAPDExplicitDescriptor(AppDescriptor* in_descriptor)
    {
        SetCurrent(m_currentAPD, in_descriptor);
    }

    void Statement::DropDescriptor(Descriptor* in_descriptor)
    {
        if (!in_descriptor->IsExplicit())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DropImplicitAppDesc")));
        }
        // Between two calls: the next one finds the implicit descriptor.
        CriticalSectionGuard guard(m_apiLock);
        bool found = false;
        if (in_descriptor == m_currentAPD)
        {
            in_descriptor->UnregisterListener(this);
            m_currentAPD = m_implicitAPD;
            found = true;
        }
        if (in_descriptor == m_currentARD)
        {
            in_descriptor->UnregisterListener(this);
            m_currentARD = m_implicitARD;
            found = true;
        }
        if (!found)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"ExplAppDescNotFound")));
        }
    }

    // State, query manager, data engine, cursor name.

    bool Statement::HasCursor()
    {
        CriticalSectionGuard guard(m_calls.GetLock());
        return !m_state.IsNull() && m_state->HasCursor();
    }

    bool Statement::NeedsData()
    {
        CriticalSectionGuard guard(m_calls.GetLock());
        return dynamic_cast<const StatementStateNeedData*>(m_state.Get()) != nullptr;
    }

    void Statement::TransitionState(AutoPtr<StatementState> in_next)
    {
        if (in_next.IsNull())
        {
            return;
        }
        bool hadCursor = false;
        bool hasCursor = false;
        {
            CriticalSectionGuard guard(m_calls.GetLock());
            hadCursor = !m_state.IsNull() && m_state->HasCursor();
            hasCursor = in_next->HasCursor();
            m_state = std::move(in_next);
        }
        if (hadCursor && !hasCursor)
        {
            m_connection->NotifyCursorClosed();
        }
        else if (!hadCursor && hasCursor)
        {
            m_connection->NotifyCursorOpened();
        }
    }

    void Statement::ReplaceQueryManager(AutoPtr<QueryManager> in_manager)
    {
        AutoPtr<QueryManager> outgoing;
        AutoPtr<DSI::IDataEngine> engine;
        {
            CriticalSectionGuard guard(m_calls.GetLock());
            const bool releasing = in_manager.IsNull();
            if (releasing)
            {
                engine = std::move(m_dataEngine);
            }
            // The IRD may describe the current manager's result, so it is
            // reset before that result can go. A manager installed into an
            // empty slot keeps what the IRD was given since the slot
            // emptied, which can only come from that manager.
            if (releasing || (!m_queryManager.IsNull() && in_manager.Get() != m_queryManager.Get()))
            {
                CriticalSectionGuard irdGuard(m_ird->GetCriticalSection());
                m_ird->ResetRecords();
            }
            if (in_manager.Get() == m_queryManager.Get())
            {
                // The same manager again changes nothing.
                in_manager.Detach();
            }
            else
            {
                outgoing = std::move(m_queryManager);
                m_queryManager = std::move(in_manager);
            }
        }
        // The manager's executor and results go before the engine that made
        // them, outside the cancel lock: SQLCancel no longer reaches either.
        outgoing.Reset();
        engine.Reset();
    }

    void Statement::RefreshIRD()
    {
        CriticalSectionGuard guard(m_ird->GetCriticalSection());
        try
        {
            if (m_queryManager.IsNull())
            {
                m_ird->ResetRecords();
                return;
            }
            DSI::IResult* result = m_queryManager->GetCurrentResult();
            m_ird->PopulateRecords((result == nullptr) ? nullptr : result->GetSelectColumns());
        }
        catch (...)
        {
            m_ird->ResetRecords();
        }
    }

    void Statement::SetDataEngine(AutoPtr<DSI::IDataEngine> in_engine)
    {
        CriticalSectionGuard guard(m_calls.GetLock());
        m_dataEngine = std::move(in_engine);
    }

    void Statement::SetCursorName(const kolvo_wstring& in_name)
    {
        if (in_name.StartsWith(kolvo_wstring(L"SQL_CUR")) || in_name.StartsWith(kolvo_wstring(L"SQLCUR")))
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_ERROR, kolvo_wstring(L"CursorNameBeginWithReservedPrefix")));
        }
        m_dsiStatement->NotifyCursorNameChange(in_name);
        m_cursorName = in_name;
    }

    // Cancellation and failures.

    Statement::CallStart::CallStart(Statement& io_statement) : CallStart(io_statement, Of(io_statement))
    {
    }

    Statement::CallStart::CallStart(Statement& io_statement, uint64_t in_number, std::chrono::steady_clock::time_point in_start) :
        CallStart(io_statement, nullptr, in_number, in_start)
    {
    }

    Statement::CallStart::CallStart(Statement& io_statement, const CallStart* in_same) :
        CallStart(io_statement, in_same, 0, std::chrono::steady_clock::time_point())
    {
    }

    Statement::CallStart::CallStart(
        Statement& io_statement, const CallStart* in_same, uint64_t in_number, std::chrono::steady_clock::time_point in_start) :
        m_statement(io_statement),
        m_outer(CurrentCall().Get()),
        m_root((in_same == nullptr) ? this : in_same->m_root),
        m_start((in_same != nullptr) ? in_same->m_start
                : (in_start != std::chrono::steady_clock::time_point()) ? in_start : std::chrono::steady_clock::now()),
        m_number((in_same != nullptr) ? in_same->m_number : (in_number != 0) ? in_number : io_statement.m_calls.NumberCall())
    {
        if (m_root == this)
        {
            m_statement.m_calls.Start(m_number);
        }
        CurrentCall().Set(this);
    }

    Statement::CallStart::~CallStart()
    {
        CurrentCall().Set(m_outer);
        if (m_root == this)
        {
            // The call has ended, however far it came.
            m_statement.m_calls.End(m_number);
        }
    }

    const Statement::CallStart* Statement::CallStart::Of(const Statement& in_statement)
    {
        const CallStart* call = static_cast<const CallStart*>(CurrentCall().Get());
        return ((call != nullptr) && (&call->m_statement == &in_statement)) ? call : nullptr;
    }

    void Statement::EnterConnectionLock(CriticalSection& io_lock, const CallStart& in_call)
    {
        const uint64_t number = in_call.GetNumber();
        // A posted call cancelled before it began.
        m_calls.ThrowIfAimedAt(number);
        const uint64_t seconds = m_queryTimeout.load(std::memory_order_relaxed);
        const Deadline deadline(in_call.GetStart(), static_cast<int64_t>(std::min<uint64_t>(seconds, 1000000000ULL) * 1000));
        if (deadline.HasPassed())
        {
            // The call's time went to its own work before it came here (an
            // ANSI text's conversion): it never waited for the connection.
            DSI::ThrowTimedOutOutsideWait();
        }
        if (io_lock.TryEnterFor(0))
        {
            return;
        }
        StepUtilities::SendStepMessage("WaitForConnection_EnterConnectionLock");
        const WaitEnd end = WaitInSlicesUntil(deadline, [this, number] { return !m_calls.WaitGoesOn(number); }, CONNECTION_WAIT_SLICE_MS,
            [&io_lock](int32_t in_sliceMs) { return io_lock.TryEnterFor(in_sliceMs); });
        if (WaitEnd::STOPPED == end)
        {
            StatementCallRegister::ThrowCanceled();
        }
        if (WaitEnd::TIMED_OUT == end)
        {
            KOLVO_THROW(ErrorException(DIAG_TIMEOUT_EXPIRED, ODBC_ERROR, kolvo_wstring(L"QueryTimeoutExpired")));
        }
    }

    void Statement::HandOverResult()
    {
        StepUtilities::SendStepMessage("HandOverResult_EndWork");
        if (m_calls.WorkEndsCancelled())
        {
            StatementCallRegister::ThrowCanceled();
        }
    }

    void Statement::EndFetchIfCancelled() noexcept
    {
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            // Wherever the cancel met the fetch: at its entry, in its
            // waits, or as its work ended.
            if (!e.HasCustomState() && (e.GetStateKey() == DIAG_OPERATION_CANCELED))
            {
                m_state->EndCancelledFetch();
            }
        }
        catch (...)
        {
            // Not a cancel.
        }
    }

    DiagManager* Statement::RecordsOfCall(uint64_t in_call)
    {
        return Connection::RecordsOfCall(m_diagManager, m_calls.HasCallOtherThan(in_call));
    }

    PostedCall Statement::NumberPostedCall(bool in_posted)
    {
        PostedCall call;
        if (in_posted)
        {
            const CallStart* begun = CallStart::Of(*this);
            call.m_number = (begun != nullptr) ? begun->GetNumber() : m_calls.NumberCall();
            call.m_start = (begun != nullptr) ? begun->GetStart() : std::chrono::steady_clock::now();
        }
        m_calls.SetPosted(call.m_number);
        return call;
    }

    void Statement::PostCurrentException(const char* in_className, const char* in_functionName)
    {
        try
        {
            ErrorException error = CurrentError(m_diagManager, m_connection->GetDSIConnection()->GetMessageSource().Get());
            m_diagManager.PostError(error);
            if (m_logger != nullptr && m_logger->GetLogLevel() >= LOG_ERROR)
            {
                m_logger->LogError(LOG_NAMESPACE, in_className, in_functionName, error);
            }
        }
        catch (...)
        {
            // A failure while reporting a failure: the call still fails.
        }
    }

    void Statement::PostOutsideFrame(uint64_t in_call, ErrorException& in_error, bool in_endsTextCall) noexcept
    {
        try
        {
            // A call inside holds the frame as long as it runs: its records
            // are its own, and nothing waits for it.
            if (RecordsOfCall(in_call) == nullptr)
            {
                return;
            }
            CriticalSectionGuard apiGuard(m_apiLock);
            // An argument's error refuses the call before it begins.
            const DiagState state = in_error.HasCustomState() ? DIAG_GENERAL_ERROR : in_error.GetStateKey();
            if (in_endsTextCall && (state != DIAG_INVALID_NULL_PTR) && (state != DIAG_INVALID_STR_OR_BUFFER_LENGTH) &&
                (RecordsOfCall(in_call) != nullptr))
            {
                EndTextCallEarly(in_call);
            }
            // A cancel's decision posts and reads its records under this
            // lock.
            CriticalSectionGuard cancelGuard(m_calls.GetLock());
            if (DiagManager* records = RecordsOfCall(in_call))
            {
                records->Replace(in_error);
            }
        }
        catch (...)
        {
            // A failure while reporting a failure: the call still fails.
        }
    }

    void Statement::EndTextCallEarly(uint64_t in_call) noexcept
    {
        try
        {
            TransitionState(m_state->AfterTextCallEndedEarly(in_call));
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_logger, LOG_NAMESPACE, CLASS_NAME, "EndTextCallEarly");
        }
    }

    SQLRETURN Statement::FailOutsideFrame(
        const CallStart* in_call, bool in_replacesText, const char* in_className, const char* in_functionName) noexcept
    {
        try
        {
            ErrorException error = CurrentError(m_diagManager, m_connection->GetDSIConnection()->GetMessageSource().Get());
            if (m_logger != nullptr && m_logger->GetLogLevel() >= LOG_ERROR)
            {
                m_logger->LogError(LOG_NAMESPACE, in_className, in_functionName, error);
            }
            const bool early = in_replacesText && (in_call != nullptr) && !in_call->HasReachedState();
            PostOutsideFrame((in_call != nullptr) ? in_call->GetNumber() : 0, error, early);
        }
        catch (...)
        {
            // A failure while reporting a failure: the call still fails.
        }
        return SQL_ERROR;
    }

    SQLRETURN Statement::ReportCurrentException(const char* in_functionName)
    {
        PostCurrentException(CLASS_NAME, in_functionName);
        return SQL_ERROR;
    }

    SQLRETURN Statement::SQLCancel()
    {
        try
        {
            const StatementCallRegister::Decision decision(m_calls);
            const CancelReach reach = decision.GetReach();
            // Aimed: the call aimed at no longer ends its work until the
            // state (and, at work, the data store) has heard of the cancel.
            StepUtilities::SendStepMessage("TellState_SQLCancel");
            // A cancel that reaches no call is the statement's call, and its
            // records are its own; one that reaches a call leaves the records
            // to it, even if it has left meanwhile. Either is told, and
            // answered, while the decision lasts.
            DiagManager* records = (reach == CancelReach::NO_CALL) ? &m_diagManager : nullptr;
            try
            {
                if (records != nullptr)
                {
                    records->Clear();
                }
                KOLVO_ENTRANCE();
                if (m_logger != nullptr && m_logger->GetLogLevel() >= LOG_TRACE)
                {
                    m_logger->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, "SQLCancel");
                }
                // The state, kept alive by the cancel lock, hears of every
                // cancel, and is replaced only when no call is in: otherwise
                // it is the call's.
                AutoPtr<StatementState> next = m_state->SQLCancel(reach, decision.GetCall());
                if (!next.IsNull() && (reach == CancelReach::NO_CALL))
                {
                    TransitionState(std::move(next));
                }
                StepUtilities::SendStepMessage("AnswerCancel_SQLCancel");
                return (records != nullptr && records->HasWarning()) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
            }
            catch (...)
            {
                return CancelFailed(records);
            }
        }
        catch (...)
        {
            // The decision could not begin: the cancel it replaces stays.
            return CancelFailed(RecordsOfCall(0));
        }
    }

    SQLRETURN Statement::CancelFailed(DiagManager* io_records)
    {
        try
        {
            ErrorException error(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"));
            try
            {
                throw;
            }
            catch (const ErrorException& e)
            {
                error = e;
            }
            catch (const std::bad_alloc&)
            {
                error = ErrorException(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, kolvo_wstring(L"MemAllocErr"));
            }
            catch (...)
            {
                ErrorException::LogCurrentException(m_logger, LOG_NAMESPACE, CLASS_NAME, "SQLCancel");
            }
            KOLVO_TRACE("Exception: %s", error.ToString().GetAsAnsiString(ENC_UTF8).c_str());
            if (m_logger != nullptr && m_logger->GetLogLevel() >= LOG_ERROR)
            {
                m_logger->LogError(LOG_NAMESPACE, CLASS_NAME, "SQLCancel", error);
            }
            if (io_records != nullptr)
            {
                io_records->PostError(error);
            }
        }
        catch (...)
        {
        }
        return SQL_ERROR;
    }

    void Statement::EndUncollectedCall()
    {
        const uint64_t posted = GetPostedCall();
        try
        {
            if (posted != 0)
            {
                const StatementCallRegister::Decision decision(m_calls, posted);
                if (decision.GetReach() == CancelReach::CALL_AT_WORK)
                {
                    m_state->SQLCancel(CancelReach::CALL_AT_WORK, posted);
                }
            }
        }
        catch (...)
        {
            // The call's own waits still end; the worker is waited for
            // whatever the data store made of it.
            ErrorException::LogCurrentException(m_logger, LOG_NAMESPACE, CLASS_NAME, "EndUncollectedCall");
        }
        StepUtilities::SendStepMessage("WaitForUncollectedCall_EndUncollectedCall");
        // No dispatcher reaches the task: the statement's handles are closed.
        CriticalSectionGuard taskGuard(GetAsyncTaskLock());
        if (ODBCTaskBase* task = GetPendingTask())
        {
            task->WaitUntilDone();
            SetPendingTask(AutoPtr<ODBCTaskBase>());
        }
    }

    // The call frame.

    template <typename Body>
    SQLRETURN Statement::RunCall(const StatementCall& in_call, Body in_body)
    {
        CallOutput::Taken output(in_call.m_output);
        std::optional<CriticalSectionGuard> connectionGuard;
        if (in_call.m_connectionLock && !Driver::s_allowIncreasedStmtConc.load())
        {
            connectionGuard.emplace(m_connection->GetCriticalSection());
        }
        if (in_call.m_lockStep != nullptr)
        {
            StepUtilities::SendStepMessage("GetConnectionLock_", in_call.m_lockStep);
        }
        CriticalSectionGuard apiGuard(m_apiLock);

        // A cancelable call enters the register, which withdraws a cancel
        // aimed at a call no longer there, and lets SQLCancel in; a
        // non-cancelable one keeps the cancel lock until it ends, so SQLCancel
        // waits for it. A call that started before its frame (see CallStart)
        // has its number; any other takes one here. With no started call
        // counted there is none of this thread's to look up.
        const CallStart* started = m_calls.HasStartedCalls() ? CallStart::Of(*this) : nullptr;
        uint64_t number = 0;
        struct Inside
        {
            StatementCallRegister* m_calls;
            ~Inside()
            {
                if (m_calls != nullptr)
                {
                    m_calls->Leave();
                }
            }
        } inside{ nullptr };
        std::optional<NonCancelableStatementSection> section;
        if (in_call.m_cancelable)
        {
            number = (started != nullptr) ? started->GetNumber() : m_calls.NumberCall();
            inside.m_calls = &m_calls;
            m_calls.Enter(number);
            // Null for most calls: only the step hook looks.
            StepUtilities::SendStepMessage(in_call.m_cancelableStep);
        }
        else
        {
            section.emplace(*this);
        }

        SQLRETURN result = SQL_ERROR;
        bool failed = false;
        // Without a query timeout the call has no deadline to start, so it
        // neither reads the property nor looks up its start.
        const bool deadline = in_call.m_deadline && (m_queryTimeout.load(std::memory_order_relaxed) != 0);
        try
        {
            if (deadline)
            {
                m_dsiStatement->StartCallDeadline(
                    (started != nullptr) ? std::optional<std::chrono::steady_clock::time_point>(started->GetStart()) : std::nullopt);
            }
            KOLVO_TRACE("Entering function %s", in_call.m_name);
            if (m_logger != nullptr && m_logger->GetLogLevel() >= LOG_TRACE)
            {
                m_logger->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, in_call.m_entryName);
            }
            if (in_call.m_clearDiagnostics)
            {
                m_diagManager.Clear();
            }
            // Past its entry the state has the call: the register for a
            // cancel's decision, the call's start for its own failure paths (a
            // call that replaces the text always begins before its frame, see
            // CallStart). On an open cursor only a fetch waits for anything at
            // once: any other call begins its work once it has closed the
            // cursor (BeginWork), so that no cancel aimed at it reaches the
            // cursor's result.
            if (in_call.m_atWork && (in_call.m_fetch || !m_state->HasCursor()))
            {
                m_calls.BeginWork(number);
            }
            else if (in_call.m_cancelable)
            {
                m_calls.BeginCall(number);
            }
            if (in_call.m_replacesText && (started != nullptr))
            {
                started->MarkReachedState();
            }
            StateResult outcome = in_body();
            // Every call's work ends here at the latest: one that a cancel
            // reached at work ends with HY008 and its state stays. One that
            // failed answers its own failure. A fetch's work ends here (the
            // catch ends the cursor of one a cancel ended). A call that hands
            // a result over (a prepare, an execution, a catalog function,
            // SQLMoreResults) ends its work earlier, in HandOverResult, so
            // that a cancel takes the state's own way out.
            if (m_calls.WorkEndsCancelled() && outcome.m_returnCode != SQL_ERROR)
            {
                StatementCallRegister::ThrowCanceled();
            }
            // Most calls keep their state: they pay only this test.
            if (!outcome.m_next.IsNull())
            {
                TransitionState(std::move(outcome.m_next));
            }
            result = output.Finish(outcome.m_returnCode, &m_diagManager);
            if (result == SQL_SUCCESS && m_diagManager.HasWarning())
            {
                result = SQL_SUCCESS_WITH_INFO;
            }
        }
        catch (...)
        {
            failed = true;
            if (in_call.m_fetch)
            {
                EndFetchIfCancelled();
            }
            // Looked up again: the common path keeps nothing of it past the
            // body.
            const CallStart* begun = in_call.m_replacesText ? CallStart::Of(*this) : nullptr;
            if ((begun != nullptr) && !begun->HasReachedState())
            {
                EndTextCallEarly(begun->GetNumber());
            }
            StepUtilities::SendStepMessage("PostStatementFailure_RunCall");
            result = ReportCurrentException(in_call.m_name);
        }
        if (deadline)
        {
            m_dsiStatement->ClearCallDeadline();
        }
        if (in_call.m_lockStep != nullptr && (in_call.m_freeStepAlways || !failed))
        {
            StepUtilities::SendStepMessage("FreeConnectionLock_", in_call.m_lockStep);
        }
        return result;
    }

    inline void Statement::LogAttribute(const char* in_functionName, bool in_field, int in_code)
    {
        const bool logInfo = m_logger != nullptr && m_logger->GetLogLevel() >= LOG_INFO;
        if (kolvo_trace_mode != 0 || logInfo)
        {
            LogAttributeName(in_functionName, in_field, in_code, logInfo);
        }
    }

    void Statement::LogAttributeName(const char* in_functionName, bool in_field, int in_code, bool in_logInfo)
    {
        if (in_field)
        {
            const char* name = GetColAttrName(in_code);
            const unsigned int code = static_cast<unsigned int>(in_code);
            KOLVO_TRACE("FieldIdentifier: %s (%u)", name, code);
            if (in_logInfo)
            {
                m_logger->LogInfo(LOG_NAMESPACE, CLASS_NAME, in_functionName, "FieldIdentifier: %s (%u)", name, code);
            }
            return;
        }
        const char* name = GetStmtAttrName(in_code);
        KOLVO_TRACE("Attribute: %s (%d)", name, in_code);
        if (in_logInfo)
        {
            m_logger->LogInfo(LOG_NAMESPACE, CLASS_NAME, in_functionName, "Attribute: %s (%d)", name, in_code);
        }
    }

    const char* Statement::GetColAttrName(int in_field)
    {
        // Every descriptor field with a value type whose name is logged.
        const DescriptorHelper::FieldInfo* info =
            (in_field < -32768 || in_field > 32767) ? nullptr : DescriptorHelper::FindField(static_cast<short>(in_field));
        return (info == nullptr || !info->m_logged || info->m_type < 0) ? "Unknown FieldIdentifier" : info->m_name;
    }

    size_t Statement::GetColAttrNameCount()
    {
        size_t count = 0;
        size_t fields = 0;
        const DescriptorHelper::FieldInfo* table = DescriptorHelper::GetFieldTable(fields);
        for (size_t i = 0; i < fields; ++i)
        {
            if (std::string(GetColAttrName(table[i].m_field)) != "Unknown FieldIdentifier")
            {
                ++count;
            }
        }
        return count;
    }

    const char* Statement::GetStmtAttrName(int in_attribute)
    {
        return StatementAttributesInfo::GetAttributeName(in_attribute);
    }

    // The calls.

    SQLRETURN Statement::SQLBindCol(
        SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue, SQLLEN in_bufferLength, SQLLEN* in_indicator)
    {
        return RunCall(CALL_BIND_COL, [&]() {
            try
            {
                m_state->SQLBindCol(in_columnNumber, in_targetType, in_targetValue, in_bufferLength, in_indicator);
            }
            catch (const InvalidCTypeException& e)
            {
                KOLVO_TRACE("Throwing: ErrorException(DIAG_INVALID_APP_BUFFER_TYPE, e.GetComponentId(), msgKeyOrText)");
                throw ErrorException(DIAG_INVALID_APP_BUFFER_TYPE, e.GetComponentId(), e.GetMessageKeyOrText());
            }
            return NoState();
        });
    }

    SQLRETURN Statement::SQLBindParameter(
        SQLUSMALLINT in_parameterNumber,
        SQLSMALLINT in_inputOutputType,
        SQLSMALLINT in_valueType,
        SQLSMALLINT in_parameterType,
        SQLULEN in_columnSize,
        SQLSMALLINT in_decimalDigits,
        SQLPOINTER in_parameterValue,
        SQLLEN in_bufferLength,
        SQLLEN* in_indicator)
    {
        return RunCall(CALL_BIND_PARAMETER, [&]() {
            m_state->SQLBindParameter(in_parameterNumber, in_inputOutputType, in_valueType, in_parameterType, in_columnSize,
                in_decimalDigits, in_parameterValue, in_bufferLength, in_indicator);
            return NoState();
        });
    }

    SQLRETURN Statement::SQLCloseCursor()
    {
        return RunCall(CALL_CLOSE_CURSOR, [&]() { return StateOnly(m_state->SQLCloseCursor()); });
    }

    SQLRETURN Statement::SQLColAttributeW(
        SQLUSMALLINT in_columnNumber,
        SQLUSMALLINT in_fieldIdentifier,
        SQLPOINTER out_characterAttribute,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_stringLength,
        SQLLEN* out_numericAttribute)
    {
        return RunCall(CALL_COL_ATTRIBUTE, [&]() {
            LogAttribute(CALL_COL_ATTRIBUTE.m_name, true, in_fieldIdentifier);
            m_state->SQLColAttributeW(
                in_columnNumber, in_fieldIdentifier, out_characterAttribute, in_bufferLength, out_stringLength, out_numericAttribute);
            return NoState();
        });
    }

    SQLRETURN Statement::SQLDescribeColW(
        SQLUSMALLINT in_columnNumber,
        SQLWCHAR* out_columnName,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_nameLength,
        SQLSMALLINT* out_dataType,
        SQLULEN* out_columnSize,
        SQLSMALLINT* out_decimalDigits,
        SQLSMALLINT* out_nullable)
    {
        return RunCall(CALL_DESCRIBE_COL, [&]() {
            m_state->SQLDescribeColW(
                in_columnNumber, out_columnName, in_bufferLength, out_nameLength, out_dataType, out_columnSize, out_decimalDigits, out_nullable);
            return NoState();
        });
    }

    SQLRETURN Statement::SQLDescribeParam(
        SQLUSMALLINT in_parameterNumber, SQLSMALLINT* out_dataType, SQLULEN* out_parameterSize, SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable)
    {
        return RunCall(CALL_DESCRIBE_PARAM, [&]() {
            m_state->SQLDescribeParam(in_parameterNumber, out_dataType, out_parameterSize, out_decimalDigits, out_nullable);
            return NoState();
        });
    }

    SQLRETURN Statement::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
    {
        return RunCall(CALL_END_TRANSACTION, [&]() { return m_state->EndTransaction(in_completionType, in_flag); });
    }

    SQLRETURN Statement::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        return RunCall(CALL_EXEC_DIRECT, [&]() { return m_state->SQLExecDirectW(in_text, in_length); });
    }

    SQLRETURN Statement::SQLExecute()
    {
        return RunCall(CALL_EXECUTE, [&]() { return m_state->SQLExecute(); });
    }

    SQLRETURN Statement::SQLExtendedFetch(SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus)
    {
        return RunCall(CALL_EXTENDED_FETCH, [&]() { return m_state->SQLExtendedFetch(in_fetchOrientation, in_fetchOffset, out_rowCount, out_rowStatus); });
    }

    SQLRETURN Statement::SQLFetch()
    {
        return RunCall(CALL_FETCH, [&]() { return m_state->SQLFetch(); });
    }

    SQLRETURN Statement::SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset)
    {
        return RunCall(CALL_FETCH_SCROLL, [&]() { return m_state->SQLFetchScroll(in_fetchOrientation, in_fetchOffset); });
    }

    SQLRETURN Statement::SQLFreeStmt(SQLUSMALLINT in_option)
    {
        return RunCall(CALL_FREE_STMT, [&]() { return StateOnly(m_state->SQLFreeStmt(in_option)); });
    }

    SQLRETURN Statement::SQLGetCursorNameW(SQLWCHAR* out_cursorName, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength)
    {
        return RunCall(CALL_GET_CURSOR_NAME, [&]() {
            m_state->SQLGetCursorNameW(out_cursorName, in_bufferLength, out_nameLength);
            return NoState();
        });
    }

    SQLRETURN Statement::SQLGetData(
        SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator)
    {
        return RunCall(CALL_GET_DATA, [&]() {
            try
            {
                return m_state->SQLGetData(in_columnNumber, in_targetType, out_value, in_bufferLength, out_indicator);
            }
            catch (const NoDataException&)
            {
                // The end of the column's data.
                return StateResult{ AutoPtr<StatementState>(), static_cast<SQLRETURN>(SQL_NO_DATA) };
            }
        });
    }

    SQLRETURN Statement::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        return RunCall(CALL_GET_STMT_ATTR, [&]() {
            LogAttribute(CALL_GET_STMT_ATTR.m_name, false, in_attribute);
            try
            {
                m_state->SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
            }
            catch (const NoDataException&)
            {
                // An attribute that holds no value, as on the connection.
                return StateResult{ AutoPtr<StatementState>(), static_cast<SQLRETURN>(SQL_NO_DATA) };
            }
            return NoState();
        });
    }

    SQLRETURN Statement::SQLMoreResults()
    {
        return RunCall(CALL_MORE_RESULTS, [&]() { return m_state->SQLMoreResults(); });
    }

    SQLRETURN Statement::SQLNumParams(SQLSMALLINT* out_count)
    {
        return RunCall(CALL_NUM_PARAMS, [&]() {
            m_state->SQLNumParams(out_count);
            return NoState();
        });
    }

    SQLRETURN Statement::SQLNumResultCols(SQLSMALLINT* out_count)
    {
        return RunCall(CALL_NUM_RESULT_COLS, [&]() {
            m_state->SQLNumResultCols(out_count);
            return NoState();
        });
    }

    SQLRETURN Statement::SQLParamData(SQLPOINTER* out_value)
    {
        return RunCall(CALL_PARAM_DATA, [&]() { return m_state->SQLParamData(out_value); });
    }

    SQLRETURN Statement::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        return RunCall(CALL_PREPARE, [&]() { return m_state->SQLPrepareW(in_text, in_length); });
    }

    SQLRETURN Statement::SQLPutData(SQLPOINTER in_data, SQLLEN in_length)
    {
        return RunCall(CALL_PUT_DATA, [&]() { return m_state->SQLPutData(in_data, in_length); });
    }

    SQLRETURN Statement::SQLRowCount(SQLLEN* out_count)
    {
        return RunCall(CALL_ROW_COUNT, [&]() {
            m_state->SQLRowCount(out_count);
            return NoState();
        });
    }

    SQLRETURN Statement::SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length)
    {
        return RunCall(CALL_SET_CURSOR_NAME, [&]() {
            m_state->SQLSetCursorNameW(in_cursorName, in_length);
            return NoState();
        });
    }

    SQLRETURN Statement::SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType)
    {
        return RunCall(CALL_SET_POS, [&]() { return m_state->SQLSetPos(in_rowNumber, in_operation, in_lockType); });
    }

    SQLRETURN Statement::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        return RunCall(CALL_SET_STMT_ATTR, [&]() {
            LogAttribute(CALL_SET_STMT_ATTR.m_name, false, in_attribute);
            m_state->SQLSetStmtAttrW(in_attribute, in_value, in_length);
            return NoState();
        });
    }

    SQLRETURN Statement::ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        return RunCall(CALL_CATALOG, [&]() { return m_state->ExecuteCatalogFunction(in_functionId, io_arguments); });
    }
}
}
