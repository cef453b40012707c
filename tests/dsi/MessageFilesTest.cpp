// The XML message files: where they are found, how they are read (lazily,
// block by block, pausing after the wanted message) and what breaks them.
#include "TestSettings.h"
#include "platform/TempDirectory.h"

#include "dsi/messages/DSIXmlMessageReader.h"
#include "platform/DirectoryUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Kolvo::DSI;
using Kolvo::Support::kolvo_wstring;
using KolvoTest::ScopedSetting;

namespace
{
    std::string Narrow(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
    }

    // Nothing is escaped here, which lets a test pass entities, CDATA or nested elements as the
    // text. The extra part goes straight behind the code attribute and must therefore bring its
    // own leading blank, as " Params=..." does.
    std::string Error(const std::string& in_key, int in_code, const std::string& in_text, const std::string& in_extra = "")
    {
        return "<Error Key=\"" + in_key + "\" NativeErrorCode=\"" + std::to_string(in_code) + "\"" + in_extra + ">" + in_text +
            "</Error>";
    }

    // The default component is what an Error without a Component attribute shows, so the key Plain
    // of package 1 reads "[ODBC] (10) ...".
    std::string Package(int in_id, const std::string& in_errors, const std::string& in_component = "ODBC")
    {
        return "<Package ID=\"" + std::to_string(in_id) + "\" DefaultComponent=\"" + in_component + "\">" + in_errors +
            "</Package>";
    }

    // The XML declaration takes up the first 38 characters. Tests that put another root around
    // Messages cut it off with substr(38), as a declaration may stand only at the start of a
    // document, so a change to it has to change that number too.
    std::string Messages(const std::string& in_packages)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Messages>" + in_packages + "</Messages>\n";
    }

    // A message directory for one test: "ERRORMESSAGESPATH" points at it.
    class MessageFiles : public ::testing::Test
    {
    protected:
        // The setting is made from the directory's path, so m_directory must stay declared before
        // m_path; members are built in the order of their declaration.
        MessageFiles() : m_path("ERRORMESSAGESPATH", m_directory.Path()) {}

        // Writes <directory>/en-US/Test.xml.
        void WriteFile(const std::string& in_content, const std::string& in_name = "en-US/Test.xml")
        {
            // The folder is created on the first write and left alone later. A name without a
            // folder, such as Test_en-US.xml, has the test directory itself as parent.
            std::filesystem::create_directories(std::filesystem::path(m_directory / in_name).parent_path());
            m_directory.Write(in_name, in_content);
        }

        // Reads on for the key; the text stored for it, or "<not found>" /
        // "<no file>".
        std::string Lookup(const std::string& in_key, int in_component = 1)
        {
            bool found = false;
            // The return value tells whether there is a file to read, the flag whether the key
            // turned up in it, which gives the three outcomes.
            if (!m_reader.GetErrorMessage(kolvo_wstring(in_key), in_component, nullptr, m_cache, found))
            {
                return "<no file>";
            }
            // The text is fetched from the cache, not from the call, so a hit also proves that the
            // message was stored under its component.
            return found ? Cached(in_key, in_component) : "<not found>";
        }

        std::string Cached(const std::string& in_key, int in_component = 1)
        {
            DSIMessageKeyMap& messages = m_cache["en-US"][in_component];
            DSIMessageKeyMap::const_iterator it = messages.find(kolvo_wstring(in_key));
            return (it == messages.end()) ? "<not cached>" : Narrow(it->second.first);
        }

        // Runs the lookup expecting the reading to fail; the failure's text.
        std::string Failure(const std::string& in_key)
        {
            try
            {
                Lookup(in_key);
            }
            catch (const std::runtime_error& e)
            {
                return e.what();
            }
            return "<no failure>";
        }

        TempDirectory m_directory;
        ScopedSetting m_path;
        // Shared by all lookups of one test, so it remembers its place in the file from one call
        // to the next. Tests that need a fresh start build their own reader.
        DSIXmlMessageReader m_reader{ kolvo_wstring(L"Test"), "en-US", true, nullptr };
        DSIMessageMap m_cache;
    };
}

TEST_F(MessageFiles, CandidatePathsFollowTheMessageDirectory)
{
    // Built before the settings below change, yet its paths follow each of them: the setting is
    // read when the paths are asked for.
    const DSIXmlMessageReader reader(kolvo_wstring(L"QMMessages"), "fr-FR", true, nullptr);
    {
        ScopedSetting absolute("ERRORMESSAGESPATH", "/var/msgs");
        const std::vector<kolvo_wstring> paths = reader.GetCandidatePaths(false);
        ASSERT_EQ(2u, paths.size());
        EXPECT_EQ("/var/msgs/fr-FR/QMMessages.xml", Narrow(paths[0]));
        EXPECT_EQ("/var/msgs/QMMessages_fr-FR.xml", Narrow(paths[1]));
    }
    {
        // Without a driver a relative setting is relative to the library's
        // own directory (here the test binary's).
        ScopedSetting relative("ERRORMESSAGESPATH", "msgs");
        EXPECT_EQ(Narrow(Kolvo::Support::DirectoryUtil::GetDirectoryPath()) + "msgs/fr-FR/QMMessages.xml",
            Narrow(reader.GetCandidatePaths(false)[0]));
    }
    {
        // With true the path comes quoted: it is wrapped in quotation marks and the one inside is
        // doubled.
        ScopedSetting quoted("ERRORMESSAGESPATH", "/a\"b");
        EXPECT_EQ("\"/a\"\"b/fr-FR/QMMessages.xml\"", Narrow(reader.GetCandidatePaths(true)[0]));
    }
    // A locale that is no language tag never reaches a path.
    const DSIXmlMessageReader bad(kolvo_wstring(L"QMMessages"), "../../etc", true, nullptr);
    EXPECT_EQ("en-US", bad.GetLocale());
    EXPECT_EQ(m_directory.Path() + "/en-US/QMMessages.xml", Narrow(bad.GetCandidatePaths(false)[0]));
}

TEST_F(MessageFiles, LocaleFolderComesBeforeTheSuffixedName)
{
    WriteFile(Messages(Package(1, Error("A", 1, "suffixed"))), "Test_en-US.xml");
    EXPECT_EQ("[ODBC] (1) suffixed", Lookup("A"));
    EXPECT_EQ("\"" + m_directory.Path() + "/Test_en-US.xml\"", Narrow(m_reader.GetActualPath()));

    // m_reader has already settled on the suffixed file. A new reader sees both files and has to
    // take the one in the folder.
    DSIXmlMessageReader second(kolvo_wstring(L"Test"), "en-US", true, nullptr);
    WriteFile(Messages(Package(1, Error("A", 1, "in folder"))));
    bool found = false;
    DSIMessageMap cache;
    ASSERT_TRUE(second.GetErrorMessage(kolvo_wstring(L"A"), 1, nullptr, cache, found));
    EXPECT_TRUE(found);
    EXPECT_EQ("[ODBC] (1) in folder", Narrow(cache["en-US"][1][kolvo_wstring(L"A")].first));
}

TEST_F(MessageFiles, ReadsLazilyAndResumesAfterTheLastMessage)
{
    // All three stand in one small file, far below the 8192 bytes of a block, so the pause after A
    // comes from the reader and not from a block's end.
    WriteFile(Messages(Package(1, Error("A", 1, "first") + Error("B", 2, "second") + Error("C", 3, "third"))));
    EXPECT_EQ("[ODBC] (1) first", Lookup("A"));
    // Paused right after A: nothing beyond it is read yet.
    EXPECT_EQ("<not cached>", Cached("B"));
    EXPECT_EQ("[ODBC] (2) second", Lookup("B"));
    EXPECT_EQ("<not cached>", Cached("C"));
    // A key the file lacks reads it to its end, storing everything passed.
    EXPECT_EQ("<not found>", Lookup("Missing"));
    EXPECT_EQ("[ODBC] (3) third", Cached("C"));
    // Read to its end, the file is never opened again.
    EXPECT_EQ("<no file>", Lookup("A"));
}

TEST_F(MessageFiles, TextsCarryComponentAndNativeCode)
{
    WriteFile(Messages(
        Package(1,
            Error("Plain", 10, "Invalid value %1%.") + Error("Named", 11, "x", " Component=\"X\"") +
                Error("Unnamed", 12, "y", " Component=\"\"") + Error("Empty", 10, "") +
                Error("Entities", 13, "a &amp; b &lt;c&gt; &#x263A; <![CDATA[<raw>]]>", " Params=\"0\"") +
                Error("Twice", 14, "first") + Error("Twice", 15, "second")) +
        Package(2, Error("Elsewhere", 20, "other package"), "DSI")));
    // The lookups go in file order, because each one reads on from where the last one stopped.
    EXPECT_EQ("[ODBC] (10) Invalid value %1%.", Lookup("Plain"));
    EXPECT_EQ("[X] (11) x", Lookup("Named"));
    EXPECT_EQ("[] (12) y", Lookup("Unnamed"));
    EXPECT_EQ("[ODBC] (10) ", Lookup("Empty"));
    EXPECT_EQ("[ODBC] (13) a & b <c> \xE2\x98\xBA <raw>", Lookup("Entities"));
    // Reading pauses at the first Twice; the second one is passed only by the next lookup, which
    // runs to the file's end.
    EXPECT_EQ("[ODBC] (14) first", Lookup("Twice"));
    // The key under another package does not answer for component 1 ...
    EXPECT_EQ("<not found>", Lookup("Elsewhere"));
    // ... but is cached under its own component.
    EXPECT_EQ("[DSI] (20) other package", Cached("Elsewhere", 2));
    // The first of two texts of one key stays.
    EXPECT_EQ("[ODBC] (14) first", Cached("Twice"));
}

TEST_F(MessageFiles, ComponentNamesOfTheManagerComeFirstAndPrefixIsOptional)
{
    WriteFile(Messages(Package(1, Error("A", 1, "text", " Component=\"X\""))));
    // Maps a component number to a name. The entry for 1 wins over the Component attribute, so the
    // message shows Named and not X.
    const std::map<int, kolvo_wstring> names = { { 1, kolvo_wstring(L"Named") } };
    DSIXmlMessageReader named(kolvo_wstring(L"Test"), "en-US", true, &names);
    DSIMessageMap cache;
    bool found = false;
    const kolvo_wstring vendor(L"[Vendor]");
    ASSERT_TRUE(named.GetErrorMessage(kolvo_wstring(L"A"), 1, &vendor, cache, found));
    EXPECT_EQ("[Vendor][Named] (1) text", Narrow(cache["en-US"][1][kolvo_wstring(L"A")].first));

    DSIXmlMessageReader bare(kolvo_wstring(L"Test"), "en-US", false, nullptr);
    DSIMessageMap bareCache;
    ASSERT_TRUE(bare.GetErrorMessage(kolvo_wstring(L"A"), 1, nullptr, bareCache, found));
    EXPECT_EQ("(1) text", Narrow(bareCache["en-US"][1][kolvo_wstring(L"A")].first));
}

TEST_F(MessageFiles, BlockBoundariesAndOtherEncodings)
{
    // Well-formed files of exactly one and two blocks, the wanted message last.
    for (size_t size : { 8192u, 16384u })
    {
        const std::string head = "<Messages><Package ID=\"1\" DefaultComponent=\"ODBC\">";
        const std::string tail = Error("Last", 1, "end") + "</Package></Messages>";
        // Blanks fill the file up to the exact size. Head and tail take 50 and 70 bytes, so 8192
        // needs 8072 blanks, and the last closing tag ends on the block's last byte.
        std::string padding(size - head.size() - tail.size(), ' ');
        WriteFile(head + padding + tail);
        DSIXmlMessageReader reader(kolvo_wstring(L"Test"), "en-US", true, nullptr);
        DSIMessageMap cache;
        bool found = false;
        ASSERT_TRUE(reader.GetErrorMessage(kolvo_wstring(L"Last"), 1, nullptr, cache, found)) << size;
        EXPECT_TRUE(found) << size;
        // Only closing tags are left after Last. The check accepts either answer, no file left or
        // key not found, and && makes sure that the flag is read after the call.
        EXPECT_FALSE(reader.GetErrorMessage(kolvo_wstring(L"Other"), 1, nullptr, cache, found) && found) << size;
    }
    // An encoding the declaration announces is decoded.
    WriteFile("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Messages>" + Package(1, Error("Latin", 1, "caf\xE9")) +
        "</Messages>");
    // This is the first use of m_reader, so it opens the file just written. The Latin-1 byte E9
    // comes back as C3 A9.
    EXPECT_EQ("[ODBC] (1) caf\xC3\xA9", Lookup("Latin"));
}

TEST_F(MessageFiles, BrokenFilesFailTheirLookup)
{
    struct Case
    {
        const char* m_name;
        std::string m_content;
        const char* m_failure;
    };
    const std::string valid = Error("A", 1, "a");
    // More than one block of 8192 bytes, so the fault placed after it lies outside the first
    // block.
    const std::string padding(9000, ' ');
    const Case cases[] = {
        { "empty file", "", "Error message file was empty." },
        { "no package", "<Messages></Messages>", "Error message file contained no package tag." },
        { "not XML", "<Messages><Package", "XML_Parse() failed while parsing error message file." },
        { "nested error", Messages(Package(1, "<Error Key=\"N\" NativeErrorCode=\"1\">" + valid + "</Error>")),
            "XML_Parse() failed while parsing error message file." },
        { "nested error in a later block", Messages(Package(1, padding + "<Error Key=\"N\" NativeErrorCode=\"1\"><x/></Error>")),
            "XML_Parse() failed while parsing error message file." },
        { "package without ID", Messages("<Package DefaultComponent=\"ODBC\">" + valid + "</Package>"),
            "XML_Parse() failed while parsing error message file." },
        { "error without key", Messages(Package(1, "<Error NativeErrorCode=\"1\">x</Error>")),
            "XML_Parse() failed while parsing error message file." },
        { "code not a number", Messages(Package(1, "<Error Key=\"A\" NativeErrorCode=\"1x\">a</Error>")),
            "XML_Parse() failed while parsing error message file." },
        { "params not a number", Messages(Package(1, Error("A", 1, "a", " Params=\"-1\""))),
            "XML_Parse() failed while parsing error message file." },
        { "root around Messages", "<Root>" + Messages(Package(1, valid)).substr(38) + "</Root>",
            "XML_Parse() failed while parsing error message file." },
    };
    for (const Case& c : cases)
    {
        WriteFile(c.m_content);
        // A reader that has failed stays finished, so each case gets its own reader and cache.
        DSIXmlMessageReader reader(kolvo_wstring(L"Test"), "en-US", true, nullptr);
        DSIMessageMap cache;
        bool found = false;
        std::string failure = "<no failure>";
        try
        {
            // No case holds this key, so a match cannot pause the reading before the fault.
            reader.GetErrorMessage(kolvo_wstring(L"Missing"), 1, nullptr, cache, found);
        }
        catch (const std::runtime_error& e)
        {
            failure = e.what();
        }
        EXPECT_EQ(c.m_failure, failure) << c.m_name;
        // The reading is over for good: the reader has no file any more.
        EXPECT_FALSE(reader.GetErrorMessage(kolvo_wstring(L"A"), 1, nullptr, cache, found)) << c.m_name;
    }
}

TEST_F(MessageFiles, MessagesBeforeAFaultStayAndTheRootAroundMessagesIsRead)
{
    // B is the last message before the closing tags. Its lookup pauses there and succeeds; the
    // failure shows up only when the next lookup reads on.
    WriteFile("<Root>" + Messages(Package(1, Error("A", 1, "a") + Error("B", 2, "b"))).substr(38) + "</Root>");
    EXPECT_EQ("[ODBC] (2) b", Lookup("B"));
    EXPECT_EQ("XML_Parse() failed while parsing error message file.", Failure("Missing"));
    EXPECT_EQ("[ODBC] (1) a", Cached("A"));
}

TEST_F(MessageFiles, MissingFilesAreLookedForOnce)
{
    EXPECT_EQ("<no file>", Lookup("A"));
    // Created afterwards, the file is not looked for again by this reader.
    WriteFile(Messages(Package(1, Error("A", 1, "a"))));
    EXPECT_EQ("<no file>", Lookup("A"));
    EXPECT_TRUE(m_reader.GetActualPath().IsNull());
}

TEST_F(MessageFiles, SingleLookupStoresNothing)
{
    WriteFile(Messages(Package(1, Error("A", 1, "a") + Error("B", 2, "b"))));
    DSIXmlMessageReader reader(kolvo_wstring(L"Test"), "en-US", true, nullptr);
    kolvo_wstring text;
    int code = 0;
    // This overload takes no cache and hands back the text and the native code directly. Its true
    // means that the file could be read, not that the key was found.
    EXPECT_TRUE(reader.GetErrorMessage("en-US", kolvo_wstring(L"B"), 1, text, code));
    EXPECT_EQ("[ODBC] (2) b", Narrow(text));
    EXPECT_EQ(2, code);
    // The key is missing, yet the call returns true, with a substitute text and the code -1.
    EXPECT_TRUE(reader.GetErrorMessage("en-US", kolvo_wstring(L"Z"), 1, text, code));
    EXPECT_EQ("[DSI]: Error message not found: Z", Narrow(text));
    EXPECT_EQ(-1, code);

    DSIXmlMessageReader missing(kolvo_wstring(L"None"), "en-US", true, nullptr);
    EXPECT_FALSE(missing.GetErrorMessage("en-US", kolvo_wstring(L"A"), 1, text, code));
    EXPECT_EQ(-1, code);
    // Without a file the text lists both candidate paths, quoted, in the order in which they are
    // tried.
    EXPECT_EQ("[DSI] The error message A could not be found in the en-US locale. Check that \"" + m_directory.Path() +
            "/en-US/None.xml\" or \"" + m_directory.Path() + "/None_en-US.xml\" exist.",
        Narrow(text));
}
