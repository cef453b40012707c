// connect_bench: how much the process grows per connect through unixODBC
// when no other connection is open, so that unixODBC frees the driver's
// environment at every disconnect. Run it through bench/run-connects.sh,
// which starts the server and writes the ini files; see bench/README.md.
//
// One environment of the driver manager for the whole run, as an
// application keeps it; each cycle allocates a connection, connects,
// executes SELECT 1 and reads its value, then disconnects and frees the
// connection. The resident memory (VmRSS) is printed every --every cycles;
// the growth per cycle is taken from the end of the --warm-up cycles to the
// last, and over the last half of the cycles alone (unixODBC's installer
// library keeps some of what it reads for 20 seconds: a run long enough
// shows whether the growth stops once the first entries go).

#include "BenchMeasurement.h"
#include "OdbcSession.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelloxBench::checkHandle;

struct Options {
    std::string connection;
    int cycles = 12000;
    int every = 1000;
    int warmUp = 200;
};

// One connect, SELECT 1 and disconnect on a connection of its own.
void cycle(SQLHENV env, const std::string& connection)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    checkHandle(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, "SQLAllocHandle(DBC)");
    checkHandle(PelloxBench::driverConnect(dbc, connection), SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    checkHandle(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc, "SQLAllocHandle(STMT)");
    SQLCHAR sql[] = "SELECT 1";
    checkHandle(SQLExecDirect(stmt, sql, SQL_NTS), SQL_HANDLE_STMT, stmt, "SQLExecDirect");
    checkHandle(SQLFetch(stmt), SQL_HANDLE_STMT, stmt, "SQLFetch");
    SQLINTEGER value = 0;
    checkHandle(SQLGetData(stmt, 1, SQL_C_SLONG, &value, 0, nullptr), SQL_HANDLE_STMT, stmt, "SQLGetData");
    if (value != 1) {
        throw std::runtime_error("SELECT 1 gave " + std::to_string(value));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    checkHandle(SQLDisconnect(dbc), SQL_HANDLE_DBC, dbc, "SQLDisconnect");
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    PelloxBench::readOptions(argc, argv, {
        {"--connection", [&o](const std::string& value) { o.connection = value; }},
        {"--cycles", [&o](const std::string& value) { o.cycles = std::max(1, std::stoi(value)); }},
        {"--every", [&o](const std::string& value) { o.every = std::max(1, std::stoi(value)); }},
        {"--warm-up", [&o](const std::string& value) { o.warmUp = std::max(0, std::stoi(value)); }},
    });
    if (o.connection.empty()) {
        throw std::invalid_argument("--connection is required");
    }
    if (o.warmUp >= o.cycles) {
        throw std::invalid_argument("--warm-up must be fewer than --cycles");
    }
    return o;
}

double mib(long kib)
{
    return kib / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parseOptions(argc, argv);
        const SQLHENV env = PelloxBench::newEnvironment();
        const auto start = std::chrono::steady_clock::now();
        const int half = o.cycles / 2;
        long warmKiB = PelloxBench::statusKiB("VmRSS");
        long halfKiB = warmKiB;
        std::printf("%8s %9s %10s\n", "cycles", "seconds", "VmRSS MiB");
        for (int i = 1; i <= o.cycles; ++i) {
            cycle(env, o.connection);
            if (i == o.warmUp) {
                warmKiB = PelloxBench::statusKiB("VmRSS");
            }
            if (i == half) {
                halfKiB = PelloxBench::statusKiB("VmRSS");
            }
            if (i % o.every == 0 || i == o.cycles) {
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::printf("%8d %9.1f %10.1f\n", i, seconds, mib(PelloxBench::statusKiB("VmRSS")));
                std::fflush(stdout);
            }
        }
        const long endKiB = PelloxBench::statusKiB("VmRSS");
        std::printf("growth per cycle: %.2f KiB from cycle %d on, %.2f KiB over the last %d\n",
                    static_cast<double>(endKiB - warmKiB) / (o.cycles - o.warmUp), o.warmUp,
                    static_cast<double>(endKiB - halfKiB) / (o.cycles - half), o.cycles - half);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "connect_bench: " << e.what() << "\n"
                  << "usage: connect_bench --connection TEXT [--cycles N] [--every N] [--warm-up N]\n";
        return 1;
    }
}
