// The driver under the locales whose case rules for i and I are not
// English ones (Turkish, Azerbaijani), loaded directly or through the
// driver manager of KOLVO_E2E_DM: the keys of connection strings and data
// sources in any case, the settings file as users write it, and the masks
// of the user name and password in every layer's log lines, as under
// C.UTF-8. ICU fixes its default locale at its first use in a process, so
// each situation runs in a child that sets its locale before it loads the
// driver.
#include "ApiSession.h"
#include "ChildApi.h"
#include "Endpoints.h"
#include "LogFiles.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"
#include "server/ServerProcess.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <locale.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    using Api = ChildApi;

#ifdef KOLVO_E2E_DM
    // The manager finds the driver by its own key, which it compares by the
    // C library's case rules: under LC_CTYPE's Turkish ones only capitals
    // match.
    std::string DriverKey(const char*)
    {
        return "DRIVER";
    }

    // iODBC makes an ANSI text wide itself, and a key beyond ASCII does not
    // come through whole (1023, under C.UTF-8 too): such a key in a
    // connection string is the direct load's case.
    constexpr bool KEY_BEYOND_ASCII = false;
#else
    std::string DriverKey(const char* in_spelling)
    {
        return in_spelling;
    }

    constexpr bool KEY_BEYOND_ASCII = true;
#endif

    // The credentials of the test's own server, found nowhere else.
    constexpr const char* USER = "Ursa7Name";
    constexpr const char* PASSWORD = "Hush7Word";

    struct LocaleSituation
    {
        const char* m_name;
        const char* m_locale;
        // Set by the application for LC_CTYPE (as Python does from the
        // environment), LANG being C.UTF-8; else named by LANG alone, which
        // ICU's default locale follows.
        bool m_setByApplication;
    };

    // C.UTF-8 first, where the driver compares names as it should.
    constexpr LocaleSituation SITUATIONS[] = {
        { "LANG=C.UTF-8", "C.UTF-8", false },
        { "LANG=tr_TR.UTF-8", "tr_TR.UTF-8", false },
        { "LANG=az_AZ.UTF-8", "az_AZ.UTF-8", false },
        { "setlocale(LC_CTYPE, tr_TR.UTF-8)", "tr_TR.UTF-8", true },
        { "setlocale(LC_CTYPE, az_AZ.UTF-8)", "az_AZ.UTF-8", true },
    };

    bool Installed(const char* in_locale)
    {
        const locale_t probe = newlocale(LC_ALL_MASK, in_locale, nullptr);
        if (probe != nullptr)
        {
            freelocale(probe);
        }
        return probe != nullptr;
    }

    bool IcuLoaded()
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
        {
            if (line.find("libicuuc") != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    // In a child that has not loaded the driver: "" once the locale is in
    // place, else why not.
    std::string EnterLocale(const LocaleSituation& in_situation)
    {
        if (IcuLoaded())
        {
            return "ICU was loaded before the driver";
        }
        for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE" })
        {
            unsetenv(variable);
        }
        setenv("LANG", in_situation.m_setByApplication ? "C.UTF-8" : in_situation.m_locale, 1);
        if (in_situation.m_setByApplication && setlocale(LC_CTYPE, in_situation.m_locale) == nullptr)
        {
            return std::string("setlocale(LC_CTYPE, ") + in_situation.m_locale + ") failed";
        }
        return std::string();
    }

    // Each connection in turn counts the sample's regions: a line
    // "CONNECTION -> WHAT FAILED" for each that does not answer 8.
    std::string FailuresOf(Api& in_api, const std::vector<std::string>& in_connections)
    {
        std::string failures;
        for (const std::string& connection : in_connections)
        {
            ApiSession<Api> session(in_api);
            const std::string opened = session.Open(connection);
            const std::string answer = opened.empty() ? session.FirstValue(Sql::COUNT_REGIONS) : opened;
            failures += (answer == "8") ? "" : connection + " -> " + answer + "\n";
            session.Close();
        }
        return failures;
    }

    // The key as the driver matches it: upper case, a dotless ı an I.
    std::string Matched(std::string in_key)
    {
        for (size_t at; (at = in_key.find("\u0131")) != std::string::npos;)
        {
            in_key.replace(at, 2, "i");
        }
        for (char& c : in_key)
        {
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return in_key;
    }

    // The layers of the log that show no masked settings line for the key
    // (UID, PWD): the ODBC layer's `... setting: "KEY" = "***"`, the data
    // store's `KEY=***...`.
    std::string LayersWithoutMask(const std::string& in_log, const std::string& in_key)
    {
        bool odbc = false;
        bool dataStore = false;
        std::istringstream lines(in_log);
        for (std::string line; std::getline(lines, line);)
        {
            const size_t setting = line.find(" setting: \"");
            if (setting != std::string::npos)
            {
                const size_t begin = setting + 11;
                const size_t end = line.find('"', begin);
                odbc |= end != std::string::npos && Matched(line.substr(begin, end - begin)) == in_key &&
                    line.compare(end, std::string::npos, "\" = \"***\"") == 0;
            }
            const size_t equals = line.find("=*");
            dataStore |= equals != std::string::npos && line.find(' ') > equals && Matched(line.substr(0, equals)) == in_key;
        }
        return std::string(odbc ? "" : "the ODBC layer's") + (odbc || dataStore ? "" : " and ") + (dataStore ? "" : "the data store's");
    }

    // What the logs of the connections, made in turn, show amiss, one line
    // each: a connection without its log (none at all: the settings file was
    // not read); at TRACE the user name or the password in a file, a layer
    // whose settings lines do not show them masked.
    std::string LogFindings(const TempDirectory& in_directory, const std::vector<std::string>& in_connections, bool in_trace)
    {
        if (!std::filesystem::exists(in_directory / "PelloxODBC_driver.log"))
        {
            return "no log: the settings file was not read\n";
        }
        std::string findings;
        for (size_t index = 0; index < in_connections.size(); ++index)
        {
            const std::string file = in_directory / ("PelloxODBC_connection_" + std::to_string(index) + ".log");
            if (!std::filesystem::exists(file))
            {
                findings += in_connections[index] + ": no log\n";
                continue;
            }
            for (const char* key : { "UID", "PWD" })
            {
                const std::string layers = in_trace ? LayersWithoutMask(TempDirectory::Read(file), key) : "";
                findings += layers.empty() ? "" : in_connections[index] + ": " + key + " not masked in " + layers + " lines\n";
            }
        }
        return in_trace ? findings + FilesHolding(in_directory.Path(), USER) + FilesHolding(in_directory.Path(), PASSWORD) : findings;
    }
}

// In each situation, with the settings file as users write it (at INFO in
// mixed case, at TRACE in lower case) and in capitals: connection strings
// with keys in lower case, in mixed case, with only the user name and
// password in lower case, and with a dotless ı (a key the driver takes for
// UID, as its upper-case form is), and data sources with such keys, each
// connect and query; the settings are read (every log file is there); at
// TRACE the user name and password reach no log line, and each connection's
// settings lines show their keys masked in every layer.
TEST(Locale, NamesCompareAlikeInEveryLocale)
{
    for (const LocaleSituation& situation : SITUATIONS)
    {
        ASSERT_TRUE(Installed(situation.m_locale)) << situation.m_locale << " is not installed: scripts/install-deps.sh installs it";
    }
    ServerTest::ServerProcess server({ "--host", "127.0.0.1:0", "--user", USER, "--password", PASSWORD, "--sql", KOLVO_E2E_SAMPLE_SQL });
    ASSERT_EQ(1u, server.hosts().size());
    const std::string& host = server.hosts()[0];
    const std::string credentials = std::string(USER) + ";pwd=" + PASSWORD;
    std::vector<std::string> connections = {
        DriverKey("driver") + "={PelloxODBC};server=" + host + ";database=pellox;uid=" + credentials,
        DriverKey("Driver") + "={PelloxODBC};Server=" + host + ";Database=pellox;Uid=" + USER + ";Pwd=" + PASSWORD,
        "DRIVER={PelloxODBC};SERVER=" + host + ";DATABASE=pellox;uid=" + credentials,
        "DSN=lowered",
        "DSN=dotless",
    };
    if (KEY_BEYOND_ASCII)
    {
        connections.push_back("DRIVER={PelloxODBC};SERVER=" + host + ";DATABASE=pellox;u\u0131d=" + credentials);
    }
    // Driver= as the managers spell their own key.
    const std::string dataSources = "[lowered]\nDriver=PelloxODBC\nserver=" + host + "\ndatabase=pellox\nuid=" + USER + "\npwd=" + PASSWORD +
        "\n[dotless]\nDriver=PelloxODBC\nSERVER=" + host + "\nDATABASE=pellox\nu\u0131d=" + USER + "\nPWD=" + PASSWORD + "\n";
    const struct
    {
        const char* m_name;
        const char* m_settings;
        bool m_trace;
    } levels[] = {
        { "[Driver] LogLevel=info", "[Driver]\nLogLevel=info\nLogPath=", false },
        { "[driver] loglevel=trace", "[driver]\nloglevel=trace\nlogpath=", true },
        // Read under LC_CTYPE's case rules too: the masks are seen there.
        { "[DRIVER] LOGLEVEL=TRACE", "[DRIVER]\nLOGLEVEL=TRACE\nLOGPATH=", true },
    };
    for (const LocaleSituation& situation : SITUATIONS)
    {
        for (const auto& level : levels)
        {
            TempDirectory directory;
            SCOPED_TRACE(std::string(situation.m_name) + ", " + level.m_name);
            setenv("KOLVOINI", directory.Write("PelloxODBC.ini", level.m_settings + directory.Path() + "\n").c_str(), 1);
            setenv("ODBCINI", directory.Write("odbc.ini", dataSources).c_str(), 1);
            const std::string failures = RunGuardedInChild(
                [&]() -> std::string {
                    const std::string entered = EnterLocale(situation);
                    if (!entered.empty())
                    {
                        return entered;
                    }
                    Api* api = LoadChildApi();
                    const char* why = dlerror();
                    return (api == nullptr) ? std::string("not loaded: ") + (why != nullptr ? why : "") : FailuresOf(*api, connections);
                },
                std::chrono::seconds(120));
            EXPECT_EQ("", failures);
            EXPECT_EQ("", LogFindings(directory, connections, level.m_trace));
        }
    }
}

// Under de_DE.UTF-8, set by the application for every category, whose numbers
// take a decimal comma: the numbers of the logs' lines (a result's duration,
// at INFO) and of the developers' trace (its seconds) are written with a
// point, as in every locale.
TEST(Locale, NumbersInLogLinesAreAlikeInEveryLocale)
{
    ASSERT_TRUE(Installed("de_DE.UTF-8")) << "de_DE.UTF-8 is not installed: scripts/install-deps.sh installs it";
    TempDirectory directory;
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\nLogLevel=INFO\nLogPath=" + directory.Path() + "\n").c_str(), 1);
    const std::string trace = directory / "trace.txt";
    const std::string outcome = RunGuardedInChild(
        [&]() -> std::string {
            setenv("TRACE", ("1s:" + trace).c_str(), 1);
            if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr || std::string(localeconv()->decimal_point) != ",")
            {
                return "no decimal comma under de_DE.UTF-8";
            }
            Api* api = LoadChildApi();
            if (api == nullptr)
            {
                return "not loaded";
            }
            ApiSession<Api> session(*api);
            const std::string opened = session.Open(ConnectionText("PelloxODBC", 2));
            const std::string value = opened.empty() ? session.FirstValue(Sql::COUNT_REGIONS) : opened;
            session.Close();
            return value;
        },
        std::chrono::seconds(120));
    EXPECT_EQ("8", outcome);
    const std::string log = TempDirectory::Read(directory / "PelloxODBC_connection_0.log");
    const size_t duration = log.find("duration from first row: ");
    ASSERT_NE(std::string::npos, duration) << log;
    EXPECT_TRUE(std::regex_match(LineAt(log, duration), std::regex(".*duration from first row: [0-9]+\\.[0-9]{6}, number of rows: 1")))
        << LineAt(log, duration);
    const std::string traced = TempDirectory::Read(trace);
    const size_t seconds = traced.find(" @");
    ASSERT_NE(std::string::npos, seconds) << "no line with its seconds in the trace";
    EXPECT_TRUE(std::regex_match(LineAt(traced, seconds), std::regex(".*\t @[0-9]+\\.[0-9]{5}( .*)?"))) << LineAt(traced, seconds);
    EXPECT_FALSE(std::regex_search(traced, std::regex(" @[0-9]+,"))) << "seconds with a decimal comma in the trace";
}
