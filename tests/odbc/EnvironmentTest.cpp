// The environment handle: its states, its attribute set, the transactions of
// its connections, and its call frame's return codes and records.
#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/SettingMasker.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCInternalException.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Runs an environment handle from the process's driver through its ODBC calls and checks
    // return codes, diagnostic records and transaction count. The fixture gives each test a fresh
    // environment, and Allocate adds connected connections to it, which TearDown frees before the
    // environment itself. Transactions are started from below, through the test data store under a
    // connection, so the environment learns of them by notification and not by an ODBC call.
    // Static hooks let a test watch events or make the end of a transaction warn or throw. They
    // outlive the test body, so they have to be reset after every test.
    class EnvironmentTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_driver = Driver::GetDriver();
            ASSERT_TRUE(m_driver->IsInitialized());
            ASSERT_EQ(SQL_SUCCESS, m_driver->CreateEnvironment(&m_handle));
            m_environment = m_driver->GetEnvironment(m_handle);
            // Drops what the set-up itself logged, so a test that reads the log sees only its own
            // calls.
            Log().Clear();
        }

        void TearDown() override
        {
            // The hooks go first: they may hold references to locals of a finished test body, and
            // freeing connections below raises events such as "connection deleted".
            OdbcTestHooks::Events() = nullptr;
            OdbcTestHooks::TransactionEnd() = nullptr;
            for (SQLHANDLE connection : m_connections)
            {
                // A test may have freed a connection already. The driver then no longer finds its
                // handle, and freeing it a second time would be an error.
                if (m_driver->GetConnection(connection) != nullptr)
                {
                    m_environment->SQLFreeHandle(SQL_HANDLE_DBC, connection);
                }
            }
            // Expects success, so a connection left behind by a test or by the loop above is meant
            // to show up here.
            EXPECT_EQ(SQL_SUCCESS, m_driver->FreeEnvironment(m_handle));
        }

        TestLog& Log()
        {
            // The reference form depends on the registered DSI driver being the test driver; with
            // another one the cast gives null.
            return dynamic_cast<OdbcTestDriver*>(Kolvo::DSI::DSIDriverSingleton::GetDSIDriver())->GetTestLog();
        }

        SQLRETURN SetVersion(uintptr_t in_version)
        {
            // ODBC passes integer attributes in the pointer argument itself, so the version number
            // is cast and not pointed to.
            return m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(in_version), 0);
        }

        // Makes a connection that is already connected and remembers its handle for TearDown. The
        // two flags say whether its data store supports transactions at all, and whether several
        // may be open at once. It uses EXPECT and not ASSERT because gtest's fatal checks can't be
        // used in a function that returns a value.
        Connection* Allocate(bool in_transactions = true, bool in_multiple = true)
        {
            SQLHANDLE handle = nullptr;
            EXPECT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_handle, &handle));
            m_connections.push_back(handle);
            Connection* connection = m_driver->GetConnection(handle);
            DataStore(*connection).SetTransactionSupport(in_transactions, in_multiple);
            // Transactions are ended only on connected connections.
            std::vector<unsigned char> text = ToSqlWchar("DRIVER={Test}");
            EXPECT_EQ(SQL_SUCCESS, connection->SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                       nullptr, SQL_DRIVER_NOPROMPT));
            return connection;
        }

        // Reaches the test data store beneath a connection, where a test can begin or commit a
        // transaction without going through the ODBC calls.
        static OdbcTestConnection& DataStore(Connection& in_connection)
        {
            return *dynamic_cast<OdbcTestConnection*>(in_connection.GetDSIConnection());
        }

        // The SQLSTATEs of a handle's records.
        static std::string States(DiagManager& io_manager)
        {
            // Joins the states with single blanks in record order, so two records might read
            // "HY000 01000" and no records give an empty string. Comparing the whole text also
            // catches records that were not expected.
            std::string text;
            // ODBC numbers diagnostic records from 1, and the first number without a record ends
            // the loop.
            for (int16_t record = 1;; ++record)
            {
                // Five characters of SQLSTATE and the terminator.
                std::vector<unsigned char> state = SqlWcharBuffer(6);
                if (io_manager.SQLGetDiagRecW(record, state.data(), nullptr, nullptr, 0, nullptr) != SQL_SUCCESS)
                {
                    return text;
                }
                text += (text.empty() ? "" : " ") + ReadSqlWchar(state.data());
            }
        }

        std::string States() { return States(m_environment->GetDiagManager()); }

        template <typename T>
        SQLRETURN Get(SQLINTEGER in_attribute, T& out_value, SQLINTEGER* out_length = nullptr)
        {
            // The size passed is that of the caller's variable, so T must be as wide as the
            // attribute's value.
            return m_environment->SQLGetEnvAttr(in_attribute, &out_value, sizeof(T), out_length);
        }

        Driver* m_driver = nullptr;
        void* m_handle = nullptr;
        Environment* m_environment = nullptr;
        std::vector<SQLHANDLE> m_connections;
    };
}

TEST_F(EnvironmentTest, OnlyConnectionsAreAllocatedOnAnEnvironment)
{
    // The first pass runs without connections (E1) and the second with one (E2), since Allocate
    // comes at the end of each pass. That also explains the two connections counted afterwards.
    for (int i = 0; i < 2; ++i)
    {
        // A recognisable value, to show that a refused allocation leaves the caller's handle as it
        // was.
        SQLHANDLE handle = reinterpret_cast<SQLHANDLE>(0x77);
        EXPECT_EQ(SQL_ERROR, m_environment->SQLAllocHandle(SQL_HANDLE_STMT, m_handle, &handle)) << i;
        EXPECT_EQ("HY000", States()) << i;
        EXPECT_EQ(reinterpret_cast<SQLHANDLE>(0x77), handle) << i;
        EXPECT_EQ(SQL_ERROR, m_environment->SQLAllocHandle(SQL_HANDLE_DESC, m_handle, &handle)) << i;
        // Then in E2.
        Allocate();
    }
    EXPECT_EQ(2u, m_environment->NumAssociatedConnections());
}

TEST_F(EnvironmentTest, EndingTransactionsInEachState)
{
    // Without a connection the call fails but leaves no record, unlike the bad argument further
    // down.
    EXPECT_EQ(SQL_ERROR, m_environment->SQLEndTran(SQL_COMMIT));
    EXPECT_EQ("", States());
    Allocate();
    // SQL_COMMIT is 0 and SQL_ROLLBACK is 1, so 2 is the first value that names neither.
    EXPECT_EQ(SQL_ERROR, m_environment->SQLEndTran(2));
    EXPECT_EQ("HY012", States());
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_ROLLBACK));
    // The HY012 record is gone: the later calls did not keep the records of the failed one.
    EXPECT_EQ("", States());
}

TEST_F(EnvironmentTest, EndTranReachesOnlyConnectionsInATransaction)
{
    std::vector<std::string> events;
    OdbcTestHooks::Events() = [&events](const std::string& in_event) { events.push_back(in_event); };
    Connection* connections[] = { Allocate(), Allocate(), Allocate() };
    // Connecting may raise events of its own; only those of the transactions are to be compared.
    events.clear();
    // Only the middle of three connections begins, so a walk that stopped at an idle connection,
    // or ended every one, would give other events.
    DataStore(*connections[1]).BeginByItself();
    EXPECT_EQ(1, m_environment->GetTransactionCount());
    EXPECT_TRUE(connections[1]->IsTransactionInProgress());
    // Posts to the listener of the connection being ended. The warning therefore lands on that
    // connection's records, while the environment's call only reflects it in its return code.
    OdbcTestHooks::TransactionEnd() = [](OdbcTestConnection& io_connection) {
        io_connection.GetWarningListener()->PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
    };
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_environment->SQLEndTran(SQL_COMMIT));
    // A single commit for three connections: the two idle ones were passed over.
    EXPECT_EQ((std::vector<std::string>{ "commit" }), events);
    EXPECT_EQ("", States());
    EXPECT_EQ("01000", States(connections[1]->GetDiagManager()));
    EXPECT_FALSE(connections[1]->IsTransactionInProgress());
    EXPECT_EQ(0, m_environment->GetTransactionCount());

    // The next transaction of the same connection ends by rollback.
    DataStore(*connections[1]).BeginByItself();
    OdbcTestHooks::TransactionEnd() = nullptr;
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_ROLLBACK));
    // The list was not cleared in between, so the earlier commit still stands before the rollback.
    EXPECT_EQ((std::vector<std::string>{ "commit", "rollback" }), events);
}

TEST_F(EnvironmentTest, AFailedCommitEndsTheWalk)
{
    std::vector<std::string> events;
    OdbcTestHooks::Events() = [&events](const std::string& in_event) { events.push_back(in_event); };
    Connection* connections[] = { Allocate(), Allocate(), Allocate() };
    events.clear();
    for (Connection* connection : connections)
    {
        DataStore(*connection).BeginByItself();
    }
    EXPECT_EQ(3, m_environment->GetTransactionCount());
    // Kept as the interface pointer so that the hook can compare identities. The lambda copies the
    // pointer, not a reference to it.
    Kolvo::DSI::IConnection* failing = connections[1]->GetDSIConnection();
    OdbcTestHooks::TransactionEnd() = [failing](OdbcTestConnection& io_connection) {
        if (&io_connection == failing)
        {
            throw ErrorException(DIAG_COMM_LINK_FAILURE, 101, kolvo_wstring(L"LinkLost"));
        }
    };
    EXPECT_EQ(SQL_ERROR, m_environment->SQLEndTran(SQL_COMMIT));
    // The first connection commits, the second throws before its commit is recorded, and the third
    // is not reached. Of three transactions two stay open, which is the count checked below.
    EXPECT_EQ((std::vector<std::string>{ "commit" }), events);
    EXPECT_EQ("", States());
    // The cause is recorded on the connection that failed; the environment reports only SQL_ERROR.
    EXPECT_EQ("08S01", States(connections[1]->GetDiagManager()));
    EXPECT_TRUE(connections[1]->IsTransactionInProgress());
    EXPECT_TRUE(connections[2]->IsTransactionInProgress());
    EXPECT_EQ(2, m_environment->GetTransactionCount());
    OdbcTestHooks::TransactionEnd() = nullptr;
    // With the hook gone, the failed connection and the unreached one can still be ended, which
    // brings the count from 2 to 0.
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_ROLLBACK));
    EXPECT_EQ(0, m_environment->GetTransactionCount());
}

TEST_F(EnvironmentTest, TransactionsAreCountedOrRefused)
{
    // Two connections whose data stores allow transactions but not several at once, and a third
    // with no transactions at all. The limit counts across the environment: the second connection
    // is refused because the first has one open.
    Connection* first = Allocate(true, false);
    Connection* second = Allocate(true, false);
    Connection* without = Allocate(false, true);
    DataStore(*first).BeginByItself();
    try
    {
        DataStore(*second).BeginByItself();
        FAIL() << "a second transaction";
    }
    catch (const ODBCInternalException& e)
    {
        EXPECT_EQ("MultipleTransNotSupported", Utf8(e.GetMessageKeyOrText()));
    }
    // The refused begin must leave no trace, neither in the environment's count nor in the second
    // connection's state.
    EXPECT_EQ(1, m_environment->GetTransactionCount());
    EXPECT_FALSE(second->IsTransactionInProgress());
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_COMMIT));
    try
    {
        DataStore(*without).BeginByItself();
        FAIL() << "a transaction without support";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_OPTL_FEAT_NOT_IMPLD, e.GetStateKey());
        EXPECT_EQ("TransNotSupported", Utf8(e.GetMessageKeyOrText()));
    }
    // Finishing with nothing open keeps the count at 0 instead of taking it below.
    m_environment->FinishTransaction();
    EXPECT_EQ(0, m_environment->GetTransactionCount());
    // A notification that does not fit the connection's state.
    try
    {
        // The first connection's transaction was already ended by the SQLEndTran above, so this
        // commit has nothing to end.
        DataStore(*first).CommitByItself();
        FAIL() << "a commit without a transaction";
    }
    catch (const ODBCInternalException& e)
    {
        EXPECT_EQ("InvalidTransState", Utf8(e.GetMessageKeyOrText()));
    }
}

TEST_F(EnvironmentTest, AttributesBeforeAndAfterTheODBCVersion)
{
    SQLINTEGER value = 0;
    // The version can be read before it is set and then gives ODBC 3. The other attributes tried
    // here are a sequence error until a version has been set.
    EXPECT_EQ(SQL_SUCCESS, Get(SQL_ATTR_ODBC_VERSION, value));
    EXPECT_EQ(SQL_OV_ODBC3, value);
    EXPECT_EQ(SQL_ERROR, Get(SQL_ATTR_OUTPUT_NTS, value));
    EXPECT_EQ("HY010", States());
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(1), 0));
    EXPECT_EQ("HY010", States());

    // Only 2, 3 and 380 are versions; a refused one changes nothing.
    EXPECT_EQ(SQL_ERROR, SetVersion(7));
    EXPECT_EQ("HY024", States());
    // Still refused, so the rejected version 7 did not count as setting one.
    EXPECT_EQ(SQL_ERROR, Get(SQL_ATTR_OUTPUT_NTS, value));

    EXPECT_EQ(SQL_SUCCESS, SetVersion(SQL_OV_ODBC3_80));
    // The diagnostics take over the version too, as it decides how SQLSTATEs are spelled.
    EXPECT_EQ(static_cast<uint32_t>(SQL_OV_ODBC3_80), m_environment->GetDiagManager().GetODBCVersion());
    // The values attributes have right after the version is set. Each is a four-byte number; the
    // 99 below would show one that was not written.
    const struct
    {
        SQLINTEGER m_attribute;
        SQLUINTEGER m_value;
    } numbers[] = { { SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3_80 }, { SQL_ATTR_OUTPUT_NTS, SQL_TRUE }, { SQL_ATTR_CONNECTION_POOLING, 0 },
        { SQL_ATTR_CP_MATCH, 0 }, { EnvironmentAttributes::SQL_ATTR_DRIVER_UNICODE_TYPE, 1 } };
    for (const auto& n : numbers)
    {
        SQLUINTEGER number = 99;
        SQLINTEGER length = 0;
        EXPECT_EQ(SQL_SUCCESS, Get(n.m_attribute, number, &length)) << n.m_attribute;
        EXPECT_EQ(n.m_value, number) << n.m_attribute;
        EXPECT_EQ(4, length) << n.m_attribute;
    }
    std::vector<unsigned char> key = SqlWcharBuffer(8);
    SQLINTEGER length = -1;
    // The size is in bytes, and 16 fits in eight units since a unit has at least two. The -1 makes
    // sure that the length 0 was really written.
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLGetEnvAttr(203, key.data(), 16, &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ("", ReadSqlWchar(key.data()));

    // What cannot be set, and what the data store refuses.
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(EnvironmentAttributes::SQL_ATTR_DRIVER_UNICODE_TYPE, reinterpret_cast<SQLPOINTER>(3), 0));
    EXPECT_EQ("HY000", States());
    EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, reinterpret_cast<SQLPOINTER>(SQL_FALSE), 0));
    EXPECT_EQ("HYC00", States());
    // A nonzero value other than SQL_TRUE is accepted and stored as SQL_TRUE, so 5 reads back as
    // 1. Only the false value is refused.
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, reinterpret_cast<SQLPOINTER>(5), 0));
    EXPECT_EQ(SQL_SUCCESS, Get(SQL_ATTR_OUTPUT_NTS, value));
    EXPECT_EQ(SQL_TRUE, value);
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_CP_MATCH, reinterpret_cast<SQLPOINTER>(SQL_CP_RELAXED_MATCH), 0));
    EXPECT_EQ(SQL_SUCCESS, Get(SQL_ATTR_CP_MATCH, value));
    EXPECT_EQ(SQL_CP_RELAXED_MATCH, value);

    // Nothing holds 205: no data and no record.
    Log().Clear();
    EXPECT_EQ(SQL_NO_DATA, Get(205, value));
    EXPECT_EQ("", States());
    const std::vector<std::string> lines = Log().GetLines();
    // Has to be fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find(" Environment::SQLGetEnvAttr: Attribute: Unknown Attribute (205)")) << lines.back();
}

TEST_F(EnvironmentTest, AttributesAreRefusedWhileConnectionsExist)
{
    EXPECT_EQ(SQL_SUCCESS, SetVersion(SQL_OV_ODBC2));
    Connection* connection = Allocate();
    // The connection copied the version.
    EXPECT_EQ(static_cast<uint32_t>(SQL_OV_ODBC2), connection->GetDiagManager().GetODBCVersion());
    // Even 9999, which is no known attribute, gives the sequence error: existing connections are
    // checked before the attribute. The value passed is a valid version, so the version attribute
    // is not refused for its value.
    for (SQLINTEGER attribute : { SQL_ATTR_OUTPUT_NTS, SQL_ATTR_ODBC_VERSION, SQL_ATTR_CP_MATCH, 9999 })
    {
        EXPECT_EQ(SQL_ERROR, m_environment->SQLSetEnvAttr(attribute, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) << attribute;
        // Under ODBC 2 the function sequence error reads S1010.
        EXPECT_EQ("S1010", States()) << attribute;
    }
    SQLINTEGER value = 0;
    EXPECT_EQ(SQL_SUCCESS, Get(SQL_ATTR_ODBC_VERSION, value));
    // Reading is still allowed with a connection present, and the refused set has not changed the
    // version.
    EXPECT_EQ(SQL_OV_ODBC2, value);
    // Freeing the last connection makes attributes settable again. Its handle stays in the list,
    // and TearDown skips it.
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, m_connections.back()));
    EXPECT_EQ(SQL_SUCCESS, SetVersion(SQL_OV_ODBC3));
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_OUTPUT_NTS, reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0));
}

TEST_F(EnvironmentTest, FreeingConnections)
{
    // E1 frees nothing.
    EXPECT_EQ(SQL_ERROR, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, reinterpret_cast<SQLHANDLE>(1234)));
    EXPECT_EQ("HY000", States());
    Allocate();
    // A handle that is no connection, or another environment's connection.
    void* otherHandle = nullptr;
    m_driver->CreateEnvironment(&otherHandle);
    Environment* other = m_driver->GetEnvironment(otherHandle);
    SQLHANDLE foreign = nullptr;
    other->SQLAllocHandle(SQL_HANDLE_DBC, otherHandle, &foreign);
    // One number that is no handle, one handle of another kind, and one real connection with a
    // different owner. All three are refused alike.
    for (SQLHANDLE handle : { reinterpret_cast<SQLHANDLE>(1234), otherHandle, foreign })
    {
        EXPECT_EQ(SQL_ERROR, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, handle));
        EXPECT_EQ("HY000", States());
    }
    // The refusal must not have freed the other environment's connection; its owner frees it next,
    // before that environment goes.
    EXPECT_NE(nullptr, m_driver->GetConnection(foreign));
    other->SQLFreeHandle(SQL_HANDLE_DBC, foreign);
    m_driver->FreeEnvironment(otherHandle);

    // A warning posted while freeing does not change the return code.
    Environment* environment = m_environment;
    // Posts to the environment's records in the middle of SQLFreeHandle. The record survives the
    // call, yet the return code stays SQL_SUCCESS.
    OdbcTestHooks::Events() = [environment](const std::string& in_event) {
        if (in_event == "connection deleted")
        {
            environment->GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
        }
    };
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, m_connections.back()));
    EXPECT_EQ("01000", States());
    EXPECT_EQ(0u, m_environment->NumAssociatedConnections());
    // Back in E1: attributes can be set again.
    EXPECT_EQ(SQL_SUCCESS, SetVersion(SQL_OV_ODBC3));
}

TEST_F(EnvironmentTest, SettingsLoggedWithSensitiveValuesMasked)
{
    Connection* connection = Allocate();
    // Keys match without regard to case, and not only exactly: PWDX is masked as well as PWD.
    // Server shows that an ordinary value passes through unchanged.
    const struct
    {
        const wchar_t* m_key;
        const char* m_logged;
    } cases[] = { { L"PWD", "***" }, { L"pwd", "***" }, { L"Pwd", "***" }, { L"UID", "***" }, { L"uid", "***" }, { L"Server", "secret" },
        { L"PWDX", "***" }, { L"ProxyPassword", "***" },
        // Keys beyond ASCII, by the upper-case form the driver matches keys by.
        { L"pa\u017f\u017fword", "***" }, { L"pa\u00dfword", "***" }, { L"p\u00e4ssword", "secret" } };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_logged, Kolvo::DSI::SettingMasker::ForLog(connection->GetDSIConnection(), kolvo_wstring(c.m_key), kolvo_wstring(L"secret"), "***"))
            << Utf8(kolvo_wstring(c.m_key));
    }
    // A password is never shown, whatever a data store counts as sensitive.
    EXPECT_EQ("*****", Kolvo::DSI::SettingMasker::ForLog(nullptr, kolvo_wstring(L"pWd"), kolvo_wstring(L"secret"), "*****"));
    EXPECT_EQ("*****", Kolvo::DSI::SettingMasker::ForLog(nullptr, kolvo_wstring(L"KeyStorePassword"), kolvo_wstring(L"secret"), "*****"));
    EXPECT_EQ("u", Kolvo::DSI::SettingMasker::ForLog(nullptr, kolvo_wstring(L"UID"), kolvo_wstring(L"u"), "***"));
}
