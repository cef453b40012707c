// The driver's files as users' machines hold them, loaded directly or through
// the driver manager of KOLVO_E2E_DM: a settings file that is not a regular
// file, one an editor began with a byte-order mark, one with a NUL byte in a
// path; descriptors short as the settings or the message files are first
// needed; the library loaded by a relative path, and paths whose bytes are
// not UTF-8 (a Latin-1 or Latin-5 locale's folder names). The settings are
// read once per process, so each situation runs in a child of its own,
// guarded: a wait or an endless read would hold it.
#include "ApiSession.h"
#include "Endpoints.h"
#include "platform/BoundedMemory.h"
#include "platform/DescriptorShortage.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"
#ifdef KOLVO_E2E_DM
#include "DriverManager.h"
#else
#include "DirectDriver.h"
#endif

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace
{
    using namespace KolvoE2E;
    namespace fs = std::filesystem;

#ifdef KOLVO_E2E_DM
    using Api = DriverManager;

    // The manager over the test environment's configuration, with the
    // driver's settings file and home as the test set them (or left unset).
    Api* LoadApi(const char* = nullptr)
    {
        const char* const settings = getenv("KOLVOINI");
        const std::string kept = (settings != nullptr) ? settings : "";
        const bool set = (settings != nullptr);
        DriverManager& manager = DriverManager::Get();
        if (set)
        {
            setenv("KOLVOINI", kept.c_str(), 1);
        }
        else
        {
            unsetenv("KOLVOINI");
        }
        return (manager.m_library != nullptr) ? &manager : nullptr;
    }
#else
    using Api = DirectDriver;

    Api* LoadApi(const char* in_library = KOLVO_E2E_DRIVER)
    {
        static DirectDriver driver;
        return driver.Load(in_library) ? &driver : nullptr;
    }
#endif

    // A connection string through the library at the path (the manager
    // loads it by its path, without braces, which iODBC would take for part
    // of it).
    std::string ConnectionThrough(const std::string& in_library)
    {
        return "DRIVER=" + in_library + ";SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    }

    // The connect's answer: "" for SQL_SUCCESS, else the answer and records.
    std::string Connect(ApiSession<Api>& io_session, const std::string& in_connection)
    {
        Api& api = io_session.m_api;
        if (api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &io_session.m_environment) != SQL_SUCCESS)
        {
            return "no environment";
        }
        api.SQLSetEnvAttr(io_session.m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (api.SQLAllocHandle(SQL_HANDLE_DBC, io_session.m_environment, &io_session.m_connection) != SQL_SUCCESS)
        {
            return "no connection handle";
        }
        std::string text = in_connection;
        const SQLRETURN answer = api.SQLDriverConnect(io_session.m_connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS,
            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        return (answer == SQL_SUCCESS) ? std::string()
                                       : "connect " + std::to_string(answer) + ": " + io_session.Records(SQL_HANDLE_DBC, io_session.m_connection);
    }

    // A statement refused: its first record's SQLSTATE and native number,
    // and whether its text is its message's, which holds the marker (a
    // message that could not be read has the number -1).
    std::string RefusedWith(ApiSession<Api>& io_session, const char* in_sql, const char* in_marker)
    {
        const SQLHSTMT statement = io_session.Statement();
        io_session.Execute(statement, in_sql);
        const std::string first = FirstStateAndNative(io_session.m_api, SQL_HANDLE_STMT, statement);
        const std::string records = io_session.Records(SQL_HANDLE_STMT, statement);
        io_session.m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        const bool message = records.find(in_marker) != std::string::npos;
        return first + (message ? " with its text" : " without: " + records);
    }

    // The server's refusal, with its reason.
    std::string Refused(ApiSession<Api>& io_session)
    {
        return RefusedWith(io_session, "SELECT * FROM no_such_table", "(101002) no such table: no_such_table");
    }

    // The parser's refusal (42000 4142), made before any socket is needed.
    std::string Unparsed(ApiSession<Api>& io_session)
    {
        return RefusedWith(io_session, "SELECT FROM WHERE", "<<< ??? >>>");
    }

    // Connects, counts the regions and has a statement refused:
    // "8, HY000 101002 with its text" when all is well; what failed else.
    std::string Exercise(Api& in_api, const std::string& in_connection)
    {
        ApiSession<Api> session(in_api);
        const std::string connected = Connect(session, in_connection);
        const std::string result =
            connected.empty() ? session.FirstValue(Sql::COUNT_REGIONS) + ", " + Refused(session) : connected;
        session.Close();
        return result;
    }

    constexpr const char* ALL_WELL = "8, HY000 101002 with its text";

    // The names of the driver's log files in the folder, in order.
    std::string LogFilesIn(const std::string& in_folder)
    {
        std::set<std::string> names;
        std::error_code error;
        for (const fs::directory_entry& file : fs::directory_iterator(in_folder, error))
        {
            const std::string name = file.path().filename().string();
            if (name.compare(0, 11, "PelloxODBC_") == 0)
            {
                names.insert(name);
            }
        }
        std::string found;
        for (const std::string& name : names)
        {
            found += (found.empty() ? "" : " ") + name;
        }
        return found;
    }

    constexpr const char* BOTH_LOGS = "PelloxODBC_connection_0.log PelloxODBC_driver.log";

    // Settings that log at INFO into the folder.
    std::string LoggingInto(const std::string& in_folder)
    {
        return "[Driver]\nLogLevel=INFO\nLogPath=" + in_folder + "\n";
    }

    // The body in a guarded child whose memory is bounded, the library
    // loaded there first; what it returned, or how the child ended.
    std::string InChild(const std::function<std::string(Api&)>& in_body, const char* in_library = nullptr)
    {
        return RunGuardedInChild(
            [&]() -> std::string {
                if (!BoundMemory(2ULL << 30))
                {
                    return "<memory not bounded>";
                }
                Api* api = (in_library != nullptr) ? LoadApi(in_library) : LoadApi();
                if (api == nullptr)
                {
                    const char* why = dlerror();
                    return std::string("not loaded: ") + (why != nullptr ? why : "");
                }
                return in_body(*api);
            },
            std::chrono::seconds(120));
    }

    // A copy of the built driver with its message files in the folder; the
    // copy's path. A copy, not a link: the loader takes a link to a loaded
    // file for that file.
    std::string CopyDriver(const std::string& in_folder)
    {
        const fs::path built(KOLVO_E2E_DRIVER);
        const std::string copy = in_folder + "/" + built.filename().string();
        fs::copy_file(built, copy);
        fs::copy(built.parent_path() / "en-US", in_folder + "/en-US", fs::copy_options::recursive);
        return copy;
    }
}

// KOLVOINI naming a FIFO that no process writes, an endless device or a
// folder: the first connect neither waits nor reads without end. The file is
// passed over as one that cannot be opened, and the hidden file of its name
// at home is read instead (its logs are written).
TEST(SettingsFile, ANamedFileThatIsNoRegularFileIsPassedOver)
{
    const struct
    {
        const char* m_name;
        std::function<std::string(const TempDirectory&)> m_make;
        const char* m_hidden;
    } cases[] = {
        { "a FIFO without a writer",
            [](const TempDirectory& in_folder) { return mkfifo((in_folder / "fifo.ini").c_str(), 0600) == 0 ? in_folder / "fifo.ini" : ""; },
            ".fifo.ini" },
        { "an endless device", [](const TempDirectory&) { return std::string("/dev/zero"); }, ".zero" },
        { "a folder",
            [](const TempDirectory& in_folder) { return mkdir((in_folder / "folder.ini").c_str(), 0700) == 0 ? in_folder / "folder.ini" : ""; },
            ".folder.ini" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TempDirectory folder;
        TempDirectory home;
        const std::string named = c.m_make(folder);
        ASSERT_NE("", named);
        home.Write(c.m_hidden, LoggingInto(folder.Path()));
        setenv("KOLVOINI", named.c_str(), 1);
        setenv("HOME", home.Path().c_str(), 1);
        EXPECT_EQ(ALL_WELL, InChild([](Api& in_api) { return Exercise(in_api, ConnectionThrough(KOLVO_E2E_DRIVER)); }));
        EXPECT_EQ(BOTH_LOGS, LogFilesIn(folder.Path()));
    }
}

// A settings file that an editor began with a UTF-8 byte-order mark is read
// as its text says.
TEST(SettingsFile, AByteOrderMarkIsSkipped)
{
    TempDirectory folder;
    setenv("KOLVOINI", folder.Write("PelloxODBC.ini", "\xEF\xBB\xBF" + LoggingInto(folder.Path())).c_str(), 1);
    EXPECT_EQ(ALL_WELL, InChild([](Api& in_api) { return Exercise(in_api, ConnectionThrough(KOLVO_E2E_DRIVER)); }));
    EXPECT_EQ(BOTH_LOGS, LogFilesIn(folder.Path()));
}

// A LogPath with a NUL byte would name another file, cut there: the file is
// malformed instead, as any other malformed line makes it. The driver does
// not start (standard error names the file and the line), and no file by the
// cut name is written.
TEST(SettingsFile, ANulByteMakesTheFileMalformed)
{
    TempDirectory folder;
    const std::string settings =
        folder.Write("PelloxODBC.ini", std::string("[Driver]\nLogLevel=INFO\nLogPath=") + (folder / "victim.txt") + std::string(1, '\0') + "/x\n");
    setenv("KOLVOINI", settings.c_str(), 1);
    const std::string standardError = folder / "stderr";
    const std::string outcome = InChild([&standardError](Api& in_api) {
        const int file = open(standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
        return Exercise(in_api, ConnectionThrough(KOLVO_E2E_DRIVER));
    });
    EXPECT_NE(ALL_WELL, outcome);
    EXPECT_FALSE(fs::exists(folder / "victim.txt"));
    EXPECT_NE(std::string::npos, TempDirectory::Read(standardError).find("IniParseError (" + settings + ", 3)"))
        << TempDirectory::Read(standardError);
}

// Descriptors short at the driver's first allocation (under a manager, its
// first connect): the driver does not start then, and starts once they are
// free again, with its settings (both logs written), its message files (a
// diagnostic with its text) and a connect that answers SQL_SUCCESS.
TEST(SettingsFile, DescriptorsShortAtTheFirstAllocationThenFree)
{
    TempDirectory folder;
    setenv("KOLVOINI", folder.Write("PelloxODBC.ini", LoggingInto(folder.Path())).c_str(), 1);
    const std::string outcome = InChild([](Api& in_api) {
        // The library loaded already: a manager that loads it again needs
        // no descriptor for it.
        if (dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_LOCAL) == nullptr)
        {
            return std::string("not preloaded");
        }
        const std::string connection = ConnectionThrough(KOLVO_E2E_DRIVER);
        DescriptorShortage shortage;
        std::string result = shortage.Begin();
        if (!result.empty())
        {
            return result;
        }
        ApiSession<Api> session(in_api);
        result = Connect(session, connection).empty() ? "started while short" : "not started while short";
        session.Close();
        shortage.End();
        return result + "; " + Exercise(in_api, connection);
    });
    EXPECT_EQ(std::string("not started while short; ") + ALL_WELL, outcome);
    EXPECT_EQ(BOTH_LOGS, LogFilesIn(folder.Path()));
}

// The message files first needed while descriptors are short, by a
// statement the parser refuses (42000 4142, before any socket is needed):
// that one diagnostic lacks its text (native number -1); once they are free,
// the next has its own, and a new connect answers SQL_SUCCESS, without a
// warning about them.
TEST(MessageFiles, DescriptorsShortAtTheFirstMessageThenFree)
{
    TempDirectory folder;
    setenv("KOLVOINI", folder.Write("PelloxODBC.ini", "[Driver]\n").c_str(), 1);
    const std::string outcome = InChild([](Api& in_api) {
        const std::string connection = ConnectionThrough(KOLVO_E2E_DRIVER);
        ApiSession<Api> session(in_api);
        std::string result = Connect(session, connection);
        if (!result.empty())
        {
            return result;
        }
        DescriptorShortage shortage;
        result = shortage.Begin();
        if (!result.empty())
        {
            return result;
        }
        const std::string whileShort = Unparsed(session);
        shortage.End();
        const std::string after = Unparsed(session);
        session.Close();
        auto text = [](const std::string& in_refused) {
            const size_t native = in_refused.find(' ') + 1;
            return (in_refused.compare(native, 3, "-1 ") == 0) ? "without its text" : "with its text";
        };
        return std::string(text(whileShort)) + "; " + text(after) + "; " + Exercise(in_api, connection);
    });
    EXPECT_EQ(std::string("without its text; with its text; ") + ALL_WELL, outcome);
}

// The library loaded by a relative path, then the working directory
// changed before the first diagnostic: the message files beside it are
// still found.
TEST(LibraryFolder, ARelativePathStaysTheLibrarysAfterAChangeOfDirectory)
{
    TempDirectory folder;
    const std::string library = CopyDriver(folder.Path());
    unsetenv("KOLVOINI");
    const std::string outcome = RunGuardedInChild(
        [&]() -> std::string {
            if (chdir(folder.Path().c_str()) != 0)
            {
                return "no chdir";
            }
#ifdef KOLVO_E2E_DM
            // The manager loads the library at the first connect.
            Api* api = LoadApi();
            ApiSession<Api> session(*api);
            const std::string connected = Connect(session, ConnectionThrough("./libPelloxODBC64.so"));
#else
            Api* api = LoadApi("./libPelloxODBC64.so");
            if (api == nullptr)
            {
                return "not loaded";
            }
            ApiSession<Api> session(*api);
            const std::string connected = Connect(session, ConnectionThrough("./libPelloxODBC64.so"));
#endif
            if (!connected.empty() || chdir("/") != 0)
            {
                return "not connected: " + connected;
            }
            const std::string refused = Refused(session);
            session.Close();
            return refused;
        },
        std::chrono::seconds(120));
    EXPECT_EQ("HY000 101002 with its text", outcome);
}

// Paths whose bytes are not UTF-8, as folders named under a Latin-1 or
// Latin-5 locale hold ("sürücü" in Latin-5): the library copied into such a
// folder, with its message files and its settings file beside it; the
// settings file named by KOLVOINI, or found at a home, in such a folder; a
// LogPath naming one. The messages have their texts, the settings are read,
// and the logs are where the settings put them, under those very bytes.
TEST(LibraryFolder, PathsThatAreNotUtf8ReachTheSystemByteForByte)
{
    const std::string odd = "s\xFC" "r\xFC" "c\xFC";
    const struct
    {
        const char* m_name;
        // Folders under the test's folder: the library's copy (none: the
        // built one), KOLVOINI's, the home's, the logs'.
        const char* m_library;
        const char* m_named;
        const char* m_home;
        const char* m_logs;
    } cases[] = {
        { "the library's folder", "lib/$", nullptr, nullptr, "logs" },
        { "KOLVOINI's folder", nullptr, "$", nullptr, "logs" },
        { "the home folder", nullptr, nullptr, "$", "logs" },
        { "LogPath", nullptr, "named", nullptr, "$" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TempDirectory folder;
        auto under = [&](const char* in_relative) {
            std::string path = in_relative;
            const size_t odd_at = path.find('$');
            if (odd_at != std::string::npos)
            {
                path.replace(odd_at, 1, odd);
            }
            fs::create_directories(folder / path);
            return folder / path;
        };
        const std::string logs = under(c.m_logs);
        const std::string library = (c.m_library != nullptr) ? CopyDriver(under(c.m_library)) : std::string(KOLVO_E2E_DRIVER);
        unsetenv("KOLVOINI");
        if (c.m_library != nullptr)
        {
            std::ofstream(fs::path(library).parent_path() / "PelloxODBC.ini") << LoggingInto(logs);
        }
        if (c.m_named != nullptr)
        {
            setenv("KOLVOINI", (under(c.m_named) + "/PelloxODBC.ini").c_str(), 1);
            std::ofstream(under(c.m_named) + "/PelloxODBC.ini") << LoggingInto(logs);
        }
        const std::string home = under(c.m_home != nullptr ? c.m_home : "home");
        setenv("HOME", home.c_str(), 1);
        if (c.m_home != nullptr)
        {
            std::ofstream(home + "/.PelloxODBC.ini") << LoggingInto(logs);
        }
        std::string connection = ConnectionThrough(library);
#ifdef KOLVO_E2E_DM
        // iODBC makes a connection string wide by the locale's rules, where
        // such bytes end it: a driver it finds in odbcinst.ini is loaded by
        // its path's bytes.
        if (c.m_library != nullptr && std::string(KOLVO_E2E_DM).find("iodbc") != std::string::npos)
        {
            std::ofstream(folder / "odbcinst.ini") << "[PelloxCopy]\nDriver=" << library << "\n";
            connection = "DRIVER={PelloxCopy};SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
        }
#endif
        EXPECT_EQ(ALL_WELL, InChild(
                                [&](Api& in_api) {
                                    if (fs::exists(folder / "odbcinst.ini"))
                                    {
                                        setenv("ODBCINSTINI", (folder / "odbcinst.ini").c_str(), 1);
                                    }
                                    return Exercise(in_api, connection);
                                },
                                library.c_str()));
        EXPECT_EQ(BOTH_LOGS, LogFilesIn(logs));
    }
}
