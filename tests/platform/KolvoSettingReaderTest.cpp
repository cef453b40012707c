// The settings singleton searches and loads once per process, so every case
// runs in a child process of its own, with its own environment.
#include "BoundedMemory.h"
#include "DescriptorShortage.h"
#include "ExceptionMatchers.h"
#include "ForkedProcess.h"
#include "TempDirectory.h"

#include "platform/DMCharacteristics.h"
#include "platform/DirectoryUtil.h"
#include "platform/INotifiable.h"
#include "platform/KolvoSettingReader.h"
#include "support/SingletonWrapperT.h"
#include "support/IODBCStringConverter.h"
#include "support/Platform.h"
#include "support/StartupInitException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Kolvo::Support;

namespace
{
    // A settings file name no other test process uses.
    std::string UniqueName(const char* in_stem)
    {
        // The process id keeps test processes running side by side apart, which matters for the
        // file written beside the test program.
        return std::string(in_stem) + "-" + std::to_string(getpid()) + ".ini";
    }

    // In the child: a clean environment, then the reader as start-up makes it.
    void StartReader(const std::string& in_home, const char* in_kolvoIni, const std::string& in_fileName)
    {
        // The environment only has to be ready before the first read, because that is when the
        // file is searched for. Tests may therefore still change it, or the working directory,
        // after this function.
        setenv("HOME", in_home.c_str(), 1);
        if (in_kolvoIni != nullptr)
        {
            setenv("KOLVOINI", in_kolvoIni, 1);
        }
        else
        {
            unsetenv("KOLVOINI");
        }
        // This variable takes precedence over the ANSIENCODING setting, so a value inherited from
        // the caller's shell would change results.
        unsetenv("KOLVO_APP_ANSI_ENCODING");
        // Gives the default file name, the variable that may name a file, and the section to read.
        // The branding that follows replaces the file name, so "kolvo.ini" itself is not searched
        // for.
        KolvoSettingReader::InitializeInstance(kolvo_wstring(L"kolvo.ini"), kolvo_wstring(L"KOLVOINI"), kolvo_wstring(L"Driver"));
        KolvoSettingReader::SetConfigurationBranding(kolvo_wstring(in_fileName));
    }

    // A separator is added only once there is text, so empty parts at the front leave no trace: ""
    // and "a" give "a".
    std::string Joined(const std::vector<std::string>& in_parts)
    {
        std::string result;
        for (const std::string& part : in_parts)
        {
            result += (result.empty() ? "" : " | ") + part;
        }
        return result;
    }

    // The value of "Source" in whichever file was read, or the failure.
    std::string SourceRead()
    {
        // The key is in lower case while the files write Source, so each use also relies on lookup
        // ignoring case. A missing setting reads as an empty string. An exception of another type
        // passes through, and RunInChild reports it as "<exception>".
        try
        {
            return KolvoSettingReader::ReadSetting("source");
        }
        catch (const ErrorException& e)
        {
            return Joined(KeyAndParams(e));
        }
    }

    // A file with one setting whose value tells which of several candidates was read.
    std::string SettingsFile(const std::string& in_source)
    {
        return "[Driver]\nSource=" + in_source + "\n";
    }

    // Runs the body with standard error going into a file; what was written.
    std::string CapturedStdErr(const std::function<void()>& in_body)
    {
        // Flushed before the switch, so text buffered earlier does not end up in the capture.
        std::fflush(stderr);
        char path[] = "/tmp/kolvo-stderr-XXXXXX";
        int file = mkstemp(path);
        int saved = dup(2);
        dup2(file, 2);
        // Exceptions are swallowed so that standard error is put back on every path. A body whose
        // failure matters has to catch it itself, as DriverManagerEncodingSetting does.
        try
        {
            in_body();
        }
        catch (...)
        {
        }
        // Flushed again while descriptor 2 still points at the file; otherwise buffered text would
        // go to the restored stream and be lost to the result.
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        close(file);
        std::string text = TempDirectory::Read(path);
        unlink(path);
        return text;
    }

    // Installs the detected driver manager after loading the library (none
    // for an empty name).
    void DetectManagerWith(const char* in_library)
    {
        if ((in_library != nullptr) && (in_library[0] != '\0'))
        {
            // The library stays loaded for the life of the process, so each case needs its own
            // child. RTLD_GLOBAL makes its symbols visible to lookups over the whole process. The
            // cases that name a library need it to be loadable on the machine.
            dlopen(in_library, RTLD_NOW | RTLD_GLOBAL);
        }
        // Tests that skip this function leave the reader without a manager object, which is a
        // different case from an object that detected nothing.
        SingletonWrapperT<DMCharacteristics>::s_instance = new DMCharacteristics();
    }

    class KolvoSettingReaderTest : public testing::Test
    {
    protected:
        TempDirectory m_home;
        TempDirectory m_dir;
        // One name for all candidate places, unique to this process; a home candidate is this name
        // with a dot in front.
        std::string m_name = UniqueName("PelloxODBC");
    };
}

TEST_F(KolvoSettingReaderTest, ExplicitPathThenHomeThenEtc)
{
    m_dir.Write(m_name, SettingsFile("explicit"));
    m_home.Write("." + m_name, SettingsFile("home"));
    std::string explicitPath = m_dir / m_name;
    // Both files exist, so the answer shows that the path in the variable wins over the home
    // directory.
    EXPECT_EQ("explicit", RunInChild([&] {
        StartReader(m_home.Path(), explicitPath.c_str(), "ignored.ini");
        return SourceRead();
    }));
    // The explicit file is missing: the hidden file of that name at home.
    std::string missing = m_dir / ("missing-" + m_name);
    // The hidden name comes from the last part of the variable's path, not from the branding:
    // .m_name with "home" also lies there, and StartReader is given m_name, yet the answer is
    // "home for missing".
    m_home.Write(".missing-" + m_name, SettingsFile("home for missing"));
    EXPECT_EQ("home for missing", RunInChild([&] {
        StartReader(m_home.Path(), missing.c_str(), m_name);
        return SourceRead();
    }));
    // "$HOME" in the variable stands for the home directory.
    m_home.Write(m_name, SettingsFile("named in home"));
    // The text reaches the reader with $HOME unexpanded, as no shell is involved. The file has no
    // leading dot, and it is read although the hidden one exists as well.
    std::string inHome = "$HOME/" + m_name;
    EXPECT_EQ("named in home", RunInChild([&] {
        StartReader(m_home.Path(), inHome.c_str(), "ignored.ini");
        return SourceRead();
    }));
    // Then /etc: a file every system has, which is no settings file.
    EXPECT_EQ("IniParseError | /etc/passwd | 1", RunInChild([&] {
        // Neither m_dir/passwd nor .passwd at home exists, so /etc/passwd is reached. The parse
        // error on its first line is the proof that it was opened and read.
        StartReader(m_home.Path(), (m_dir.Path() + "/passwd").c_str(), m_name);
        return SourceRead();
    }));
}

// KOLVOINI naming what is not a regular file: a FIFO that no process writes,
// an endless device, a folder. It is passed over as a file that cannot be
// opened, never waited for nor read: the hidden file of its name at home is
// read instead. In a guarded child, its memory bounded: a wait or an endless
// read must not hold the test or fill the machine.
TEST_F(KolvoSettingReaderTest, ANamedFileThatIsNoRegularFileIsPassedOver)
{
    const std::string fifo = m_dir / "fifo.ini";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, mkdir((m_dir / "folder.ini").c_str(), 0700));
    const struct
    {
        const char* m_name;
        std::string m_named;
        // The hidden file that stands in for the named one: a dot and the last part of the path,
        // so /dev/zero leads to .zero.
        const char* m_home;
    } cases[] = {
        { "a FIFO without a writer", fifo, ".fifo.ini" },
        { "an endless device", "/dev/zero", ".zero" },
        { "a folder", m_dir / "folder.ini", ".folder.ini" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The case name doubles as the Source value, so the child's answer can be compared with it
        // directly.
        m_home.Write(c.m_home, SettingsFile(c.m_name));
        EXPECT_EQ(c.m_name, RunGuardedInChild(
                                [&] {
                                    // Applied in the child, so the limit does not touch the test
                                    // process. If it cannot be set, the reader is not started,
                                    // since an endless read would then have no bound.
                                    if (!BoundMemory())
                                    {
                                        return std::string("<memory not bounded>");
                                    }
                                    StartReader(m_home.Path(), c.m_named.c_str(), "ignored.ini");
                                    return SourceRead();
                                },
                                std::chrono::seconds(30)));
    }
}

// The settings file searched for while descriptors are short: the read fails
// with the candidate that could not be opened, and the search stops there
// (the home file does not win over it). The next read, descriptors free
// again, searches again and reads it. A search that found nothing is not made
// again: a file made afterwards is not read.
TEST_F(KolvoSettingReaderTest, ASearchShortOfDescriptorsIsMadeAgain)
{
    const std::string path = m_dir.Write(m_name, SettingsFile("named"));
    m_home.Write("." + m_name, SettingsFile("home"));
    // The first half is the failed read, naming the directory candidate and the EMFILE number; the
    // second is the read after the shortage. "home" in either half would mean that the search went
    // past a file it could not open.
    EXPECT_EQ("CannotOpenFile | " + path + " | " + std::to_string(EMFILE) + " ; named", RunInChild([&] {
        StartReader(m_home.Path(), path.c_str(), "ignored.ini");
        DescriptorShortage shortage;
        std::string result = shortage.Begin();
        if (!result.empty())
        {
            return result;
        }
        result = SourceRead();
        // Ended before the second read, which must find a free descriptor. That it succeeds shows
        // the failed search was not remembered.
        shortage.End();
        return result + " ; " + SourceRead();
    }));
    const std::string later = m_dir / ("later-" + m_name);
    // Both halves are empty: the first read finds no file, and the second does not look again
    // although one exists by then.
    EXPECT_EQ(" ; ", RunInChild([&] {
        StartReader(m_home.Path(), later.c_str(), "ignored.ini");
        std::string result = SourceRead();
        // The temporary stream is destroyed at the end of this statement, so the text is on disk
        // before the next read.
        std::ofstream(later) << SettingsFile("later");
        return result + " ; " + SourceRead();
    }));
}

// Paths whose bytes are not UTF-8, as a Latin-1 locale names folders: the
// file KOLVOINI names, the home folder, and a LogPath value reach the system,
// and the accessors, byte for byte.
TEST_F(KolvoSettingReaderTest, PathsThatAreNotUtf8ReachTheSystemByteForByte)
{
    // The literal is split so that the hex escapes do not take in the letter c, which is a hex
    // digit.
    const std::string folder = m_dir / "s\xFC" "r\xFC" "c\xFC";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const std::string named = folder + "/" + m_name;
    std::ofstream(named) << "[Driver]\nSource=named\nLogPath=" << folder << "\n";
    // The slash at the end is added by GetLogPath; the rest must equal the folder's name byte for
    // byte.
    EXPECT_EQ("named " + folder + "/", RunInChild([&] {
        StartReader(m_home.Path(), named.c_str(), "ignored.ini");
        return SourceRead() + " " + KolvoSettingReader::GetLogPath();
    }));
    std::ofstream(folder + "/." + m_name) << SettingsFile("home");
    EXPECT_EQ("home", RunInChild([&] {
        // Here HOME itself holds the bytes that are not UTF-8, and no variable names a file, so
        // the branding name is looked for as a hidden file in that folder.
        StartReader(folder, nullptr, m_name);
        return SourceRead();
    }));
}

TEST_F(KolvoSettingReaderTest, BareNameInTheEnvironmentIsNotReadFromTheWorkingDirectory)
{
    m_dir.Write(m_name, SettingsFile("working directory"));
    // The empty answer means that no file was read, although one of that name is in the working
    // directory.
    EXPECT_EQ("", RunInChild([&] {
        StartReader(m_home.Path(), m_name.c_str(), "ignored.ini");
        // Changing directory after StartReader is early enough, since the search is made by the
        // first read. It happens in the child, so the test process keeps its own directory.
        if (chdir(m_dir.Path().c_str()) != 0)
        {
            return std::string("<chdir>");
        }
        return SourceRead();
    }));
    m_home.Write("." + m_name, SettingsFile("home"));
    // The same bare name does find the hidden file at home, so the variable's value is still used
    // and only the working directory is left out.
    EXPECT_EQ("home", RunInChild([&] {
        StartReader(m_home.Path(), m_name.c_str(), "ignored.ini");
        if (chdir(m_dir.Path().c_str()) != 0)
        {
            return std::string("<chdir>");
        }
        return SourceRead();
    }));
}

TEST_F(KolvoSettingReaderTest, FileBesideTheDriverComesBeforeHome)
{
    // This program holds the driver's code, so its directory is the driver's.
    std::string beside = Utf8(DirectoryUtil::GetDirectoryPath()) + m_name;
    {
        // The inner block closes the stream, so the text is written out before the child reads it.
        std::ofstream out(beside);
        out << SettingsFile("beside the driver");
    }
    m_home.Write("." + m_name, SettingsFile("home"));
    // The answer is kept and checked only after the file is removed: it lies outside the temporary
    // directories, which would not clean it up.
    std::string withBeside = RunInChild([&] {
        StartReader(m_home.Path(), nullptr, m_name);
        return SourceRead();
    });
    // The second half also needs the file gone, as it checks that the home file is read when
    // nothing lies beside the driver.
    std::remove(beside.c_str());
    EXPECT_EQ("beside the driver", withBeside);
    EXPECT_EQ("home", RunInChild([&] {
        StartReader(m_home.Path(), nullptr, m_name);
        return SourceRead();
    }));
}

TEST_F(KolvoSettingReaderTest, TheFileIsSearchedAndReadOnce)
{
    std::string first = m_dir.Write("first.ini", SettingsFile("first"));
    std::string second = m_dir.Write("second.ini", SettingsFile("second"));
    // The three answers follow three changes that must have no effect once a file is loaded: none
    // yet, then another path and file name, then new contents in the loaded file.
    EXPECT_EQ("first first first", RunInChild([&] {
        StartReader(m_home.Path(), first.c_str(), m_name);
        std::string result = SourceRead();
        setenv("KOLVOINI", second.c_str(), 1);
        KolvoSettingReader::SetConfigurationIniFile(kolvo_wstring("second.ini"));
        result += " " + SourceRead();
        std::ofstream(first) << SettingsFile("changed");
        return result + " " + SourceRead();
    }));
}

TEST_F(KolvoSettingReaderTest, ParseErrorFailsTheReadAndTheNextReadTriesAgain)
{
    // The fourth line is the broken one, the blank line counted. Source on the second line is
    // valid, yet it is not returned: one bad line fails the whole load.
    std::string path = m_dir.Write("broken.ini", "[Driver]\nSource=broken\n\nno equals sign\n");
    EXPECT_EQ("IniParseError | " + path + " | 4 ; fixed", RunInChild([&] {
        StartReader(m_home.Path(), path.c_str(), m_name);
        std::string result = SourceRead();
        std::ofstream(path) << SettingsFile("fixed");
        // A failed load is not remembered, so this read sees the corrected file. That differs from
        // a load that succeeded and from a search that found nothing, which are both final.
        return result + " ; " + SourceRead();
    }));
}

TEST_F(KolvoSettingReaderTest, WithoutAFileEveryAccessorGivesItsDefault)
{
    // Paths come back with a closing slash even by default. 3 is the driver manager encoding when
    // nothing is set or detected, and -1 means that no application encoding was given. The plain
    // settings at the end, and a key that does not exist, read as empty strings.
    std::string expected = "en-US|./|/tmp/|0|/|/base/||3|-1|||||||||||";
    EXPECT_EQ(expected, RunInChild([&] {
        StartReader(m_home.Path(), nullptr, m_name);
        std::ostringstream out;
        out << KolvoSettingReader::GetDriverLocale() << "|" << KolvoSettingReader::GetLogPath() << "|"
            << KolvoSettingReader::GetSwapFilePath() << "|" << KolvoSettingReader::GetTraceToStdErr() << "|"
            << KolvoSettingReader::GetConfigErrorMessagesPath() << "|"
            << KolvoSettingReader::GetErrorMessagesPath("/base/") << "|" << KolvoSettingReader::GetODBCInstLib()
            << "|" << KolvoSettingReader::GetDriverManagerEncoding() << "|"
            << KolvoSettingReader::GetAppCharEncoding() << "|" << KolvoSettingReader::GetLogLevel() << "|"
            << KolvoSettingReader::GetLogNamespace() << "|" << KolvoSettingReader::GetLogType() << "|"
            << KolvoSettingReader::GetLogFileSize() << "|" << KolvoSettingReader::GetLogFileCount() << "|"
            << KolvoSettingReader::GetEncryptSwapFile() << "|" << KolvoSettingReader::GetMemoryStrategy() << "|"
            << KolvoSettingReader::GetMemoryLimit() << "|" << KolvoSettingReader::GetMemoryThresholdPercent() << "|"
            << KolvoSettingReader::GetSwapDiskLimit() << "|" << KolvoSettingReader::ReadSetting("NoSuchKey");
        return out.str();
    }));
}

TEST_F(KolvoSettingReaderTest, AccessorsNormaliseTheirValues)
{
    // The spellings of section and keys are mixed on purpose, because neither may matter to the
    // accessors.
    std::string path = m_dir.Write("values.ini",
        "[DRIVER]\n"
        "  LogLevel  =  4  ; comment\n"
        "logpath=/var/log/\n"
        "SWAPFILEPATH=/swap\n"
        "ERRORMESSAGESPATH=messages\n"
        "CONFIGERRORMESSAGESPATH=/conf\n"
        "DriverLocale=de-DE\n"
        "TRACETOSTDERR=true\n"
        "ODBCInstLib=libcustominst.so\n"
        "LogNamespace=ns\nLogType=t\nLogFileSize=10M\nLogFileCount=3\nEncryptSwapFile=1\n"
        "MemoryManagerStrategy=1\nMemoryManagerMemoryLimit=100\nMemoryManagerThresholdPercent=90\n"
        "MemoryManagerSwapDiskLimit=7\n");
    // GetLogPath adds its slash even to a value that ends in one, so /var/log/ gives /var/log//,
    // while /swap gives /swap/. A relative messages path is placed under the base, giving
    // /base/messages/. TRACETOSTDERR=true reads as 0; the part below sets "1" and gets 1. Sizes
    // and limits come back as written, such as 10M.
    EXPECT_EQ("4|/var/log//|/swap/|/base/messages/|/conf/|de-DE|0|libcustominst.so|ns|t|10M|3|1|1|100|90|7",
        RunInChild([&] {
            StartReader(m_home.Path(), path.c_str(), m_name);
            std::ostringstream out;
            out << KolvoSettingReader::ReadSetting("loglevel") << "|" << KolvoSettingReader::GetLogPath() << "|"
                << KolvoSettingReader::GetSwapFilePath() << "|" << KolvoSettingReader::GetErrorMessagesPath("/base/")
                << "|" << KolvoSettingReader::GetConfigErrorMessagesPath() << "|"
                << KolvoSettingReader::GetDriverLocale() << "|" << KolvoSettingReader::GetTraceToStdErr() << "|"
                << KolvoSettingReader::GetODBCInstLib() << "|" << KolvoSettingReader::GetLogNamespace() << "|"
                << KolvoSettingReader::GetLogType() << "|" << KolvoSettingReader::GetLogFileSize() << "|"
                << KolvoSettingReader::GetLogFileCount() << "|" << KolvoSettingReader::GetEncryptSwapFile() << "|"
                << KolvoSettingReader::GetMemoryStrategy() << "|" << KolvoSettingReader::GetMemoryLimit() << "|"
                << KolvoSettingReader::GetMemoryThresholdPercent() << "|" << KolvoSettingReader::GetSwapDiskLimit();
            return out.str();
        }));
    EXPECT_EQ("/abs/|1|/base/", RunInChild([&] {
        StartReader(m_home.Path(), path.c_str(), m_name);
        // After the load, values set in memory hold.
        KolvoSettingReader::ReadSetting("anything");
        // An absolute path replaces the base instead of being appended to it, and gets its closing
        // slash.
        KolvoSettingReader::SetErrorMessagesPath("/abs");
        std::string result = KolvoSettingReader::GetErrorMessagesPath("/base/");
        KolvoSettingReader::SetSetting("TRACETOSTDERR", "1");
        result += "|" + std::to_string(KolvoSettingReader::GetTraceToStdErr());
        // An empty value counts as not set, so the base comes back alone, although the file gives
        // ERRORMESSAGESPATH as well.
        KolvoSettingReader::SetErrorMessagesPath("");
        return result + "|" + KolvoSettingReader::GetErrorMessagesPath("/base/");
    }));
}

TEST_F(KolvoSettingReaderTest, EmptyInstallerLibrarySettingFallsBackOnTheManagers)
{
    const struct
    {
        const char* m_library; // "" loads none; null: no manager object
        const char* m_setting;
        // With an empty setting the name follows the detected manager: libiodbcinst for iODBC,
        // libodbcinst for unixODBC, nothing when none was detected or there is no object. A
        // setting in the file wins over the manager.
        const char* m_expected;
    } cases[] = {
        { "libiodbc.so.2", "", "libiodbcinst.so.2" },
        { "libodbc.so.2", "", "libodbcinst.so.2" },
        { "", "", "" },
        { nullptr, "", "" },
        { "libodbc.so.2", "/opt/inst.so", "/opt/inst.so" },
    };
    for (const auto& c : cases)
    {
        std::string path = m_dir.Write("inst.ini", std::string("[Driver]\nODBCInstLib=") + c.m_setting + "\n");
        EXPECT_EQ(c.m_expected, RunInChild([&] {
            StartReader(m_home.Path(), path.c_str(), m_name);
            // A null library skips the manager object altogether, so the accessor has to cope
            // without one.
            if (c.m_library != nullptr)
            {
                DetectManagerWith(c.m_library);
            }
            return KolvoSettingReader::GetODBCInstLib();
        })) << (c.m_library != nullptr ? c.m_library : "(no manager)") << " " << c.m_setting;
    }
}

TEST_F(KolvoSettingReaderTest, DriverManagerEncodingSetting)
{
    const struct
    {
        // Compared exactly: "utf-8" and "UTF16" are refused, not corrected. A legal setting wins
        // over the detected manager, as UTF-16 with iODBC shows.
        const char* m_setting;
        const char* m_manager; // library to load; "" loads none; null: no manager object
        // The returned encoding or the failure, a bar, then everything logged. With an empty
        // setting, unixODBC gives 1, while iODBC and an undetected manager give 3, each with a log
        // text that says why. With no manager object the answer is also 3, but only the function's
        // name is logged.
        const char* m_expected;
    } cases[] = {
        { "UTF-8", "libodbc.so.2", "0|KolvoSettingReader::GetDriverManagerEncoding()\n" },
        { "UTF-16", "libiodbc.so.2", "1|KolvoSettingReader::GetDriverManagerEncoding()\n" },
        { "UTF-32", "libodbc.so.2", "3|KolvoSettingReader::GetDriverManagerEncoding()\n" },
        { "utf-8", "libodbc.so.2",
            "StartupInitException DriverManagerEncoding setting is not a legal encoding.|"
            "KolvoSettingReader::GetDriverManagerEncoding()\nDriverManagerEncoding setting is not a legal encoding.\n" },
        { "UTF16", nullptr,
            "StartupInitException DriverManagerEncoding setting is not a legal encoding.|"
            "KolvoSettingReader::GetDriverManagerEncoding()\nDriverManagerEncoding setting is not a legal encoding.\n" },
        { "", "libodbc.so.2",
            "1|KolvoSettingReader::GetDriverManagerEncoding()\nDriverManagerEncoding setting not loaded. "
            "Driver Manager detected. Use default encoding for unixODBC.\n" },
        { "", "libiodbc.so.2",
            "3|KolvoSettingReader::GetDriverManagerEncoding()\nDriverManagerEncoding setting not loaded. "
            "Driver Manager detected. Use default encoding for iODBC.\n" },
        { "", "",
            "3|KolvoSettingReader::GetDriverManagerEncoding()\nDriverManagerEncoding setting not loaded. "
            "Driver Manager not detected. Use default encoding for iODBC.\n" },
        { "", nullptr, "3|KolvoSettingReader::GetDriverManagerEncoding()\n" },
    };
    for (const auto& c : cases)
    {
        std::string path = m_dir.Write("dm.ini", std::string("[Driver]\nDRIVERMANAGERENCODING=") + c.m_setting + "\n");
        EXPECT_EQ(c.m_expected, RunInChild([&] {
            StartReader(m_home.Path(), path.c_str(), m_name);
            if (c.m_manager != nullptr)
            {
                DetectManagerWith(c.m_manager);
            }
            // Declared outside the captured body, so the outcome is still there once standard
            // error has been put back.
            std::string result;
            std::string log = CapturedStdErr([&] {
                // Switched on inside the capture and after the reader is started, so only what
                // this one call logs is compared.
                Platform::SetLogToStdErr(true);
                try
                {
                    // Caught right here because CapturedStdErr would swallow the exception and
                    // leave the result empty.
                    result = std::to_string(KolvoSettingReader::GetDriverManagerEncoding());
                }
                catch (const StartupInitException& e)
                {
                    result = "StartupInitException " + Utf8(e.GetMessageKeyOrText());
                }
            });
            return result + "|" + log;
        })) << c.m_setting << " " << (c.m_manager != nullptr ? c.m_manager : "(no manager)");
    }
}

TEST_F(KolvoSettingReaderTest, UnreadableFileReadsAsNoEncodingSetting)
{
    std::string path = m_dir.Write("bad.ini", "[Driver]\nbad\n");
    // The second line has no equals sign, so loading fails. ReadSetting passes such an error on,
    // but these three accessors answer with the defaults they give when there is no file.
    EXPECT_EQ("3 -1 en-US", RunInChild([&] {
        StartReader(m_home.Path(), path.c_str(), m_name);
        return std::to_string(KolvoSettingReader::GetDriverManagerEncoding()) + " " +
            std::to_string(KolvoSettingReader::GetAppCharEncoding()) + " " + KolvoSettingReader::GetDriverLocale();
    }));
}

TEST_F(KolvoSettingReaderTest, ApplicationEncodingFromTheEnvironmentOrTheSetting)
{
    const struct
    {
        // Null and "" differ: a variable that is set but empty still hides the setting, so latin1
        // in the file is ignored and the answer is -1. A variable with a name wins too: cp1252
        // over UTF-8 gives 6.
        const char* m_environment; // null: unset
        const char* m_setting;
        // The encoding's number as text, or the failure for a name that is not known. The same
        // names as for the driver manager give the same numbers: 0, 1 and 3.
        const char* m_expected;
    } cases[] = {
        { nullptr, "", "-1" },
        { nullptr, "UTF-8", "0" },
        { nullptr, "UTF-16", "1" },
        { nullptr, "UTF-32", "3" },
        { nullptr, "latin1", "5" },
        { nullptr, "windows-1252", "96" },
        { "", "latin1", "-1" },
        { "cp1252", "UTF-8", "6" },
        { nullptr, "no-such-encoding", "StartupInitException ANSIEncoding setting is not a legal encoding." },
    };
    for (const auto& c : cases)
    {
        std::string path = m_dir.Write("ansi.ini", std::string("[Driver]\nANSIENCODING=") + c.m_setting + "\n");
        EXPECT_EQ(c.m_expected, RunInChild([&] {
            StartReader(m_home.Path(), path.c_str(), m_name);
            if (c.m_environment != nullptr)
            {
                // Has to come after StartReader, which removes the variable.
                setenv("KOLVO_APP_ANSI_ENCODING", c.m_environment, 1);
            }
            try
            {
                return std::to_string(KolvoSettingReader::GetAppCharEncoding());
            }
            catch (const StartupInitException& e)
            {
                return "StartupInitException " + Utf8(e.GetMessageKeyOrText());
            }
        })) << (c.m_environment != nullptr ? c.m_environment : "(unset)") << " " << c.m_setting;
    }
}

namespace
{
    // Writes one entry for each call, as name:key:old>new(value read during the call), into a log
    // that several listeners share, so the order in which they are told shows in one string.
    class RecordingListener : public KolvoSettingReader::Listener
    {
    public:
        RecordingListener(const char* in_name, std::string& io_log) : m_name(in_name), m_log(io_log) {}

        void OnSettingChanged(const std::string& in_key, const std::string& in_oldValue, const std::string& in_newValue) override
        {
            // Told before the change; reading here must not start another load.
            m_log += m_name + ":" + in_key + ":" + in_oldValue + ">" + in_newValue + "(" +
                KolvoSettingReader::ReadSetting(in_key) + ") ";
        }

    private:
        std::string m_name;
        // Held by reference, so the string must outlive the listener; the tests declare it first.
        std::string& m_log;
    };
}

TEST_F(KolvoSettingReaderTest, ListenersHearChangesOfTheirExactKey)
{
    std::string path = m_dir.Write("listen.ini", "[Driver]\nLogLevel=4\n");
    // Trace by part: loading the file tells upper and second, in the order registered, with an
    // empty old value. Setting 4 again tells nobody. After upper is gone, 5 reaches second alone.
    // Setting LogLevel to 6 reaches only mixed, with 5 as the old value: stored values ignore key
    // case, listener keys do not. The value in brackets is the old one throughout.
    EXPECT_EQ("upper:LOGLEVEL:>4() second:LOGLEVEL:>4() | | second:LOGLEVEL:4>5(4) | mixed:LogLevel:5>6(5) | "
              "c:K:>x() b:K:>x() | ",
        RunInChild([&] {
            StartReader(m_home.Path(), path.c_str(), m_name);
            std::string log;
            RecordingListener upper("upper", log);
            RecordingListener mixed("mixed", log);
            RecordingListener second("second", log);
            KolvoSettingReader::RegisterListener(upper, "LOGLEVEL");
            KolvoSettingReader::RegisterListener(mixed, "LogLevel");
            KolvoSettingReader::RegisterListener(second, "LOGLEVEL");
            // The first read loads the file, whose keys arrive in upper case.
            KolvoSettingReader::ReadSetting("loglevel");
            log += "| ";
            // The value equals the loaded one, so no entry may appear between the two bars.
            KolvoSettingReader::SetSetting("LOGLEVEL", "4");
            log += "| ";
            KolvoSettingReader::UnregisterListener(upper, "LOGLEVEL");
            KolvoSettingReader::SetSetting("LOGLEVEL", "5");
            log += "| ";
            // Changes the same stored value as LOGLEVEL, but second is not told, because it
            // registered the other spelling.
            KolvoSettingReader::SetSetting("LogLevel", "6");
            log += "| ";
            // Removal moves the last listener into the gap.
            RecordingListener a("a", log);
            RecordingListener b("b", log);
            RecordingListener c("c", log);
            KolvoSettingReader::RegisterListener(a, "K");
            KolvoSettingReader::RegisterListener(b, "K");
            KolvoSettingReader::RegisterListener(c, "K");
            // The list is a, b, c; with a removed, c takes its place, so the next change is told
            // to c before b. Callers cannot rely on the order of registration after a removal.
            KolvoSettingReader::UnregisterListener(a, "K");
            KolvoSettingReader::SetSetting("K", "x");
            log += "| ";
            return log;
        }));
}

TEST_F(KolvoSettingReaderTest, ListenerMisuseEndsTheProcess)
{
    std::string log;
    RecordingListener listener("l", log);
    RecordingListener other("o", log);
    // Called inside each death statement, which runs in a child, so the settings singleton is
    // never created in the test process itself.
    auto start = [&] { StartReader(m_home.Path(), nullptr, m_name); };
    // The expected texts are regular expressions searched for in the child's standard error, which
    // is why dots and brackets are escaped.
    EXPECT_DEATH(
        {
            start();
            KolvoSettingReader::RegisterListener(listener, "K");
            KolvoSettingReader::RegisterListener(listener, "K");
        },
        "Attempted to register same <Listener, Key> combination twice\\.");
    EXPECT_DEATH(
        {
            start();
            KolvoSettingReader::UnregisterListener(listener, "K");
        },
        "Attempted to unregister <Listener, Key> combination which wasn't registered\\. \\(No listeners on that key\\)");
    // The key has had a listener, which is gone again when the wrong one is removed. The pattern
    // is the part this message shares with the one above, so it does not tell the two apart.
    EXPECT_DEATH(
        {
            start();
            KolvoSettingReader::RegisterListener(other, "K");
            KolvoSettingReader::UnregisterListener(other, "K");
            KolvoSettingReader::UnregisterListener(listener, "K");
        },
        "Attempted to unregister <Listener, Key> combination which wasn't registered\\.");
}

namespace
{
    // Counts notifications, so a test can tell one from none or several.
    class CountingNotifiable : public INotifiable
    {
    public:
        void Notify() override { ++m_count; }
        int m_count = 0;
    };
}

TEST_F(KolvoSettingReaderTest, FileNameEnvironmentVariableAndConfigurationListener)
{
    // Read from left to right: the name set at start, the name after the change, the number of
    // notifications, the variable's name before and after renaming, and whether the file it then
    // names was read.
    EXPECT_EQ("PelloxODBC.ini other.ini 1 KOLVOINI MYINI 1", RunInChild([&] {
        StartReader(m_home.Path(), nullptr, "PelloxODBC.ini");
        // A second initialisation changes nothing.
        KolvoSettingReader::InitializeInstance(kolvo_wstring(L"x.ini"), kolvo_wstring(L"X"), kolvo_wstring(L"X"));
        std::string result = Utf8(KolvoSettingReader::GetConfigurationIniFile());
        CountingNotifiable listener;
        KolvoSettingReader::SetConfigurationListener(&listener);
        KolvoSettingReader::SetConfigurationIniFile(kolvo_wstring(L"other.ini"));
        // Set through SetConfigurationIniFile and read through GetConfigurationBranding: both
        // pairs of functions work on one file name.
        result += " " + Utf8(KolvoSettingReader::GetConfigurationBranding());
        // Once the listener is taken off, the change to third.ini must leave the count at 1.
        KolvoSettingReader::SetConfigurationListener(nullptr);
        KolvoSettingReader::SetConfigurationBranding(kolvo_wstring(L"third.ini"));
        result += " " + std::to_string(listener.m_count);
        result += " " + Utf8(KolvoSettingReader::GetUnixConfigEnvVariable());
        KolvoSettingReader::SetUnixConfigEnvVariable(kolvo_wstring(L"MYINI"));
        result += " " + Utf8(KolvoSettingReader::GetUnixConfigEnvVariable());
        // The renamed variable is the one the search reads.
        std::string named = m_dir.Write("named.ini", SettingsFile("named"));
        // Only MYINI is set, and StartReader removed KOLVOINI, so the file is found only if the
        // search uses the new name.
        setenv("MYINI", named.c_str(), 1);
        result += " " + std::to_string(KolvoSettingReader::ReadSetting("Source") == "named");
        KolvoSettingReader::Finalize();
        // A second call must do no harm; if it ended the process, the answer would be "<child
        // failed>".
        KolvoSettingReader::Finalize();
        return result;
    }));
}

TEST_F(KolvoSettingReaderTest, DetectedManagerDecidesTheSQLWCHARWidth)
{
    const struct
    {
        const char* m_library;
        const char* m_setting;
        // "hello" has 5 characters: encoding 1 takes 2 bytes for each, which makes 10, and
        // encoding 3 takes 4, which makes 20. No terminator is counted. The last case shows the
        // setting deciding the width against the detected iODBC.
        const char* m_expected; // encoding, then the bytes of "hello" as SQLWCHAR text
    } cases[] = {
        { "libodbc.so.2", "", "1 10" },
        { "libiodbc.so.2", "", "3 20" },
        { "", "", "3 20" },
        { "libiodbc.so.2", "UTF-16", "1 10" },
    };
    for (const auto& c : cases)
    {
        std::string path = m_dir.Write("width.ini", std::string("[Driver]\nDRIVERMANAGERENCODING=") + c.m_setting + "\n");
        EXPECT_EQ(c.m_expected, RunInChild([&] {
            StartReader(m_home.Path(), path.c_str(), m_name);
            DetectManagerWith(c.m_library);
            // What start-up does with the answer.
            EncodingType encoding = KolvoSettingReader::GetDriverManagerEncoding();
            // The strings are told the encoding before the platform is set up and its converter
            // used, so the measured length follows the answer given above.
            kolvo_wstring::SetDriverManagerEncoding(encoding);
            Platform* platform = Platform::InitializePlatform(false);
            int32_t bytes = platform->GetODBCStringConverter()->GetLengthAsSQLWCHARString(kolvo_wstring(L"hello"), true);
            return std::to_string(encoding) + " " + std::to_string(bytes);
        })) << c.m_library << " " << c.m_setting;
    }
}
