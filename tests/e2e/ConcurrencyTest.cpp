// The driver used from many threads at once through unixODBC, against the
// test environment's server: a connection per thread, statements of one
// connection in several threads, and statements freed while their cursors
// are open (the reader of each result still running). scripts/tsan.sh runs
// these under ThreadSanitizer, with the cancels of WaitTest.cpp.
#include "Waiting.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    const int THREADS = 8;
    // The orders of the sample database.
    const long long ORDERS = 3000;

    std::string ConnectionString()
    {
        return "DRIVER={PelloxODBC};SERVER=" + Endpoint(0) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    }

    // An ODBC 3 environment and a connection to the server.
    struct Session
    {
        SQLHENV Environment = SQL_NULL_HENV;
        SQLHDBC Connection = SQL_NULL_HDBC;

        Session()
        {
            DriverManager& dm = DriverManager::Get();
            dm.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Environment);
            dm.SQLSetEnvAttr(Environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            dm.SQLAllocHandle(SQL_HANDLE_DBC, Environment, &Connection);
            std::string text = ConnectionString();
            const SQLRETURN rc = dm.SQLDriverConnect(
                Connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
            EXPECT_TRUE(SQL_SUCCEEDED(rc)) << Records(SQL_HANDLE_DBC, Connection);
        }
        ~Session()
        {
            DriverManager& dm = DriverManager::Get();
            EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(Connection)) << Records(SQL_HANDLE_DBC, Connection);
            dm.SQLFreeHandle(SQL_HANDLE_DBC, Connection);
            dm.SQLFreeHandle(SQL_HANDLE_ENV, Environment);
        }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
    };

    // Executes the text on a new statement of the connection and fetches
    // in_rows rows (all of them when negative) into bound columns; then
    // frees the statement, open cursor or not. The rows fetched, or -1.
    long long Query(SQLHDBC in_connection, const std::string& in_sql, long long in_rows)
    {
        DriverManager& dm = DriverManager::Get();
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (dm.SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement) != SQL_SUCCESS)
        {
            return -1;
        }
        std::string text = in_sql;
        long long rows = -1;
        SQLBIGINT id = 0;
        char name[64] = {};
        SQLLEN lengths[2] = {};
        if (dm.SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS) == SQL_SUCCESS &&
            dm.SQLBindCol(statement, 1, SQL_C_SBIGINT, &id, 0, &lengths[0]) == SQL_SUCCESS &&
            dm.SQLBindCol(statement, 2, SQL_C_CHAR, name, sizeof(name), &lengths[1]) == SQL_SUCCESS)
        {
            rows = 0;
            while ((in_rows < 0 || rows < in_rows) && SQL_SUCCEEDED(dm.SQLFetch(statement)))
            {
                ++rows;
            }
        }
        else
        {
            ADD_FAILURE() << Records(SQL_HANDLE_STMT, statement);
        }
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
        return rows;
    }

    const char ORDERS_SQL[] = "SELECT order_id, channel FROM orders";
    // Long enough that the reader is still at work when the statement goes.
    const char CROSS_SQL[] = "SELECT a.order_id, b.name FROM orders a, products b";

    // Each thread: whole results, then results left after a few rows.
    void Work(SQLHDBC in_connection)
    {
        EXPECT_EQ(ORDERS, Query(in_connection, ORDERS_SQL, -1));
        EXPECT_EQ(10, Query(in_connection, CROSS_SQL, 10));
    }

    // The work on THREADS threads at once, each given its number.
    template <typename Body>
    void OnThreads(Body in_work)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
        {
            threads.emplace_back(in_work, t);
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }
}

TEST(Concurrency, EightThreadsEachWithItsOwnConnection)
{
    OnThreads([](int) {
        Session session;
        Work(session.Connection);
    });
}

TEST(Concurrency, EightThreadsSharingOneConnection)
{
    Session session;
    OnThreads([&session](int) { Work(session.Connection); });
}

// Statements freed with their cursors open while other statements of the
// connection still run; the connection is closed after every thread ended.
TEST(Concurrency, StatementsFreedWithOpenCursors)
{
    Session session;
    OnThreads([&session](int t) {
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(t % 3, Query(session.Connection, CROSS_SQL, t % 3));
        }
    });
}
