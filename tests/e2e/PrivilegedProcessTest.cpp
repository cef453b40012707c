// A process whose privileges changed at exec (a setuid-root program run by
// an unprivileged user) ignores what that user put into its environment for
// the driver: TRACE's file, KOLVOINI's settings file (its log folder, its
// installer library) and HOME's settings file take no effect, loaded
// directly or through unixODBC; it works on with the settings beside the
// library and in /etc. The same program without the setuid bit, run by the
// same user, does take them. Each program runs as nobody, from a copy in a
// folder it can reach, with the driver copied beside it.
#include "Endpoints.h"
#include "Unprivileged.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using namespace KolvoE2E;
    namespace fs = std::filesystem;

    // The files below the folder, "path (size)" each, sorted.
    std::string FilesBelow(const std::string& in_folder)
    {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(in_folder))
        {
            if (entry.is_regular_file())
            {
                files.push_back(fs::relative(entry.path(), in_folder).string());
            }
        }
        std::sort(files.begin(), files.end());
        std::string text;
        for (const std::string& file : files)
        {
            text += file + " ";
        }
        return text;
    }

    // The program run as nobody with only this environment (and the
    // sanitizers' options): its standard output and error.
    std::string RunAsNobody(const std::string& in_program, const std::vector<std::string>& in_arguments,
        std::vector<std::string> in_environment)
    {
        for (const char* sanitizer : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS" })
        {
            if (const char* value = getenv(sanitizer))
            {
                in_environment.push_back(std::string(sanitizer) + "=" + value);
            }
        }
        int status = -1;
        const std::string output = RunChildWithChannel(
            [&](int in_channel) {
                std::vector<char*> arguments{ const_cast<char*>(in_program.c_str()) };
                for (const std::string& argument : in_arguments)
                {
                    arguments.push_back(const_cast<char*>(argument.c_str()));
                }
                arguments.push_back(nullptr);
                std::vector<char*> environment;
                for (const std::string& variable : in_environment)
                {
                    environment.push_back(const_cast<char*>(variable.c_str()));
                }
                environment.push_back(nullptr);
                if (dup2(in_channel, STDOUT_FILENO) < 0 || dup2(in_channel, STDERR_FILENO) < 0 || !BecomeNobody().empty())
                {
                    _exit(3);
                }
                execve(in_program.c_str(), arguments.data(), environment.data());
                _exit(4);
            },
            status);
        return output + "exit " + std::to_string(status) + "\n";
    }
}

TEST(PrivilegedProcess, IgnoresTheUsersEnvironmentForTheDriver)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << ROOT_ONLY;
    }
    TempDirectory folder;
    OpenToAll(folder.Path());
    const std::string driver = CopyDriverInto(folder.Path());
    const std::string library = folder / "libprobe.so";
    fs::copy_file(KOLVO_E2E_PROBE_LIBRARY, library);
    const std::string plain = folder / "probe";
    const std::string privileged = folder / "setuid-probe";
    fs::copy_file(KOLVO_E2E_PROBE, plain);
    fs::copy_file(KOLVO_E2E_PROBE, privileged);
    ASSERT_EQ(0, chown(privileged.c_str(), 0, 0));
    ASSERT_EQ(0, chmod(privileged.c_str(), 04755));
    Account nobody;
    ASSERT_TRUE(Nobody(nobody)) << "no account nobody";

    // Where the user's settings send what the driver writes: open to the
    // user for the plain program, to root alone for the setuid one, which
    // could write there.
    const std::string target = folder / "target";
    const std::string home = folder / "home";
    fs::create_directory(home);
    OpenToAll(home);
    const std::string settings = folder.Write(
        "settings.ini", "[Driver]\nLogLevel=DEBUG\nLogPath=" + target + "/logs\nODBCInstLib=" + library + "\n");
    folder.Write("home/.PelloxODBC.ini", "[Driver]\nLogLevel=DEBUG\nLogPath=" + target + "/home-logs\n");
    const std::string connection = "SERVER=" + Endpoint(0) + ";DATABASE=pellox;UID=pellox;PWD=pellox";

    // What the plain program takes from each environment: the log it
    // writes, and whether it traces and (loaded directly) loads the
    // library.
    const struct
    {
        const char* m_name;
        std::vector<std::string> m_environment;
        std::string m_log;
        bool m_settingsFile;
    } environments[] = {
        { "TRACE and KOLVOINI", { "TRACE=1:" + target + "/trace.txt", "KOLVOINI=" + settings, "HOME=/nonexistent" },
            "logs/PelloxODBC_driver.log", true },
        { "HOME", { "HOME=" + home }, "home-logs/PelloxODBC_driver.log", false },
    };
    for (const bool setuid : { true, false })
    {
        for (const char* mode : { "direct", "manager" })
        {
            for (const auto& environment : environments)
            {
                SCOPED_TRACE(std::string(setuid ? "setuid" : "plain") + ", " + mode + ", " + environment.m_name);
                std::error_code ignored;
                fs::remove_all(target, ignored);
                fs::create_directories(target + "/logs");
                fs::create_directories(target + "/home-logs");
                for (const std::string& made : { target, target + "/logs", target + "/home-logs" })
                {
                    chmod(made.c_str(), setuid ? 0700 : 0777);
                }
                const std::string output = RunAsNobody(setuid ? privileged : plain,
                    { mode, driver, "DRIVER=" + driver + ";" + connection, library }, environment.m_environment);
                const bool direct = std::string(mode) == "direct";
                const bool taken = environment.m_settingsFile && !setuid;
                const std::string euid = setuid ? "euid 0, secure 1\n" : "euid " + std::to_string(nobody.m_uid) + ", secure 0\n";
                const std::string loaded = direct ? (taken ? "library loaded\n" : "library not loaded\n") : "";
                EXPECT_EQ(euid + "regions 8\n" + loaded + "exit 0\n", output)
                    << (setuid ? "a setuid program runs as root, unless the folder's file system is mounted nosuid" : "");
                const std::string written = FilesBelow(target);
                if (setuid)
                {
                    EXPECT_EQ("", written);
                }
                else
                {
                    EXPECT_NE(std::string::npos, written.find(environment.m_log)) << written;
                    EXPECT_EQ(taken, written.find("trace.txt") != std::string::npos) << written;
                }
            }
        }
    }
}
