/*
 * Carries out the ODBC calls on a connection by passing them to the current state object inside a
 * frame, which takes the locks, clears old diagnostic records and turns exceptions into return
 * codes. Cancelable calls hold the cancel section only while they change flags, so a cancel can
 * get in while they run. Locks are taken in the order connection, records, cancel section. The
 * connection also owns its statements and explicit descriptors: a free seals their handles first,
 * and only idle ones are closed, unregistered and deleted.
 */
#include "odbc/connection/Connection.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIDriverProperties.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "dsi/properties/DSIEnvProperties.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/catalog/CatalogFunctionInfo.h"
#include "odbc/connection/ConnectionState.h"
#include "odbc/connection/ConnectionStrings.h"
#include "odbc/connection/NonCancelableConnectionSection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ExplicitAppDescriptor.h"
#include "odbc/diagnostics/CallOutput.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/FunctionSequenceError.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/settings/ConnectionSettings.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "platform/KolvoSettingReader.h"
#include "platform/StepUtilities.h"
#include "platform/security/ICredentials.h"
#include "support/AttributeData.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <algorithm>
#include <optional>

KOLVO_TRACE_FILE("odbc/connection/Connection");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "Connection";

        // Reads the exception in flight, so it may be called only from inside a catch block.
        std::string CurrentExceptionText()
        {
            return ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8);
        }

        // Inside a catch block of the destructor: logged and traced, never raised.
        void LogDestructorException(ILogger* in_log)
        {
            // A destructor is noexcept by default: an exception that left this helper would end
            // the process through std::terminate, so even a failure to log is swallowed.
            try
            {
                ErrorException::LogCurrentException(in_log, LOG_NAMESPACE, CLASS_NAME, "~Connection");
                KOLVO_TRACE("Exception: %s", CurrentExceptionText().c_str());
            }
            catch (...)
            {
            }
        }

        // A connection frame's locks: the connection lock, then the records
        // lock. A frame beside the connection's calls (in_besideCalls)
        // waits for neither: it holds the records lock only if it finds it
        // free.
        class FrameLocks
        {
        public:
            // A null m_connection marks the frame that runs beside the connection's calls, and the
            // destructor goes by it. m_records starts out set in both modes and is cleared only
            // when the attempt to take its lock fails.
            FrameLocks(CriticalSection& in_connection, FutexLock& in_records, bool in_besideCalls) :
                m_connection(in_besideCalls ? nullptr : &in_connection), m_records(&in_records)
            {
                if (m_connection != nullptr)
                {
                    // This order holds wherever both locks are taken. A thread that took the
                    // records lock first and then waited for the connection could deadlock with a
                    // frame here.
                    m_connection->Enter();
                    m_records->Enter();
                }
                else if (!m_records->TryEnter())
                {
                    // Cleared so that the destructor does not leave a lock this frame never took,
                    // and so that HoldsRecords tells the frame to keep away from the records.
                    m_records = nullptr;
                }
            }
            ~FrameLocks()
            {
                if (m_connection != nullptr)
                {
                    // Released in the reverse of the order they were taken.
                    m_records->Leave();
                    m_connection->Leave();
                }
                else if (m_records != nullptr)
                {
                    m_records->Leave();
                }
            }
            // A copy would leave the same locks a second time.
            FrameLocks(const FrameLocks&) = delete;
            FrameLocks& operator=(const FrameLocks&) = delete;

            bool HoldsRecords() const { return m_records != nullptr; }

        private:
            CriticalSection* const m_connection;
            FutexLock* m_records;
        };

        // The text of a catalog function's arguments: NULL for a null
        // pointer, strings in double quotes, a NUL written as \0.
        std::string CatalogArgumentsText(const std::vector<Variant>& in_arguments)
        {
            // The arguments come out in order, separated by commas: a string db, a null and a
            // number 1 give "db", NULL, 1.
            std::string text;
            for (size_t i = 0; i < in_arguments.size(); ++i)
            {
                if (i != 0)
                {
                    text += ", ";
                }
                const Variant& argument = in_arguments[i];
                // Numbers are fetched as text as well, so one null test covers every type; the
                // type matters only for the quotes.
                const kolvo_wstring wide = argument.GetWStringValue();
                if (wide.IsNull())
                {
                    text += "NULL";
                    continue;
                }
                std::string value = wide.GetAsAnsiString(ENC_UTF8);
                std::string escaped;
                for (char byte : value)
                {
                    // The text is later logged through c_str() and %s, where a raw NUL would cut
                    // off the rest of the arguments. In UTF-8 a zero byte occurs only as the
                    // character NUL, so testing byte by byte does not split a character.
                    if (byte == '\0')
                    {
                        escaped += "\\0";
                    }
                    else
                    {
                        escaped += byte;
                    }
                }
                // Only the types 0 and 1 get quotes, so that the string 1 and the number 1 look
                // different in the log.
                const int type = argument.GetValueType();
                const bool quoted = (type == 0) || (type == 1);
                text += quoted ? "\"" + escaped + "\"" : escaped;
            }
            return text;
        }
    }

    // Members are initialised in the order the class declares them, not in the order of this list.
    // m_diagManager and m_log read from m_dsiConnection, so its declaration has to come before
    // theirs. The parameter in_dsiConnection is empty once it has been moved from and must not be
    // used in the body.
    Connection::Connection(Environment* in_environment, AutoPtr<DSI::IConnection> in_dsiConnection, AutoPtr<ICredentials> in_credentials) :
        m_transactionManager(*this),
        m_stateManager(m_transactionManager),
        m_dsiConnection(std::move(in_dsiConnection)),
        m_diagManager(m_dsiConnection->GetMessageSource(), kolvo_wstring(L""), kolvo_wstring(L"")),
        m_environment(in_environment),
        m_log(m_dsiConnection->GetLog()),
        m_closingRelease(nullptr),
        m_inCall(false),
        m_credentials(std::move(in_credentials)),
        m_delayedAutocommitOff(0),
        m_cancelPending(false)
    {
        // Made in the body because it is given this: by now the members in the list above are
        // initialised.
        m_attributes = AutoPtr<ConnectionAttributes>(new ConnectionAttributes(this, in_environment->GetAttributes()));
        // The connection's records follow the ODBC version that the environment's records use.
        m_diagManager.SetODBCVersion(in_environment->GetDiagManager().GetODBCVersion());

        const AttributeValue anyOrder =
            m_dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(DSI::DSI_DRIVER_GETDATA_ANY_ORDER);
        // With the property at 1 the bits 1, 2, 4 and 8 combine to 15: any column, any order,
        // block and bound. Any other value leaves 8, bound columns only. The cast to 16 bits comes
        // first, so only the low half of the property counts.
        const uint32_t getDataExtensions = (static_cast<uint16_t>(AttributeUtilities::ToUInt64(anyOrder)) == 1)
            ? (SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND)
            : SQL_GD_BOUND;
        // These values are the last resort of GetInfo, which asks the driver, environment and
        // connection properties first; a key that one of those maps is not looked up here. The
        // integer width chosen for each entry is part of the answer, as it decides how the value
        // is stored.
        m_infoMap.Set(SQL_NEED_LONG_DATA_LEN, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"N")));
        m_infoMap.Set(SQL_SCROLL_OPTIONS, AttributeData::MakeNewUInt32AttributeData(SQL_SO_FORWARD_ONLY));
        m_infoMap.Set(SQL_FETCH_DIRECTION, AttributeData::MakeNewInt32AttributeData(SQL_FD_FETCH_NEXT));
        m_infoMap.Set(SQL_LOCK_TYPES, AttributeData::MakeNewInt32AttributeData(SQL_LCK_EXCLUSIVE));
        m_infoMap.Set(SQL_ODBC_API_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(SQL_OAC_LEVEL2));
        m_infoMap.Set(SQL_POS_OPERATIONS, AttributeData::MakeNewInt32AttributeData(0));
        m_infoMap.Set(SQL_POSITIONED_STATEMENTS, AttributeData::MakeNewInt32AttributeData(0));
        m_infoMap.Set(SQL_SCROLL_CONCURRENCY, AttributeData::MakeNewInt32AttributeData(SQL_SCCO_LOCK | SQL_SCCO_READ_ONLY));
        m_infoMap.Set(SQL_STATIC_SENSITIVITY, AttributeData::MakeNewInt32AttributeData(SQL_SS_ADDITIONS | SQL_SS_DELETIONS));
        m_infoMap.Set(SQL_ODBC_SAG_CLI_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(SQL_OSCC_NOT_COMPLIANT));
        m_infoMap.Set(SQL_GETDATA_EXTENSIONS, AttributeData::MakeNewUInt32AttributeData(getDataExtensions));
        // Registered at the end, when the members a transaction notice could reach are all set up.
        // The destructor takes the registration back.
        m_dsiConnection->RegisterTransactionStateListener(&m_transactionManager);
    }

    Connection::~Connection()
    {
        try
        {
            // If this throws, the statements not yet destroyed are still in m_statements, and the
            // loop further down takes care of them.
            DeleteAllStatements();
        }
        catch (...)
        {
            LogDestructorException(m_log);
        }
        // A browse connect that is still waiting for more input counts as well: it has begun
        // talking to the data store, though the state is not yet connected.
        if (m_stateManager.GetIsConnected() || m_stateManager.GetNeedsData())
        {
            try
            {
                // In a try block of its own, so that a failed disconnect does not keep the rest of
                // the clean-up from running.
                m_dsiConnection->Disconnect();
            }
            catch (...)
            {
                LogDestructorException(m_log);
            }
        }
        // Statements left by a failed clean-up go before the data-store
        // connection, which their data-store statements still use.
        for (Statement* statement : m_statements)
        {
            // DestroyStatement leaves m_statements alone, so the loop's iterators stay valid; the
            // dangling pointers are cleared right after it.
            DestroyStatement(statement);
        }
        m_statements.clear();
        // Explicit descriptors give their records' holders back to the
        // data-store connection's pool: they go before it.
        DeleteAllExplicitAppDescriptors();
        // Released by hand from here on, so that the order is set here and not by the order in
        // which the class declares its members.
        m_attributes.Attach(nullptr);
        // The listener is a member of this object, so the data-store connection must forget it
        // while both still exist.
        m_dsiConnection->RegisterTransactionStateListener(nullptr);
        m_dsiConnection.Attach(nullptr);
        m_infoMap.Clear();
        m_credentials.Attach(nullptr);
        m_settings.Attach(nullptr);
    }

    // The frames.

    void Connection::LogEntrance(const char* in_function)
    {
        // The trace carries the name of the calling function but the line number of this helper,
        // so entries are told apart by name.
        if (kolvo_trace_mode != 0)
        {
            kolvo_trace(1, in_function, kolvo_trace_src, __LINE__, "Entering function");
        }
        // The log may be null, so it is tested before its level is read.
        if (m_log != nullptr && m_log->GetLogLevel() >= LOG_TRACE)
        {
            m_log->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, in_function);
        }
    }

    // For the connection's own calls; the overload below takes the records of the frame that asks.
    SQLRETURN Connection::WithWarnings(SQLRETURN in_result)
    {
        return WithWarnings(in_result, m_diagManager);
    }

    SQLRETURN Connection::WithWarnings(SQLRETURN in_result, DiagManager& in_records)
    {
        // Only a plain SQL_SUCCESS is raised. SQL_NEED_DATA, SQL_NO_DATA and SQL_ERROR keep their
        // meaning even when warnings are present, and a second pass over the same result changes
        // nothing.
        return (in_result == SQL_SUCCESS && in_records.HasWarning()) ? static_cast<SQLRETURN>(SQL_SUCCESS_WITH_INFO) : in_result;
    }

    ConnectionState* Connection::GetCurrentState()
    {
        // The state is asked for anew at each call, since a connect or a disconnect changes it. A
        // missing one becomes an exception, which the calling frame turns into SQL_ERROR.
        ConnectionState* state = m_stateManager.GetCurrentState();
        if (state == nullptr)
        {
            // The driver's start-up failed before it made the state objects.
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DriverConfigurationWarningEncoding")));
        }
        return state;
    }

    // Must be called from a catch block, as it rethrows the current exception to learn its type.
    // It returns SQL_NO_DATA or SQL_ERROR and lets nothing out, so a frame can return its result
    // directly.
    SQLRETURN Connection::MapCurrentException(const char* in_function, bool in_noDataIsAnswer, DiagManager* io_records)
    {
        try
        {
            try
            {
                throw;
            }
            catch (const NoDataException&)
            {
                if (in_noDataIsAnswer)
                {
                    // Missing data is an ordinary answer for such a call: it leaves no record and
                    // no log entry.
                    return SQL_NO_DATA;
                }
                // Leaves the inner try block for the outer handler, which reports it like any
                // other failure.
                throw;
            }
        }
        catch (...)
        {
            try
            {
                KOLVO_TRACE("Exception: %s", CurrentExceptionText().c_str());
                // The records are null when the frame does not hold them or leaves them to its
                // body. Posting comes before logging, so a log that fails does not cost the
                // application its diagnostic record.
                if (io_records != nullptr)
                {
                    io_records->PostCurrentException();
                }
                ErrorException::LogCurrentException(m_log, LOG_NAMESPACE, CLASS_NAME, in_function);
            }
            catch (...)
            {
                // A failure while reporting a failure: the result stays SQL_ERROR.
            }
        }
        return SQL_ERROR;
    }

    // The frame for calls that a cancel must not interrupt. Its body receives the connection's
    // records if the frame holds them, otherwise null. With in_ownRecords false the frame neither
    // clears nor posts records, and the body answers for them itself, as SQLFreeHandle does.
    template <typename Body>
    SQLRETURN Connection::RunNonCancelable(
        const char* in_function, bool in_allocOrFree, bool in_logEntry, bool in_noDataIsAnswer, bool in_ownRecords, Body in_body)
    {
        // Declared before the locks, so it is destroyed only after they have been released.
        CallOutput::Taken output;
        // An allocation or a free that runs beside the connection's calls
        // must not wait for a connect, a disconnect or a commit in progress:
        // it takes neither lock, and the connection's records only when no
        // other call's frame holds them.
        FrameLocks frameLocks(m_connectionLock, m_recordsLock, in_allocOrFree && Driver::s_allowIncreasedStmtConc.load());
        // Two views of one object: held says whether the records may be touched at all, records
        // whether this frame manages them. For a free, held can be set while records is null.
        DiagManager* const held = frameLocks.HoldsRecords() ? &m_diagManager : nullptr;
        DiagManager* const records = in_ownRecords ? held : nullptr;
        if (in_allocOrFree)
        {
            StepUtilities::SendStepMessage("GetConnectionLock_", in_function);
        }
        // Entered after both locks, and left before them. SQLCancelHandle needs the same cancel
        // section.
        NonCancelableConnectionSection section(*this);
        SQLRETURN result = SQL_ERROR;
        try
        {
            if (in_logEntry)
            {
                LogEntrance(in_function);
            }
            if (records != nullptr)
            {
                records->Clear();
            }
            // The body is given held, not records, so that a free can still reach the connection's
            // records after this frame has left them alone.
            result = in_body(held);
            if (records != nullptr)
            {
                result = WithWarnings(result, *records);
            }
            // Still under the locks, so the answer and the records it rests on belong to this
            // call.
            result = output.Finish(result, records);
        }
        catch (...)
        {
            return MapCurrentException(in_function, in_noDataIsAnswer, records);
        }
        if (in_allocOrFree)
        {
            StepUtilities::SendStepMessage("FreeConnectionLock_", in_function);
        }
        return result;
    }

    // Reports a failure found while no frame is active. It takes the records lock but not the
    // connection lock, so it does not wait for a long-running statement call. It is noexcept: a
    // failure to post only loses the record.
    void Connection::PostOutsideFrame(ErrorException& in_error, bool in_allocation) noexcept
    {
        StepUtilities::SendStepMessage("WaitForRecordsLock_PostOutsideFrame");
        if (in_allocation && Driver::s_allowIncreasedStmtConc.load())
        {
            // As the allocation's frame: another call's records are left to it.
            if (!m_recordsLock.TryEnter())
            {
                // The call still fails, but without a record of its own.
                return;
            }
        }
        else
        {
            m_recordsLock.Enter();
        }
        try
        {
            StepUtilities::SendStepMessage("ReplaceRecords_PostOutsideFrame");
            // Replaces instead of adding, because no frame has cleared the records of the previous
            // call.
            m_diagManager.Replace(in_error);
        }
        catch (...)
        {
            // A failure while reporting a failure: the call still fails.
        }
        // Placed after the handler so that both paths reach it; no guard object releases this
        // lock.
        m_recordsLock.Leave();
    }

    // The frame for calls that SQLCancelHandle may interrupt. A null in_statement means the
    // connection's own call, which uses the connection's records; otherwise the statement keeps
    // its own. A null in_stepName sends no lock step messages, in_clearCancel drops a cancel left
    // over from before, and in_replacesText matters only when the statement has to report a
    // failure outside its frame.
    template <typename Body>
    SQLRETURN Connection::RunCancelable(
        const char* in_function, const char* in_stepName, bool in_clearCancel, Body in_body, Statement* in_statement, bool in_replacesText)
    {
        // A statement's call clears, posts and reads the statement's records
        // in the statement's frame, under its lock, and answers from them
        // there: this frame only passes that answer on, and posts what fails
        // outside that frame through the statement (PostOutsideFrame). The
        // connection's records belong to the connection's own calls.
        DiagManager* records = (in_statement == nullptr) ? &m_diagManager : nullptr;
        CallOutput::Taken output(in_statement == nullptr);
        // The statement's call starts here, with its wait for the connection.
        std::optional<Statement::CallStart> callStart;
        // An ANSI call began before its text was converted: it goes on here.
        const Statement::CallStart* call = nullptr;
        // The connection's own call simply waits. A statement's call waits through the statement,
        // which can give up and throw.
        if (in_statement == nullptr)
        {
            m_connectionLock.Enter();
            // The connection's own call holds its records until it has
            // answered.
            m_recordsLock.Enter();
        }
        else
        {
            try
            {
                call = Statement::CallStart::Of(*in_statement);
                if (call == nullptr)
                {
                    // Stored in the optional outside the try block, because call points into it
                    // and is used again by the handler near the end.
                    call = &callStart.emplace(*in_statement, nullptr);
                }
                in_statement->EnterConnectionLock(m_connectionLock, *call);
            }
            catch (...)
            {
                // The call gave up before it held the statement.
                return in_statement->FailOutsideFrame(call, in_replacesText, CLASS_NAME, in_function);
            }
        }
        // Built only once the locks are held, and releases them on every way out. The records lock
        // goes first, and only if this frame took it; a statement's call leaves it alone.
        struct Release
        {
            CriticalSection& m_lock;
            FutexLock* m_records;
            ~Release()
            {
                if (m_records != nullptr)
                {
                    m_records->Leave();
                }
                m_lock.Leave();
            }
        } connectionGuard{ m_connectionLock, (in_statement == nullptr) ? &m_recordsLock : nullptr };
        if (in_stepName != nullptr)
        {
            StepUtilities::SendStepMessage("GetConnectionLock_", in_stepName);
        }
        {
            // Held just for the flags and not during the body: SQLCancelHandle takes this section
            // and must get in while the call runs.
            CriticalSectionGuard cancelGuard(m_cancelSection);
            if (in_clearCancel && m_cancelPending)
            {
                // A cancel meant for an earlier call would otherwise strike this one. Execute,
                // execute direct and prepare pass false and leave it in place.
                m_dsiConnection->ClearCancel();
                m_cancelPending = false;
            }
            // Set in the same hold as the clearing, so a cancel that arrives after it finds a call
            // in progress and is not wiped out by this frame.
            m_inCall = true;
        }
        SQLRETURN result = SQL_ERROR;
        try
        {
            LogEntrance(in_function);
            if (records != nullptr)
            {
                records->Clear();
            }
            // The body has run to its end before the warnings are looked at, so those it posted
            // count. A statement's result passes through with null records and is not raised here.
            result = output.Finish(in_body(), records);
            if (records != nullptr)
            {
                result = WithWarnings(result, *records);
            }
            else
            {
                // The statement's frame has answered and let the statement go.
                StepUtilities::SendStepMessage("StatementAnswered_RunCancelable");
            }
        }
        catch (...)
        {
            // A statement's failure goes to the statement's records, not the connection's. call is
            // still valid, as the start it points to lives until this function ends.
            result = (in_statement == nullptr) ? MapCurrentException(in_function, false, records)
                                               : in_statement->FailOutsideFrame(call, in_replacesText, CLASS_NAME, in_function);
        }
        {
            // Reached after a failure too, because the handler above swallows the exception;
            // otherwise the connection would look busy for good.
            CriticalSectionGuard cancelGuard(m_cancelSection);
            m_inCall = false;
        }
        if (in_stepName != nullptr)
        {
            StepUtilities::SendStepMessage("FreeConnectionLock_", in_stepName);
        }
        return result;
    }

    // The entries.

    SQLRETURN Connection::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
    {
        // The first true marks an allocation, which may run beside the connection's calls. In that
        // case the frame may not hold the connection's records, and warnings then do not change
        // the result.
        return RunNonCancelable("SQLAllocHandle", true, true, false, true, [&](DiagManager*) {
            return GetCurrentState()->SQLAllocHandle(this, in_handleType, in_inputHandle, out_handle);
        });
    }

    SQLRETURN Connection::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle, uint32_t in_heldCalls)
    {
        // Whose records the free clears and posts is known once its seal has
        // looked inside the handle: the frame clears none before.
        FreeingCall free{ in_heldCalls, false, false };
        // The last false keeps the frame from clearing or posting records. in_connectionRecords is
        // null when another call holds them.
        return RunNonCancelable("SQLFreeHandle", true, true, false, false, [&](DiagManager* in_connectionRecords) {
            try
            {
                GetCurrentState()->SQLFreeHandle(this, in_handleType, in_handle, free);
            }
            catch (...)
            {
                // A refusal has already posted its record, so it is not posted again. Otherwise
                // the records are looked up by handle and not through a kept pointer: an object
                // that is already gone is not found, and the connection's records serve instead.
                DiagManager* records = free.m_reported ? nullptr : RecordsOfHandle(in_handleType, in_handle, in_connectionRecords);
                // Can come back null when the handle is in use, as its records may then belong to
                // the call that uses it.
                records = (records != nullptr) ? RecordsOfCall(*records, free.m_handleInUse) : nullptr;
                if (records != nullptr)
                {
                    // The frame cleared nothing, so the records of an earlier call have to go
                    // here.
                    records->ReplaceWithCurrentException();
                }
                // Rethrown so that the frame logs it and returns SQL_ERROR. With its records null
                // it does not post the error twice.
                throw;
            }
            return static_cast<SQLRETURN>(SQL_SUCCESS);
        });
    }

    SQLRETURN Connection::SQLGetFunctions(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported)
    {
        return RunNonCancelable("SQLGetFunctions", false, true, false, true, [&](DiagManager*) {
            return GetCurrentState()->SQLGetFunctions(this, in_functionId, out_supported);
        });
    }

    // Builds its frame by hand instead of using RunNonCancelable, and its handler takes only
    // ErrorException. Any other exception passes to the caller, with the locks released by their
    // destructors. The state posts a warning such as a truncated text as a record, and the result
    // is derived from that.
    SQLRETURN Connection::SQLGetInfoW(SQLUSMALLINT in_infoType, SQLPOINTER out_value, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length)
    {
        CallOutput::Taken output;
        FrameLocks frameLocks(m_connectionLock, m_recordsLock, false);
        NonCancelableConnectionSection section(*this);
        m_diagManager.Clear();
        const char* name = ConnectionStrings::GetInfoTypeString(in_infoType);
        KOLVO_TRACE("InfoType: %s (%u)", name, static_cast<unsigned int>(in_infoType));
        if (m_log != nullptr && m_log->GetLogLevel() >= LOG_INFO)
        {
            m_log->LogInfo(LOG_NAMESPACE, CLASS_NAME, "SQLGetInfoW", "InfoType: %s (%u)", name, static_cast<unsigned int>(in_infoType));
        }
        try
        {
            GetCurrentState()->SQLGetInfoW(this, in_infoType, out_value, in_bufferLength, out_length);
            // The body has posted its records; the answer comes from them.
            StepUtilities::SendStepMessage("AnswerFromRecords_SQLGetInfoW");
            // Read while the records lock is still held, so no other call can clear the records
            // between the body and the answer.
            return output.Finish(m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS, &m_diagManager);
        }
        catch (ErrorException& e)
        {
            try
            {
                // Posted first, so a failure in the trace or the log leaves the record in place
                // and the result is still SQL_ERROR.
                m_diagManager.PostError(e);
                KOLVO_TRACE("Exception: %s", e.ToString().GetAsAnsiString(ENC_UTF8).c_str());
                if (m_log != nullptr && m_log->GetLogLevel() >= LOG_ERROR)
                {
                    m_log->LogError(LOG_NAMESPACE, CLASS_NAME, "SQLGetInfoW", e);
                }
            }
            catch (...)
            {
            }
            return SQL_ERROR;
        }
    }

    SQLRETURN Connection::SQLNativeSqlW(
        SQLWCHAR* in_text, SQLINTEGER in_length, SQLWCHAR* out_text, SQLINTEGER in_bufferLength, SQLINTEGER* out_length)
    {
        return RunNonCancelable("SQLNativeSqlW", false, true, false, true, [&](DiagManager*) {
            GetCurrentState()->SQLNativeSqlW(this, in_text, in_length, out_text, in_bufferLength, out_length);
            return static_cast<SQLRETURN>(SQL_SUCCESS);
        });
    }

    SQLRETURN Connection::SQLGetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_length)
    {
        // The third flag makes NoDataException an answer: an attribute without a value gives
        // SQL_NO_DATA with no diagnostic record.
        return RunNonCancelable("SQLGetConnectAttr", false, true, true, true, [&](DiagManager*) {
            const char* name = ConnectionStrings::GetConnAttrString(in_attribute);
            KOLVO_TRACE("Attribute: %s (%d)", name, static_cast<int>(in_attribute));
            if (m_log != nullptr && m_log->GetLogLevel() >= LOG_INFO)
            {
                m_log->LogInfo(LOG_NAMESPACE, CLASS_NAME, "SQLGetConnectAttr", "Attribute: %s (%d)", name, static_cast<int>(in_attribute));
            }
            GetCurrentState()->SQLGetConnectAttr(this, in_attribute, out_value, in_bufferLength, out_length);
            return static_cast<SQLRETURN>(SQL_SUCCESS);
        });
    }

    SQLRETURN Connection::SQLSetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        // A reset decides before it waits for the connection, which an
        // asynchronous call left uncollected may hold while it waits for the
        // server: once the application has let the connection go no thread
        // of its will collect such a call, so the reset ends it.
        std::optional<StatementsRelease> release;
        // The attribute's value is an integer carried in the pointer argument, so the pointer is
        // compared as a number and not followed.
        if (in_attribute == SQL_ATTR_RESET_CONNECTION && reinterpret_cast<uintptr_t>(in_value) == SQL_RESET_CONNECTION_YES)
        {
            std::vector<Statement*> uncollected;
            // The release sits in an optional at function level so that the handles stay closed
            // until the attribute call below has finished; its destructor opens those that are
            // left.
            if (!release.emplace(*this).Decide("SQLSetConnectAttr", L"InvalidTransState", &uncollected))
            {
                // Decide has already posted and logged the refusal, and no frame has been entered.
                return SQL_ERROR;
            }
            for (Statement* statement : uncollected)
            {
                statement->EndUncollectedCall();
            }
        }
        return RunCancelable("SQLSetConnectAttr", nullptr, true, [&]() {
            const char* name = ConnectionStrings::GetConnAttrString(in_attribute);
            KOLVO_TRACE("Attribute: %s (%d)", name, static_cast<int>(in_attribute));
            if (m_log != nullptr && m_log->GetLogLevel() >= LOG_INFO)
            {
                m_log->LogInfo(LOG_NAMESPACE, CLASS_NAME, "SQLSetConnectAttr", "Attribute: %s (%d)", name, static_cast<int>(in_attribute));
            }
            GetCurrentState()->SQLSetConnectAttr(this, in_attribute, in_value, in_length);
            StepUtilities::SendStepMessage("AnswerFromRecords_SQLSetConnectAttr");
            // The state returns nothing, so the result comes from the records, which this frame
            // holds because no statement is involved.
            return static_cast<SQLRETURN>(m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
        });
    }

    // Runs after every connect that returns, successful or not. Autocommit set off before
    // connecting is applied first: the attribute becomes off, and GetAndSetAutocommitEnabled then
    // reads it back and gives false to the transaction manager.
    void Connection::AfterConnect(SQLRETURN in_result)
    {
        if (in_result == SQL_SUCCESS || in_result == SQL_SUCCESS_WITH_INFO)
        {
            ApplyDelayedAutocommitSetting();
            m_stateManager.NotifyConnected();
        }
        GetAndSetAutocommitEnabled();
        SetDataSourceName();
    }

    SQLRETURN Connection::SQLBrowseConnectW(
        SQLWCHAR* in_connectionString, SQLSMALLINT in_length, SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length)
    {
        return RunCancelable("SQLBrowseConnectW", nullptr, true, [&]() {
            const SQLRETURN result =
                GetCurrentState()->SQLBrowseConnectW(this, in_connectionString, in_length, out_connectionString, in_bufferLength, out_length);
            if (result == SQL_NEED_DATA)
            {
                // Remembers that a browse has begun, so that the destructor also disconnects a
                // connection that never got beyond SQL_NEED_DATA.
                m_stateManager.NotifyNeedData();
            }
            AfterConnect(result);
            return WithWarnings(result);
        });
    }

    SQLRETURN Connection::SQLConnectW(
        SQLWCHAR* in_dataSourceName,
        SQLSMALLINT in_dataSourceNameLength,
        SQLWCHAR* in_userName,
        SQLSMALLINT in_userNameLength,
        SQLWCHAR* in_authentication,
        SQLSMALLINT in_authenticationLength)
    {
        return RunCancelable("SQLConnectW", nullptr, true, [&]() {
            const SQLRETURN result = GetCurrentState()->SQLConnectW(this, in_dataSourceName, in_dataSourceNameLength, in_userName,
                in_userNameLength, in_authentication, in_authenticationLength);
            AfterConnect(result);
            // Done after the connect because the data store's locale is asked of the connection
            // itself. A failed connect that returns a code also gets its locale here.
            SetConnectionLocale();
            return WithWarnings(result);
        });
    }

    SQLRETURN Connection::SQLDriverConnectW(
        SQLHWND in_windowHandle,
        SQLWCHAR* in_connectionString,
        SQLSMALLINT in_length,
        SQLWCHAR* out_connectionString,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length,
        SQLUSMALLINT in_driverCompletion)
    {
        return RunCancelable("SQLDriverConnectW", nullptr, true, [&]() {
            const SQLRETURN result = GetCurrentState()->SQLDriverConnectW(
                this, in_windowHandle, in_connectionString, in_length, out_connectionString, in_bufferLength, out_length, in_driverCompletion);
            AfterConnect(result);
            return WithWarnings(result);
        });
    }

    // First seals the handles and decides, then waits for the connection and frees. The release is
    // a local of the whole call, so the handles stay closed to other threads until the connection
    // lock has been given up again.
    SQLRETURN Connection::SQLDisconnect()
    {
        // Decided before the wait for the connection: a call of another
        // thread on a statement holds the connection as long as it runs.
        // A transaction begun after the decision: ConnectionState6::SQLDisconnect.
        StatementsRelease release(*this);
        if (!release.Decide("SQLDisconnect", L"OutstandingTransDuringDisconn"))
        {
            return SQL_ERROR;
        }
        return RunCancelable("SQLDisconnect", nullptr, true, [&]() {
            SQLRETURN result = SQL_ERROR;
            // If the state throws, the lines after it are skipped: the connection is not marked
            // disconnected and its explicit descriptors stay. The release then opens the handles
            // that were not forgotten.
            FreeAllWithHandlesClosed([&]() {
                result = GetCurrentState()->SQLDisconnect(this);
                m_stateManager.NotifyDisconnected();
                // A browse connect in progress ends with the connection.
                SetSettings(AutoPtr<ConnectionSettings>());
            });
            return WithWarnings(result);
        });
    }

    // Shared by disconnect and reset, whose bodies differ. The caller must have closed the
    // handles, so no new call can open a cursor or take up a descriptor while this runs.
    template <typename Body>
    void Connection::FreeAllWithHandlesClosed(Body in_body)
    {
        // With autocommit off this step is skipped, and cursors are left to the body.
        if (m_transactionManager.GetAutoCommitEnabled())
        {
            CloseOpenCursors();
        }
        in_body();
        // Last, because statements may still use these descriptors while the body frees them. If
        // the body throws, they stay listed.
        DeleteAllExplicitAppDescriptors();
    }

    SQLRETURN Connection::SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType)
    {
        return RunCancelable("SQLEndTran", nullptr, true, [&]() {
            // With no transaction open, a commit or rollback succeeds without asking the state or
            // the data store.
            if (!m_transactionManager.GetTransactionInProgress())
            {
                return static_cast<SQLRETURN>(SQL_SUCCESS);
            }
            return WithWarnings(GetCurrentState()->SQLEndTran(this, in_handleType, in_completionType));
        });
    }

    SQLRETURN Connection::SQLExecute(Statement* in_statement)
    {
        // The false keeps a pending cancel alive for this execution. Naming the statement makes
        // the frame use the statement's records. The last argument stays at its default, as no new
        // SQL text comes in.
        return RunCancelable("SQLExecute", "SQLExecute", false, [&]() {
            return GetCurrentState()->SQLExecute(this, in_statement);
        }, in_statement);
    }

    SQLRETURN Connection::SQLExecDirectW(Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        return RunCancelable("SQLExecDirectW", "SQLExecDirect", false, [&]() {
            // Like SQLExecute, but the final true tells the statement, should the call fail
            // outside its frame, that it was bringing a new text.
            return GetCurrentState()->SQLExecDirectW(this, in_statement, in_text, in_length);
        }, in_statement, true);
    }

    SQLRETURN Connection::SQLPrepareW(Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        // The prepare sends the statement: it waits for the connection as an
        // execution does.
        return RunCancelable("SQLPrepareW", "SQLPrepare", false, [&]() {
            // Goes straight to the statement instead of through the state object; the frame is
            // used for its lock and its failure handling.
            return in_statement->SQLPrepareW(in_text, in_length);
        }, in_statement, true);
    }

    SQLRETURN Connection::ExecuteCatalogFunction(Statement* in_statement, CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        return RunCancelable("ExecuteCatalogFunction", "ExecuteCatalogFunction", true, [&]() {
            const char* name = CatalogFunctionInfo::GetInstance().GetString(in_functionId);
            // Tested here so that the arguments are converted to text only when someone will read
            // them.
            if (kolvo_trace_mode != 0)
            {
                KOLVO_TRACE("%s(%s)", name, CatalogArgumentsText(io_arguments).c_str());
            }
            if (m_log != nullptr && m_log->GetLogLevel() >= LOG_INFO)
            {
                m_log->LogInfo(LOG_NAMESPACE, CLASS_NAME, "ExecuteCatalogFunction", "%s(%s)", name,
                    CatalogArgumentsText(io_arguments).c_str());
            }
            return GetCurrentState()->ExecuteCatalogFunction(this, in_statement, in_functionId, io_arguments);
        }, in_statement, true);
    }

    // Takes only the cancel section, never the connection lock: the call to be cancelled holds
    // that lock until it ends. It does wait for a non-cancelable call, which keeps the cancel
    // section for its whole run.
    SQLRETURN Connection::SQLCancelHandle()
    {
        CriticalSectionGuard cancelGuard(m_cancelSection);
        try
        {
            // An earlier cancel that no call has cleared is withdrawn first, so that two in a row
            // do not add up.
            if (m_cancelPending)
            {
                m_dsiConnection->ClearCancel();
                m_cancelPending = false;
            }
            LogEntrance("SQLCancelHandle");
            // Set before the state is asked, so that even a cancel that throws is cleared by the
            // next call that clears cancels.
            m_cancelPending = true;
            // Its own outcome: the records are those of the calls it cancels.
            return GetCurrentState()->SQLCancelHandle(this);
        }
        catch (...)
        {
            try
            {
                try
                {
                    // Rethrown to sort by type. Each branch only traces and logs; none posts a
                    // record, so the caller learns of the failure from SQL_ERROR alone.
                    throw;
                }
                catch (const ErrorException& e)
                {
                    KOLVO_TRACE("Exception: %s", e.ToString().GetAsAnsiString(ENC_UTF8).c_str());
                    if (m_log != nullptr && m_log->GetLogLevel() >= LOG_ERROR)
                    {
                        m_log->LogError(LOG_NAMESPACE, CLASS_NAME, "SQLCancelHandle", e);
                    }
                }
                catch (const std::bad_alloc&)
                {
                    const ErrorException error(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, kolvo_wstring(L"MemAllocErr"));
                    KOLVO_TRACE("Exception: %s", error.ToString().GetAsAnsiString(ENC_UTF8).c_str());
                    if (m_log != nullptr && m_log->GetLogLevel() >= LOG_ERROR)
                    {
                        m_log->LogError(LOG_NAMESPACE, CLASS_NAME, "SQLCancelHandle", error);
                    }
                }
                catch (...)
                {
                    // The unknown exception is logged as it is, then a general error is logged in
                    // the driver's own terms.
                    ErrorException::LogCurrentException(m_log, LOG_NAMESPACE, CLASS_NAME, "SQLCancelHandle");
                    const ErrorException error(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"));
                    KOLVO_TRACE("Exception: %s", error.ToString().GetAsAnsiString(ENC_UTF8).c_str());
                    if (m_log != nullptr && m_log->GetLogLevel() >= LOG_ERROR)
                    {
                        m_log->LogError(LOG_NAMESPACE, CLASS_NAME, "SQLCancelHandle", error);
                    }
                }
            }
            catch (...)
            {
            }
            return SQL_ERROR;
        }
    }

    // Settings, statements and descriptors.

    void Connection::SetSettings(AutoPtr<ConnectionSettings> in_settings)
    {
        // Handing in the object already held would leave two owners. Detach makes the parameter
        // let go, or its destructor would delete the settings still in use.
        if (in_settings.Get() == m_settings.Get())
        {
            in_settings.Detach();
            return;
        }
        m_settings = std::move(in_settings);
    }

    bool Connection::IsInCall()
    {
        // m_inCall changes under this section, so it is read under it too. The answer may be out
        // of date as soon as the section is left.
        CriticalSectionGuard guard(m_cancelSection);
        return m_inCall;
    }

    void Connection::DestroyStatement(Statement* in_statement)
    {
        if (m_closingRelease != nullptr)
        {
            // The closing release opens its remaining handles when it ends, and must not reach for
            // a statement that has been deleted.
            m_closingRelease->Forget(*in_statement);
        }
        try
        {
            // The handle leaves the driver's map before the delete, so a lookup cannot return a
            // dying statement. The cursor name goes too: names are keyed by address, and a stale
            // entry would keep the name taken and could be mistaken for that of a new statement at
            // the same address.
            Driver::GetDriver()->UnregisterStatement(in_statement->GetHandle());
            in_statement->GetParentConnection()->ForgetCursorName(in_statement);
        }
        catch (...)
        {
            // Removing a map entry does not fail; the statement goes anyway.
        }
        delete in_statement;
    }

    // The caller must hold the statement-list lock, under which m_closingRelease is set and
    // cleared. Both addition methods check first and add in the same hold, so nothing slips into a
    // list that is being emptied.
    void Connection::RefuseAdditionWhileClosed()
    {
        // An allocation runs beside a disconnect: the state it read may be
        // gone.
        if (m_closingRelease != nullptr)
        {
            // Handles closed by a disconnect or reset under way give a sequence error; a
            // connection that is simply not open gives its own error below.
            KOLVO_THROW(FunctionSequenceError());
        }
        if (!m_stateManager.GetIsConnected())
        {
            KOLVO_THROW(ErrorException(DIAG_CONN_NOT_OPEN, ODBC_ERROR, kolvo_wstring(L"NoEstConn")));
        }
    }

    void Connection::AddStatement(Statement* in_statement)
    {
        // The count moves with the list, so that the state follows it.
        CriticalSectionGuard guard(m_statementListLock);
        // Throws before the list changes, so a refused statement is not owned by the connection
        // and stays with its caller.
        RefuseAdditionWhileClosed();
        m_statements.push_back(in_statement);
        m_stateManager.NotifyStatementAllocated();
    }

    void Connection::DeleteStatement(Statement* in_statement, FreeingCall& io_free)
    {
        // As a disconnect frees its statements: no call reaches the
        // statement from the moment it is found idle, and its handles leave
        // the driver's maps before it goes.
        CriticalSectionGuard guard(m_statementListLock);
        std::vector<Statement*>::iterator found = std::find(m_statements.begin(), m_statements.end(), in_statement);
        if (found == m_statements.end())
        {
            // The statement is not in this connection's list, so it is neither sealed nor deleted.
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidStmt")));
        }
        HandleRelease release(*Driver::GetDriver());
        // A range of one. The calls the free itself holds on the handle are passed along so that
        // they do not count as use by someone else.
        if (!SealStatements(release, found, found + 1, io_free.m_heldCalls, io_free.m_handleInUse))
        {
            // Does not return: it throws after the seal has been taken back, and the statement
            // stays listed and usable.
            RefuseFree(release, RecordsOfCall(in_statement->GetDiagManager(), io_free.m_handleInUse), io_free);
        }
        // From here on the free goes through, as nothing below refuses it any more.
        release.Close();
        // Read now because the statement is gone by the time the state is told about its cursor.
        const bool hadCursor = in_statement->HasCursor();
        // Swapping with the last entry saves moving the others, at the price of the order:
        // removing A from A, B, C leaves C, B.
        std::iter_swap(found, m_statements.end() - 1);
        m_statements.pop_back();
        DestroyStatement(in_statement);
        if (hadCursor)
        {
            m_stateManager.NotifyCursorClosed(1);
        }
        m_stateManager.NotifyStatementFreed(1);
    }

    void Connection::DeleteAllStatements()
    {
        uint64_t cursors = 0;
        uint64_t count = 0;
        CriticalSectionGuard guard(m_statementListLock);
        // Each statement leaves the list before it is destroyed, so after an exception the list
        // holds only live ones, which the destructor relies on. With three statements, one of them
        // with a cursor, the state is told of one cursor closed and three statements freed.
        while (!m_statements.empty())
        {
            Statement* statement = m_statements.front();
            if (statement->HasCursor())
            {
                ++cursors;
            }
            m_statements.erase(m_statements.begin());
            ++count;
            // Its handle must not outlive it in the driver's map.
            DestroyStatement(statement);
        }
        m_stateManager.NotifyCursorClosed(cursors);
        m_stateManager.NotifyStatementFreed(count);
    }

    bool Connection::HasStatements()
    {
        CriticalSectionGuard guard(m_statementListLock);
        return !m_statements.empty();
    }

    bool Connection::HasUncollectedStatementTasks()
    {
        // The list lock keeps the statements alive while they are asked. A true answer means at
        // least one asynchronous call has not been collected.
        CriticalSectionGuard guard(m_statementListLock);
        for (Statement* statement : m_statements)
        {
            if (statement->HasPendingTask())
            {
                return true;
            }
        }
        return false;
    }

    void Connection::AddExplicitAppDescriptor(AppDescriptor* in_descriptor)
    {
        // The statement-list lock comes first and the descriptor list's lock inside it, the same
        // order as in the methods that delete descriptors.
        CriticalSectionGuard statementsGuard(m_statementListLock);
        RefuseAdditionWhileClosed();
        CriticalSectionGuard guard(m_descriptorListLock);
        m_explicitDescriptors.push_back(in_descriptor);
    }

    void Connection::DeleteAllExplicitAppDescriptors()
    {
        // The statement-list lock keeps the statements that use one listed
        // while they take their implicit descriptors back; the descriptor
        // list's lock is a leaf.
        CriticalSectionGuard statementsGuard(m_statementListLock);
        std::vector<AppDescriptor*> descriptors;
        {
            CriticalSectionGuard guard(m_descriptorListLock);
            // Taking the whole list in one swap lets the descriptors be deleted outside their
            // list's lock. A second call finds an empty list and does nothing.
            descriptors.swap(m_explicitDescriptors);
        }
        for (AppDescriptor* descriptor : descriptors)
        {
            UnregisterExplicitAppDescriptor(descriptor->GetHandle());
            delete descriptor;
        }
    }

    void Connection::UnregisterExplicitAppDescriptor(void* in_handle)
    {
        if (m_closingRelease != nullptr)
        {
            // Works with the handle alone, so that the closing release forgets a descriptor before
            // the caller deletes it.
            m_closingRelease->Forget(in_handle);
        }
        try
        {
            Driver::GetDriver()->UnregisterAppDescriptor(in_handle);
        }
        catch (...)
        {
            // Removing a map entry does not fail; the descriptor goes anyway.
        }
    }

    void Connection::DeleteExplicitAppDescriptor(AppDescriptor* in_descriptor, FreeingCall& io_free)
    {
        // As a statement is freed, and with the statements that use it: no
        // call reaches the descriptor from the moment it and they are found
        // idle, and none runs on those statements until they are back on
        // their implicit descriptors. The statement-list lock keeps them
        // listed meanwhile.
        CriticalSectionGuard statementsGuard(m_statementListLock);
        {
            CriticalSectionGuard guard(m_descriptorListLock);
            // Only looked up here; the position is searched again later, because this lock is
            // dropped in between.
            if (std::find(m_explicitDescriptors.begin(), m_explicitDescriptors.end(), in_descriptor) == m_explicitDescriptors.end())
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidExplAppDesc")));
            }
        }
        Driver* driver = Driver::GetDriver();
        void* handle = in_descriptor->GetHandle();
        DiagManager* records = &in_descriptor->GetDiagManager();
        // Sealed first: a statement that takes it up holds it meanwhile, so
        // that the statements using it are all known once it is idle.
        HandleRelease release(*driver);
        // If another call is using the descriptor, its records belong to that call, so the refusal
        // passes null and posts none on the descriptor.
        if (!release.SealAppDescriptor(handle, io_free.m_heldCalls))
        {
            io_free.m_handleInUse = true;
            RefuseFree(release, nullptr, io_free);
        }
        const std::vector<Statement*> users = StatementsUsing(in_descriptor);
        // A disconnect that closed their handles is freeing them.
        if (m_closingRelease != nullptr && !users.empty())
        {
            // Those statements are sealed by the closing release already, so sealing them again
            // here would disturb it.
            RefuseFree(release, records, io_free);
        }
        // Kept still until the descriptor has gone, then opened: they stay.
        HandleRelease kept(*driver);
        // Their calls are not the descriptor's: its records are the free's.
        bool statementInUse = false;
        // None of the statements' calls belongs to this free, hence the 0: any call running on one
        // of them is a reason to refuse. statementInUse is needed only as an argument; the return
        // value decides.
        if (!SealStatements(kept, users.begin(), users.end(), 0, statementInUse) ||
            // An execution that waits for data at execution reads its
            // parameter descriptor at each of the calls to come.
            std::any_of(users.begin(), users.end(), [](Statement* in_user) { return in_user->NeedsData(); }))
        {
            // Only release is refused with a record. kept opens its statements by itself when the
            // exception leaves this method.
            RefuseFree(release, records, io_free);
        }
        release.Close();
        {
            CriticalSectionGuard guard(m_descriptorListLock);
            // The entry is still there, since additions and removals need the statement-list lock,
            // which has been held since the first search.
            std::vector<AppDescriptor*>::iterator found =
                std::find(m_explicitDescriptors.begin(), m_explicitDescriptors.end(), in_descriptor);
            std::iter_swap(found, m_explicitDescriptors.end() - 1);
            m_explicitDescriptors.pop_back();
        }
        // Its handle goes before it does.
        UnregisterExplicitAppDescriptor(handle);
        // Its statements take their implicit descriptors back.
        delete in_descriptor;
    }

    // The caller must hold the statement-list lock. A descriptor that is not an
    // ExplicitAppDescriptor fails the cast and gives an empty list.
    std::vector<Statement*> Connection::StatementsUsing(AppDescriptor* in_descriptor)
    {
        std::vector<Statement*> users;
        ExplicitAppDescriptor* descriptor = dynamic_cast<ExplicitAppDescriptor*>(in_descriptor);
        for (Statement* statement : m_statements)
        {
            if (descriptor != nullptr && descriptor->HasListener(statement))
            {
                users.push_back(statement);
            }
        }
        return users;
    }

    void Connection::CloseOpenCursors()
    {
        CriticalSectionGuard guard(m_statementListLock);
        for (Statement* statement : m_statements)
        {
            if (statement->HasCursor())
            {
                // The result is not looked at: a cursor that fails to close with an error code
                // does not stop the others.
                statement->SQLCloseCursor();
            }
        }
    }

    // Seals every statement in the range even after one has proved busy, so the caller can take
    // all seals back together. It returns true only if all are idle. out_statementInUse is
    // narrower: it says whether a statement itself was busy, as a seal can also fail while its
    // statement is idle.
    bool Connection::SealStatements(HandleRelease& io_release,
        std::vector<Statement*>::const_iterator in_first,
        std::vector<Statement*>::const_iterator in_last,
        uint32_t in_ownCalls,
        bool& out_statementInUse,
        std::vector<Statement*>* out_uncollected)
    {
        bool idle = true;
        out_statementInUse = false;
        for (std::vector<Statement*>::const_iterator it = in_first; it != in_last; ++it)
        {
            bool statementIdle = true;
            // The call stands before the && so that it runs even when idle is already false.
            idle = io_release.SealStatement(**it, in_ownCalls, statementIdle) && idle;
            // Only a call posts a task, and none can start now.
            if (statementIdle && (*it)->HasPendingTask())
            {
                // Without a list, a task left uncollected makes its statement busy. With one, as
                // for a reset, the statement counts as idle and is handed to the caller, who has
                // to end its task.
                if (out_uncollected == nullptr)
                {
                    statementIdle = false;
                }
                else
                {
                    out_uncollected->push_back(*it);
                }
            }
            out_statementInUse = out_statementInUse || !statementIdle;
            idle = idle && statementIdle;
        }
        return idle;
    }

    // Takes the seals back, posts the error and throws it, so it never returns. io_records may be
    // null, in which case the error travels only in the exception.
    void Connection::RefuseFree(HandleRelease& io_release, DiagManager* io_records, FreeingCall& io_free)
    {
        const ErrorException error = FunctionSequenceError();
        io_release.Refuse(io_records, error);
        // Tells the handler in SQLFreeHandle that the records are settled and must not be
        // replaced.
        io_free.m_reported = true;
        KOLVO_THROW(error);
    }

    // Seals nothing yet; that happens in Decide, which may refuse and leave nothing to undo.
    Connection::StatementsRelease::StatementsRelease(Connection& io_connection) :
        m_connection(io_connection), m_release(*Driver::GetDriver())
    {
    }

    Connection::StatementsRelease::~StatementsRelease()
    {
        // Under the lock an allocation checks the handles under: none is
        // added before those left are open.
        CriticalSectionGuard guard(m_connection.m_statementListLock);
        // A refused release has not become the closing one, so it must not clear the mark of
        // another disconnect or reset that is still running.
        if (m_connection.m_closingRelease == &m_release)
        {
            m_connection.m_closingRelease = nullptr;
        }
        m_release.End();
    }

    // Closes all handles or none. It answers true if everything was idle and no transaction was
    // open; the handles then stay closed until this object is destroyed. Otherwise it opens them
    // again, posts one error on the connection and answers false: a transaction error if
    // everything was idle, else a sequence error.
    bool Connection::StatementsRelease::Decide(
        const char* in_function, const wchar_t* in_transactionKey, std::vector<Statement*>* out_uncollected)
    {
        bool inTransaction = false;
        {
            CriticalSectionGuard guard(m_connection.m_statementListLock);
            // Another disconnect or reset is freeing them: sealed again, they
            // would open again with the refusal.
            bool idle = (m_connection.m_closingRelease == nullptr);
            if (idle)
            {
                bool statementInUse = false;
                idle = SealStatements(
                    m_release, m_connection.m_statements.begin(), m_connection.m_statements.end(), 0, statementInUse, out_uncollected);
                // Taken inside the statement-list lock, in the usual order.
                CriticalSectionGuard descriptorsGuard(m_connection.m_descriptorListLock);
                for (AppDescriptor* descriptor : m_connection.m_explicitDescriptors)
                {
                    // As with the statements, each descriptor is sealed before the earlier outcome
                    // is considered.
                    idle = m_release.SealAppDescriptor(descriptor->GetHandle(), 0) && idle;
                }
            }
            // With every statement sealed and idle, no call of one begins a
            // transaction meanwhile.
            inTransaction = idle && m_connection.m_transactionManager.GetTransactionInProgress();
            if (idle && !inTransaction)
            {
                // Closing and setting the mark happen in one hold of the list lock, so an addition
                // sees either open handles or the mark.
                m_release.CloseUntilEnd();
                m_connection.m_closingRelease = &m_release;
                return true;
            }
            // Still under the list lock, so the handles are open again before another disconnect
            // or free looks at them.
            m_release.Refuse();
        }
        if (out_uncollected != nullptr)
        {
            // After a refusal the statements are open again and may be freed by other threads, so
            // the caller must not keep pointers to them.
            out_uncollected->clear();
        }
        // Decided without waiting for the connection: the record waits only
        // for a connection call that is between its clear and its answer.
        ErrorException refusal =
            inTransaction ? ErrorException(DIAG_INVALID_TRANSACTION_STATE, ODBC_ERROR, kolvo_wstring(in_transactionKey)) : FunctionSequenceError();
        // Outside the block that holds the list lock, so waiting for the records does not hold up
        // allocations and frees.
        m_connection.PostOutsideFrame(refusal);
        KOLVO_TRACE("Exception: %s", refusal.ToString().GetAsAnsiString(ENC_UTF8).c_str());
        if (m_connection.m_log != nullptr && m_connection.m_log->GetLogLevel() >= LOG_ERROR)
        {
            m_connection.m_log->LogError(LOG_NAMESPACE, CLASS_NAME, in_function, refusal);
        }
        return false;
    }

    // Finds the records a failed free should report on. A statement or descriptor must belong to
    // this connection; an unknown or foreign handle, or another handle type, falls back to the
    // connection's records, which may be null.
    DiagManager* Connection::RecordsOfHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle, DiagManager* in_connectionRecords)
    {
        // The free holds the handle's object (see HandleUse).
        Driver* driver = Driver::GetDriver();
        if (in_handleType == SQL_HANDLE_STMT)
        {
            Statement* statement = driver->GetStatement(in_handle);
            if (statement != nullptr && statement->GetParentConnection() == this)
            {
                return &statement->GetDiagManager();
            }
        }
        else if (in_handleType == SQL_HANDLE_DESC)
        {
            Descriptor* descriptor = driver->GetDescriptor(in_handle);
            if (descriptor != nullptr && descriptor->GetParentConnection() == this)
            {
                return &descriptor->GetDiagManager();
            }
        }
        return in_connectionRecords;
    }

    void Connection::NotifyCursorOpened()
    {
        m_stateManager.NotifyCursorOpened();
    }

    void Connection::NotifyCursorClosed()
    {
        m_stateManager.NotifyCursorClosed(1);
    }

    // Transactions.

    bool Connection::BeginTransaction(Statement* in_statement)
    {
        return m_transactionManager.BeginTransaction(in_statement);
    }

    void Connection::CommitAllTransactions(bool in_statementFlag)
    {
        m_transactionManager.CommitAllTransactions(in_statementFlag);
    }

    void Connection::RollbackAllTransactions(bool in_statementFlag)
    {
        m_transactionManager.RollbackAllTransactions(in_statementFlag);
    }

    void Connection::CompleteStatementTransactions()
    {
        m_transactionManager.CompleteStatementTransactions();
    }

    void Connection::EndStatementTransactions(int16_t in_completionType, bool in_statementFlag)
    {
        // Held over the whole loop, so no statement can be added or freed while the others are
        // being told.
        CriticalSectionGuard guard(m_statementListLock);
        for (Statement* statement : m_statements)
        {
            statement->EndTransaction(in_completionType, in_statementFlag);
        }
    }

    bool Connection::IsTransactionsSupported()
    {
        // SQL_TXN_CAPABLE is 0 for a data source without transactions; any other value names some
        // degree of support.
        return static_cast<uint16_t>(AttributeUtilities::ToUInt64(GetInfo(SQL_TXN_CAPABLE))) != 0;
    }

    void Connection::GetAndSetAutocommitEnabled()
    {
        bool enabled = true;
        try
        {
            const AttributeValue autocommit = m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT);
            // A missing value counts as on, which is ODBC's default, and so does the exception for
            // missing data below.
            enabled = (autocommit == nullptr) || (static_cast<uint32_t>(AttributeUtilities::ToUInt64(autocommit)) == SQL_AUTOCOMMIT_ON);
        }
        catch (const NoDataException&)
        {
            enabled = true;
        }
        m_transactionManager.SetAutoCommitEnabled(enabled);
    }

    void Connection::SetDelayedAutocommitOff(bool in_off)
    {
        const char* text = in_off ? "True" : "False";
        KOLVO_TRACE("in_autocommitSetting=%s", text);
        // A log that fails must not keep the setting from being stored, so its exception ends
        // here.
        try
        {
            if (m_log != nullptr && m_log->GetLogLevel() >= LOG_DEBUG)
            {
                m_log->LogDebug(LOG_NAMESPACE, CLASS_NAME, "SetDelayedAutocommitOff", "in_autocommitSetting=%s", text);
            }
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_log, LOG_NAMESPACE, CLASS_NAME, "SetDelayedAutocommitOff");
            KOLVO_TRACE("Exception: %s", CurrentExceptionText().c_str());
        }
        m_delayedAutocommitOff = in_off ? 1 : 0;
    }

    void Connection::ApplyDelayedAutocommitSetting()
    {
        // Nothing to do unless autocommit was turned off before the connect. Without transaction
        // support it stays on, whatever was asked for.
        if (m_delayedAutocommitOff == 0 || !IsTransactionsSupported())
        {
            return;
        }
        m_attributes->SetAttribute(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<void*>(static_cast<uintptr_t>(SQL_AUTOCOMMIT_OFF)), SQL_IS_INTEGER);
        // Reads the attribute back instead of assuming off, so the transaction manager follows
        // what was really stored.
        m_transactionManager.SetAutoCommitEnabled(
            static_cast<uint32_t>(AttributeUtilities::ToUInt64(m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT))) == SQL_AUTOCOMMIT_ON);
    }

    // Information.

    AttributeValue Connection::GetInfo(uint16_t in_infoType)
    {
        DSI::DSIDriverPropertyKey driverKey = 0;
        // The first match wins: driver, then environment, then connection, and the connection's
        // own map last. A key known to both driver and connection is answered by the driver.
        if (DSI::DSIDriverProperties::GetInstance()->MapDriverInfoKeyToDSIDriverPropKey(in_infoType, driverKey))
        {
            return m_dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(driverKey);
        }
        DSI::DSIEnvPropertyKey environmentKey = 0;
        if (DSI::DSIEnvProperties::GetInstance()->MapEnvInfoKeyToDSIEnvPropKey(in_infoType, environmentKey))
        {
            return m_dsiConnection->GetParentEnvironment()->GetProperty(environmentKey);
        }
        DSI::DSIConnPropertyKey connectionKey = 0;
        if (DSI::DSIConnProperties::GetInstance()->MapConnInfoKeyToDSIConnPropKey(in_infoType, connectionKey))
        {
            return m_dsiConnection->GetProperty(connectionKey);
        }
        return m_infoMap.Get(in_infoType);
    }

    void Connection::SetDataSourceName()
    {
        if (!m_infoMap.Contains(SQL_DATA_SOURCE_NAME))
        {
            m_infoMap.Add(SQL_DATA_SOURCE_NAME, AttributeData::MakeNewWStringAttributeData(m_dsiConnection->GetDataSourceName()));
        }
    }

    void Connection::SetConnectionLocale()
    {
        std::string locale = m_dsiConnection->GetLocale();
        // A data store that names no locale gets the driver's configured one.
        if (locale.empty())
        {
            locale = KolvoSettingReader::GetDriverLocale();
        }
        m_diagManager.SetLocale(locale);
    }

    void Connection::SetCursorNameForStatement(const kolvo_wstring& in_name, Statement* in_statement)
    {
        KOLVO_ENTRANCE();
        if (m_log != nullptr && m_log->GetLogLevel() >= LOG_TRACE)
        {
            m_log->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, "SetCursorNameForStatement");
        }
        const uint64_t limit = AttributeUtilities::ToUInt64(GetInfo(SQL_MAX_CURSOR_NAME_LEN));
        // A limit of 0 means there is none. With a limit of 18, a name of 18 units passes and one
        // of 19 is refused, before the names are locked or changed.
        if (limit != 0 && limit < static_cast<uint64_t>(in_name.GetLength()))
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_ERROR, kolvo_wstring(L"CursorNameTooLong")));
        }
        // The check and the set under one hold, so that of two statements
        // setting one name at once only one has it.
        CriticalSectionGuard guard(m_cursorNameLock);
        for (const std::pair<const Statement* const, kolvo_wstring>& named : m_cursorNames)
        {
            // The statement's own entry is skipped, so setting the same name on it again is no
            // duplicate.
            if (named.first != in_statement && named.second == in_name)
            {
                KOLVO_THROW(ErrorException(DIAG_DUPLICATE_CURSOR_NAME, ODBC_ERROR, kolvo_wstring(L"DuplicateCursorName")));
            }
        }
        // The statement goes first: if it throws, the map still shows the old name. The assignment
        // after it overwrites the old entry, which frees that name for others.
        in_statement->SetCursorName(in_name);
        m_cursorNames[in_statement] = in_name;
    }

    void Connection::ForgetCursorName(const Statement* in_statement)
    {
        CriticalSectionGuard guard(m_cursorNameLock);
        // Does nothing for a statement that never had a name, so every destroyed statement can be
        // passed here.
        m_cursorNames.erase(in_statement);
    }

    void Connection::Reset()
    {
        // A statement allocation holds the cancel section throughout, and
        // takes no connection lock when statements may run beside connection
        // calls: none reads what the reset replaces, and none made before
        // the reset escapes it.
        NonCancelableConnectionSection section(*this);
        // The application let the connection go with its statements still
        // allocated: its driver manager dropped their handles, not ours.
        FreeAllWithHandlesClosed([this]() {
            DeleteAllStatements();
            // The attributes are told only after the statements have gone, so none is left with
            // values taken from before the reset.
            m_attributes->SetAttribute(
                SQL_ATTR_RESET_CONNECTION, reinterpret_cast<void*>(static_cast<uintptr_t>(SQL_RESET_CONNECTION_YES)), SQL_IS_UINTEGER);
            SetAsyncEnabled(false);
            m_delayedAutocommitOff = 0;
            // Last, so that the transaction manager takes over the autocommit value the attributes
            // hold after the reset.
            GetAndSetAutocommitEnabled();
        });
    }
}
}
