// An application started with its standard descriptors closed (`app 1>&-
// 2>&-`, and 0 too), the driver logging everything to standard error (its
// log folder cannot be used, TRACE and TRACETOSTDERR on), loaded directly or
// through the driver manager of KOLVO_E2E_DM: the driver takes none of
// descriptors 0, 1 and 2 for a socket or a file of its own, so no line meant
// for standard error reaches the server. Every statement answers right, a
// cursor stays open beside them, and a statement of 15,000,000 bytes sent
// while another thread logs is taken whole: the server refuses nothing.
#include "ApiSession.h"
#include "ChildApi.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"
#include "server/ServerProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    // The server answers it with an error, so that the driver opens its
    // message files.
    constexpr const char* MISSING_TABLE = "SELECT * FROM missing_table";
    constexpr size_t LONG_STATEMENT_BYTES = 15000000;

    // "SELECT COUNT(*) ..." of 15,000,000 bytes, which gives 8.
    std::string LongStatement()
    {
        const std::string head = "SELECT COUNT(*) FROM regions WHERE name <> '";
        return head + std::string(LONG_STATEMENT_BYTES - head.size() - 1, 'x') + "'";
    }

    // What descriptors 0, 1 and 2 hold, as "N: TARGET; " each, when the
    // target is a socket or a file of the driver's: one beside the library
    // (its message files), in the case's folder (its settings file and log
    // folder) or under /proc.
    std::string DriversAmongStandard(const std::string& in_folder)
    {
        const std::string library = std::filesystem::path(KOLVO_E2E_DRIVER).parent_path().string();
        std::string found;
        for (int fd = 0; fd <= STDERR_FILENO; ++fd)
        {
            char target[4096];
            const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof(target));
            if (length <= 0)
            {
                continue;
            }
            const std::string path(target, static_cast<size_t>(length));
            for (const std::string& prefix : { std::string("socket:"), library + "/", in_folder + "/", std::string("/proc/") })
            {
                if (path.compare(0, prefix.size(), prefix) == 0)
                {
                    found += std::to_string(fd) + ": " + path + "; ";
                    break;
                }
            }
        }
        return found;
    }

    // The case in the child, its standard descriptors closed before the
    // driver loads: what went wrong, one line each.
    std::string RunClosed(const std::vector<int>& in_closed, const std::string& in_connection, const std::string& in_folder)
    {
        for (const int fd : in_closed)
        {
            close(fd);
        }
        // As Python does: a write to a socket the server closed then fails
        // instead of ending the process.
        signal(SIGPIPE, SIG_IGN);
        ChildApi* api = LoadChildApi();
        if (api == nullptr)
        {
            const char* why = dlerror();
            return std::string("not loaded: ") + (why != nullptr ? why : "") + "\n";
        }
        std::string wrong;
        const auto expect = [&wrong](const std::string& in_what, const std::string& in_want, const std::string& in_got) {
            wrong += (in_got == in_want) ? "" : in_what + ": " + in_got + "\n";
        };
        ApiSession<ChildApi> session(*api);
        const std::string opened = session.Open(in_connection);
        if (!opened.empty())
        {
            return opened + "\n";
        }
        expect("count", "8", session.FirstValue(Sql::COUNT_REGIONS));
        const std::string missing = session.FirstValue(MISSING_TABLE);
        expect("missing table", "no such table", missing.find("no such table") != std::string::npos ? "no such table" : missing);
        SQLHSTMT cursor = session.Statement();
        SQLULEN staticCursor = SQL_CURSOR_STATIC;
        api->SQLSetStmtAttr(cursor, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(staticCursor), 0);
        expect("cursor", std::to_string(SQL_SUCCESS),
            std::to_string(session.Execute(cursor, "SELECT region_id FROM regions ORDER BY region_id")));
        expect("first row", "1", session.NextValue(cursor));
        expect("with the cursor open", "8", session.FirstValue(Sql::COUNT_REGIONS));
        expect("standard descriptors with the cursor open", "", DriversAmongStandard(in_folder));

        // Another connection logs on its own thread while the long
        // statement is sent.
        std::atomic<bool> sent{ false };
        std::atomic<int> rounds{ 0 };
        std::string logging;
        std::thread other([&] {
            ApiSession<ChildApi> own(*api);
            logging = own.Open(in_connection);
            while (logging.empty() && !sent.load())
            {
                const std::string value = own.FirstValue(Sql::COUNT_REGIONS);
                logging = (value == "8") ? "" : value;
                ++rounds;
            }
            own.Close();
            ++rounds;
        });
        while (rounds.load() == 0)
        {
            std::this_thread::yield();
        }
        const std::string statement = LongStatement();
        expect("long statement", "8", session.FirstValue(statement.c_str()));
        sent = true;
        other.join();
        expect("the logging thread", "", logging);
        expect("standard descriptors after the long statement", "", DriversAmongStandard(in_folder));

        for (int row = 2; row <= 8; ++row)
        {
            expect("row " + std::to_string(row), std::to_string(row), session.NextValue(cursor));
        }
        api->SQLFreeHandle(SQL_HANDLE_STMT, cursor);
        session.Close();
        return wrong;
    }

    // The value of a field of one line of the server's record file, as written
    // there (escaped).
    std::string Field(const std::string& in_line, const std::string& in_name)
    {
        const std::string key = "\"" + in_name + "\":\"";
        const size_t begin = in_line.find(key);
        if (begin == std::string::npos)
        {
            return std::string();
        }
        size_t end = begin + key.size();
        while (end < in_line.size() && in_line[end] != '"')
        {
            end += (in_line[end] == '\\') ? 2 : 1;
        }
        return in_line.substr(begin + key.size(), end - begin - key.size());
    }

    // Each request the server refused or could not read, one line each (the
    // missing table's error excepted), and the length of the longest
    // statement it took.
    std::string Refusals(const std::string& in_records, size_t& out_longest)
    {
        out_longest = 0;
        std::string refused;
        std::istringstream lines(in_records);
        for (std::string line; std::getline(lines, line);)
        {
            const std::string answer = Field(line, "answer");
            const std::string error = Field(line, "errorText");
            out_longest = std::max(out_longest, Field(line, "sql").size());
            if (Field(line, "kind") == "INVALID" || answer == "refused" ||
                (answer == "error" && error.find("no such table") == std::string::npos))
            {
                refused += Field(line, "kind") + " " + answer + ": " + error + "\n";
            }
        }
        return refused;
    }
}

// Descriptors 1 and 2 closed, and 0, 1 and 2: settings LogLevel=TRACE with a
// log folder that does not exist, TRACETOSTDERR=1, and the TRACE variable on
// without a file, so that every log and the trace fall back to standard
// error. Checked while a cursor is open and after the long statement: none
// of descriptors 0 to 2 is a socket or a file of the driver's.
TEST(StandardDescriptors, TheDriverTakesNoneOfThem)
{
    TempDirectory records;
    const std::string recordFile = records / "requests.jsonl";
    ServerTest::ServerProcess server({ "--host", "127.0.0.1:0", "--sql", KOLVO_E2E_SAMPLE_SQL, "--record", recordFile });
    ASSERT_EQ(1u, server.hosts().size());
    const std::string connection = "DRIVER={PelloxODBC};SERVER=" + server.hosts()[0] + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    const struct
    {
        const char* m_name;
        std::vector<int> m_closed;
    } cases[] = {
        { "1>&- 2>&-", { STDOUT_FILENO, STDERR_FILENO } },
        { "0<&- 1>&- 2>&-", { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TempDirectory directory;
        setenv("KOLVOINI",
            directory.Write("PelloxODBC.ini", "[Driver]\nLogLevel=TRACE\nLogPath=" + directory / "missing" + "\nTRACETOSTDERR=1\n").c_str(), 1);
        setenv("TRACE", "9", 1);
        const std::string wrong =
            RunGuardedInChild([&]() -> std::string { return RunClosed(c.m_closed, connection, directory.Path()); }, std::chrono::seconds(280));
        unsetenv("TRACE");
        EXPECT_EQ("", wrong);
    }
    size_t longest = 0;
    EXPECT_EQ("", Refusals(TempDirectory::Read(recordFile), longest));
    EXPECT_GE(longest, LONG_STATEMENT_BYTES - 100);
}
