// call_bench: single ODBC calls through unixODBC and the driver, each
// repeated --calls times, for their cost per call. Run it through
// bench/run-calls.sh, which starts the server and writes the ini files, and
// under callgrind through bench/callgrind-calls.sh; see bench/README.md.
//
// Only the measured calls are counted by callgrind (Instrument.h): the
// set-up around them (connecting, allocating the statement a free frees,
// closing the cursor of an execution) is not. One case per run:
//
//   set-stmt-attr     SQLSetStmtAttr(SQL_ATTR_QUERY_TIMEOUT), 10 and 20 in turn
//   get-stmt-attr     SQLGetStmtAttr(SQL_ATTR_QUERY_TIMEOUT)
//   alloc-stmt        SQLAllocHandle(SQL_HANDLE_STMT), each freed uncounted
//   free-stmt         SQLFreeHandle(SQL_HANDLE_STMT) of a statement allocated uncounted
//   exec-direct       SQLExecDirect("SELECT 1"), its cursor closed uncounted
//   exec-direct-64k   SQLExecDirect of a 64 KB statement (one text literal), its cursor closed uncounted
//   connect           SQLDriverConnect and SQLDisconnect on a second connection
//   set-connect-attr  SQLSetConnectAttr(SQL_ATTR_CONNECTION_TIMEOUT), ten statements allocated
//   getinfo           SQLGetInfo of text values, --threads threads on a connection each
//   getinfo-short     SQLGetInfo(SQL_DBMS_NAME), a short text, into a buffer of 64 bytes
//   getinfo-cut       the same into a buffer of 4 bytes: the text cut, with 01004
//   cancel            SQLCancel of an idle statement
//   describe-col      SQLDescribeCol of a result's first column, its name through the ANSI form
//   col-attribute     SQLColAttribute(SQL_DESC_NAME) of a result's first column, through the ANSI form
//   col-attribute-w   the same through the wide form, SQLColAttributeW
//
// A connection stays open throughout, so that unixODBC keeps the driver's
// environment. Prints the calls made, the seconds they took (a rough
// figure; the counts are the ones to compare), and under liblockcount.so
// the locks per call and the acquisitions that found their lock taken.

#include "Instrument.h"
#include "OdbcSession.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using PelloxBench::checkHandle;
using PelloxBench::counted;
using PelloxBench::LockCounts;

struct Options {
    std::string connection;
    std::string name;
    int calls = 2000;
    int threads = 4;
};

// What one thread made of its calls.
struct Result {
    long long calls = 0;
    LockCounts locks;
};

SQLHDBC connect(SQLHENV env, const std::string& connection)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    checkHandle(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, "SQLAllocHandle(DBC)");
    checkHandle(PelloxBench::driverConnect(dbc, connection), SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
    return dbc;
}

void disconnect(SQLHDBC dbc)
{
    checkHandle(SQLDisconnect(dbc), SQL_HANDLE_DBC, dbc, "SQLDisconnect");
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

SQLHSTMT allocStatement(SQLHDBC dbc)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    checkHandle(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc, "SQLAllocHandle(STMT)");
    return stmt;
}

void freeStatement(SQLHSTMT stmt)
{
    checkHandle(SQLFreeHandle(SQL_HANDLE_STMT, stmt), SQL_HANDLE_STMT, stmt, "SQLFreeHandle(STMT)");
}

// The calls of one case on one connection; the result counts them.
Result run(const Options& o, SQLHENV env, SQLHDBC dbc)
{
    Result r;
    const LockCounts before = LockCounts::now();
    if (o.name == "set-stmt-attr") {
        const SQLHSTMT stmt = allocStatement(dbc);
        for (int i = 0; i < o.calls; ++i) {
            const SQLULEN seconds = (i % 2 == 0) ? 10 : 20;
            const auto call = [&] {
                return SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), 0);
            };
            checkHandle(counted(call), SQL_HANDLE_STMT, stmt, "SQLSetStmtAttr");
        }
        freeStatement(stmt);
    } else if (o.name == "get-stmt-attr") {
        const SQLHSTMT stmt = allocStatement(dbc);
        for (int i = 0; i < o.calls; ++i) {
            SQLULEN seconds = 0;
            const auto call = [&] { return SQLGetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, &seconds, 0, nullptr); };
            checkHandle(counted(call), SQL_HANDLE_STMT, stmt, "SQLGetStmtAttr");
        }
        freeStatement(stmt);
    } else if (o.name == "alloc-stmt") {
        for (int i = 0; i < o.calls; ++i) {
            SQLHSTMT stmt = SQL_NULL_HSTMT;
            const auto call = [&] { return SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt); };
            checkHandle(counted(call), SQL_HANDLE_DBC, dbc, "SQLAllocHandle(STMT)");
            freeStatement(stmt);
        }
    } else if (o.name == "free-stmt") {
        for (int i = 0; i < o.calls; ++i) {
            const SQLHSTMT stmt = allocStatement(dbc);
            const SQLRETURN rc = counted([&] { return SQLFreeHandle(SQL_HANDLE_STMT, stmt); });
            if (!SQL_SUCCEEDED(rc)) {
                throw std::runtime_error("SQLFreeHandle(STMT) failed (" + std::to_string(rc) + ")");
            }
        }
    } else if (o.name == "exec-direct" || o.name == "exec-direct-64k") {
        const SQLHSTMT stmt = allocStatement(dbc);
        std::string sql = "SELECT 1";
        if (o.name == "exec-direct-64k") {
            sql = "SELECT '" + std::string(64 * 1024 - 10, 'x') + "'";
        }
        SQLCHAR* text = reinterpret_cast<SQLCHAR*>(&sql[0]);
        for (int i = 0; i < o.calls; ++i) {
            const auto call = [&] { return SQLExecDirect(stmt, text, SQL_NTS); };
            checkHandle(counted(call), SQL_HANDLE_STMT, stmt, "SQLExecDirect");
            checkHandle(SQLFreeStmt(stmt, SQL_CLOSE), SQL_HANDLE_STMT, stmt, "SQLFreeStmt(SQL_CLOSE)");
        }
        freeStatement(stmt);
    } else if (o.name == "connect") {
        for (int i = 0; i < o.calls; ++i) {
            SQLHDBC second = SQL_NULL_HDBC;
            checkHandle(SQLAllocHandle(SQL_HANDLE_DBC, env, &second), SQL_HANDLE_ENV, env, "SQLAllocHandle(DBC)");
            const auto call = [&] { return PelloxBench::driverConnect(second, o.connection); };
            checkHandle(counted(call), SQL_HANDLE_DBC, second, "SQLDriverConnect");
            checkHandle(counted([&] { return SQLDisconnect(second); }), SQL_HANDLE_DBC, second, "SQLDisconnect");
            SQLFreeHandle(SQL_HANDLE_DBC, second);
        }
    } else if (o.name == "set-connect-attr") {
        std::vector<SQLHSTMT> statements;
        for (int s = 0; s < 10; ++s) {
            statements.push_back(allocStatement(dbc));
        }
        for (int i = 0; i < o.calls; ++i) {
            const SQLULEN seconds = (i % 2 == 0) ? 10 : 20;
            const auto call = [&] {
                return SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), 0);
            };
            checkHandle(counted(call), SQL_HANDLE_DBC, dbc, "SQLSetConnectAttr");
        }
        for (SQLHSTMT stmt : statements) {
            freeStatement(stmt);
        }
    } else if (o.name == "getinfo") {
        const SQLUSMALLINT kinds[] = {SQL_DBMS_NAME, SQL_DBMS_VER, SQL_DRIVER_NAME, SQL_DRIVER_VER,
                                      SQL_DATA_SOURCE_NAME, SQL_IDENTIFIER_QUOTE_CHAR, SQL_CATALOG_NAME_SEPARATOR,
                                      SQL_KEYWORDS};
        SQLCHAR text[4096];
        for (int i = 0; i < o.calls; ++i) {
            SQLSMALLINT length = 0;
            const auto call = [&] {
                return SQLGetInfo(dbc, kinds[i % (sizeof kinds / sizeof kinds[0])], text, sizeof text, &length);
            };
            checkHandle(counted(call), SQL_HANDLE_DBC, dbc, "SQLGetInfo");
        }
    } else if (o.name == "getinfo-short" || o.name == "getinfo-cut") {
        SQLCHAR text[64];
        const bool cut = (o.name == "getinfo-cut");
        const SQLSMALLINT size = cut ? 4 : static_cast<SQLSMALLINT>(sizeof text);
        for (int i = 0; i < o.calls; ++i) {
            SQLSMALLINT length = 0;
            const auto call = [&] { return SQLGetInfo(dbc, SQL_DBMS_NAME, text, size, &length); };
            const SQLRETURN rc = counted(call);
            checkHandle(rc, SQL_HANDLE_DBC, dbc, "SQLGetInfo");
            // The case measures what it names: a cut only where it asks for one.
            if ((rc == SQL_SUCCESS_WITH_INFO) != cut) {
                throw std::runtime_error("SQLGetInfo(SQL_DBMS_NAME) answered " + std::to_string(rc));
            }
        }
    } else if (o.name == "describe-col" || o.name == "col-attribute" || o.name == "col-attribute-w") {
        const SQLHSTMT stmt = allocStatement(dbc);
        SQLCHAR sql[] = "SELECT region_id, name FROM regions";
        checkHandle(SQLExecDirect(stmt, sql, SQL_NTS), SQL_HANDLE_STMT, stmt, "SQLExecDirect");
        SQLCHAR name[64];
        SQLWCHAR wideName[64];
        SQLSMALLINT length = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        const bool describe = (o.name == "describe-col");
        const bool wide = (o.name == "col-attribute-w");
        for (int i = 0; i < o.calls; ++i) {
            const auto call = [&] {
                if (describe) {
                    return SQLDescribeCol(stmt, 1, name, sizeof name, &length, &type, &size, &digits, &nullable);
                }
                return wide ? SQLColAttributeW(stmt, 1, SQL_DESC_NAME, wideName, sizeof wideName, &length, nullptr)
                            : SQLColAttribute(stmt, 1, SQL_DESC_NAME, name, sizeof name, &length, nullptr);
            };
            checkHandle(counted(call), SQL_HANDLE_STMT, stmt,
                        describe ? "SQLDescribeCol" : (wide ? "SQLColAttributeW" : "SQLColAttribute"));
        }
        freeStatement(stmt);
    } else if (o.name == "cancel") {
        const SQLHSTMT stmt = allocStatement(dbc);
        for (int i = 0; i < o.calls; ++i) {
            checkHandle(counted([&] { return SQLCancel(stmt); }), SQL_HANDLE_STMT, stmt, "SQLCancel");
        }
        freeStatement(stmt);
    } else {
        throw std::invalid_argument("unknown case " + o.name);
    }
    r.calls = (o.name == "connect") ? 2LL * o.calls : o.calls;
    r.locks = LockCounts::now() - before;
    return r;
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    PelloxBench::readOptions(argc, argv, {
        {"--connection", [&o](const std::string& value) { o.connection = value; }},
        {"--case", [&o](const std::string& value) { o.name = value; }},
        {"--calls", [&o](const std::string& value) { o.calls = std::max(1, std::stoi(value)); }},
        {"--threads", [&o](const std::string& value) { o.threads = std::max(1, std::stoi(value)); }},
    });
    if (o.connection.empty() || o.name.empty()) {
        throw std::invalid_argument("--connection and --case are required");
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parseOptions(argc, argv);
        const SQLHENV env = PelloxBench::newEnvironment();
        const int threads = (o.name == "getinfo") ? o.threads : 1;
        std::vector<SQLHDBC> connections;
        for (int t = 0; t < threads; ++t) {
            connections.push_back(connect(env, o.connection));
        }
        std::vector<Result> results(static_cast<std::size_t>(threads));
        std::vector<std::string> errors(static_cast<std::size_t>(threads));
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                const std::size_t at = static_cast<std::size_t>(t);
                try {
                    results[at] = run(o, env, connections[at]);
                } catch (const std::exception& e) {
                    errors[at] = e.what();
                }
            });
        }
        for (std::thread& w : workers) {
            w.join();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Result total;
        for (int t = 0; t < threads; ++t) {
            if (!errors[static_cast<std::size_t>(t)].empty()) {
                throw std::runtime_error(errors[static_cast<std::size_t>(t)]);
            }
            total.calls += results[static_cast<std::size_t>(t)].calls;
            total.locks += results[static_cast<std::size_t>(t)].locks;
        }
        for (SQLHDBC dbc : connections) {
            disconnect(dbc);
        }
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        std::printf("%s: %lld calls on %d thread%s in %.3f s", o.name.c_str(), total.calls, threads,
                    threads == 1 ? "" : "s", seconds);
        if (total.locks.counted()) {
            std::printf(", %.2f locks per call, %lld found taken (%lld in the driver)",
                        static_cast<double>(total.locks.locks) / static_cast<double>(total.calls),
                        static_cast<long long>(total.locks.waits), static_cast<long long>(total.locks.driverWaits));
        }
        std::printf("\n");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "call_bench: " << e.what() << "\n"
                  << "usage: call_bench --connection TEXT --case NAME [--calls N] [--threads N]\n";
        return 1;
    }
}
