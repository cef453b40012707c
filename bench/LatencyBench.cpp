// latency_bench: how long one small statement takes through unixODBC and the
// driver, and how much of it is the test server's. Run it through
// bench/run-latency.sh, which starts the server with a scripted one-row
// answer; see bench/README.md.
//
// Each way is run --runs times after a few unmeasured ones and reported as
// the median and the 90th percentile in microseconds:
// - one row: SQLPrepare, SQLExecute, SQLFetch, SQLGetData, SQLFreeStmt
//   (SQL_CLOSE) of the scripted one-row statement;
// - SQLTables: SQLTables with no restriction, every row fetched, closed;
// - and for each, the server's share: the same request sent by hand on a
//   new TCP connection (as the driver opens one per statement) and the
//   answer read to its last frame, nothing parsed. What the driver adds is
//   the difference.

#include "Endpoint.h"
#include "Frames.h"
#include "OdbcSession.h"

#include <sql.h>
#include <sqlext.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string server;
    std::string connection;
    int runs = 2000;
};

using PelloxBench::connectTo;

// A length-delimited field of a protobuf message (lengths under 16,384).
std::string field(int number, const std::string& bytes)
{
    std::string out(1, static_cast<char>(number << 3 | 2));
    const std::size_t n = bytes.size();
    if (n < 128) {
        out += static_cast<char>(n);
    } else {
        out += static_cast<char>((n & 0x7f) | 0x80);
        out += static_cast<char>(n >> 7);
    }
    return out + bytes;
}

// A QUERY request (SQL, Force) as one frame flagged last, encoded by hand:
// this process loads the driver, which registers the protocol's generated
// classes itself.
std::string queryFrame(const std::string& sql)
{
    const std::string query = std::string("\x08\x00", 2) + field(2, sql) + field(4, std::string("\x08\x01", 2));
    const std::string payload = std::string("\x08\x00", 2) + field(2, query) + field(3, "bench");
    return PelloxBench::lastFrame(payload);
}

// The request sent by hand on a connection of its own, answered to its last
// frame.
void byHand(const std::string& endpoint, const std::string& sql)
{
    const int fd = connectTo(endpoint);
    const std::string frame = queryFrame(sql);
    try {
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) {
            throw std::runtime_error("cannot send the statement");
        }
        std::vector<unsigned char> buffer(1 << 16);
        PelloxBench::readFrames(fd, buffer, [](const unsigned char*, std::uint32_t) {});
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

class Session : public PelloxBench::OdbcSession {
public:
    using OdbcSession::OdbcSession;

    void oneRow() const
    {
        SQLCHAR sql[] = "SELECT * FROM bench_one_row";
        check(SQLPrepare(statement(), sql, SQL_NTS), "SQLPrepare");
        check(SQLExecute(statement()), "SQLExecute");
        check(SQLFetch(statement()), "SQLFetch");
        SQLINTEGER value = 0;
        SQLLEN length = 0;
        check(SQLGetData(statement(), 1, SQL_C_SLONG, &value, 0, &length), "SQLGetData");
        if (SQLFetch(statement()) != SQL_NO_DATA) {
            throw std::runtime_error("more than one row");
        }
        check(SQLFreeStmt(statement(), SQL_CLOSE), "SQLFreeStmt");
    }

    void tables() const
    {
        check(SQLTables(statement(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), "SQLTables");
        SQLRETURN rc = SQL_SUCCESS;
        while ((rc = SQLFetch(statement())) != SQL_NO_DATA) {
            check(rc, "SQLFetch");
        }
        check(SQLFreeStmt(statement(), SQL_CLOSE), "SQLFreeStmt");
    }
};

// Microseconds of each run, sorted.
std::vector<double> timed(int runs, const std::function<void()>& body)
{
    for (int i = 0; i < 20; ++i) {
        body();
    }
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    return micros;
}

double at(const std::vector<double>& sorted, double share)
{
    return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
}

void report(const char* name, int runs, const std::function<void()>& driver, const std::function<void()>& server)
{
    const std::vector<double> all = timed(runs, driver);
    const std::vector<double> own = timed(runs, server);
    std::printf("%-12s %10.0f %10.0f %12.0f %12.0f %12.0f\n", name, at(all, 0.5), at(all, 0.9), at(own, 0.5),
                at(own, 0.9), at(all, 0.5) - at(own, 0.5));
    std::fflush(stdout);
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    PelloxBench::readOptions(argc, argv, {
        {"--server", [&o](const std::string& value) { o.server = value; }},
        {"--connection", [&o](const std::string& value) { o.connection = value; }},
        {"--runs", [&o](const std::string& value) { o.runs = std::max(1, std::stoi(value)); }},
    });
    if (o.server.empty() || o.connection.empty()) {
        throw std::invalid_argument("--server and --connection are required");
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parseOptions(argc, argv);
        Session session(o.connection);
        std::printf("%-12s %10s %10s %12s %12s %12s\n", "statement", "median us", "p90 us", "server med", "server p90",
                    "driver med");
        report("one row", o.runs, [&] { session.oneRow(); },
               [&] { byHand(o.server, "SELECT * FROM bench_one_row"); });
        report("SQLTables", o.runs, [&] { session.tables(); }, [&] { byHand(o.server, "show full tables "); });
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "latency_bench: " << e.what() << "\n"
                  << "usage: latency_bench --server HOST:PORT --connection TEXT [--runs N]\n";
        return 1;
    }
}
