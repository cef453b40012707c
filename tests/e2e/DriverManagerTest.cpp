// The built driver through a real driver manager, against the test server
// with the sample database: connecting to the data source of the test
// environment, the ANSI and wide forms agreeing through the manager, and a
// catalog function run asynchronously. The same source runs under unixODBC
// (2-byte SQLWCHAR) and iODBC (4-byte SQLWCHAR): KOLVO_E2E_DM names the
// manager's library, which is bound at run time.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern "C" const char* __lsan_default_suppressions()
{
    // What the managers and their installer libraries keep for the life of
    // the process.
    return "leak:libodbc.so\nleak:libodbcinst.so\nleak:libiodbc.so\nleak:libiodbcinst.so\n";
}

namespace
{
    // The manager's functions, bound by name.
    struct DriverManager
    {
#define KOLVO_E2E_FUNCTION(name) decltype(&::name) name = nullptr;
#define KOLVO_E2E_FUNCTIONS(X) \
    X(SQLAllocHandle) X(SQLFreeHandle) X(SQLSetEnvAttr) X(SQLDriverConnect) X(SQLDriverConnectW) X(SQLDisconnect) \
    X(SQLGetInfo) X(SQLGetInfoW) X(SQLGetConnectAttr) X(SQLGetConnectAttrW) X(SQLNativeSql) X(SQLNativeSqlW) \
    X(SQLGetDiagRec) X(SQLGetDiagRecW) X(SQLSetCursorName) X(SQLGetCursorName) X(SQLGetCursorNameW) X(SQLExecDirect) \
    X(SQLTables) X(SQLSetStmtAttr) X(SQLSetConnectAttr)
        KOLVO_E2E_FUNCTIONS(KOLVO_E2E_FUNCTION)
#undef KOLVO_E2E_FUNCTION

        void* m_library = nullptr;
        // Bytes of an SQLWCHAR code unit under this manager.
        int m_unit = 0;
        // The manager makes the application's ANSI calls into wide calls of
        // a driver that has them, and converts the answers itself.
        bool m_convertsAnsi = false;

        // The manager over the configuration of the test environment
        // (KOLVO_E2E_DIR).
        static DriverManager& Get()
        {
            static DriverManager manager = [] {
                const std::string directory = (getenv("KOLVO_E2E_DIR") != nullptr) ? getenv("KOLVO_E2E_DIR") : "";
                const bool iodbc = std::string(KOLVO_E2E_DM).find("iodbc") != std::string::npos;
                // As KOLVO_E2E_UNIXODBC_ENV and KOLVO_E2E_IODBC_ENV say: each
                // manager takes other names for them.
                setenv("ODBCINI", (directory + "/odbc.ini").c_str(), 1);
                if (iodbc)
                {
                    setenv("ODBCINSTINI", (directory + "/odbcinst.ini").c_str(), 1);
                }
                else
                {
                    setenv("ODBCSYSINI", directory.c_str(), 1);
                }
                setenv("KOLVOINI", (directory + (iodbc ? "/PelloxODBC-iodbc.ini" : "/PelloxODBC-unixodbc.ini")).c_str(), 1);
                // The installer library keeps what it read for the life of the
                // process: it stays loaded, so that the leak check knows it.
                dlopen(iodbc ? "libiodbcinst.so.2" : "libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
                DriverManager m;
                m.m_library = dlopen(KOLVO_E2E_DM, RTLD_NOW | RTLD_LOCAL);
                if (m.m_library != nullptr)
                {
#define KOLVO_E2E_BIND(name) m.name = reinterpret_cast<decltype(&::name)>(dlsym(m.m_library, #name));
                    KOLVO_E2E_FUNCTIONS(KOLVO_E2E_BIND)
#undef KOLVO_E2E_BIND
                }
                m.m_unit = iodbc ? 4 : 2;
                m.m_convertsAnsi = iodbc;
                return m;
            }();
            return manager;
        }
    };

    // ASCII text as SQLWCHAR units of the manager, terminated.
    std::vector<unsigned char> Wide(const std::string& in_text)
    {
        const int unit = DriverManager::Get().m_unit;
        std::vector<unsigned char> bytes((in_text.size() + 1) * unit, 0);
        for (size_t i = 0; i < in_text.size(); ++i)
        {
            bytes[i * unit] = static_cast<unsigned char>(in_text[i]);
        }
        return bytes;
    }

    std::string Narrow(const unsigned char* in_wide)
    {
        const int unit = DriverManager::Get().m_unit;
        std::string text;
        for (const unsigned char* p = in_wide; p[0] != 0 || p[1] != 0 || (unit == 4 && (p[2] != 0 || p[3] != 0)); p += unit)
        {
            text += static_cast<char>(p[0]);
        }
        return text;
    }

    class DriverManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            DriverManager& dm = DriverManager::Get();
            ASSERT_NE(nullptr, dm.m_library) << dlerror();
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment));
            ASSERT_EQ(SQL_SUCCESS, dm.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection));
            SQLCHAR text[] = "DSN=pellox";
            SQLCHAR completed[512] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN result =
                dm.SQLDriverConnect(m_connection, nullptr, text, SQL_NTS, completed, sizeof(completed), &length, SQL_DRIVER_NOPROMPT);
            ASSERT_TRUE(SQL_SUCCEEDED(result)) << Records(SQL_HANDLE_DBC, m_connection);
            m_completed = reinterpret_cast<char*>(completed);
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement));
        }

        void TearDown() override
        {
            DriverManager& dm = DriverManager::Get();
            if (m_statement != SQL_NULL_HSTMT)
            {
                EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, m_statement));
            }
            EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(m_connection));
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_DBC, m_connection));
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_ENV, m_environment));
        }

        // "SQLSTATE message" of each record.
        static std::string Records(SQLSMALLINT in_type, SQLHANDLE in_handle)
        {
            std::string text;
            SQLCHAR state[6];
            SQLCHAR message[512];
            for (SQLSMALLINT record = 1; DriverManager::Get().SQLGetDiagRec(
                                             in_type, in_handle, record, state, nullptr, message, sizeof(message), nullptr) == SQL_SUCCESS;
                 ++record)
            {
                text += std::string(record == 1 ? "" : "; ") + reinterpret_cast<char*>(state) + " " + reinterpret_cast<char*>(message);
            }
            return text;
        }

        struct Outcome
        {
            SQLRETURN m_result;
            std::string m_text;
            long m_length;
        };

        // The ANSI form with in_size bytes of room, the wide one with
        // in_size characters; both must give the same.
        void ExpectFormsAgree(const char* in_name,
            const std::string& in_text,
            const std::function<Outcome(SQLINTEGER)>& in_ansi,
            const std::function<Outcome(SQLINTEGER)>& in_wide)
        {
            const SQLINTEGER length = static_cast<SQLINTEGER>(in_text.size());
            for (SQLINTEGER size = 1; size <= length + 2; ++size)
            {
                SCOPED_TRACE(std::string(in_name) + " with room for " + std::to_string(size));
                const Outcome ansi = in_ansi(size);
                const Outcome wide = in_wide(size);
                const SQLRETURN expected = (size <= length) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
                EXPECT_EQ(expected, ansi.m_result);
                EXPECT_EQ(expected, wide.m_result);
                EXPECT_EQ(in_text.substr(0, size - 1), ansi.m_text);
                EXPECT_EQ(ansi.m_text, wide.m_text);
                EXPECT_EQ(length, wide.m_length);
                // A manager that converts the text itself may report the
                // length of what it could convert: that is its own answer.
                if (!DriverManager::Get().m_convertsAnsi || size > length)
                {
                    EXPECT_EQ(length, ansi.m_length);
                }
            }
        }

        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
        SQLHSTMT m_statement = SQL_NULL_HSTMT;
        std::string m_completed;
    };
}

TEST_F(DriverManagerTest, ConnectsToTheServerOfTheDataSource)
{
    DriverManager& dm = DriverManager::Get();
    EXPECT_NE(std::string::npos, m_completed.find("DSN=pellox")) << m_completed;
    EXPECT_EQ(std::string::npos, m_completed.find("PWD=pellox")) << "the password in clear: " << m_completed;
    SQLCHAR text[64] = {};
    ASSERT_EQ(SQL_SUCCESS, dm.SQLGetInfo(m_connection, SQL_DBMS_VER, text, sizeof(text), nullptr));
    // The version the test server gives, less the server's name.
    EXPECT_STREQ("3.4.0 - rev 1", reinterpret_cast<char*>(text));
}

TEST_F(DriverManagerTest, AnsiAndWideFormsAgree)
{
    DriverManager& dm = DriverManager::Get();
    const SQLHDBC connection = m_connection;
    const int unit = dm.m_unit;
    SQLCHAR catalog[] = "pellox";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS)) << Records(SQL_HANDLE_DBC, connection);
    ExpectFormsAgree("SQLGetInfo", "3.4.0 - rev 1",
        [&](SQLINTEGER in_size) {
            std::vector<SQLCHAR> buffer(in_size + 1, 0);
            SQLSMALLINT length = 0;
            const SQLRETURN result = dm.SQLGetInfo(connection, SQL_DBMS_VER, buffer.data(), static_cast<SQLSMALLINT>(in_size), &length);
            return Outcome{ result, reinterpret_cast<char*>(buffer.data()), length };
        },
        [&](SQLINTEGER in_size) {
            std::vector<unsigned char> buffer((in_size + 1) * unit, 0);
            SQLSMALLINT length = 0;
            const SQLRETURN result = dm.SQLGetInfoW(connection, SQL_DBMS_VER, buffer.data(), static_cast<SQLSMALLINT>(in_size * unit), &length);
            return Outcome{ result, Narrow(buffer.data()), length / unit };
        });
    ExpectFormsAgree("SQLGetConnectAttr", "pellox",
        [&](SQLINTEGER in_size) {
            std::vector<SQLCHAR> buffer(in_size + 1, 0);
            SQLINTEGER length = 0;
            const SQLRETURN result = dm.SQLGetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, buffer.data(), in_size, &length);
            return Outcome{ result, reinterpret_cast<char*>(buffer.data()), length };
        },
        [&](SQLINTEGER in_size) {
            std::vector<unsigned char> buffer((in_size + 1) * unit, 0);
            SQLINTEGER length = 0;
            const SQLRETURN result = dm.SQLGetConnectAttrW(connection, SQL_ATTR_CURRENT_CATALOG, buffer.data(), in_size * unit, &length);
            return Outcome{ result, Narrow(buffer.data()), length / unit };
        });
    const std::string sql = "SELECT region FROM sales";
    ExpectFormsAgree("SQLNativeSql", sql,
        [&](SQLINTEGER in_size) {
            std::vector<SQLCHAR> buffer(in_size + 1, 0);
            std::string input = sql;
            SQLINTEGER length = 0;
            const SQLRETURN result =
                dm.SQLNativeSql(connection, reinterpret_cast<SQLCHAR*>(&input[0]), SQL_NTS, buffer.data(), in_size, &length);
            return Outcome{ result, reinterpret_cast<char*>(buffer.data()), length };
        },
        [&](SQLINTEGER in_size) {
            std::vector<unsigned char> buffer((in_size + 1) * unit, 0);
            std::vector<unsigned char> input = Wide(sql);
            SQLINTEGER length = 0;
            const SQLRETURN result = dm.SQLNativeSqlW(connection, reinterpret_cast<SQLWCHAR*>(input.data()), SQL_NTS,
                reinterpret_cast<SQLWCHAR*>(buffer.data()), in_size, &length);
            return Outcome{ result, Narrow(buffer.data()), length };
        });
    const SQLHSTMT statement = m_statement;
    SQLCHAR cursor[] = "orders_cursor";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetCursorName(statement, cursor, SQL_NTS));
    ExpectFormsAgree("SQLGetCursorName", "orders_cursor",
        [&](SQLINTEGER in_size) {
            std::vector<SQLCHAR> buffer(in_size + 1, 0);
            SQLSMALLINT length = 0;
            const SQLRETURN result = dm.SQLGetCursorName(statement, buffer.data(), static_cast<SQLSMALLINT>(in_size), &length);
            return Outcome{ result, reinterpret_cast<char*>(buffer.data()), length };
        },
        [&](SQLINTEGER in_size) {
            std::vector<unsigned char> buffer((in_size + 1) * unit, 0);
            SQLSMALLINT length = 0;
            const SQLRETURN result =
                dm.SQLGetCursorNameW(statement, reinterpret_cast<SQLWCHAR*>(buffer.data()), static_cast<SQLSMALLINT>(in_size), &length);
            return Outcome{ result, Narrow(buffer.data()), length };
        });

    // The message of a record, read again and again.
    SQLCHAR text[] = "SELECT 1";
    ASSERT_EQ(SQL_ERROR, dm.SQLExecDirect(statement, text, SQL_NTS));
    SQLCHAR message[512] = {};
    ASSERT_EQ(SQL_SUCCESS, dm.SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, nullptr, nullptr, message, sizeof(message), nullptr));
    ExpectFormsAgree("SQLGetDiagRec", reinterpret_cast<char*>(message),
        [&](SQLINTEGER in_size) {
            std::vector<SQLCHAR> buffer(in_size + 1, 0);
            SQLSMALLINT length = 0;
            const SQLRETURN result = dm.SQLGetDiagRec(
                SQL_HANDLE_STMT, statement, 1, nullptr, nullptr, buffer.data(), static_cast<SQLSMALLINT>(in_size), &length);
            return Outcome{ result, reinterpret_cast<char*>(buffer.data()), length };
        },
        [&](SQLINTEGER in_size) {
            std::vector<unsigned char> buffer((in_size + 1) * unit, 0);
            // One manager writes no message without an SQLSTATE buffer.
            std::vector<unsigned char> state(6 * unit, 0);
            SQLSMALLINT length = 0;
            const SQLRETURN result = dm.SQLGetDiagRecW(SQL_HANDLE_STMT, statement, 1, reinterpret_cast<SQLWCHAR*>(state.data()), nullptr,
                reinterpret_cast<SQLWCHAR*>(buffer.data()), static_cast<SQLSMALLINT>(in_size), &length);
            return Outcome{ result, Narrow(buffer.data()), length };
        });
}

TEST_F(DriverManagerTest, CatalogFunctionRunsAsynchronouslyUntilItsResultIsCollected)
{
    DriverManager& dm = DriverManager::Get();
    ASSERT_EQ(SQL_SUCCESS,
        dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), SQL_IS_UINTEGER));
    SQLCHAR table[] = "%";
    SQLRETURN result = dm.SQLTables(m_statement, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0);
    EXPECT_EQ(SQL_STILL_EXECUTING, result);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (result == SQL_STILL_EXECUTING && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        result = dm.SQLTables(m_statement, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0);
    }
    // Catalog results belong to the statement's own layer, which answers
    // that it cannot give them yet.
    EXPECT_EQ(SQL_ERROR, result);
    EXPECT_NE(std::string::npos, Records(SQL_HANDLE_STMT, m_statement).find("HYC00")) << Records(SQL_HANDLE_STMT, m_statement);
}
