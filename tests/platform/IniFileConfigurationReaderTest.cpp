#include "ExceptionMatchers.h"
#include "TempDirectory.h"

#include "platform/IniFileConfigurationReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

using namespace Kolvo::Support;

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
            const char* old = std::getenv("HOME");
            m_hadHome = (old != nullptr);
            m_oldHome = m_hadHome ? old : "";
            setenv("HOME", in_home.c_str(), 1);
        }

        ~HomeScope()
        {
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
            m_dir.Write("test.ini", in_text);
            IniFileConfigurationReader reader(in_keepKeyCase);
            KeyValueMap values;
            kolvo_wstring section(L"Driver");
            EXPECT_TRUE(reader.LoadConfiguration(values, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"test.ini"), &section));
            return Plain(values);
        }

        std::vector<std::string> ParseError(const std::string& in_text)
        {
            return RaisedKeyAndParams([&] { DriverSection(in_text); });
        }

        TempDirectory m_dir;
        TempDirectory m_home;
        HomeScope m_homeScope{ m_home.Path() };
    };

    typedef std::map<std::string, std::string> Pairs;
}

TEST_F(IniFileConfigurationReaderTest, KeysValuesSectionsAndComments)
{
    const struct
    {
        const char* m_name;
        std::string m_text;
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
    };
    for (const auto& c : cases)
    {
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
    ASSERT_EQ(1u, values.count(kolvo_wstring(L"loglevel")));
    EXPECT_EQ("4", Utf8(values[kolvo_wstring(L"loglevel")].GetWStringValue()));

    EXPECT_EQ((Pairs{ { "LogLevel", "4" } }), DriverSection("[Driver]\nLogLevel=4\n", true));
}

TEST_F(IniFileConfigurationReaderTest, MalformedLinesNameTheFileAndLine)
{
    std::string file = m_dir / "test.ini";
    const struct
    {
        const char* m_name;
        std::string m_text;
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
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ((std::vector<std::string>{ "IniParseError", file, c.m_line }), ParseError(c.m_text)) << c.m_name;
    }
}

TEST_F(IniFileConfigurationReaderTest, AllSectionsAndTheLinesBeforeAnyHeader)
{
    m_dir.Write("all.ini", "top=0\n[A]\nx=1\n[b]\ny=2\n");
    IniFileConfigurationReader reader(false);
    SectionMap sections;
    ASSERT_TRUE(reader.LoadConfiguration(sections, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"all.ini"), nullptr));
    ASSERT_EQ(3u, sections.size());
    EXPECT_TRUE(sections.begin()->first.IsNull());
    EXPECT_EQ((Pairs{ { "TOP", "0" } }), Plain(sections.begin()->second));
    EXPECT_EQ((Pairs{ { "Y", "2" } }), Plain(sections[kolvo_wstring(L"B")]));

    KeyValueMap beforeHeaders;
    ASSERT_TRUE(reader.LoadConfiguration(beforeHeaders, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"all.ini"), nullptr));
    EXPECT_EQ((Pairs{ { "TOP", "0" } }), Plain(beforeHeaders));
}

TEST_F(IniFileConfigurationReaderTest, NoCandidateLeavesTheMapAlone)
{
    IniFileConfigurationReader reader(false);
    KeyValueMap values;
    values[kolvo_wstring(L"KEPT")] = Variant(std::string("1"));
    kolvo_wstring section(L"Driver");
    EXPECT_FALSE(reader.LoadConfiguration(values, kolvo_wstring(m_dir.Path()), kolvo_wstring(L"absent-kolvo.ini"), &section));
    EXPECT_EQ((Pairs{ { "KEPT", "1" } }), Plain(values));
}

TEST_F(IniFileConfigurationReaderTest, CandidateOrder)
{
    IniFileConfigurationReader reader(false);
    const kolvo_wstring name(L"order-kolvo.ini");
    std::string inHome = m_home.Write(".order-kolvo.ini", "");
    std::string inDir = m_dir.Write("order-kolvo.ini", "");
    auto opened = [&](const kolvo_wstring& in_directory, const kolvo_wstring& in_name) {
        AutoPtr<TextFile> file = reader.OpenIniFile(in_directory, in_name);
        return file.IsNull() ? std::string("<none>") : Utf8(file->GetName());
    };
    EXPECT_EQ(inDir, opened(kolvo_wstring(m_dir.Path()), name));
    EXPECT_EQ(inDir, opened(kolvo_wstring(m_dir.Path() + "/"), name));
    EXPECT_EQ(inHome, opened(kolvo_wstring(m_dir / "elsewhere"), name));
    // "$HOME" names the home directory itself: no hidden file there.
    EXPECT_EQ("<none>", opened(kolvo_wstring(L"$HOME"), name));
    std::string plainInHome = m_home.Write("order-kolvo.ini", "");
    EXPECT_EQ(plainInHome, opened(kolvo_wstring(L"$HOME"), name));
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
    AutoPtr<TextFile> file = reader.OpenIniFile(kolvo_wstring(), kolvo_wstring(L"cwd-kolvo.ini"));
    EXPECT_EQ(0, chdir(previous));
    EXPECT_TRUE(file.IsNull());
}
