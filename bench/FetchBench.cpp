// fetch_bench: rows fetched through unixODBC and the driver, against the
// limit of the protocol, on the same frames of the same server. Run it
// through bench/run-fetch.sh, which starts the server and writes the ini
// files; see bench/README.md.
//
// Every measurement runs in a process of its own, so that its peak resident
// memory is its own: the ways through the driver manager in a forked child,
// the parse-only limit in frame_parse_bench. Each is run --repeat times; the
// table shows the fastest run and the highest peak. With --in-process the
// ways through the driver manager run in this process, one after the
// other, and parse only is left out: for a tool that follows one process
// (callgrind, see bench/callgrind-calls.sh).

#include "BenchMeasurement.h"
#include "OdbcSession.h"

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using PelloxBench::Measurement;

constexpr SQLULEN kRowsetSize = 1000;
constexpr SQLSMALLINT kColumns = 5;

struct Options {
    std::string server;      // HOST:PORT, for the parse-only reader
    std::string connection;  // the connection string of the driver manager
    std::string parseProgram;
    std::int64_t rows = 1000000;
    std::int64_t largeRows = 10000000;
    int repeat = 3;
    std::string only; // a case key: run only those cases (for profiling)
    int threads = 0;  // not 0: run only the cases of that many threads
    bool inProcess = false;
};

// The driver manager's session with the ways the fetch cases set it up.
class Session : public PelloxBench::OdbcSession {
public:
    using OdbcSession::OdbcSession;

    void execute(std::int64_t rows) const
    {
        std::string sql = PelloxBench::statementFor(rows);
        std::vector<SQLCHAR> text(sql.begin(), sql.end());
        text.push_back(0);
        check(SQLExecDirect(statement(), text.data(), SQL_NTS), "SQLExecDirect");
    }

    void rowWise(SQLULEN rowSize, SQLULEN* fetched, SQLUSMALLINT* statuses) const
    {
        check(SQLSetStmtAttr(statement(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(rowSize), 0), "row bind type");
        check(SQLSetStmtAttr(statement(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRowsetSize), 0),
              "row array size");
        check(SQLSetStmtAttr(statement(), SQL_ATTR_ROWS_FETCHED_PTR, fetched, 0), "rows fetched pointer");
        check(SQLSetStmtAttr(statement(), SQL_ATTR_ROW_STATUS_PTR, statuses, 0), "row status pointer");
    }
};

// Calls the fetch until it answers SQL_NO_DATA; rows are counted by the body.
void fetchAll(const Session& s, Measurement& m, const std::function<void()>& onRowset)
{
    for (;;) {
        ++m.calls;
        const SQLRETURN rc = SQLFetch(s.statement());
        if (rc == SQL_NO_DATA) {
            return;
        }
        s.check(rc, "SQLFetch");
        onRowset();
    }
}

void checkRow(bool ok, std::int64_t row)
{
    if (!ok) {
        throw std::runtime_error("unexpected value in row " + std::to_string(row));
    }
}

// Row-wise arrays of the columns' own C types; WithTimestamp false leaves
// the TIMESTAMP column out, which a fetch reads row by row: the rate of the
// block path alone. The row keeps its layout either way.
template <bool WithTimestamp>
void bindNative(const Session& s, std::int64_t rows, Measurement& m)
{
    struct Row {
        SQLINTEGER i;
        SQLLEN iLength;
        SQLBIGINT b;
        SQLLEN bLength;
        SQLDOUBLE d;
        SQLLEN dLength;
        SQLCHAR v[32];
        SQLLEN vLength;
        SQL_TIMESTAMP_STRUCT t;
        SQLLEN tLength;
    };
    std::vector<Row> rowset(kRowsetSize);
    std::vector<SQLUSMALLINT> statuses(kRowsetSize);
    SQLULEN fetched = 0;
    s.rowWise(sizeof(Row), &fetched, statuses.data());
    SQLHSTMT h = s.statement();
    Row& r = rowset[0];
    s.check(SQLBindCol(h, 1, SQL_C_SLONG, &r.i, 0, &r.iLength), "SQLBindCol");
    s.check(SQLBindCol(h, 2, SQL_C_SBIGINT, &r.b, 0, &r.bLength), "SQLBindCol");
    s.check(SQLBindCol(h, 3, SQL_C_DOUBLE, &r.d, 0, &r.dLength), "SQLBindCol");
    s.check(SQLBindCol(h, 4, SQL_C_CHAR, r.v, sizeof r.v, &r.vLength), "SQLBindCol");
    if (WithTimestamp) {
        s.check(SQLBindCol(h, 5, SQL_C_TYPE_TIMESTAMP, &r.t, 0, &r.tLength), "SQLBindCol");
    }
    s.execute(rows);
    fetchAll(s, m, [&] {
        for (SQLULEN k = 0; k < fetched; ++k) {
            const Row& row = rowset[k];
            checkRow(row.b == SQLBIGINT{row.i} * 1000003 && row.vLength == 20 && (!WithTimestamp || row.t.year == 2012),
                     m.rows);
            m.checksum += row.i;
            ++m.rows;
        }
    });
}

// Row-wise arrays of SQL_C_CHAR for every column.
void bindChar(const Session& s, std::int64_t rows, Measurement& m)
{
    constexpr SQLLEN kWidth = 40;
    struct Row {
        struct {
            SQLCHAR text[kWidth];
            SQLLEN length;
        } cell[kColumns];
    };
    std::vector<Row> rowset(kRowsetSize);
    std::vector<SQLUSMALLINT> statuses(kRowsetSize);
    SQLULEN fetched = 0;
    s.rowWise(sizeof(Row), &fetched, statuses.data());
    for (SQLUSMALLINT c = 0; c < kColumns; ++c) {
        s.check(SQLBindCol(s.statement(), c + 1, SQL_C_CHAR, rowset[0].cell[c].text, kWidth, &rowset[0].cell[c].length),
                "SQLBindCol");
    }
    s.execute(rows);
    fetchAll(s, m, [&] {
        for (SQLULEN k = 0; k < fetched; ++k) {
            const Row& row = rowset[k];
            checkRow(row.cell[3].length == 20 && row.cell[4].length >= 19, m.rows);
            m.checksum += std::strtol(reinterpret_cast<const char*>(row.cell[0].text), nullptr, 10);
            ++m.rows;
        }
    });
}

// One row per fetch, every column read with SQLGetData in its own C type.
void getData(const Session& s, std::int64_t rows, Measurement& m)
{
    SQLHSTMT h = s.statement();
    s.execute(rows);
    SQLINTEGER i = 0;
    SQLBIGINT b = 0;
    SQLDOUBLE d = 0;
    SQLCHAR v[32];
    SQL_TIMESTAMP_STRUCT t{};
    SQLLEN length[kColumns] = {};
    fetchAll(s, m, [&] {
        s.check(SQLGetData(h, 1, SQL_C_SLONG, &i, 0, &length[0]), "SQLGetData");
        s.check(SQLGetData(h, 2, SQL_C_SBIGINT, &b, 0, &length[1]), "SQLGetData");
        s.check(SQLGetData(h, 3, SQL_C_DOUBLE, &d, 0, &length[2]), "SQLGetData");
        s.check(SQLGetData(h, 4, SQL_C_CHAR, v, sizeof v, &length[3]), "SQLGetData");
        s.check(SQLGetData(h, 5, SQL_C_TYPE_TIMESTAMP, &t, 0, &length[4]), "SQLGetData");
        m.calls += kColumns;
        checkRow(b == SQLBIGINT{i} * 1000003 && length[3] == 20 && t.year == 2012, m.rows);
        m.checksum += i;
        ++m.rows;
    });
}

// One row per fetch, every column read with SQLGetData as SQL_C_CHAR, as
// scripting clients read values they show.
void getDataText(const Session& s, std::int64_t rows, Measurement& m)
{
    SQLHSTMT h = s.statement();
    s.execute(rows);
    SQLCHAR text[kColumns][40];
    SQLLEN length[kColumns] = {};
    fetchAll(s, m, [&] {
        for (SQLUSMALLINT c = 0; c < kColumns; ++c) {
            s.check(SQLGetData(h, c + 1, SQL_C_CHAR, text[c], sizeof text[c], &length[c]), "SQLGetData");
        }
        m.calls += kColumns;
        checkRow(length[3] == 20 && length[4] >= 19, m.rows);
        m.checksum += std::strtol(reinterpret_cast<const char*>(text[0]), nullptr, 10);
        ++m.rows;
    });
}

using Way = void (*)(const Session&, std::int64_t, Measurement&);

// The columns a way reads.
SQLSMALLINT columnsOf(Way way)
{
    return way == bindNative<false> ? kColumns - 1 : kColumns;
}

// Reads the measurement line the child writes to `fd`; false when the
// child failed.
bool collect(pid_t child, int fd, Measurement& m)
{
    std::string text;
    char chunk[512];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && m.parse(text);
}

// Runs the body in a forked child, which writes its measurement line to the
// descriptor given and ends the process; false when the child failed.
template <typename Body>
bool inChild(Measurement& m, Body body)
{
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::fflush(nullptr); // nothing of the parent's is written twice
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        body(out[1]);
        ::_exit(1);
    }
    ::close(out[1]);
    return collect(child, out[0], m);
}

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The locks this thread has taken, when liblockcount.so is preloaded.
using LockCounter = std::uint64_t (*)();
LockCounter lockCounter()
{
    return reinterpret_cast<LockCounter>(::dlsym(RTLD_DEFAULT, "pellox_lock_count"));
}

// `threads` threads, each with its own connection, read the statement's
// rows at once; the measurement sums them. The connections are made before
// the clock starts.
Measurement measure(const Options& o, Way way, std::int64_t rows, int threads)
{
    std::vector<std::unique_ptr<Session>> sessions;
    for (int t = 0; t < threads; ++t) {
        sessions.push_back(std::make_unique<Session>(o.connection));
    }
    const LockCounter counter = lockCounter();
    std::vector<Measurement> each(static_cast<std::size_t>(threads));
    std::vector<std::string> errors(static_cast<std::size_t>(threads));
    Measurement mine;
    mine.startKiB = PelloxBench::statusKiB("VmRSS");
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            Measurement& part = each[static_cast<std::size_t>(t)];
            try {
                const std::uint64_t before = counter == nullptr ? 0 : counter();
                way(*sessions[static_cast<std::size_t>(t)], rows, part);
                part.locks = counter == nullptr ? -1 : static_cast<std::int64_t>(counter() - before);
            } catch (const std::exception& e) {
                errors[static_cast<std::size_t>(t)] = e.what();
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    mine.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    mine.cpuSeconds = cpuSeconds() - cpuStart;
    mine.peakKiB = PelloxBench::statusKiB("VmHWM");
    for (int t = 0; t < threads; ++t) {
        const Measurement& part = each[static_cast<std::size_t>(t)];
        if (!errors[static_cast<std::size_t>(t)].empty()) {
            throw std::runtime_error(errors[static_cast<std::size_t>(t)]);
        }
        if (part.checksum != each[0].checksum) {
            throw std::runtime_error("the threads read different values");
        }
        mine.rows += part.rows;
        mine.calls += part.calls;
        mine.locks = part.locks < 0 ? -1 : std::max<std::int64_t>(mine.locks, 0) + part.locks;
    }
    // One thread's sum, comparable with the frames'.
    mine.checksum = each[0].checksum;
    mine.cells = mine.rows * columnsOf(way);
    return mine;
}

// The measurement in a forked child, or here with --in-process; false when
// it failed.
bool throughDriverManager(const Options& o, Way way, std::int64_t rows, int threads, Measurement& m)
{
    if (o.inProcess) {
        try {
            m = measure(o, way, rows, threads);
            return true;
        } catch (const std::exception& e) {
            std::cerr << "fetch_bench: " << e.what() << "\n";
            return false;
        }
    }
    return inChild(m, [&](int out) {
        try {
            const std::string line = measure(o, way, rows, threads).line() + "\n";
            const bool written = ::write(out, line.data(), line.size()) == static_cast<ssize_t>(line.size());
            std::fflush(nullptr);
            ::_exit(written ? 0 : 1);
        } catch (const std::exception& e) {
            std::cerr << "fetch_bench: " << e.what() << "\n";
            std::fflush(nullptr);
        }
    });
}

bool parseOnly(const Options& o, std::int64_t rows, Measurement& m)
{
    return inChild(m, [&](int out) {
        ::dup2(out, STDOUT_FILENO);
        ::close(out);
        const std::string count = std::to_string(rows);
        ::execl(o.parseProgram.c_str(), o.parseProgram.c_str(), o.server.c_str(), count.c_str(),
                static_cast<char*>(nullptr));
        std::perror("fetch_bench: cannot start the parse-only reader");
        ::_exit(127);
    });
}

struct Case {
    const char* key;
    const char* name;
    Way way; // null: parse only
    bool large;
    int threads;
};

const Case kCases[] = {
    {"parse", "parse only (protobuf)", nullptr, false, 1},
    {"bind-native", "bind, native C types", bindNative<true>, false, 1},
    {"bind-native-4", "bind, native, no TIMESTAMP", bindNative<false>, false, 1},
    {"bind-char", "bind, SQL_C_CHAR", bindChar, false, 1},
    {"getdata", "SQLGetData, native, 1 thread", getData, false, 1},
    {"getdata", "SQLGetData, native, 2 threads", getData, false, 2},
    {"getdata", "SQLGetData, native, 4 threads", getData, false, 4},
    {"getdata", "SQLGetData, native, 8 threads", getData, false, 8},
    {"getdata-text", "SQLGetData, text, 1 thread", getDataText, false, 1},
    {"getdata-text", "SQLGetData, text, 2 threads", getDataText, false, 2},
    {"getdata-text", "SQLGetData, text, 4 threads", getDataText, false, 4},
    {"getdata-text", "SQLGetData, text, 8 threads", getDataText, false, 8},
    {"parse", "parse only (protobuf)", nullptr, true, 1},
    {"bind-native", "bind, native C types", bindNative<true>, true, 1},
};

std::string grouped(double value)
{
    std::string digits = std::to_string(static_cast<long long>(value + 0.5));
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

std::string mib(long kib)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(kib) / 1024.0);
    return text;
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    PelloxBench::readOptions(argc, argv, {
        {"--server", [&o](const std::string& value) { o.server = value; }},
        {"--connection", [&o](const std::string& value) { o.connection = value; }},
        {"--parse-program", [&o](const std::string& value) { o.parseProgram = value; }},
        {"--rows", [&o](const std::string& value) { o.rows = std::stoll(value); }},
        {"--large-rows", [&o](const std::string& value) { o.largeRows = std::stoll(value); }},
        {"--only", [&o](const std::string& value) { o.only = value; }},
        {"--repeat", [&o](const std::string& value) { o.repeat = std::max(1, std::stoi(value)); }},
        {"--threads", [&o](const std::string& value) { o.threads = std::max(1, std::stoi(value)); }},
        {"--in-process", [&o](const std::string& value) { o.inProcess = value == "yes"; }},
    });
    if (o.server.empty() || o.connection.empty() || o.parseProgram.empty()) {
        throw std::invalid_argument("--server, --connection and --parse-program are required");
    }
    return o;
}

int run(const Options& o)
{
    std::printf("%-30s %12s %12s %13s %9s %10s %10s %11s %10s\n", "way", "rows", "rows/s", "cells/s", "of parse",
                "peak MiB", "growth MiB", "CPU s/M", "locks/call");
    double parseRate[2] = {0, 0};
    std::int64_t parseChecksum[2] = {0, 0};
    double nativeRate = 0;
    long nativeGrowth[2] = {0, 0};
    // The single-thread rate of each SQLGetData way, for the scaling line.
    std::vector<std::pair<std::string, double>> singleRates;
    bool failed = false;
    for (const Case& c : kCases) {
        if ((!o.only.empty() && o.only != c.key) || (o.threads != 0 && o.threads != c.threads) ||
            (o.inProcess && c.way == nullptr)) {
            continue;
        }
        const std::int64_t rows = c.large ? o.largeRows : o.rows;
        const std::int64_t expected = rows * c.threads;
        Measurement best;
        long peak = 0;
        long growth = 0;
        for (int r = 0; r < o.repeat; ++r) {
            Measurement m;
            const bool ok =
                c.way == nullptr ? parseOnly(o, rows, m) : throughDriverManager(o, c.way, rows, c.threads, m);
            if (!ok || m.rows != expected) {
                std::fprintf(stderr, "fetch_bench: %s over %lld rows failed (%lld rows read)\n", c.name,
                             static_cast<long long>(expected), static_cast<long long>(m.rows));
                failed = true;
                break;
            }
            if (best.seconds == 0 || m.seconds < best.seconds) {
                best = m;
            }
            peak = std::max(peak, m.peakKiB);
            growth = std::max(growth, m.peakKiB - m.startKiB);
        }
        if (best.seconds == 0) {
            continue;
        }
        const double rate = static_cast<double>(best.rows) / best.seconds;
        if (c.way == nullptr) {
            parseRate[c.large] = rate;
            parseChecksum[c.large] = best.checksum;
        } else if (parseRate[c.large] > 0 && best.checksum != parseChecksum[c.large]) {
            std::fprintf(stderr, "fetch_bench: %s read other values than the frames hold\n", c.name);
            failed = true;
        }
        if (c.way == bindNative<true>) {
            nativeGrowth[c.large] = growth;
            if (!c.large) {
                nativeRate = rate;
            }
        }
        if (c.way == getData || c.way == getDataText) {
            if (c.threads == 1) {
                singleRates.emplace_back(c.key, rate);
            } else {
                for (const auto& single : singleRates) {
                    if (single.first == c.key && c.threads == 8) {
                        std::printf("  8 threads at %.1f times one thread (goal: 4 or more): %s\n",
                                    rate / single.second, rate >= 4 * single.second ? "met" : "missed");
                    }
                }
            }
        }
        const std::string share = parseRate[c.large] > 0 ? std::to_string(static_cast<int>(100 * rate / parseRate[c.large] + 0.5)) + "%" : "-";
        char cpu[32] = "-";
        if (best.cpuSeconds > 0) {
            std::snprintf(cpu, sizeof cpu, "%.2f", best.cpuSeconds * 1e6 / static_cast<double>(best.rows));
        }
        char locks[32] = "-";
        if (best.locks >= 0 && best.calls > 0) {
            std::snprintf(locks, sizeof locks, "%.2f", static_cast<double>(best.locks) / static_cast<double>(best.calls));
        }
        std::printf("%-30s %12s %12s %13s %9s %10s %10s %11s %10s\n", c.name,
                    grouped(static_cast<double>(expected)).c_str(), grouped(rate).c_str(),
                    grouped(static_cast<double>(best.cells) / best.seconds).c_str(), share.c_str(), mib(peak).c_str(),
                    mib(growth).c_str(), cpu, locks);
        std::fflush(stdout);
    }
    if (parseRate[0] > 0 && nativeRate > 0) {
        const double share = 100 * nativeRate / parseRate[0];
        std::printf("\nbind with native C types at %.0f%% of parse only (goal: 50%% or more): %s\n", share,
                    share >= 50 ? "met" : "missed");
        std::printf("peak growth of bind with native C types: %s MiB at %s rows, %s MiB at %s rows\n",
                    mib(nativeGrowth[0]).c_str(), grouped(static_cast<double>(o.rows)).c_str(),
                    mib(nativeGrowth[1]).c_str(), grouped(static_cast<double>(o.largeRows)).c_str());
    }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(parseOptions(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "fetch_bench: " << e.what() << "\n"
                  << "usage: fetch_bench --server HOST:PORT --connection TEXT --parse-program PATH\n"
                     "                   [--rows N] [--large-rows N] [--repeat N] [--threads N] [--in-process yes]\n"
                     "                   [--only parse|bind-native|bind-native-4|bind-char|getdata|getdata-text]\n";
        return 2;
    }
}
