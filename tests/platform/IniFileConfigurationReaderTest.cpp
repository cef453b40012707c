/*
 * Checks the ini reader on small files written into a temporary directory: how lines split into
 * sections, keys and values, which lines raise an error, and in which order candidate files are
 * tried. The fixture writes a text, loads its Driver section and flattens the result into a plain
 * string map to compare, or collects the raised error from the same path. HOME points at a second
 * temporary directory during each test, so the test decides what the home candidate is. Searches
 * that could block, or that use up something process-wide, run in a forked child that sends its
 * outcome back as text.
 */
#include "DescriptorShortage.h"
#include "ExceptionMatchers.h"
#include "ForkedProcess.h"
#include "TempDirectory.h"

#include "platform/IniFileConfigurationReader.h"
#include "support/SystemPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Kolvo::Support;
using namespace std::string_literals;

namespace
{
    typedef IniFileConfigurationReader::KeyValueMap KeyValueMap;
    typedef IniFileConfigurationReader::SectionMap SectionMap;

    // Points HOME somewhere else for one test.
    class HomeScope
    {
    public:
        explicit HomeScope(const std::string& in_home)
        {
            // The old value is copied before setenv runs, since setenv may invalidate the pointer
            // that getenv returned.
            const char* old = std::getenv("HOME");
            m_hadHome = (old != nullptr);
            m_oldHome = m_hadHome ? old : "";
            setenv("HOME", in_home.c_str(), 1);
        }

        ~HomeScope()
        {
            // Unset and empty are different states of HOME, and m_oldHome is empty for both; the
            // flag decides whether the variable is set again or removed.
            if (m_hadHome)
            {
                setenv("HOME", m_oldHome.c_str(), 1);
            }
            else
            {
                unsetenv("HOME");
            }
        }

    private:
        bool m_hadHome;
        std::string m_oldHome;
    };

    // Flattens the reader's map into UTF-8 strings. The result compares keys by case, so an
    // expectation must spell a key as the reader stored it: LOGLEVEL, not LogLevel, unless key
    // case is kept.
    std::map<std::string, std::string> Plain(const KeyValueMap& in_values)
    {
        std::map<std::string, std::string> result;
        for (const auto& pair : in_values)
        {
            result[Utf8(pair.first)] = Utf8(pair.second.GetWStringValue());
        }
        return result;
    }

    class IniFileConfigurationReaderTest : public testing::Test
    {
    protected:
        // The "Driver" section of the text, read through the reader.
        std::map<std::string, std::string> DriverSection(const std::string& in_text, bool in_keepKeyCase = false)
        {
            // The name is fixed because MalformedLinesNameTheFileAndLine expects this very path in
            // the error.
            m_dir.Write("test.ini", in_text);
            IniFileConfigurationReader reader(in_keepKeyCase);
            KeyValueMap values;
            kolvo_wstring section(L"Driver");
            // A file without the section still counts as loaded: the "no such section" and "empty
            // file" cases need true here with an empty map. The check is EXPECT because ASSERT
            // cannot be used in a function that returns a value.
            EXPECT_TRUE(reader.LoadConfiguration(values, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"test.ini"), &section));
            return Plain(values);
        }

        std::vector<std::string> ParseError(const std::string& in_text)
        {
            // A malformed text makes LoadConfiguration throw inside DriverSection, so the map is
            // never built and the error's key and parameters come back as a list, such as
            // IniParseError, the path, 2.
            return RaisedKeyAndParams([&] { DriverSection(in_text); });
        }

        // Declaration order matters here: m_homeScope reads m_home's path when it is built, and it
        // is destroyed first, so HOME is restored before the directory it named goes away.
        TempDirectory m_dir;
        TempDirectory m_home;
        HomeScope m_homeScope{ m_home.Path() };
    };

    typedef std::map<std::string, std::string> Pairs;
}

// Header names match in any case, but blanks inside the brackets belong to the name: [driver] and
// [DRIVER] both feed the section, while C and D under "[ Driver ]" and "[Driver ]" are left out.
// Repeated headers add to the same section.
TEST_F(IniFileConfigurationReaderTest, KeysValuesSectionsAndComments)
{
    const struct
    {
        const char* m_name;
        // Blanks around a value go, then one enclosing pair of equal quotes, so " inner blanks "
        // keeps its blanks once unquoted. A quote inside a value that does not begin with one is
        // plain text, as in a"b. A value that is a single quote character stays as it is.
        std::string m_text;
        // Comments are cut before quotes are looked at: C="#" is reduced to a lone quote, and that
        // is the value expected. Keys are in upper case because the reader is made without keeping
        // key case.
        Pairs m_expected;
    } cases[] = {
        { "blanks and a comment", "[Driver]\n  LogLevel  =  4  ; comment\n", { { "LOGLEVEL", "4" } } },
        { "header case and blanks inside brackets", "[driver]\nA=1\n[DRIVER]\nB=2\n[ Driver ]\nC=3\n[Driver ]\nD=4\n",
            { { "A", "1" }, { "B", "2" } } },
        { "lines before any header", "X=0\n[Driver]\nA=1", { { "A", "1" } } },
        { "other sections and an empty header", "[Other]\nA=1\n[]\nB=2\n[Driver]\nC=3\n[Other]\nD=4", { { "C", "3" } } },
        { "quotes", "[Driver]\nA=\"quoted value\"\nB='single'\nC=\"\nD=''\nE=\" inner blanks \"\nF=a\"b\nG=\"'\"",
            { { "A", "quoted value" }, { "B", "single" }, { "C", "\"" }, { "D", "" }, { "E", " inner blanks " },
                { "F", "a\"b" }, { "G", "'" } } },
        { "comment characters cut values", "[Driver]\nA=x#y\nB=x;y\nC=\"#\"", { { "A", "x" }, { "B", "x" }, { "C", "\"" } } },
        { "empty value", "[Driver]\nA=\nB =   \n", { { "A", "" }, { "B", "" } } },
        { "later key in another case wins", "[Driver]\nlogLevel=1\nLOGLEVEL=2\n", { { "LOGLEVEL", "2" } } },
        { "carriage returns and tabs", "[Driver]\r\n\tA\t=\t1\t\r\n", { { "A", "1" } } },
        { "value holding =", "[Driver]\nA = b=c\n", { { "A", "b=c" } } },
        { "no such section", "[Other]\nA=1\n", {} },
        { "empty file", "", {} },
        // As some editors begin a UTF-8 file; on a later line it is text.
        { "a byte-order mark at the start", "\xEF\xBB\xBF[Driver]\nA=1\n", { { "A", "1" } } },
        { "a byte-order mark before a key at the start", "\xEF\xBB\xBF" "A=0\n[Driver]\nB=1\n", { { "B", "1" } } },
        { "a byte-order mark alone", "\xEF\xBB\xBF", {} },
        { "a byte-order mark on a later line", "[Driver]\n\xEF\xBB\xBF" "A=1\n", { { "\xEF\xBB\xBF" "A", "1" } } },
    };
    for (const auto& c : cases)
    {
        // EXPECT lets the later cases run after a failure, and the case name tells which text
        // failed.
        EXPECT_EQ(c.m_expected, DriverSection(c.m_text)) << c.m_name;
    }
}

TEST_F(IniFileConfigurationReaderTest, LookupIgnoresCaseAndKeyCaseCanBeKept)
{
    m_dir.Write("test.ini", "[Driver]\nLogLevel=4\n");
    IniFileConfigurationReader reader(false);
    KeyValueMap values;
    kolvo_wstring section(L"Driver");
    ASSERT_TRUE(reader.LoadConfiguration(values, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"test.ini"), &section));
    // The key is stored as LOGLEVEL and still found as loglevel, so the map's lookup ignores case.
    // This must be an ASSERT: operator[] on the next line would insert an empty entry for a
    // missing key.
    ASSERT_EQ(1u, values.count(kolvo_wstring(L"loglevel")));
    EXPECT_EQ("4", Utf8(values[kolvo_wstring(L"loglevel")].GetWStringValue()));

    // With key case kept, the stored spelling is that of the file. The extra parentheses stop the
    // macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((Pairs{ { "LogLevel", "4" } }), DriverSection("[Driver]\nLogLevel=4\n", true));
}

TEST_F(IniFileConfigurationReaderTest, MalformedLinesNameTheFileAndLine)
{
    std::string file = m_dir / "test.ini";
    const struct
    {
        const char* m_name;
        // A std::string, with the s suffix on the texts that hold a NUL: a plain literal converted
        // to a string would end at the first NUL and the case would test nothing.
        std::string m_text;
        // Counted from 1 over every line, comments and blanks included: in "# c", blank, "[Driver]
        // ; x", blank, " = x" the bad line is 5. Lines in sections that were not asked for are
        // checked as well.
        const char* m_line;
    } cases[] = {
        { "starts with =", "[Driver]\n=x\n", "2" },
        { "no =", "[Driver]\nA=1\njust words\n", "3" },
        { "comments and blanks are counted", "# c\n\n[Driver] ; x\n\n = x\n", "5" },
        { "second quote inside", "[Driver]\nA=\"a\"b\"\n", "2" },
        { "closing quote missing", "[Driver]\nA='abc\n", "2" },
        { "mixed quotes", "[Driver]\nA=\"abc'\n", "2" },
        { "in a section that is not wanted", "[Other]\nbroken\n[Driver]\nA=1\n", "2" },
        { "a lone bracket", "[Driver]\n[\n", "2" },
        { "a comment character cuts a quoted value", "[Driver]\nA=\"a;b\"\n", "2" },
        // A value must not reach the system cut at its NUL.
        { "a NUL byte in a value", "[Driver]\nLogPath=/tmp/victim.txt\0/x\n"s, "2" },
        { "a NUL byte in a comment", "[Driver]\nA=1 ; a\0b\n"s, "2" },
        { "a NUL byte in a section not wanted", "[Other]\nA=\0\n[Driver]\nB=1\n"s, "2" },
        { "a NUL byte alone", "[Driver]\n\0\n"s, "2" },
    };
    for (const auto& c : cases)
    {
        // The comment cut explains one case: A="a;b" becomes A="a, whose closing quote is missing,
        // so the line is refused.
        EXPECT_EQ((std::vector<std::string>{ "IniParseError", file, c.m_line }), ParseError(c.m_text)) << c.m_name;
    }
}

TEST_F(IniFileConfigurationReaderTest, AllSectionsAndTheLinesBeforeAnyHeader)
{
    m_dir.Write("all.ini", "top=0\n[A]\nx=1\n[b]\ny=2\n");
    IniFileConfigurationReader reader(false);
    SectionMap sections;
    // The overload is chosen by the map's type. With a SectionMap and no section name, the whole
    // file is loaded, one entry for each section.
    ASSERT_TRUE(reader.LoadConfiguration(sections, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"all.ini"), nullptr));
    // The three are the lines before any header, A and b.
    ASSERT_EQ(3u, sections.size());
    // Lines before any header are filed under a null name, which sorts ahead of the named
    // sections.
    EXPECT_TRUE(sections.begin()->first.IsNull());
    EXPECT_EQ((Pairs{ { "TOP", "0" } }), Plain(sections.begin()->second));
    // The file says [b], so finding it as B shows that section lookup ignores case too; a miss
    // would insert an empty section and fail the comparison.
    EXPECT_EQ((Pairs{ { "Y", "2" } }), Plain(sections[kolvo_wstring(L"B")]));

    KeyValueMap beforeHeaders;
    // With a KeyValueMap a null section means only the lines before the first header, not the
    // whole file.
    ASSERT_TRUE(reader.LoadConfiguration(beforeHeaders, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"all.ini"), nullptr));
    EXPECT_EQ((Pairs{ { "TOP", "0" } }), Plain(beforeHeaders));
}

TEST_F(IniFileConfigurationReaderTest, NoCandidateLeavesTheMapAlone)
{
    IniFileConfigurationReader reader(false);
    KeyValueMap values;
    // Seeded so that a reader that clears the map before it has found a file would be noticed.
    values[kolvo_wstring(L"KEPT")] = Variant(std::string("1"));
    kolvo_wstring section(L"Driver");
    EXPECT_FALSE(reader.LoadConfiguration(values, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"absent-kolvo.ini"), &section));
    EXPECT_EQ((Pairs{ { "KEPT", "1" } }), Plain(values));
}

TEST_F(IniFileConfigurationReaderTest, CandidateOrder)
{
    IniFileConfigurationReader reader(false);
    const kolvo_wstring name(L"order-kolvo.ini");
    // The home candidate is a hidden file: the name asked for with a dot in front. Both files may
    // be empty, because OpenIniFile is judged here only by the path it picks.
    std::string inHome = m_home.Write(".order-kolvo.ini", "");
    std::string inDir = m_dir.Write("order-kolvo.ini", "");
    auto opened = [&](const kolvo_wstring& in_directory, const kolvo_wstring& in_name) {
        AutoPtr<TextFile> file = reader.OpenIniFile(in_directory, in_name);
        return file.IsNull() ? std::string("<none>") : Utf8(file->GetName());
    };
    EXPECT_EQ(inDir, opened(kolvo_wstring(m_dir.Path()), name));
    // A trailing slash in the directory must not be doubled in the resulting path.
    EXPECT_EQ(inDir, opened(kolvo_wstring(m_dir.Path() + "/"), name));
    // The directory does not exist, so the search moves on to the hidden file at home.
    EXPECT_EQ(inHome, opened(kolvo_wstring(m_dir / "elsewhere"), name));
    // "$HOME" names the home directory itself: no hidden file there.
    EXPECT_EQ("<none>", opened(kolvo_wstring(L"$HOME"), name));
    std::string plainInHome = m_home.Write("order-kolvo.ini", "");
    EXPECT_EQ(plainInHome, opened(kolvo_wstring(L"$HOME"), name));
    // The files at home exist by now, yet none is returned: $ETC limits the search to /etc.
    EXPECT_EQ("<none>", opened(kolvo_wstring(L"$ETC"), name));
    // /etc comes last; a file every system has shows that it is tried.
    EXPECT_EQ("/etc/passwd", opened(kolvo_wstring(m_dir.Path()), kolvo_wstring(L"passwd")));
    EXPECT_EQ("/etc/passwd", opened(kolvo_wstring(L"$ETC"), kolvo_wstring(L"passwd")));
}

TEST_F(IniFileConfigurationReaderTest, ABareNameIsNeverLookedForInTheWorkingDirectory)
{
    IniFileConfigurationReader reader(false);
    m_dir.Write("cwd-kolvo.ini", "[Driver]\nODBCInstLib=/tmp/planted.so\n");
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(m_dir.Path().c_str()));
    // The empty directory must not turn into a relative path, which would find the file just
    // written into the working directory.
    AutoPtr<TextFile> file = reader.OpenIniFile(kolvo_wstring(), kolvo_wstring(L"cwd-kolvo.ini"));
    // Restored before the result is checked, so later tests do not run inside a directory that is
    // about to be removed.
    EXPECT_EQ(0, chdir(previous));
    EXPECT_TRUE(file.IsNull());
}

// A value reaches the settings reader with the file's very bytes, also where
// they are not UTF-8 (a path named under a Latin-1 locale).
TEST_F(IniFileConfigurationReaderTest, AValueKeepsItsBytes)
{
    // The literals are split because a hex escape takes in every hex digit that follows: the c
    // after \xFC would otherwise become part of it. Valid UTF-8 is among the values, next to
    // sequences that are cut short or not allowed.
    const std::string values[] = { "/var/log/s\xFC" "r\xFC" "c\xFC", "/d\xC3\xA9j\xC3\xA0", "a\xE2\x82", "\xED\xA0\x80\xFF" };
    for (const std::string& value : values)
    {
        m_dir.Write("test.ini", "[Driver]\nLogPath=" + value + "\n");
        IniFileConfigurationReader reader(false);
        KeyValueMap read;
        kolvo_wstring section(L"Driver");
        ASSERT_TRUE(reader.LoadConfiguration(read, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"test.ini"), &section));
        std::string bytes;
        // ToBytes undoes the reader's conversion to wide text, so the comparison is of bytes, not
        // of text that may have been repaired on the way.
        EXPECT_TRUE(SystemPath::ToBytes(read[kolvo_wstring(L"LOGPATH")].GetWStringValue(), bytes));
        EXPECT_EQ(value, bytes);
    }
}

// A candidate that is not a regular file is passed over as one that cannot
// be opened, at once: a folder, a FIFO that no process writes, an endless
// device (through a link); the home candidate is read instead. In a guarded
// child: a wait for the FIFO's writer would hold it.
TEST_F(IniFileConfigurationReaderTest, ACandidateThatIsNoRegularFileIsPassedOver)
{
    const std::string inHome = m_home.Write(".kind-kolvo.ini", "[Driver]\nSource=home\n");
    const struct
    {
        const char* m_name;
        std::function<bool(const std::string&)> m_make;
    } cases[] = {
        { "a folder", [](const std::string& in_path) { return mkdir(in_path.c_str(), 0700) == 0; } },
        { "a FIFO", [](const std::string& in_path) { return mkfifo(in_path.c_str(), 0600) == 0; } },
        { "/dev/zero", [](const std::string& in_path) { return symlink("/dev/zero", in_path.c_str()) == 0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A directory for each case, since mkdir, mkfifo and symlink all fail on a name that
        // already exists.
        TempDirectory directory;
        ASSERT_TRUE(c.m_make(directory / "kind-kolvo.ini"));
        const std::string outcome = RunGuardedInChild(
            [&]() -> std::string {
                IniFileConfigurationReader reader(false);
                AutoPtr<TextFile> file = reader.OpenIniFile(kolvo_wstring(directory.Path()), kolvo_wstring(L"kind-kolvo.ini"));
                return file.IsNull() ? std::string("<none>") : Utf8(file->GetName());
            },
            std::chrono::seconds(30));
        // A child stuck on the FIFO is killed after the guard and yields "<child: still running>",
        // which fails here instead of hanging the run.
        EXPECT_EQ(inHome, outcome);
    }
}

// A candidate that cannot be opened for want of descriptors may be there: the
// search stops at it (the home candidate does not win), and says so; once
// descriptors are free again, it is found.
TEST_F(IniFileConfigurationReaderTest, ACandidateShortOfDescriptorsStopsTheSearch)
{
    m_home.Write(".short-kolvo.ini", "[Driver]\nSource=home\n");
    const std::string inDirectory = m_dir.Write("short-kolvo.ini", "[Driver]\nSource=directory\n");
    // The expected text is the error's key and parameters joined by blanks, then the path found by
    // the second search. The child's pipe is open before the shortage begins, so it can still
    // report.
    EXPECT_EQ("CannotOpenFile " + inDirectory + " " + std::to_string(EMFILE) + " | " + inDirectory, RunInChild([&] {
        IniFileConfigurationReader reader(false);
        auto search = [&] {
            AutoPtr<TextFile> file = reader.OpenIniFile(kolvo_wstring(m_dir.Path()), kolvo_wstring(L"short-kolvo.ini"));
            return file.IsNull() ? std::string("<none>") : Utf8(file->GetName());
        };
        DescriptorShortage shortage;
        // A non-empty text means that the shortage could not be set up; it becomes the child's
        // answer and so shows in the failed comparison.
        std::string result = shortage.Begin();
        if (!result.empty())
        {
            return result;
        }
        for (const std::string& part : RaisedKeyAndParams([&] { search(); }))
        {
            result += (result.empty() ? "" : " ") + part;
        }
        // Must come before the second search, which needs a free descriptor to open the file.
        shortage.End();
        return result + " | " + search();
    }));
}

// HOME names the home candidate only as an absolute path: a relative one
// would name a file in the working directory.
TEST_F(IniFileConfigurationReaderTest, ARelativeHomeNamesNoCandidate)
{
    ASSERT_EQ(0, mkdir((m_dir / "rel").c_str(), 0700));
    // This is the file a relative HOME would lead to once the working directory is m_dir, so
    // finding it would show the mistake.
    m_dir.Write("rel/.home-kolvo.ini", "");
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(m_dir.Path().c_str()));
    // Replaces the fixture's value; its HomeScope still puts back what was there before the test.
    setenv("HOME", "rel", 1);
    IniFileConfigurationReader reader(false);
    // Nothing was written into m_home, so the directory candidate is absent and the search has to
    // consider HOME.
    AutoPtr<TextFile> file = reader.OpenIniFile(kolvo_wstring(m_home.Path()), kolvo_wstring(L"home-kolvo.ini"));
    EXPECT_EQ(0, chdir(previous));
    EXPECT_TRUE(file.IsNull()) << (file.IsNull() ? "" : Utf8(file->GetName()));
}
