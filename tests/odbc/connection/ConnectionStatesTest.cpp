// The connection's entries in each ODBC connection state, the state changes
// the entries cause, transactions, the statement list and cancelling.
#include "odbc/connection/ConnectionTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/connection/ConnectionState.h"
#include "odbc/connection/ConnectionStateManager.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/settings/ConnectionSettings.h"
#include "odbc/statement/Statement.h"

#include <sqlext.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    class ConnectionStates : public ConnectionFixture
    {
    protected:
        // The return code and the connection's records after one entry.
        std::string Run(Connection* in_connection, const std::function<SQLRETURN(Connection*, Statement*)>& in_entry)
        {
            const SQLRETURN result = in_entry(in_connection, m_statement);
            const std::string records = Records(in_connection->GetDiagManager());
            return std::to_string(result) + (records.empty() ? "" : " " + records);
        }
    };

    std::vector<Variant> TypeInfoArguments()
    {
        return std::vector<Variant>{ Variant(static_cast<short>(SQL_ALL_TYPES)) };
    }
}

// Every entry in each of the five states, on a connection brought there.
TEST_F(ConnectionStates, EveryEntryInEveryState)
{
    typedef std::function<SQLRETURN(Connection*, Statement*)> Entry;
    const struct
    {
        const char* m_name;
        Entry m_entry;
        const char* m_expected[5]; // C2 to C6
    } rows[] = {
        { "allocate a statement", [](Connection* c, Statement*) { SQLHANDLE h = nullptr; return c->SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &h); },
            { "-1 08003 NoEstConn", "-1 08003 NoEstConn", "0", "0", "0" } },
        { "allocate a descriptor", [](Connection* c, Statement*) { SQLHANDLE h = nullptr; return c->SQLAllocHandle(SQL_HANDLE_DESC, nullptr, &h); },
            { "-1 08003 NoEstConn", "-1 08003 NoEstConn", "0", "0", "0" } },
        { "allocate an environment", [](Connection* c, Statement*) { SQLHANDLE h = nullptr; return c->SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &h); },
            { "-1 HY000 AllocNonStmtDescInConn", "-1 HY000 AllocNonStmtDescInConn", "-1 HY000 AllocNonStmtDescInConn",
                "-1 HY000 AllocNonStmtDescInConn", "-1 HY000 AllocNonStmtDescInConn" } },
        { "browse connect",
            [](Connection* c, Statement*) {
                WideText text("DRIVER={Test}");
                WideBuffer out(256);
                return c->SQLBrowseConnectW(text.Get(), SQL_NTS, out.Get(), out.Units(), nullptr);
            },
            { "0", "99", "-1 08002 ConnAlreadyEst", "-1 08002 ConnAlreadyEst", "-1 08002 ConnAlreadyEst" } },
        { "connect",
            [](Connection* c, Statement*) {
                WideText dsn("TestDsn"), user("u"), password("p");
                return c->SQLConnectW(dsn.Get(), SQL_NTS, user.Get(), SQL_NTS, password.Get(), SQL_NTS);
            },
            { "0", "-1 08002 ConnAlreadyEst", "-1 08002 ConnAlreadyEst", "-1 08002 ConnAlreadyEst", "-1 08002 ConnAlreadyEst" } },
        { "driver connect",
            [](Connection* c, Statement*) {
                WideText text("DRIVER={Test}");
                return c->SQLDriverConnectW(nullptr, text.Get(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
            },
            { "0", "-1 08002 ConnAlreadyEst", "-1 08002 ConnAlreadyEst", "-1 08002 ConnAlreadyEst", "-1 08002 ConnAlreadyEst" } },
        { "disconnect", [](Connection* c, Statement*) { return c->SQLDisconnect(); },
            { "-1 08003 NoEstConn", "0", "0", "0", "-1 25000 OutstandingTransDuringDisconn" } },
        { "end the transaction", [](Connection* c, Statement*) { return c->SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT); },
            { "0", "0", "0", "0", "0" } },
        { "execute", [](Connection* c, Statement* s) { return c->SQLExecute(s); }, { "-2", "-2", "-2", "-1", "-1" } },
        { "execute directly",
            [](Connection* c, Statement* s) {
                WideText text("SELECT 1");
                return c->SQLExecDirectW(s, text.Get(), SQL_NTS);
            },
            { "-2", "-2", "-2", "0", "0" } },
        { "free a statement that is none",
            [](Connection* c, Statement*) { return c->SQLFreeHandle(SQL_HANDLE_STMT, reinterpret_cast<SQLHANDLE>(0x7777)); },
            { "-1 HY000 FreeStmtWithoutAllocStmt", "-1 HY000 FreeStmtWithoutAllocStmt", "-1 HY000 FreeStmtWithoutAllocStmt",
                "-1 HY000 InvalidStmt", "-1 HY000 InvalidStmt" } },
        { "free a descriptor that is none",
            [](Connection* c, Statement*) { return c->SQLFreeHandle(SQL_HANDLE_DESC, reinterpret_cast<SQLHANDLE>(0x7777)); },
            { "-1 HY000 InvalidAppDesc", "-1 HY000 InvalidAppDesc", "-1 HY000 InvalidAppDesc", "-1 HY000 InvalidAppDesc",
                "-1 HY000 InvalidAppDesc" } },
        { "free a connection", [](Connection* c, Statement*) { return c->SQLFreeHandle(SQL_HANDLE_DBC, nullptr); },
            { "-1 HY000 FreeNonStmtDescInConn", "-1 HY000 FreeNonStmtDescInConn", "-1 HY000 FreeNonStmtDescInConn",
                "-1 HY000 FreeNonStmtDescInConn", "-1 HY000 FreeNonStmtDescInConn" } },
        { "functions",
            [](Connection* c, Statement*) {
                SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
                return c->SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, bitmap);
            },
            { "-1 HY010 FuncSeqErr", "-1 HY010 FuncSeqErr", "0", "0", "0" } },
        { "pooling support",
            [](Connection* c, Statement*) {
                SQLUINTEGER value = 99;
                SQLSMALLINT length = 0;
                const SQLRETURN result = c->SQLGetInfoW(SQL_DRIVER_AWARE_POOLING_SUPPORTED, &value, sizeof(value), &length);
                return (value == 0 && length == 4) ? result : SQLRETURN(-99);
            },
            { "0", "0", "0", "0", "0" } },
        { "native SQL",
            [](Connection* c, Statement*) {
                WideText text("SELECT 1");
                WideBuffer out(32);
                SQLINTEGER length = 0;
                return c->SQLNativeSqlW(text.Get(), SQL_NTS, out.Get(), out.Units(), &length);
            },
            { "-1 08003 NoEstConn", "-1 08003 NoEstConn", "0", "0", "0" } },
        { "get an attribute",
            [](Connection* c, Statement*) {
                SQLULEN value = 9;
                return c->SQLGetConnectAttr(SQL_ATTR_ASYNC_ENABLE, &value, sizeof(value), nullptr);
            },
            { "0", "-1 HY010 FuncSeqErr", "0", "0", "0" } },
        { "set the packet size",
            [](Connection* c, Statement*) { return c->SQLSetConnectAttr(SQL_ATTR_PACKET_SIZE, reinterpret_cast<SQLPOINTER>(8192), 0); },
            { "0", "-1 HY010 FuncSeqErr", "-1 HY011 AttrCantBeSetNow", "-1 HY011 AttrCantBeSetNow", "-1 HY011 AttrCantBeSetNow" } },
        { "set the isolation",
            [](Connection* c, Statement*) { return c->SQLSetConnectAttr(SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(1), 0); },
            { "0", "-1 HY010 FuncSeqErr", "0", "0", "-1 HY011 AttrCantBeSetNow" } },
        { "set the translation option",
            [](Connection* c, Statement*) { return c->SQLSetConnectAttr(SQL_ATTR_TRANSLATE_OPTION, reinterpret_cast<SQLPOINTER>(1), 0); },
            { "-1 08003 NoEstConn", "-1 HY010 FuncSeqErr", "-1 HY092 InvalidAttrIdent", "-1 HY092 InvalidAttrIdent",
                "-1 HY092 InvalidAttrIdent" } },
        { "catalog function",
            [](Connection* c, Statement* s) {
                std::vector<Variant> arguments = TypeInfoArguments();
                return c->ExecuteCatalogFunction(s, CATALOG_FUNCTION_TYPE_INFO, arguments);
            },
            { "-1 HY010 FuncSeqErr", "-1 HY010 FuncSeqErr", "-1 HY010 FuncSeqErr", "0", "0" } },
        { "cancel", [](Connection* c, Statement*) { return c->SQLCancelHandle(); }, { "0", "0", "0", "0", "0" } },
    };
    for (const auto& row : rows)
    {
        for (int state = 2; state <= 6; ++state)
        {
            m_statement = nullptr;
            Connection* connection = InState(state);
            EXPECT_EQ(row.m_expected[state - 2], Run(connection, row.m_entry)) << row.m_name << " in C" << state;
        }
    }
}

// The state changes the entries report, C2 to C6 and back.
TEST_F(ConnectionStates, EntriesMoveThroughTheStates)
{
    Connection* connection = InState(3);
    WideBuffer out(256);
    // A later browse call that still misses the user stays in C3.
    EXPECT_EQ(SQL_NEED_DATA, Browse(connection, "PWD=p", &out, nullptr));
    EXPECT_EQ(3, StateOf(*connection));
    EXPECT_EQ(SQL_NEED_DATA, Browse(connection, "UID=u;PWD=p", &out, nullptr));
    EXPECT_EQ("01S00 InvalidConnStrAttr", Records(connection->GetDiagManager()));
    EXPECT_EQ(SQL_SUCCESS, Browse(connection, "UID=u", &out, nullptr));
    EXPECT_EQ(4, StateOf(*connection));
    EXPECT_EQ(nullptr, connection->GetSettings());

    SQLHANDLE handles[2] = {};
    AllocateStatement(connection, &handles[0]);
    AllocateStatement(connection, &handles[1]);
    EXPECT_EQ(5, StateOf(*connection));
    // In auto-commit mode an open cursor is C6.
    connection->NotifyCursorOpened();
    EXPECT_EQ(6, StateOf(*connection));
    connection->NotifyCursorClosed();
    EXPECT_EQ(5, StateOf(*connection));
    EXPECT_EQ(SQL_SUCCESS, connection->SQLFreeHandle(SQL_HANDLE_STMT, handles[0]));
    EXPECT_EQ(5, StateOf(*connection));
    EXPECT_EQ(SQL_SUCCESS, connection->SQLFreeHandle(SQL_HANDLE_STMT, handles[1]));
    EXPECT_EQ(4, StateOf(*connection));

    // Disconnecting in C5 frees the statements and their handles.
    AllocateStatement(connection, &handles[0]);
    EXPECT_EQ(SQL_SUCCESS, connection->SQLDisconnect());
    EXPECT_EQ(2, StateOf(*connection));
    EXPECT_FALSE(connection->HasStatements());
    EXPECT_EQ(nullptr, m_driver->GetStatement(handles[0]));
    // C3 back to C2, and the browse's settings go with it.
    connection = InState(3);
    EXPECT_NE(nullptr, connection->GetSettings());
    EXPECT_EQ(SQL_SUCCESS, connection->SQLDisconnect());
    EXPECT_EQ(2, StateOf(*connection));
    EXPECT_EQ(nullptr, connection->GetSettings());
}

TEST_F(ConnectionStates, TheStateManagerPicksFromItsInputs)
{
    Connection* connection = NewConnection();
    ConnectionStateManager& manager = connection->GetStateManager();
    EXPECT_EQ(2, StateOf(*connection));
    manager.NotifyNeedData();
    EXPECT_EQ(3, StateOf(*connection));
    manager.NotifyConnected();
    EXPECT_EQ(4, StateOf(*connection));
    manager.NotifyStatementAllocated();
    EXPECT_EQ(5, StateOf(*connection));
    manager.NotifyCursorOpened();
    EXPECT_EQ(6, StateOf(*connection));
    manager.NotifyCursorClosed(1);
    EXPECT_EQ(5, StateOf(*connection));
    // Counts never go below zero.
    manager.NotifyStatementFreed(5);
    manager.NotifyCursorClosed(5);
    EXPECT_EQ(4, StateOf(*connection));
    EXPECT_FALSE(manager.HasOpenCursors());
    // In manual-commit mode a transaction is C6 even without statements, and
    // an open cursor alone is not.
    connection->SetAutocommitEnabled(false);
    manager.NotifyCursorOpened();
    EXPECT_EQ(4, StateOf(*connection));
    manager.NotifyCursorClosed(1);
    DataStore(*connection).SetTransactionSupport(true, true);
    DataStore(*connection).BeginByItself();
    EXPECT_EQ(6, StateOf(*connection));
    DataStore(*connection).CommitByItself();
    connection->CompleteStatementTransactions();
    manager.NotifyDisconnected();
    EXPECT_EQ(2, StateOf(*connection));
}

// A connect entry that returns (even with SQL_ERROR) records the data source
// name of that first call; one that raises records nothing.
TEST_F(ConnectionStates, TheDataSourceNameOfTheFirstConnectCall)
{
    Connection* connection = NewConnection();
    EXPECT_EQ(nullptr, connection->GetInfo(SQL_DATA_SOURCE_NAME));
    // Not even parsed: nothing recorded.
    EXPECT_EQ(SQL_ERROR, DriverConnect(connection, "DSN={unclosed"));
    EXPECT_EQ(nullptr, connection->GetInfo(SQL_DATA_SOURCE_NAME));
    // A connect whose data store posts an error returns SQL_ERROR itself.
    DataStore(*connection).Hooks().m_connect = [connection](const Kolvo::DSI::DSIConnSettingRequestMap&) {
        connection->GetDiagManager().PostError(DIAG_COMM_LINK_FAILURE, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
    };
    EXPECT_EQ(SQL_ERROR, DriverConnect(connection, "DSN=OtherDsn"));
    EXPECT_EQ(2, StateOf(*connection));
    DataStore(*connection).Hooks().m_connect = nullptr;
    EXPECT_EQ(SQL_SUCCESS, DriverConnect(connection, "DSN=TestDsn"));
    EXPECT_EQ(SQL_SUCCESS, connection->SQLDisconnect());
    EXPECT_EQ(SQL_SUCCESS, DriverConnect(connection, "DSN=TestDsn"));
    SQLWCHAR name[32] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetInfoW(SQL_DATA_SOURCE_NAME, name, sizeof(name), &length));
    EXPECT_EQ("OtherDsn", ReadSqlWchar(name));
}

TEST_F(ConnectionStates, EndingTransactions)
{
    std::vector<std::string> events;
    OdbcTestHooks::Events() = [&events](const std::string& in_event) { events.push_back(in_event); };
    Connection* connection = InState(6);
    EXPECT_TRUE(connection->IsTransactionInProgress());
    EXPECT_EQ(1, m_environment->GetTransactionCount());
    events.clear();

    // Outside 0 and 1 the completion type is refused.
    EXPECT_EQ(SQL_ERROR, connection->SQLEndTran(SQL_HANDLE_DBC, 2));
    EXPECT_EQ("HY012 InvalidTransType", Records(connection->GetDiagManager()));
    // A commit that fails on the connection gives SQL_ERROR and no record;
    // the transaction stays.
    OdbcTestHooks::TransactionEnd() = [](OdbcTestConnection&) {
        throw ErrorException(DIAG_COMM_LINK_FAILURE, ODBC_ERROR, kolvo_wstring(L"GenErr"));
    };
    EXPECT_EQ(SQL_ERROR, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT));
    EXPECT_EQ("", Records(connection->GetDiagManager()));
    EXPECT_TRUE(connection->IsTransactionInProgress());
    // Disconnecting inside the transaction is refused, and the connection stays.
    EXPECT_EQ(SQL_ERROR, connection->SQLDisconnect());
    EXPECT_EQ("25000 OutstandingTransDuringDisconn", Records(connection->GetDiagManager()));
    EXPECT_EQ(6, StateOf(*connection));
    OdbcTestHooks::TransactionEnd() = nullptr;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK));
    EXPECT_FALSE(connection->IsTransactionInProgress());
    EXPECT_EQ(0, m_environment->GetTransactionCount());
    EXPECT_EQ(5, StateOf(*connection));
    // With no transaction the data store is not reached.
    EXPECT_EQ(SQL_SUCCESS, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT));
    EXPECT_EQ((std::vector<std::string>{ "rollback" }), events);

    // The next execution begins a transaction again; switching auto-commit on
    // commits it first.
    EXPECT_EQ(SQL_ERROR, connection->SQLExecute(m_statement));
    EXPECT_EQ(6, StateOf(*connection));
    EXPECT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
    EXPECT_EQ((std::vector<std::string>{ "rollback", "begin", "commit" }), events);
    EXPECT_TRUE(connection->IsAutocommitEnabled());
    EXPECT_EQ(5, StateOf(*connection));
    EXPECT_EQ(SQL_SUCCESS, connection->SQLDisconnect());
}

TEST_F(ConnectionStates, BeginningATransaction)
{
    Connection* connection = InState(5);
    // Auto-commit on: nothing to begin.
    EXPECT_TRUE(connection->BeginTransaction(m_statement));
    EXPECT_FALSE(connection->IsTransactionInProgress());
    // Manual commit without transaction support: refused for the statement
    // (raised, for the statement's frame to post under its lock), or on the
    // connection without one.
    connection->SetAutocommitEnabled(false);
    DataStore(*connection).SetTransactionSupport(false, true);
    try
    {
        connection->BeginTransaction(m_statement);
        FAIL() << "a begin without transaction support";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_OPTL_FEAT_NOT_IMPLD, e.GetStateKey());
        EXPECT_EQ("TransNotSupported", Utf8(e.GetMessageKeyOrText()));
    }
    EXPECT_EQ("", Records(m_statement->GetDiagManager()));
    EXPECT_FALSE(connection->BeginTransaction(nullptr));
    EXPECT_EQ("HYC00 TransNotSupported", Records(connection->GetDiagManager()));
    // A data store whose begin fails: undone, counted back, completion pending.
    connection->GetDiagManager().Clear();
    DataStore(*connection).SetTransactionSupport(true, true);
    OdbcTestHooks::TransactionEnd() = [](OdbcTestConnection&) {
        throw ErrorException(DIAG_COMM_LINK_FAILURE, ODBC_ERROR, kolvo_wstring(L"GenErr"));
    };
    EXPECT_FALSE(connection->BeginTransaction(nullptr));
    EXPECT_EQ("08S01 GenErr", Records(connection->GetDiagManager()));
    EXPECT_FALSE(connection->IsTransactionInProgress());
    EXPECT_EQ(0, m_environment->GetTransactionCount());
    OdbcTestHooks::TransactionEnd() = nullptr;
    // Completion was pending: a begin before the statements were told is refused.
    try
    {
        DataStore(*connection).BeginByItself();
        FAIL() << "begin while completion is pending";
    }
    catch (const ODBCInternalException& e)
    {
        EXPECT_EQ("InvalidTransState", Utf8(e.GetMessageKeyOrText()));
    }
    connection->CompleteStatementTransactions();
    EXPECT_TRUE(connection->BeginTransaction(nullptr));
    EXPECT_TRUE(connection->IsTransactionInProgress());
    EXPECT_EQ(SQL_SUCCESS, connection->SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT));
}

// Auto-commit switched off while not connected, without transaction support.
TEST_F(ConnectionStates, AutocommitOffWithoutTransactions)
{
    Connection* connection = NewConnection();
    EXPECT_EQ(SQL_ERROR, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    EXPECT_EQ("HYC00 TransNotSupported", Records(connection->GetDiagManager()));
    EXPECT_TRUE(connection->IsDelayedAutocommitOff());
    const std::vector<std::string> lines = TakeLogLines();
    bool logged = false;
    for (const std::string& line : lines)
    {
        logged = logged || line.find("Connection::SetDelayedAutocommitOff: in_autocommitSetting=True") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    // A data store with transactions: the delayed request is applied by the connect.
    DataStore(*connection).SetTransactionSupport(true, true);
    EXPECT_EQ(SQL_SUCCESS, DriverConnect(connection, "DRIVER={Test}"));
    EXPECT_FALSE(connection->IsAutocommitEnabled());
    SQLUINTEGER value = 9;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &value, sizeof(value), nullptr));
    EXPECT_EQ(SQL_AUTOCOMMIT_OFF, value);

    // Connected to a read-only data source without transactions: autocommit
    // stays on, with a warning that the value was changed.
    connection = InState(4);
    DataStore(*connection).SetTransactionSupport(false, true);
    DataStore(*connection).SetProperty(40, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"Y")));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    EXPECT_EQ("01S02 OptAttrValChangedWarn", Records(connection->GetDiagManager()));
    EXPECT_TRUE(connection->IsAutocommitEnabled());
    value = 9;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &value, sizeof(value), nullptr));
    EXPECT_EQ(SQL_AUTOCOMMIT_ON, value);
    DataStore(*connection).SetProperty(40, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"N")));
    EXPECT_EQ(SQL_ERROR, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    EXPECT_EQ("HYC00 TransNotSupported", Records(connection->GetDiagManager()));
}

// Autocommit takes SQL_AUTOCOMMIT_ON and SQL_AUTOCOMMIT_OFF only; any other
// value is refused before anything is stored, connected or not.
TEST_F(ConnectionStates, AutocommitRefusesOtherValues)
{
    for (const bool connected : { false, true })
    {
        Connection* connection = connected ? InState(4) : NewConnection();
        for (const uintptr_t value : { uintptr_t(2), uintptr_t(99), uintptr_t(0xFFFFFFFF) })
        {
            SCOPED_TRACE(std::to_string(value) + (connected ? " connected" : " not connected"));
            EXPECT_EQ(SQL_ERROR, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0));
            EXPECT_EQ("HY024 InvalidAttrVal", Records(connection->GetDiagManager()));
            EXPECT_TRUE(connection->IsAutocommitEnabled());
            EXPECT_FALSE(connection->IsDelayedAutocommitOff());
            SQLUINTEGER read = 9;
            EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &read, sizeof(read), nullptr));
            EXPECT_EQ(SQL_AUTOCOMMIT_ON, read);
        }
    }
}

TEST_F(ConnectionStates, StatementsDescriptorsAndCursorNames)
{
    Connection* connection = InState(4);
    SQLHANDLE handles[3] = {};
    Statement* statements[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        statements[i] = AllocateStatement(connection, &handles[i]);
    }
    // A statement the connection does not hold.
    Connection* other = InState(4);
    Statement* foreign = AllocateStatement(other);
    try
    {
        FreeingCall free{ 0, false, false };
        connection->DeleteStatement(foreign, free);
        FAIL() << "a foreign statement was deleted";
    }
    catch (const ODBCInternalException& e)
    {
        EXPECT_EQ("InvalidStmt", Utf8(e.GetMessageKeyOrText()));
    }

    // Cursor names: unique on the connection, own name allowed, the length
    // limit of SQL_MAX_CURSOR_NAME_LEN (0: no limit).
    connection->SetCursorNameForStatement(kolvo_wstring(L"first"), statements[0]);
    connection->SetCursorNameForStatement(kolvo_wstring(L"first"), statements[0]);
    other->SetCursorNameForStatement(kolvo_wstring(L"first"), foreign);
    const std::wstring longName(300, L'x');
    const struct
    {
        const wchar_t* m_name;
        uint16_t m_limit;
        const char* m_failure;
    } names[] = { { L"first", 0, "DuplicateCursorName" }, { L"abcde", 5, "" }, { L"abcdef", 5, "CursorNameTooLong" },
        { longName.c_str(), 0, "" }, { L"SQL_CURx", 0, "CursorNameBeginWithReservedPrefix" } };
    for (const auto& name : names)
    {
        DataStore(*connection).SetProperty(75, AttributeData::MakeNewUInt16AttributeData(name.m_limit));
        std::string failure;
        try
        {
            connection->SetCursorNameForStatement(kolvo_wstring(name.m_name), statements[1]);
        }
        catch (const ErrorException& e)
        {
            failure = Utf8(e.GetMessageKeyOrText());
        }
        EXPECT_EQ(name.m_failure, failure) << Utf8(kolvo_wstring(name.m_name)).substr(0, 10);
    }

    // An explicit descriptor: allocated, freed, and not freed twice.
    SQLHANDLE descriptor = nullptr;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLAllocHandle(SQL_HANDLE_DESC, nullptr, &descriptor));
    AppDescriptor* appDescriptor = m_driver->GetAppDescriptor(descriptor);
    ASSERT_NE(nullptr, appDescriptor);
    EXPECT_TRUE(appDescriptor->IsExplicit());
    EXPECT_EQ(connection, appDescriptor->GetParentConnection());
    EXPECT_EQ(SQL_SUCCESS, connection->SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
    EXPECT_EQ(nullptr, m_driver->GetAppDescriptor(descriptor));
    EXPECT_EQ(SQL_ERROR, connection->SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
    EXPECT_EQ("HY000 InvalidAppDesc", Records(connection->GetDiagManager()));

    // Deleting them all takes their handles out of the driver's map.
    connection->DeleteAllStatements();
    EXPECT_FALSE(connection->HasStatements());
    for (SQLHANDLE handle : handles)
    {
        EXPECT_EQ(nullptr, m_driver->GetStatement(handle));
    }
    EXPECT_EQ(4, StateOf(*connection));
    // A handle taken out twice is given back to the generator once.
    m_driver->UnregisterStatement(handles[0]);
    std::set<SQLHANDLE> next;
    for (int i = 0; i < 6; ++i)
    {
        SQLHANDLE handle = nullptr;
        AllocateStatement(connection, &handle);
        next.insert(handle);
    }
    EXPECT_EQ(6u, next.size());
}

// Freeing a connection with statements and descriptors still allocated:
// the statements go before the data-store connection, and every handle
// leaves the driver's maps.
// An allocation reads the connection's state, then adds its statement; a
// disconnect on another thread may run in between, since allocations take
// no connection lock. The statement is added only while the connection is
// connected: refused with 08003 after the disconnect, leaving no statement,
// so that the connection, connected again, is in C4 and no statement of the
// old session runs in the new one.
TEST_F(ConnectionStates, AStatementIsAddedOnlyToAConnectedConnection)
{
    Connection* connection = InState(5);
    ConnectionState* readBefore = connection->GetStateManager().GetCurrentState();
    ASSERT_EQ(SQL_SUCCESS, connection->SQLDisconnect());
    SQLHANDLE handle = nullptr;
    try
    {
        readBefore->SQLAllocHandle(connection, SQL_HANDLE_STMT, nullptr, &handle);
        ADD_FAILURE() << "a statement was added to a closed connection";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("NoEstConn", Utf8(e.GetMessageKeyOrText()));
        EXPECT_EQ(DIAG_CONN_NOT_OPEN, e.GetStateKey());
    }
    EXPECT_FALSE(connection->HasStatements());
    EXPECT_EQ(SQL_SUCCESS, DriverConnect(connection, "DRIVER={Test}"));
    EXPECT_EQ(4, StateOf(*connection));
}

TEST_F(ConnectionStates, FreeingAConnectionThatStillHasStatements)
{
    std::vector<std::string> events;
    Connection* connection = InState(4);
    SQLHANDLE statement = nullptr;
    SQLHANDLE descriptor = nullptr;
    AllocateStatement(connection, &statement);
    EXPECT_EQ(SQL_SUCCESS, connection->SQLAllocHandle(SQL_HANDLE_DESC, nullptr, &descriptor));
    OdbcTestHooks::Events() = [&events](const std::string& in_event) { events.push_back(in_event); };
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, m_connections.back()));
    EXPECT_EQ((std::vector<std::string>{ "statement deleted", "disconnect", "connection deleted" }), events);
    EXPECT_EQ(nullptr, m_driver->GetStatement(statement));
    EXPECT_EQ(nullptr, m_driver->GetAppDescriptor(descriptor));
}

// SQLCancelHandle reaches the data store only while a cancelable entry runs
// on another thread; the next entry clears the cancel.
TEST_F(ConnectionStates, CancellingAConnectCall)
{
    Connection* connection = NewConnection();
    std::vector<std::string> events;
    std::mutex mutex;
    std::condition_variable changed;
    bool inConnect = false;
    bool cancelled = false;
    OdbcTestHooks::Events() = [&](const std::string& in_event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(in_event);
        cancelled = cancelled || in_event == "cancel";
        changed.notify_all();
    };
    DataStore(*connection).Hooks().m_connect = [&](const Kolvo::DSI::DSIConnSettingRequestMap&) {
        std::unique_lock<std::mutex> lock(mutex);
        inConnect = true;
        changed.notify_all();
        changed.wait(lock, [&] { return cancelled; });
    };
    // Without a running call nothing is cancelled.
    EXPECT_EQ(SQL_SUCCESS, connection->SQLCancelHandle());
    std::thread connecting([&] { EXPECT_EQ(SQL_SUCCESS, DriverConnect(connection, "DRIVER={Test}")); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return inConnect; });
    }
    EXPECT_EQ(SQL_SUCCESS, connection->SQLCancelHandle());
    connecting.join();
    SQLUINTEGER value = 0;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetInfoW(SQL_TXN_CAPABLE, &value, sizeof(value), nullptr));
    // The first cancel, outside a call, was cleared by the connect; the
    // second by the information call.
    EXPECT_EQ((std::vector<std::string>{ "clear cancel", "cancel", "connect", "clear cancel" }), events);
}
