// The built driver through a real driver manager, against the test server
// with the sample database: connecting to the data source of the test
// environment, the ANSI and wide forms agreeing through the manager, one
// 01004 for an ANSI getter's cut text, a
// catalog function run and fetched asynchronously, what a statement the
// server refuses and a request for transactions answer, autocommit values
// other than on and off, statement attributes set on the connection (a row
// size among them) and gone after a reset of the connection, explicit
// descriptors gone with a disconnect, quoted identifiers in catalog
// calls, bad input the manager passes to the driver, a statement's text
// of length 0, whichever of the two refuses it, and a log whose reader
// leaves, which ends no call. The same source
// runs under unixODBC (2-byte SQLWCHAR) and iODBC (4-byte SQLWCHAR):
// KOLVO_E2E_DM names the manager's library, which is bound at run time.
#include "AnsiGetterTexts.h"
#include "DriverManagerFixture.h"
#include "LeavingLogReader.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>
#include <sys/stat.h>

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
    using namespace KolvoE2E;

    class DriverManagerTest : public DriverManagerFixture
    {
    protected:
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
    SQLCHAR text[] = "SELECT * FROM no_such_table";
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

// Every ANSI getter whose text does not fit answers SQL_SUCCESS_WITH_INFO
// with one 01004, as its wide form does: under a manager whose SQLWCHAR is
// UTF-16 the driver's wide call has room for two units a character and cuts
// too, but it is one cut.
TEST_F(DriverManagerTest, AnAnsiGetterWhoseTextIsCutPostsOne01004)
{
    DriverManager& dm = DriverManager::Get();
    const SQLHDBC connection = m_connection;
    const SQLHSTMT statement = m_statement;
    SQLCHAR catalog[] = "pellox";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS))
        << Records(SQL_HANDLE_DBC, connection);
    SQLCHAR cursor[] = "orders_cursor";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetCursorName(statement, cursor, SQL_NTS)) << Records(SQL_HANDLE_STMT, statement);
    SQLCHAR query[] = "SELECT region_id, name FROM regions";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(statement, query, SQL_NTS)) << Records(SQL_HANDLE_STMT, statement);
    SQLHDESC rows = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(statement, SQL_ATTR_IMP_ROW_DESC, &rows, 0, nullptr));
    SQLHDBC second = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &second));
    // Room for two bytes and the terminator.
    const SQLSMALLINT room = 3;
    SQLSMALLINT shortLength = 0;
    SQLINTEGER length = 0;
    SQLSMALLINT type = 0;
    SQLSMALLINT subtype = 0;
    SQLULEN size = 0;
    SQLLEN descriptorLength = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    // iODBC asks the driver for information right after a connect, which
    // clears the connect's records.
    const bool connectRecordsKept = (dm.m_unit == 2);
    const struct
    {
        const char* m_name;
        SQLSMALLINT m_handleType;
        SQLHANDLE m_handle;
        std::function<SQLRETURN(SQLCHAR*)> m_call;
        bool m_recordsKept;
    } cases[] = {
        { "SQLGetInfo", SQL_HANDLE_DBC, connection,
            [&](SQLCHAR* out_text) { return dm.SQLGetInfo(connection, SQL_DBMS_VER, out_text, room, &shortLength); }, true },
        { "SQLGetConnectAttr", SQL_HANDLE_DBC, connection,
            [&](SQLCHAR* out_text) { return dm.SQLGetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, out_text, room, &length); },
            true },
        { "SQLNativeSql", SQL_HANDLE_DBC, connection,
            [&](SQLCHAR* out_text) {
                SQLCHAR sql[] = "SELECT region FROM sales";
                return dm.SQLNativeSql(connection, sql, SQL_NTS, out_text, room, &length);
            }, true },
        { "SQLDriverConnect", SQL_HANDLE_DBC, second,
            [&](SQLCHAR* out_text) {
                SQLCHAR text[] = "DSN=pellox";
                return dm.SQLDriverConnect(second, nullptr, text, SQL_NTS, out_text, room, &shortLength, SQL_DRIVER_NOPROMPT);
            }, connectRecordsKept },
        { "SQLGetCursorName", SQL_HANDLE_STMT, statement,
            [&](SQLCHAR* out_text) { return dm.SQLGetCursorName(statement, out_text, room, &shortLength); }, true },
        { "SQLDescribeCol", SQL_HANDLE_STMT, statement,
            [&](SQLCHAR* out_text) {
                return dm.SQLDescribeCol(statement, 1, out_text, room, &shortLength, &type, &size, &digits, &nullable);
            }, true },
        { "SQLColAttribute", SQL_HANDLE_STMT, statement,
            [&](SQLCHAR* out_text) { return dm.SQLColAttribute(statement, 1, SQL_DESC_NAME, out_text, room, &shortLength, nullptr); },
            true },
        { "SQLGetDescField", SQL_HANDLE_DESC, rows,
            [&](SQLCHAR* out_text) { return dm.SQLGetDescField(rows, 1, SQL_DESC_NAME, out_text, room, &length); }, true },
        { "SQLGetDescRec", SQL_HANDLE_DESC, rows,
            [&](SQLCHAR* out_text) {
                return dm.SQLGetDescRec(
                    rows, 1, out_text, room, &shortLength, &type, &subtype, &descriptorLength, &digits, &digits, &nullable);
            }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SQLCHAR text[8] = {};
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, c.m_call(text));
        EXPECT_EQ(2u, std::strlen(reinterpret_cast<char*>(text))) << reinterpret_cast<char*>(text);
        if (!c.m_recordsKept)
        {
            continue;
        }
        EXPECT_EQ("01004", DiagStates(dm, c.m_handleType, c.m_handle)) << Records(c.m_handleType, c.m_handle);
    }
    EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(second));
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_DBC, second));
}

// Every ANSI getter hands back a text longer than its wide form's 16-bit
// room holds of the manager's characters, and a text of characters of
// several bytes, with the lengths in bytes (AnsiGetterTexts.h).
TEST_F(DriverManagerTest, AnsiGettersHandBackWholeTextsAndTheirLengthsInBytes)
{
    DriverManager& dm = DriverManager::Get();
    if (dm.m_convertsAnsi)
    {
        GTEST_SKIP() << "the manager makes the ANSI calls wide calls of the driver and converts the answers itself";
    }
    ApiSession<DriverManager> session(dm);
    session.m_environment = m_environment;
    session.m_connection = m_connection;
    AnsiGetterTexts<DriverManager> getters(session, "DSN=pellox");
    // unixODBC lends a connect without an output buffer one of its own of a
    // few thousand bytes, and leaves a long setting out of a browse.
    getters.Check(LongText(), false);
    getters.Check(SEVERAL_BYTES_TEXT, true);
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
    EXPECT_EQ(SQL_SUCCESS, result) << Records(SQL_HANDLE_STMT, m_statement);
    // The six tables of the sample database and the two of identifiers.sql,
    // each fetched on the pool too.
    for (int table = 1; table <= 8; ++table)
    {
        result = dm.SQLFetch(m_statement);
        while (result == SQL_STILL_EXECUTING)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            result = dm.SQLFetch(m_statement);
        }
        EXPECT_EQ(SQL_SUCCESS, result) << "table " << table << ": " << Records(SQL_HANDLE_STMT, m_statement);
    }
    // The end, synchronously: one manager keeps a statement whose
    // asynchronous fetch found no data in its executing state.
    ASSERT_EQ(SQL_SUCCESS,
        dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), SQL_IS_UINTEGER));
    EXPECT_EQ(SQL_NO_DATA, dm.SQLFetch(m_statement));
}

// A first answer that the driver cannot read (first-answers.script) reaches
// the application as 40003 saying so and why, whether SQLPrepare or
// SQLExecDirect sent the statement, and the connection goes on.
TEST_F(DriverManagerTest, AnUnreadableFirstAnswerSaysWhyAndTheConnectionGoesOn)
{
    DriverManager& dm = DriverManager::Get();
    for (const bool prepared : { true, false })
    {
        SCOPED_TRACE(prepared ? "SQLPrepare" : "SQLExecDirect");
        SQLCHAR garbled[] = "SELECT * FROM garbled_probe";
        ASSERT_EQ(SQL_ERROR, prepared ? dm.SQLPrepare(m_statement, garbled, SQL_NTS) : dm.SQLExecDirect(m_statement, garbled, SQL_NTS));
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[512] = {};
        ASSERT_EQ(SQL_SUCCESS, dm.SQLGetDiagRec(SQL_HANDLE_STMT, m_statement, 1, state, &native, text, sizeof(text), nullptr));
        EXPECT_EQ("40003", std::string(reinterpret_cast<char*>(state)));
        EXPECT_EQ(101019, native);
        EXPECT_EQ("[Pellox][Quillmarsh] (101019) The server's first answer could not be read: its payload is not a message the driver can read.",
            std::string(reinterpret_cast<char*>(text)));
        EXPECT_EQ(SQL_NO_DATA, dm.SQLGetDiagRec(SQL_HANDLE_STMT, m_statement, 2, state, &native, text, sizeof(text), nullptr));
    }
    SQLCHAR next[] = "SELECT COUNT(*) FROM regions";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(m_statement, next, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement));
}

TEST_F(DriverManagerTest, AStatementTheServerRefusesIsAGeneralErrorAndTheConnectionGoesOn)
{
    DriverManager& dm = DriverManager::Get();
    SQLCHAR refused[] = "SELECT * FROM no_such_table";
    ASSERT_EQ(SQL_ERROR, dm.SQLExecDirect(m_statement, refused, SQL_NTS));
    const std::string records = Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(0u, records.find("HY000 [Pellox][Quillmarsh]")) << records;
    EXPECT_NE(std::string::npos, records.find("no such table: no_such_table")) << records;
    EXPECT_EQ(std::string::npos, records.find("Connection failed")) << records;
    SQLCHAR next[] = "SELECT COUNT(*) FROM regions";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(m_statement, next, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement));
    SQLINTEGER count = 0;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLGetData(m_statement, 1, SQL_C_SLONG, &count, 0, nullptr));
    EXPECT_EQ(8, count);
}

// The data source has no transactions: turning autocommit off is answered
// with "option value changed", and autocommit stays on.
TEST_F(DriverManagerTest, AutocommitOffIsRefusedWithAWarning)
{
    DriverManager& dm = DriverManager::Get();
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
        dm.SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER));
    EXPECT_EQ(0u, Records(SQL_HANDLE_DBC, m_connection).find("01S02 ")) << Records(SQL_HANDLE_DBC, m_connection);
    SQLUINTEGER value = 99;
    EXPECT_EQ(SQL_SUCCESS, dm.SQLGetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, &value, sizeof(value), nullptr));
    EXPECT_EQ(SQL_AUTOCOMMIT_ON, value);
}

// Autocommit takes SQL_AUTOCOMMIT_ON and SQL_AUTOCOMMIT_OFF only: any other
// value is refused with HY024 (by the driver, or by a manager that checks it
// first) and nothing is stored, so statements still run.
TEST_F(DriverManagerTest, AutocommitRefusesOtherValues)
{
    DriverManager& dm = DriverManager::Get();
    for (const SQLULEN value : { SQLULEN(2), SQLULEN(99), SQLULEN(0xFFFFFFFF) })
    {
        SCOPED_TRACE(value);
        EXPECT_EQ(SQL_ERROR, dm.SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER));
        EXPECT_EQ(0u, Records(SQL_HANDLE_DBC, m_connection).find("HY024 ")) << Records(SQL_HANDLE_DBC, m_connection);
        SQLUINTEGER read = 99;
        EXPECT_EQ(SQL_SUCCESS, dm.SQLGetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, &read, sizeof(read), nullptr));
        EXPECT_EQ(SQL_AUTOCOMMIT_ON, read);
    }
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
        dm.SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER));
    SQLCHAR sql[] = "SELECT COUNT(*) FROM regions";
    EXPECT_EQ(SQL_SUCCESS, dm.SQLExecDirect(m_statement, sql, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
}

// ODBC 2 applications set statement attributes on the connection; both
// forms take them, and the connection's new statements start from them.
TEST_F(DriverManagerTest, StatementAttributesSetOnTheConnectionInBothForms)
{
    DriverManager& dm = DriverManager::Get();
    struct Form
    {
        const char* m_name;
        decltype(dm.SQLSetConnectAttr) m_set;
        SQLULEN m_rows;
    };
    const Form forms[] = { { "ANSI", dm.SQLSetConnectAttr, 5 }, { "wide", dm.SQLSetConnectAttrW, 7 } };
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.m_name);
        for (const SQLINTEGER attribute : { SQL_ROWSET_SIZE, SQL_ATTR_MAX_ROWS })
        {
            ASSERT_EQ(SQL_SUCCESS, form.m_set(m_connection, attribute, reinterpret_cast<SQLPOINTER>(form.m_rows), SQL_IS_UINTEGER))
                << attribute << ": " << Records(SQL_HANDLE_DBC, m_connection);
        }
        SQLHSTMT statement = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement));
        for (const SQLINTEGER attribute : { SQL_ROWSET_SIZE, SQL_ATTR_MAX_ROWS })
        {
            SQLULEN read = 0;
            EXPECT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(statement, attribute, &read, sizeof(read), nullptr)) << attribute;
            EXPECT_EQ(form.m_rows, read) << attribute;
        }
        // The statement gives no more rows than that.
        SQLCHAR sql[] = "SELECT order_id FROM orders";
        ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(statement, sql, SQL_NTS)) << Records(SQL_HANDLE_STMT, statement);
        SQLULEN rows = 0;
        while (dm.SQLFetch(statement) == SQL_SUCCESS)
        {
            ++rows;
        }
        EXPECT_EQ(form.m_rows, rows);
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
    }
}

// A reset, as a connection pool makes before it hands the connection to its
// next user, gives the connection what a new one has: the statement
// attributes set on it are gone, and a new statement has the default query
// timeout.
TEST_F(DriverManagerTest, AResetConnectionStartsItsStatementsFromTheDefaults)
{
    DriverManager& dm = DriverManager::Get();
    SQLULEN defaultTimeout = 99;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, &defaultTimeout, sizeof(defaultTimeout), nullptr));
    // A reset frees the connection's statements, as a pool makes it once the
    // manager has dropped their handles: this one goes first, its handle with it.
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, m_statement));
    m_statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(m_connection, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), SQL_IS_UINTEGER))
        << Records(SQL_HANDLE_DBC, m_connection);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(m_connection, SQL_ATTR_RESET_CONNECTION,
                               reinterpret_cast<SQLPOINTER>(SQL_RESET_CONNECTION_YES), SQL_IS_UINTEGER))
        << Records(SQL_HANDLE_DBC, m_connection);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement));
    SQLULEN timeout = 99;
    EXPECT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, &timeout, sizeof(timeout), nullptr));
    EXPECT_EQ(defaultTimeout, timeout);
}

// The explicit descriptors of a connection go with its disconnect, one of
// them with the statement that uses it as its row descriptor: the
// disconnect answers SQL_SUCCESS, and the connection, connected again on
// the same handle, does the same; then a new statement fetches through a new
// explicit descriptor. unixODBC frees its own handles of the descriptors at
// the disconnect, so no call may name them afterwards (the driver's answer
// for them, and that they leave no heap behind, show where the driver is
// loaded directly: DirectDisconnect). iODBC keeps its handles until the
// application frees them, and passes the free to the driver, which no longer
// holds the descriptor (SQL_INVALID_HANDLE).
TEST_F(DriverManagerTest, ExplicitDescriptorsGoWithTheDisconnect)
{
    DriverManager& dm = DriverManager::Get();
    SQLCHAR text[] = "DSN=pellox";
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        SQLHDESC used = SQL_NULL_HDESC;
        SQLHDESC unused = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &used)) << Records(SQL_HANDLE_DBC, m_connection);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &unused)) << Records(SQL_HANDLE_DBC, m_connection);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_APP_ROW_DESC, used, 0)) << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLDisconnect(m_connection)) << Records(SQL_HANDLE_DBC, m_connection);
        m_statement = SQL_NULL_HSTMT;
        if (!dm.m_freesDescriptorsAtDisconnect)
        {
            EXPECT_EQ(SQL_INVALID_HANDLE, dm.SQLFreeHandle(SQL_HANDLE_DESC, used));
            EXPECT_EQ(SQL_INVALID_HANDLE, dm.SQLFreeHandle(SQL_HANDLE_DESC, unused));
        }
        ASSERT_TRUE(SQL_SUCCEEDED(dm.SQLDriverConnect(m_connection, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            << Records(SQL_HANDLE_DBC, m_connection);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement)) << Records(SQL_HANDLE_DBC, m_connection);
    }

    SQLHDESC descriptor = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &descriptor)) << Records(SQL_HANDLE_DBC, m_connection);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_APP_ROW_DESC, descriptor, 0)) << Records(SQL_HANDLE_STMT, m_statement);
    SQLINTEGER region = 0;
    SQLLEN indicator = 0;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, 1, SQL_C_SLONG, &region, 0, &indicator)) << Records(SQL_HANDLE_STMT, m_statement);
    SQLCHAR sql[] = "SELECT region_id FROM regions ORDER BY region_id";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(m_statement, sql, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(1, region);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
}

// An ODBC 2 application sets SQL_BIND_TYPE on its connection and binds the
// connection's new statements row-wise into an array of structures of that
// size.
TEST_F(DriverManagerTest, BindTypeSetOnTheConnectionIsTheRowSizeOfNewStatements)
{
    DriverManager& dm = DriverManager::Get();
    struct Row
    {
        SQLINTEGER m_id;
        SQLLEN m_idLength;
        SQLCHAR m_country[8];
        SQLLEN m_countryLength;
    };
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(m_connection, SQL_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(Row)), SQL_IS_UINTEGER))
        << Records(SQL_HANDLE_DBC, m_connection);
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement));
    SQLULEN bindType = 0;
    EXPECT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(statement, SQL_ATTR_ROW_BIND_TYPE, &bindType, sizeof(bindType), nullptr));
    EXPECT_EQ(sizeof(Row), bindType);
    Row rows[3] = {};
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(statement, 1, SQL_C_SLONG, &rows[0].m_id, 0, &rows[0].m_idLength));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(statement, 2, SQL_C_CHAR, rows[0].m_country, sizeof(rows[0].m_country), &rows[0].m_countryLength));
    SQLCHAR sql[] = "SELECT region_id, country FROM regions ORDER BY region_id";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(statement, sql, SQL_NTS)) << Records(SQL_HANDLE_STMT, statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(statement)) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(3u, fetched);
    const char* const countries[] = { "CH", "BR", "PL" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i + 1, rows[i].m_id) << i;
        EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLINTEGER)), rows[i].m_idLength) << i;
        EXPECT_STREQ(countries[i], reinterpret_cast<const char*>(rows[i].m_country)) << i;
        EXPECT_EQ(2, rows[i].m_countryLength) << i;
    }
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
}

// With SQL_ATTR_METADATA_ID on, a quoted identifier is read as SQL reads it:
// a doubled quote is one quote of the name, and its case counts. An
// unquoted identifier matches without regard to case.
TEST_F(DriverManagerTest, QuotedIdentifiersInCatalogCallsAreTakenLiterally)
{
    DriverManager& dm = DriverManager::Get();
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(SQL_TRUE), SQL_IS_UINTEGER));
    const struct
    {
        const char* m_table;
        std::vector<std::string> m_found;
    } cases[] = {
        { "\"q\"\"t\"", { "q\"t" } },
        { "\"mixedcase\"", {} },
        { "\"MixedCase\"", { "MixedCase" } },
        { "mixedcase", { "MixedCase" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_table);
        std::string catalog = "pellox";
        std::string schema = "main";
        std::string table = c.m_table;
        ASSERT_EQ(SQL_SUCCESS,
            dm.SQLTables(m_statement, reinterpret_cast<SQLCHAR*>(&catalog[0]), SQL_NTS, reinterpret_cast<SQLCHAR*>(&schema[0]), SQL_NTS,
                reinterpret_cast<SQLCHAR*>(&table[0]), SQL_NTS, nullptr, 0))
            << Records(SQL_HANDLE_STMT, m_statement);
        std::vector<std::string> found;
        while (dm.SQLFetch(m_statement) == SQL_SUCCESS)
        {
            char name[64] = {};
            SQLLEN indicator = 0;
            EXPECT_EQ(SQL_SUCCESS, dm.SQLGetData(m_statement, 3, SQL_C_CHAR, name, sizeof(name), &indicator));
            found.push_back(name);
        }
        EXPECT_EQ(c.m_found, found);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
    }
}

// Bad input that unixODBC passes to the driver as it is (a null statement
// text or cursor name and most negative buffer lengths it answers itself):
// the driver refuses it as the call enters, with the one record ODBC lists,
// and the connection keeps its catalog. The driver loaded directly shows
// every case (DriverLoad); iODBC leaves records of the driver's beside its
// own.
TEST_F(DriverManagerTest, BadInputPassedToTheDriverGetsTheStateOdbcLists)
{
    DriverManager& dm = DriverManager::Get();
    if (std::string(KOLVO_E2E_DM).find("iodbc") != std::string::npos)
    {
        GTEST_SKIP() << "the manager leaves records of the driver's beside its own";
    }
    SQLCHAR select[] = "SELECT region_id FROM regions";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLPrepare(m_statement, select, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
    SQLHDESC rows = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(m_statement, SQL_ATTR_IMP_ROW_DESC, &rows, 0, nullptr));
    SQLHDBC unconnected = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &unconnected));
    const auto currentCatalog = [&] {
        SQLCHAR catalog[64] = {};
        dm.SQLGetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof(catalog), nullptr);
        return std::string(reinterpret_cast<char*>(catalog));
    };
    const std::string catalog = currentCatalog();
    SQLCHAR connectText[] = "DSN=pellox";
    std::vector<unsigned char> connectWide = Wide("DSN=pellox");
    std::vector<unsigned char> selectWide = Wide(reinterpret_cast<char*>(select));
    SQLWCHAR* const connectW = reinterpret_cast<SQLWCHAR*>(connectWide.data());
    SQLCHAR name[64];
    std::vector<unsigned char> nameWide(64 * dm.m_unit);
    SQLSMALLINT length16 = 0;
    SQLINTEGER length32 = 0;
    const struct
    {
        const char* m_name;
        SQLSMALLINT m_handleType;
        SQLHANDLE m_handle;
        std::function<SQLRETURN()> m_call;
        const char* m_state;
    } cases[] = {
        { "SQLNativeSql", SQL_HANDLE_DBC, m_connection, [&] { return dm.SQLNativeSql(m_connection, select, SQL_NTS, nullptr, -1, &length32); },
            "HY090" },
        { "SQLNativeSqlW", SQL_HANDLE_DBC, m_connection, [&] {
             return dm.SQLNativeSqlW(m_connection, reinterpret_cast<SQLWCHAR*>(selectWide.data()), SQL_NTS, nullptr, -1, &length32);
         }, "HY090" },
        { "SQLSetConnectAttr", SQL_HANDLE_DBC, m_connection, [&] {
             return dm.SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, nullptr, SQL_NTS);
         }, "HY009" },
        { "SQLSetConnectAttrW", SQL_HANDLE_DBC, m_connection, [&] {
             return dm.SQLSetConnectAttrW(m_connection, SQL_ATTR_CURRENT_CATALOG, nullptr, SQL_NTS);
         }, "HY009" },
        { "SQLGetConnectAttr", SQL_HANDLE_DBC, m_connection, [&] {
             return dm.SQLGetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, nullptr, -1, &length32);
         }, "HY090" },
        { "SQLGetConnectAttrW", SQL_HANDLE_DBC, m_connection, [&] {
             return dm.SQLGetConnectAttrW(m_connection, SQL_ATTR_CURRENT_CATALOG, nullptr, -1, &length32);
         }, "HY090" },
        { "SQLGetDescRec", SQL_HANDLE_DESC, rows, [&] {
             return dm.SQLGetDescRec(rows, 1, name, -1, &length16, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
         }, "HY090" },
        { "SQLGetDescRecW", SQL_HANDLE_DESC, rows, [&] {
             return dm.SQLGetDescRecW(rows, 1, reinterpret_cast<SQLWCHAR*>(nameWide.data()), -1, &length16, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr);
         }, "HY090" },
        { "SQLDriverConnectW", SQL_HANDLE_DBC, unconnected, [&] {
             return dm.SQLDriverConnectW(unconnected, nullptr, connectW, SQL_NTS, nullptr, -1, &length16, SQL_DRIVER_NOPROMPT);
         }, "HY090" },
        { "SQLBrowseConnect", SQL_HANDLE_DBC, unconnected, [&] {
             return dm.SQLBrowseConnect(unconnected, connectText, SQL_NTS, nullptr, -1, &length16);
         }, "HY090" },
        { "SQLBrowseConnectW", SQL_HANDLE_DBC, unconnected, [&] {
             return dm.SQLBrowseConnectW(unconnected, connectW, SQL_NTS, nullptr, -1, &length16);
         }, "HY090" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(SQL_ERROR, c.m_call());
        EXPECT_EQ(c.m_state, DiagStates(dm, c.m_handleType, c.m_handle)) << Records(c.m_handleType, c.m_handle);
        // Not connected: a refused connect leaves it so for the next case.
        if (dm.SQLDisconnect(unconnected) == SQL_SUCCESS)
        {
            ADD_FAILURE() << "connected";
        }
    }
    EXPECT_EQ(catalog, currentCatalog());
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_DBC, unconnected));
}

// A statement's text of length 0 (SQLExecDirect and SQLPrepare, ANSI and
// wide). unixODBC refuses it itself (HY090, native 0), and the statement
// prepared before stays prepared and runs. iODBC passes a wide call to the
// driver, which refuses it as it enters (HY090 1201); an ANSI call it makes
// into a wide call of an empty text, whose parse fails (42000 4142). After
// either iODBC takes the statement for unprepared: it answers SQLExecute
// itself (S1010), though the driver kept the statement (DriverLoad).
// An empty text given with SQL_NTS reaches the driver through either
// manager, in every form, and its parse fails (42000 4142); the manager
// then answers SQLExecute itself (unixODBC HY010, iODBC S1010).
TEST_F(DriverManagerTest, AStatementTextOfLength0IsRefused)
{
    DriverManager& dm = DriverManager::Get();
    const bool iodbc = std::string(KOLVO_E2E_DM).find("iodbc") != std::string::npos;
    SQLCHAR select[] = "SELECT region_id FROM regions WHERE region_id < 3";
    std::vector<unsigned char> selectWide = Wide(reinterpret_cast<char*>(select));
    SQLWCHAR* const wide = reinterpret_cast<SQLWCHAR*>(selectWide.data());
    SQLCHAR empty[] = "";
    std::vector<unsigned char> emptyWideBytes = Wide("");
    SQLWCHAR* const emptyWide = reinterpret_cast<SQLWCHAR*>(emptyWideBytes.data());
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN()> m_call;
        bool m_wide;
        bool m_empty;
    } cases[] = {
        { "SQLExecDirect", [&] { return dm.SQLExecDirect(m_statement, select, 0); }, false, false },
        { "SQLExecDirectW", [&] { return dm.SQLExecDirectW(m_statement, wide, 0); }, true, false },
        { "SQLPrepare", [&] { return dm.SQLPrepare(m_statement, select, 0); }, false, false },
        { "SQLPrepareW", [&] { return dm.SQLPrepareW(m_statement, wide, 0); }, true, false },
        { "SQLExecDirect, empty", [&] { return dm.SQLExecDirect(m_statement, empty, SQL_NTS); }, false, true },
        { "SQLExecDirectW, empty", [&] { return dm.SQLExecDirectW(m_statement, emptyWide, SQL_NTS); }, true, true },
        { "SQLPrepare, empty", [&] { return dm.SQLPrepare(m_statement, empty, SQL_NTS); }, false, true },
        { "SQLPrepareW, empty", [&] { return dm.SQLPrepareW(m_statement, emptyWide, SQL_NTS); }, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLPrepare(m_statement, select, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(SQL_ERROR, c.m_call());
        const char* const refusal = c.m_empty ? "42000 4142" : !iodbc ? "HY090 0" : c.m_wide ? "HY090 1201" : "42000 4142";
        EXPECT_EQ(refusal, FirstStateAndNative(dm, SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        if (iodbc || c.m_empty)
        {
            EXPECT_EQ(SQL_ERROR, dm.SQLExecute(m_statement));
            EXPECT_EQ(iodbc ? "S1010" : "HY010", FirstStateAndNative(dm, SQL_HANDLE_STMT, m_statement).substr(0, 5))
                << Records(SQL_HANDLE_STMT, m_statement);
            continue;
        }
        EXPECT_EQ(SQL_SUCCESS, dm.SQLExecute(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        int rows = 0;
        while (dm.SQLFetch(m_statement) == SQL_SUCCESS)
        {
            ++rows;
        }
        EXPECT_EQ(2, rows);
        EXPECT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    }
}

// The driver's log a FIFO whose reader reads 2,000 bytes and leaves, in a
// child whose manager loads the driver at its first connect, SIGPIPE at its
// default: every call answers, also after the reader has gone.
TEST(DriverManagerLog, ALogWhoseReaderLeavesEndsNoCall)
{
    TempDirectory directory;
    const std::string fifo = directory / "PelloxODBC_driver.log";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string outcome = RunGuardedInChild(
        [&]() -> std::string {
            DriverManager& dm = DriverManager::Get();
            if (dm.m_library == nullptr)
            {
                return "no manager";
            }
            // The manager's settings of the environment, and the log.
            const std::string settings = TempDirectory::Read(getenv("KOLVOINI")) + "LogLevel=TRACE\nLogPath=" + directory.Path() + "\n";
            setenv("KOLVOINI", directory.Write("PelloxODBC.ini", settings).c_str(), 1);
            return QueriesBesideALeavingLogReader(fifo, dm, "DSN=pellox");
        },
        std::chrono::seconds(60));
    EXPECT_EQ("8 8 after 2000 bytes", outcome);
}
