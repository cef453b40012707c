// The object behind a connection handle. Its environment builds it over a
// data-store connection, which it owns together with its diagnostics, its
// attribute set, the statements and explicit application descriptors
// allocated on it and a few information values of its own. Every ODBC
// function on the handle reaches one of its entries, which runs in one of two
// call frames and asks the current connection state (picked by the state
// manager from the connection's counters and flags) to do the work.
//
// Locks, outermost first: the asynchronous-task lock (the dispatcher's), the
// connection lock, the records lock, the cancel section, the statement-list
// lock, a statement's own locks, the state manager's lock, the diagnostics'
// lock.
// The end of a transaction holds the statement-list lock while it reaches
// each statement. The descriptor-list and cursor-name locks are leaves, as
// is the information map's (an AttributeValueMap); a statement's
// SQLSetCursorName, under its API lock, takes only the cursor-name lock.
#ifndef KOLVO_ODBC_CONNECTION_H
#define KOLVO_ODBC_CONNECTION_H

#include "odbc/catalog/CatalogFunctionId.h"
#include "odbc/connection/ConnectionStateManager.h"
#include "odbc/connection/ConnectionTransactionManager.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/handles/HandleRelease.h"
#include "odbc/tasks/ODBCTaskContainer.h"
#include "support/AttributeValueMap.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"
#include "support/FutexLock.h"
#include "support/Variant.h"

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ICredentials;
    class ILogger;
}

namespace DSI
{
    class IConnection;
}

namespace ODBC
{
    class AppDescriptor;
    class ConnectionAttributes;
    class ConnectionSettings;
    class ConnectionState;
    class Environment;
    class Statement;

    // The call that frees a statement or an explicit descriptor, passed down
    // to the seal of its handle: the calls it holds on that handle (counted
    // in the handle's slot, see HandleUse), whether the seal found another
    // call running on the handle itself, whose records the free then leaves
    // alone (see Connection::RecordsOfCall), and whether a refusal has
    // posted its record already (see HandleRelease).
    struct FreeingCall
    {
        uint32_t m_heldCalls;
        bool m_handleInUse;
        bool m_reported;
    };

    class Connection : public ODBCTaskContainer
    {
    public:
        // Owns the data-store connection and the credentials (which may be
        // empty); copies the environment's ODBC version into its diagnostics.
        Connection(
            Environment* in_environment,
            Support::AutoPtr<DSI::IConnection> in_dsiConnection,
            Support::AutoPtr<Support::ICredentials> in_credentials);
        // Deletes the statements, disconnects the data store when connected,
        // and deletes everything it owns; errors are logged, never raised.
        virtual ~Connection();

        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        // The entries. Text arguments are SQLWCHAR text in the driver
        // manager's encoding, lengths as ODBC passes them. Each returns an
        // ODBC return code, SQL_SUCCESS_WITH_INFO when a warning was posted.
        SQLRETURN SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle);
        SQLRETURN SQLBrowseConnectW(
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length);
        // Takes only the cancel section; posts nothing, and answers from its
        // own outcome, never from the connection's records (those of the
        // calls it cancels).
        SQLRETURN SQLCancelHandle();
        SQLRETURN SQLConnectW(
            SQLWCHAR* in_dataSourceName,
            SQLSMALLINT in_dataSourceNameLength,
            SQLWCHAR* in_userName,
            SQLSMALLINT in_userNameLength,
            SQLWCHAR* in_authentication,
            SQLSMALLINT in_authenticationLength);
        SQLRETURN SQLDisconnect();
        SQLRETURN SQLDriverConnectW(
            SQLHWND in_windowHandle,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length,
            SQLUSMALLINT in_driverCompletion);
        // From SQLEndTran on the connection (handle type SQL_HANDLE_DBC) and
        // on its environment (SQL_HANDLE_ENV).
        SQLRETURN SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType);
        SQLRETURN SQLExecute(Statement* in_statement);
        SQLRETURN SQLExecDirectW(Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length);
        SQLRETURN SQLPrepareW(Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length);
        // SQL_SUCCESS whatever warnings were posted, unless it fails.
        // in_heldCalls: the calls the caller holds on the handle (the
        // exported function holds the statement or descriptor for the call,
        // see HandleUse). A failure goes to the records RecordsOfCall names;
        // the connection's records stay, but for a handle that is none of
        // this connection's, whose failure they take when the free holds
        // them (see RunNonCancelable).
        SQLRETURN SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle, uint32_t in_heldCalls = 0);
        SQLRETURN SQLGetFunctions(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported);
        // Only an ErrorException becomes a record; any other exception leaves
        // the entry for the caller to map.
        SQLRETURN SQLGetInfoW(SQLUSMALLINT in_infoType, SQLPOINTER out_value, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length);
        SQLRETURN SQLNativeSqlW(
            SQLWCHAR* in_text, SQLINTEGER in_length, SQLWCHAR* out_text, SQLINTEGER in_bufferLength, SQLINTEGER* out_length);
        // SQL_NO_DATA, without a record, for an attribute without a value.
        SQLRETURN SQLGetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_length);
        SQLRETURN SQLSetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
        // The ten catalog functions and SQLGetTypeInfo of a statement of this
        // connection.
        SQLRETURN ExecuteCatalogFunction(
            Statement* in_statement, CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments);

        Environment* GetParentEnvironment() const { return m_environment; }
        DSI::IConnection* GetDSIConnection() const { return m_dsiConnection.Get(); }
        DiagManager& GetDiagManager() { return m_diagManager; }
        Support::ILogger* GetLog() const { return m_log; }
        ConnectionAttributes* GetAttributes() { return m_attributes.Get(); }
        ConnectionStateManager& GetStateManager() { return m_stateManager; }

        // The settings of a browse connect in progress, or null.
        ConnectionSettings* GetSettings() { return m_settings.Get(); }
        // Replacing deletes the settings held before; the same object again
        // changes nothing.
        void SetSettings(Support::AutoPtr<ConnectionSettings> in_settings);

        // The connection lock, held by every connection entry (but an
        // allocation or a free beside the connection's calls, see
        // RunNonCancelable) and by the statement functions that serialise on
        // the connection.
        Support::CriticalSection& GetCriticalSection() { return m_connectionLock; }
        // The records lock: the connection's records are cleared, posted and
        // read for an answer only by the call that holds it. The
        // connection's own frames hold it from their clear to their answer.
        // A statement's call through the connection does not take it, so a
        // record posted between frames never waits for a running statement.
        // An allocation or a free, when statements may run beside
        // connection calls, only tries it (see RunNonCancelable).
        Support::FutexLock& GetRecordsLock() { return m_recordsLock; }
        // A failure of a call on the connection outside its frame (at the
        // entry of an exported function, or a refused disconnect, reset or
        // free), which replaces the connection's records between its
        // frames as the call's only record. The failure of an allocation at
        // its entry (in_allocation) waits for no frame, as the allocation's
        // own (see RunNonCancelable): it is posted only if no call holds the
        // records. Never raises.
        void PostOutsideFrame(Support::ErrorException& in_error, bool in_allocation = false) noexcept;
        bool IsConnected() const { return m_stateManager.GetIsConnected(); }
        bool HasOpenCursors() const { return m_stateManager.HasOpenCursors(); }
        // A cancelable entry is running.
        bool IsInCall();

        // The statements and explicit application descriptors, the
        // statements counted in the state manager under the statement-list
        // lock. Adding either is refused with "FuncSeqErr" (HY010) while a
        // disconnect or a reset has closed their handles, and with
        // "NoEstConn" (08003) when the connection is not connected: none
        // outlives the disconnect that frees the others.
        void AddStatement(Statement* in_statement);
        // Deletes the statement, its handles out of the driver's map first;
        // "InvalidStmt" when the connection does not hold it, "FuncSeqErr"
        // (HY010), changing nothing and posted before the handles open
        // again, while a call other than the freeing one is inside its
        // handles or an asynchronous one is not collected (io_free tells
        // whether such a call runs on the statement itself).
        void DeleteStatement(Statement* in_statement, FreeingCall& io_free);
        // Deletes every statement, taking their handles out of the driver's
        // map.
        void DeleteAllStatements();
        bool HasStatements();
        // A statement has an asynchronous call that is not collected yet.
        bool HasUncollectedStatementTasks();
        void AddExplicitAppDescriptor(AppDescriptor* in_descriptor);
        // Deletes the descriptor, its handle out of the driver's map first,
        // and puts the statements that use it back on their implicit
        // descriptors; "InvalidExplAppDesc" when the connection does not
        // hold it, "FuncSeqErr" (HY010), changing nothing and posted before
        // the handles open again, while a call other than the freeing one is
        // inside its handle (io_free tells) or a call of one of those
        // statements is inside them, as when they are freed, or one of them
        // waits for data at execution.
        void DeleteExplicitAppDescriptor(AppDescriptor* in_descriptor, FreeingCall& io_free);
        // SQLCloseCursor on every statement with a cursor, in list order.
        void CloseOpenCursors();

        // Whose records a call clears and posts, the one rule for the calls
        // of this connection's statements that run through it, for the
        // frees of its statements and descriptors and for a statement's
        // cancel: those of the handle the call is made on
        // (in_handleRecords), unless another call runs on that handle. Then
        // they are that call's, and this one leaves them alone: null.
        static DiagManager* RecordsOfCall(DiagManager& in_handleRecords, bool in_anotherCallRuns)
        {
            return in_anotherCallRuns ? nullptr : &in_handleRecords;
        }

        // From a statement whose cursor opens or closes.
        void NotifyCursorOpened();
        void NotifyCursorClosed();

        // Transactions and auto-commit.
        bool BeginTransaction(Statement* in_statement);
        void CommitAllTransactions(bool in_statementFlag);
        void RollbackAllTransactions(bool in_statementFlag);
        void CompleteStatementTransactions();
        // Statement::EndTransaction on every statement, under the list's lock.
        void EndStatementTransactions(int16_t in_completionType, bool in_statementFlag);
        bool IsAutocommitEnabled() const { return m_transactionManager.GetAutoCommitEnabled(); }
        void SetAutocommitEnabled(bool in_enabled) { m_transactionManager.SetAutoCommitEnabled(in_enabled); }
        bool IsTransactionInProgress() const { return m_transactionManager.GetTransactionInProgress(); }
        // SQL_TXN_CAPABLE is not 0.
        bool IsTransactionsSupported();
        // Auto-commit from SQL_ATTR_AUTOCOMMIT: on when it is absent or 1.
        void GetAndSetAutocommitEnabled();
        // Auto-commit is to be switched off once a connect succeeds on a
        // data store with transactions.
        void SetDelayedAutocommitOff(bool in_off);
        bool IsDelayedAutocommitOff() const { return m_delayedAutocommitOff != 0; }
        void ApplyDelayedAutocommitSetting();

        // The value of an SQLGetInfo type: a driver, environment or
        // connection property of the data store, else the connection's own
        // value, else null. Shared.
        Support::AttributeValue GetInfo(uint16_t in_infoType);

        // "CursorNameTooLong" (34000) beyond SQL_MAX_CURSOR_NAME_LEN,
        // "DuplicateCursorName" (3C000) when another statement has set it,
        // then Statement::SetCursorName. The check and the set are one step
        // under the cursor-name lock, against the names kept here: it reads
        // no other statement and takes no statement-list lock.
        void SetCursorNameForStatement(const Support::kolvo_wstring& in_name, Statement* in_statement);

        // SQL_ATTR_RESET_CONNECTION, which a connection pool sets once its
        // application has let the connection go, once SQLSetConnectAttr has
        // closed the handles of the statements it left and of its explicit
        // descriptors, and ended the asynchronous calls left uncollected
        // (see StatementsRelease): those are freed as a disconnect frees
        // them. Then the attribute set (the statements' execution mode with
        // it) and what the connection keeps beside it (asynchronous
        // connection functions, autocommit, an autocommit off waiting for a
        // connect) take a new connection's values. Nothing is allocated
        // meanwhile.
        void Reset();

        // SQL_DATA_SOURCE_NAME from the first connect call on.
        void SetDataSourceName();
        // The data store's locale, else "DriverLocale", for the diagnostics.
        void SetConnectionLocale();

    private:
        friend class NonCancelableConnectionSection;

        // The frames: the connection lock and the records lock, the cancel
        // section, the entry's trace and log line, the diagnostics cleared,
        // the body, and every exception turned into a record.
        // An allocation or a free (in_allocOrFree), when statements may run
        // beside connection calls, waits for no connection call: it takes
        // no connection lock, and the records lock only if it is free. When
        // another call's frame holds it, the allocation or free neither
        // clears, posts nor reads the connection's records, and answers from
        // its own outcome (a failure: SQL_ERROR without a record).
        // in_ownRecords: the call clears, posts and answers from the
        // connection's records; else none (a free posts on its handle's).
        // The body gets the connection's records when the frame holds them,
        // else null, and returns the call's outcome; SQL_SUCCESS becomes
        // SQL_SUCCESS_WITH_INFO after a warning of the call's own records.
        template <typename Body>
        SQLRETURN RunNonCancelable(
            const char* in_function, bool in_allocOrFree, bool in_logEntry, bool in_noDataIsAnswer, bool in_ownRecords, Body in_body);
        // A statement's call (in_statement) waits for the connection's lock
        // only until that statement is cancelled or its query timeout
        // passes, and clears and posts the statement's records; the
        // connection's own call holds the records lock from its clear to its
        // answer. in_replacesText: the statement's call is SQLExecDirect or a
        // catalog function (see Statement::FailOutsideFrame).
        template <typename Body>
        SQLRETURN RunCancelable(const char* in_function,
            const char* in_stepName,
            bool in_clearCancel,
            Body in_body,
            Statement* in_statement = nullptr,
            bool in_replacesText = false);

        // Inside a catch block: the exception as a record (none without
        // records), or SQL_NO_DATA.
        SQLRETURN MapCurrentException(const char* in_function, bool in_noDataIsAnswer, DiagManager* io_records);

        void LogEntrance(const char* in_function);
        // SQL_SUCCESS becomes SQL_SUCCESS_WITH_INFO after a warning of the
        // connection's, or of the records given.
        SQLRETURN WithWarnings(SQLRETURN in_result);
        SQLRETURN WithWarnings(SQLRETURN in_result, DiagManager& in_records);
        ConnectionState* GetCurrentState();

        // After a connect entry's state returned.
        void AfterConnect(SQLRETURN in_result);

        // The release (see HandleRelease) of the statements and the
        // explicit descriptors by a disconnect or a reset, which lives
        // across its body.
        class StatementsRelease
        {
        public:
            explicit StatementsRelease(Connection& io_connection);
            // Opens again the handles that the body left, and lets
            // statements and descriptors be added again.
            ~StatementsRelease();
            StatementsRelease(const StatementsRelease&) = delete;
            StatementsRelease& operator=(const StatementsRelease&) = delete;

            // Before the body waits for the connection: the decision, taken
            // over their sealed handles (and the statements' implicit
            // descriptors'). Refused, changing nothing, with the record
            // posted on the connection between its frames (see
            // PostOutsideFrame): false.
            // "FuncSeqErr" (HY010) while a call of one runs on another
            // thread, while another disconnect or reset has closed them, or
            // while an asynchronous call of a statement is not collected,
            // unless out_uncollected is given: such statements are listed
            // there instead, for the reset to end; in_transactionKey (25000)
            // while a transaction is in progress. Else the handles stay
            // closed until the release ends: a call that looks one up
            // answers SQL_INVALID_HANDLE, as it will once it is gone.
            bool Decide(const char* in_function, const wchar_t* in_transactionKey, std::vector<Statement*>* out_uncollected = nullptr);

        private:
            Connection& m_connection;
            HandleRelease m_release;
        };
        // The end of a disconnect or a reset under the connection's lock,
        // with the handles closed: in autocommit mode the statements'
        // cursors closed, then the body, then the explicit descriptors go.
        template <typename Body>
        void FreeAllWithHandlesClosed(Body in_body);
        // The explicit descriptors' handles out of the driver's map, then
        // the descriptors (the statements that use one take their implicit
        // descriptors back).
        void DeleteAllExplicitAppDescriptors();
        // Under the statement-list lock: an explicit descriptor's handle out
        // of the driver's map, and out of the disconnect's or reset's
        // release.
        void UnregisterExplicitAppDescriptor(void* in_handle);
        // Under the statement-list lock: "FuncSeqErr" (HY010) while a
        // disconnect or reset has closed the handles, "NoEstConn" (08003)
        // when the connection is not connected.
        void RefuseAdditionWhileClosed();

        // The statement's handles out of the disconnect's or reset's release
        // and out of the driver's map, its cursor name out of the
        // connection's, then the statement. Under the statement-list lock,
        // but in the destructor.
        void DestroyStatement(Statement* in_statement);
        void ForgetCursorName(const Statement* in_statement);
        // Under the statement-list lock: the handles of the statements (and
        // of their implicit descriptors) sealed into the release; true when
        // no call is inside any of them but in_ownCalls of the caller's on
        // each statement's own handle, and none has an asynchronous call to
        // collect (but those listed in out_uncollected, when given).
        // out_statementInUse tells whether a call of a statement's own
        // (inside its handle, or asynchronous) was in the way.
        static bool SealStatements(HandleRelease& io_release,
            std::vector<Statement*>::const_iterator in_first,
            std::vector<Statement*>::const_iterator in_last,
            uint32_t in_ownCalls,
            bool& out_statementInUse,
            std::vector<Statement*>* out_uncollected = nullptr);
        // A free's refusal ("FuncSeqErr"), posted to io_records (when given)
        // before the release opens the handles again, then raised.
        [[noreturn]] static void RefuseFree(HandleRelease& io_release, DiagManager* io_records, FreeingCall& io_free);
        // The records of the handle a free is made on, a statement or
        // descriptor of this connection; any other handle stands for the
        // connection's own, in_connectionRecords (null when the free does
        // not hold them).
        DiagManager* RecordsOfHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle, DiagManager* in_connectionRecords);
        // Under the statement-list lock: the statements that use the
        // explicit descriptor as ARD or APD.
        std::vector<Statement*> StatementsUsing(AppDescriptor* in_descriptor);

        ConnectionTransactionManager m_transactionManager;
        ConnectionStateManager m_stateManager;
        Support::AutoPtr<DSI::IConnection> m_dsiConnection;
        DiagManager m_diagManager;
        Support::AutoPtr<ConnectionAttributes> m_attributes;
        Support::AutoPtr<ConnectionSettings> m_settings;
        Environment* m_environment;
        Support::ILogger* m_log;
        std::vector<AppDescriptor*> m_explicitDescriptors;
        Support::CriticalSection m_connectionLock;
        // See GetRecordsLock: held by each frame of the connection's own
        // calls, tried by an allocation or a free; a lock whose uncontended
        // path costs next to nothing (no frame enters it twice).
        Support::FutexLock m_recordsLock;
        Support::CriticalSection m_descriptorListLock;
        Support::CriticalSection m_cancelSection;
        Support::CriticalSection m_statementListLock;
        std::vector<Statement*> m_statements;
        // The release of the disconnect or reset that has closed the
        // handles of the statements and the explicit descriptors, or null;
        // under the statement-list lock.
        HandleRelease* m_closingRelease;
        Support::AttributeValueMap<uint16_t> m_infoMap;
        // The names set on the statements (see SetCursorNameForStatement); a
        // statement's goes when it is destroyed.
        Support::CriticalSection m_cursorNameLock;
        std::map<const Statement*, Support::kolvo_wstring> m_cursorNames;
        bool m_inCall;
        Support::AutoPtr<Support::ICredentials> m_credentials;
        uint32_t m_delayedAutocommitOff;
        bool m_cancelPending;
    };
}
}

#endif
