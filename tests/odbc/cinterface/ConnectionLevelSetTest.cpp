// Statement attributes set on the connection while other threads free, make
// or use the connection's statements. A set tells every statement of the
// connection on the setting thread. Held at a known point: the set inside
// its store into one statement while another is being freed (held at the
// data store's "statement deleted"), a fetch inside the data store's read
// of its query timeout while the set replaces it, and a fetch inside the
// data store's move to a row while asynchronous execution is switched off
// on the connection. Unheld, round after
// round: sets beside statements made, read and freed and beside executions
// and fetches. No call touches a freed statement or value (AddressSanitizer
// would report it; scripts/tsan.sh runs these under ThreadSanitizer too), and
// no set is lost for a statement made meanwhile. The current catalog:
// replaced while a reader holds the value it found (held at the data
// store's read of the property), and set again and again while catalog
// functions read it on other threads and SQLGetConnectAttr reads it; every
// reader gets a whole value that a set made.
#include "odbc/cinterface/CInterfaceTestSupport.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/datastore/OdbcTestDataEngine.h"
#include "odbc/execution/ScriptedDataStore.h"
#include "support/ThreadTestHelpers.h"

#include "dsi/properties/DSIConnPropertyKeys.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Kolvo::ODBC;
using KolvoTest::OdbcTestDataEngine;
using KolvoTest::OdbcTestHooks;

namespace
{
    // The rows of the results below: one INTEGER column.
    const int ROWS = 32;

    // A fetch held inside the data store's move to a row, once armed.
    struct RowHold
    {
        std::atomic<bool> m_armed{ false };
        Gate m_inside;
        Gate m_release;
    };

    RowHold& TheRowHold()
    {
        static RowHold hold;
        return hold;
    }

    // The current catalogs set below: in_length times the letter of the
    // length, so that a reader tells a whole name from a torn one.
    std::string CatalogName(size_t in_length)
    {
        return std::string(in_length, static_cast<char>('a' + in_length % 26));
    }

    const size_t LONGEST_CATALOG = 200;

    class HeldRows : public KolvoTest::ScriptedResult
    {
    public:
        using ScriptedResult::ScriptedResult;

    protected:
        bool MoveToNextRow() override
        {
            RowHold& hold = TheRowHold();
            if (hold.m_armed.exchange(false))
            {
                hold.m_inside.Open();
                hold.m_release.Pass();
            }
            return ScriptedResult::MoveToNextRow();
        }
    };

    class ConnectionLevelSetTest : public KolvoTest::CInterfaceFixture
    {
    protected:
        void SetUp() override
        {
            CInterfaceFixture::SetUp();
            OdbcTestDataEngine::Prepared() = [](const std::string&, Kolvo::DSI::IConnection& in_connection) {
                std::vector<KolvoTest::ScriptedRow> rows;
                for (int r = 0; r < ROWS; ++r)
                {
                    rows.push_back({ std::to_string(r) });
                }
                KolvoTest::ScriptedQueryExecutor* executor = new KolvoTest::ScriptedQueryExecutor(0);
                executor->m_results.Add(new HeldRows(in_connection, { { SQL_INTEGER } }, rows));
                return static_cast<Kolvo::DSI::IQueryExecutor*>(executor);
            };
        }

        void TearDown() override
        {
            OdbcTestHooks::ConnectionProperty() = nullptr;
            OdbcTestHooks::StatementProperty() = nullptr;
            OdbcTestHooks::Events() = nullptr;
            OdbcTestDataEngine::Prepared() = nullptr;
            CInterfaceFixture::TearDown();
        }

        SQLRETURN SetOnConnection(SQLINTEGER in_attribute, SQLULEN in_value)
        {
            return SQLSetConnectAttr(m_connection, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0);
        }

        // The statement's value of the attribute, or its records.
        static std::string ValueOf(SQLHSTMT in_statement, SQLINTEGER in_attribute)
        {
            SQLULEN value = 0;
            const SQLRETURN code = SQLGetStmtAttr(in_statement, in_attribute, &value, 0, nullptr);
            return (code == SQL_SUCCESS) ? std::to_string(value) : std::to_string(code) + " " + RecordsOf(SQL_HANDLE_STMT, in_statement);
        }

        // Executes and fetches every row; empty, or what went wrong.
        static std::string Query(SQLHSTMT in_statement)
        {
            SQLCHAR select[] = "SELECT a FROM t";
            if (SQLExecDirect(in_statement, select, SQL_NTS) != SQL_SUCCESS)
            {
                return "execute: " + RecordsOf(SQL_HANDLE_STMT, in_statement);
            }
            int rows = 0;
            SQLRETURN code = SQL_SUCCESS;
            while ((code = SQLFetch(in_statement)) == SQL_SUCCESS)
            {
                ++rows;
            }
            if (code != SQL_NO_DATA || rows != ROWS)
            {
                return "fetch " + std::to_string(code) + " after " + std::to_string(rows) + " rows: " + RecordsOf(SQL_HANDLE_STMT, in_statement);
            }
            return (SQLCloseCursor(in_statement) == SQL_SUCCESS) ? std::string() : "close: " + RecordsOf(SQL_HANDLE_STMT, in_statement);
        }
    };
}

// A set on the connection while a statement of it is being freed: the set
// is inside its store into the connection's first statement when the
// second is freed on another thread, which is held once the data store has
// deleted its statement, and let go from the set's store into the third.
// The set goes on to the statements left and succeeds, the free succeeds,
// and the freed statement's handle names nothing.
TEST_F(ConnectionLevelSetTest, ASetReachesNoStatementBeingFreed)
{
    const SQLHSTMT freed = NewStatement();
    const SQLHSTMT third = NewStatement();
    const std::thread::id setter = std::this_thread::get_id();
    Gate deleted;
    Gate release;
    std::atomic<bool> held(false);
    std::future<SQLRETURN> free;
    OdbcTestHooks::Events() = [&](const std::string& in_event) {
        if (in_event == "statement deleted" && std::this_thread::get_id() != setter && !held.exchange(true))
        {
            deleted.Open();
            release.Pass();
        }
    };
    OdbcTestHooks::StatementProperty() = [&](Kolvo::DSI::DSIStmtPropertyKey in_key, bool in_stored) {
        if (!in_stored || in_key != Kolvo::DSI::DSI_STMT_QUERY_TIMEOUT || std::this_thread::get_id() != setter)
        {
            return;
        }
        if (!free.valid())
        {
            free = std::async(std::launch::async, [freed] { return SQLFreeHandle(SQL_HANDLE_STMT, freed); });
            deleted.Pass();
        }
        else
        {
            release.Open();
        }
    };
    EXPECT_EQ(SQL_SUCCESS, SetOnConnection(SQL_ATTR_QUERY_TIMEOUT, 9)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
    OdbcTestHooks::StatementProperty() = nullptr;
    ASSERT_TRUE(free.valid());
    EXPECT_EQ(SQL_SUCCESS, free.get());
    EXPECT_EQ("9", ValueOf(m_statement, SQL_ATTR_QUERY_TIMEOUT));
    EXPECT_EQ("9", ValueOf(third, SQL_ATTR_QUERY_TIMEOUT));
    SQLULEN value = 0;
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetStmtAttr(freed, SQL_ATTR_QUERY_TIMEOUT, &value, 0, nullptr));
}

// A set on the connection while a fetch of another thread begins: the fetch
// is inside the data store's read of its query timeout, which starts the
// fetch's deadline, when the set replaces that value. The fetch reads no
// freed value and ends as it would have; the statement then holds the new
// timeout.
TEST_F(ConnectionLevelSetTest, AFetchReadsNoTimeoutThatASetReplaces)
{
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(30), 0));
    SQLCHAR select[] = "SELECT a FROM t";
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    const std::thread::id fetcher = std::this_thread::get_id();
    std::future<SQLRETURN> set;
    OdbcTestHooks::StatementProperty() = [&](Kolvo::DSI::DSIStmtPropertyKey in_key, bool in_stored) {
        if (!in_stored && in_key == Kolvo::DSI::DSI_STMT_QUERY_TIMEOUT && std::this_thread::get_id() == fetcher && !set.valid())
        {
            set = std::async(std::launch::async, [this] { return SetOnConnection(SQL_ATTR_QUERY_TIMEOUT, 60); });
            set.wait();
        }
    };
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(m_statement)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    OdbcTestHooks::StatementProperty() = nullptr;
    // A fetch that reads no such value lets the set come after it.
    const SQLRETURN setting = set.valid() ? set.get() : SetOnConnection(SQL_ATTR_QUERY_TIMEOUT, 60);
    EXPECT_EQ(SQL_SUCCESS, setting) << RecordsOf(SQL_HANDLE_DBC, m_connection);
    EXPECT_EQ("60", ValueOf(m_statement, SQL_ATTR_QUERY_TIMEOUT));
}

// Asynchronous execution switched off on the connection while a fetch of
// another thread is held inside the data store: the set reaches the fetching
// statement without waiting for the fetch, and leaves its records alone; the
// fetch then ends as it would have.
TEST_F(ConnectionLevelSetTest, ASetOfAsynchronousExecutionDoesNotWaitForAFetch)
{
    SQLCHAR select[] = "SELECT a FROM t";
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    RowHold& hold = TheRowHold();
    hold.m_armed = true;
    std::future<SQLRETURN> fetch = std::async(std::launch::async, [this] { return SQLFetch(m_statement); });
    hold.m_inside.Pass();
    EXPECT_EQ(SQL_SUCCESS, SetOnConnection(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
    hold.m_release.Open();
    EXPECT_EQ(SQL_SUCCESS, fetch.get());
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(std::to_string(SQL_ASYNC_ENABLE_OFF), ValueOf(m_statement, SQL_ATTR_ASYNC_ENABLE));
}

// Round after round without holds, sets on the connection of the query
// timeout, the row limit, the rowset size and the asynchronous execution
// (off), beside a thread that makes a statement, reads its query timeout
// and frees it, makes another that it keeps, and a thread that executes
// and fetches on a statement of its own. Every call answers as on a live
// statement, every fetch gives all the rows, and the statement kept holds
// the values the connection ended the round with: a set made while it was
// made reached it or was among the values it started from.
TEST_F(ConnectionLevelSetTest, SetsBesideStatementsMadeFreedAndFetchingReachEveryStatementAndNoFreedOne)
{
    const SQLINTEGER attributes[] = { SQL_ATTR_QUERY_TIMEOUT, SQL_ATTR_MAX_ROWS, SQL_ROWSET_SIZE, SQL_ATTR_ASYNC_ENABLE };
    const SQLHSTMT fetching = NewStatement();
    for (SQLULEN round = 1; round <= 300; ++round)
    {
        SCOPED_TRACE(round);
        // Row limits beyond the rows, timeouts that never pass.
        const SQLULEN value = 1000 + round;
        std::future<SQLHSTMT> making = std::async(std::launch::async, [this] {
            const SQLHSTMT statement = NewStatement();
            SQLULEN timeout = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr));
            EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, statement));
            return NewStatement();
        });
        std::future<std::string> query = std::async(std::launch::async, [fetching] { return Query(fetching); });
        for (SQLINTEGER attribute : attributes)
        {
            const SQLULEN set = (attribute == SQL_ATTR_ASYNC_ENABLE) ? SQL_ASYNC_ENABLE_OFF : value;
            EXPECT_EQ(SQL_SUCCESS, SetOnConnection(attribute, set)) << attribute << ": " << RecordsOf(SQL_HANDLE_DBC, m_connection);
        }
        EXPECT_EQ("", query.get());
        const SQLHSTMT kept = making.get();
        for (SQLINTEGER attribute : attributes)
        {
            const SQLULEN set = (attribute == SQL_ATTR_ASYNC_ENABLE) ? SQL_ASYNC_ENABLE_OFF : value;
            EXPECT_EQ(std::to_string(set), ValueOf(kept, attribute)) << attribute;
        }
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, kept));
    }
}

// The current catalog replaced while a reader holds the value it found: the
// set comes from the data store's hook on the reading thread, once the
// property is found and before it is handed out (the set's lock lets the
// thread in again), as a set of another thread would land there. Readers:
// SQLGetConnectAttr, which answers the name it found, whole, and
// SQLPrimaryKeys without a table, refused with HY009 once it has read the
// current catalog. The next read gives the new name.
TEST_F(ConnectionLevelSetTest, AReaderKeepsTheCurrentCatalogItFoundWhileASetReplacesIt)
{
    const auto currentCatalog = [this]() {
        char name[LONGEST_CATALOG + 1] = {};
        const SQLRETURN code = SQLGetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, name, sizeof(name), nullptr);
        return (code == SQL_SUCCESS) ? std::string(name) : std::to_string(code) + " " + RecordsOf(SQL_HANDLE_DBC, m_connection);
    };
    const auto primaryKeys = [this]() {
        const SQLRETURN code = SQLPrimaryKeys(m_statement, nullptr, 0, nullptr, 0, nullptr, 0);
        return std::to_string(code) + " " + RecordsOf(SQL_HANDLE_STMT, m_statement);
    };
    const struct
    {
        const char* m_reader;
        std::function<std::string()> m_read;
        std::string m_answer;
    } cases[] = {
        { "SQLGetConnectAttr", currentCatalog, CatalogName(LONGEST_CATALOG) },
        { "SQLPrimaryKeys", primaryKeys, std::to_string(SQL_ERROR) + " HY009 InvalidNullTableName" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_reader);
        std::string found = CatalogName(LONGEST_CATALOG);
        ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, &found[0], SQL_NTS));
        std::atomic<bool> armed(true);
        OdbcTestHooks::ConnectionProperty() = [this, &armed](Kolvo::DSI::DSIConnPropertyKey in_key) {
            if (in_key == Kolvo::DSI::DSI_CONN_CURRENT_CATALOG && armed.exchange(false))
            {
                KolvoTest::WideText replacement(CatalogName(1));
                ConnectionObject().GetAttributes()->SetAttribute(SQL_ATTR_CURRENT_CATALOG, replacement.Get(), SQL_NTS);
            }
        };
        EXPECT_EQ(c.m_answer, c.m_read());
        OdbcTestHooks::ConnectionProperty() = nullptr;
        EXPECT_FALSE(armed.load());
        EXPECT_EQ(CatalogName(1), currentCatalog());
    }
}

// The current catalog set on the connection again and again, names of 1 to
// 200 characters, while three threads call SQLPrimaryKeys without a table
// on statements of their own (refused with HY009 once the current catalog
// is read) and a fourth reads the attribute with SQLGetConnectAttr. No
// reader touches a name that a set freed (AddressSanitizer would report
// it), and every name read is one of those set, whole.
TEST_F(ConnectionLevelSetTest, CurrentCatalogSetBesideCatalogFunctionsAndReads)
{
    std::atomic<bool> stop(false);
    std::vector<std::future<std::string>> readers;
    for (int reader = 0; reader < 3; ++reader)
    {
        const SQLHSTMT statement = NewStatement();
        readers.push_back(std::async(std::launch::async, [statement, &stop]() -> std::string {
            while (!stop.load())
            {
                if (SQLPrimaryKeys(statement, nullptr, 0, nullptr, 0, nullptr, 0) != SQL_ERROR ||
                    RecordsOf(SQL_HANDLE_STMT, statement) != "HY009 InvalidNullTableName")
                {
                    return "SQLPrimaryKeys: " + RecordsOf(SQL_HANDLE_STMT, statement);
                }
            }
            return std::string();
        }));
    }
    readers.push_back(std::async(std::launch::async, [this, &stop]() -> std::string {
        while (!stop.load())
        {
            char name[LONGEST_CATALOG + 1];
            SQLINTEGER length = -1;
            if (SQLGetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, name, sizeof(name), &length) != SQL_SUCCESS)
            {
                return "SQLGetConnectAttr: " + RecordsOf(SQL_HANDLE_DBC, m_connection);
            }
            // The empty name the connection started with, or one set.
            const size_t read = strlen(name);
            if (static_cast<size_t>(length) != read || (read != 0 && name != CatalogName(read)))
            {
                return "read \"" + std::string(name) + "\" of length " + std::to_string(length);
            }
        }
        return std::string();
    }));
    std::string sets;
    for (int round = 0; round < 20 && sets.empty(); ++round)
    {
        for (size_t length = 1; length <= LONGEST_CATALOG && sets.empty(); ++length)
        {
            std::string name = CatalogName(length);
            if (SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, &name[0], SQL_NTS) != SQL_SUCCESS)
            {
                sets = RecordsOf(SQL_HANDLE_DBC, m_connection);
            }
        }
    }
    stop = true;
    EXPECT_EQ("", sets);
    for (std::future<std::string>& reader : readers)
    {
        EXPECT_EQ("", reader.get());
    }
}
