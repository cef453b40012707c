// Every message key the sources raise has a text in the message files, in
// the package of the component that raises it; and the files themselves are
// sound. What counts as a raised key: MessageKeyScanner.h.
#include "MessageKeyScanner.h"
#include "TestSettings.h"

#include "dsi/messages/DSIMessageMap.h"
#include "dsi/messages/DSIXmlMessageReader.h"

#include <gtest/gtest.h>

#include <expat.h>

#include <fstream>
#include <regex>
#include <sstream>

using namespace KolvoTest;
using Kolvo::DSI::DSIMessageMap;
using Kolvo::DSI::DSIXmlMessageReader;
using Kolvo::Support::kolvo_wstring;

namespace
{
    // A new file has to be added here and, with its packages, to packageFiles and the set of
    // package numbers in FilesAreSound.
    const char* const MESSAGE_FILES[] = { "ODBCMessages", "SQLEngineMessages", "QMMessages" };

    // component -> key -> text, read by the system's own reader from the
    // files copied beside this binary.
    std::map<int, std::map<std::string, std::string>> ReadMessageFiles()
    {
        ScopedSetting path("ERRORMESSAGESPATH", TestBinaryDirectory());
        DSIMessageMap cache;
        for (const char* file : MESSAGE_FILES)
        {
            DSIXmlMessageReader reader(kolvo_wstring(file), "en-US", false, nullptr);
            bool found = false;
            // No message has this key and component, so the search runs to the end of the file and
            // leaves all its messages in the shared cache. That side effect is the purpose of the
            // call.
            EXPECT_TRUE(reader.GetErrorMessage(kolvo_wstring(L"<none>"), -1, nullptr, cache, found)) << file;
            EXPECT_FALSE(found);
        }
        std::map<int, std::map<std::string, std::string>> messages;
        for (const auto& component : cache["en-US"])
        {
            for (const auto& message : component.second)
            {
                messages[component.first][message.first.GetAsAnsiString(Kolvo::Support::ENC_UTF8)] =
                    message.second.first.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
            }
        }
        return messages;
    }

    // The Error elements of a file as written: key, code, Params and text.
    struct ErrorElement
    {
        int m_package;
        std::string m_key;
        std::string m_code;
        std::string m_params;
        std::string m_text;
    };

    // Receives the expat callbacks, which are plain functions and get the object through the user
    // data pointer. Start notes the current package and adds an element, Text fills the last one,
    // End closes it.
    struct ElementReader
    {
        std::vector<ErrorElement> m_errors;
        int m_package = 0;
        bool m_inError = false;

        static void Start(void* in_data, const char* in_name, const char** in_attributes)
        {
            ElementReader& self = *static_cast<ElementReader*>(in_data);
            std::map<std::string, std::string> attributes;
            // expat hands over names and values in turn, ended by a null pointer, hence the step
            // of 2.
            for (const char** a = in_attributes; *a != nullptr; a += 2)
            {
                attributes[a[0]] = a[1];
            }
            if (std::string(in_name) == "Package")
            {
                self.m_package = std::stoi(attributes["ID"]);
            }
            else if (std::string(in_name) == "Error")
            {
                self.m_errors.push_back({ self.m_package, attributes["Key"], attributes["NativeErrorCode"], attributes["Params"], "" });
                self.m_inError = true;
            }
        }

        // Any closing tag ends the collecting, so blanks between the elements are not added to a
        // message.
        static void End(void* in_data, const char*) { static_cast<ElementReader*>(in_data)->m_inError = false; }

        static void Text(void* in_data, const char* in_text, int in_length)
        {
            ElementReader& self = *static_cast<ElementReader*>(in_data);
            if (self.m_inError)
            {
                // expat may deliver one text in several pieces, which are not null-terminated, so
                // each is appended by its length.
                self.m_errors.back().m_text.append(in_text, static_cast<size_t>(in_length));
            }
        }
    };

    std::vector<ErrorElement> ReadElements(const std::string& in_path)
    {
        std::ifstream file(in_path);
        std::stringstream content;
        content << file.rdbuf();
        const std::string text = content.str();
        ElementReader reader;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &reader);
        XML_SetElementHandler(parser, &ElementReader::Start, &ElementReader::End);
        XML_SetCharacterDataHandler(parser, &ElementReader::Text);
        // The whole file goes in as one final piece. A file that cannot be opened gives an empty
        // text, which expat rejects for having no element, so it is reported as well.
        const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
        XML_ParserFree(parser);
        EXPECT_TRUE(parsed) << in_path;
        return reader.m_errors;
    }
}

TEST(MessageKeyCoverage, EveryRaisedKeyHasAText)
{
    const std::map<int, std::map<std::string, std::string>> messages = ReadMessageFiles();
    const std::vector<RaisedKey> raised = ScanTree(KOLVO_SOURCE_DIR, { "client", "protocol" });
    // The scan finds the support error table and the SQL engine's table at least.
    EXPECT_GT(raised.size(), 200u);
    for (const RaisedKey& key : raised)
    {
        bool present = false;
        for (const auto& component : messages)
        {
            // A raise whose component the scanner cannot tell has -1 and may find its text in any
            // package. Otherwise the package must match: a key of component 2 found only in
            // package 1 counts as missing.
            if ((key.m_component == -1 || key.m_component == component.first) && component.second.count(key.m_key) != 0)
            {
                present = true;
            }
        }
        EXPECT_TRUE(present) << "\"" << key.m_key << "\" (component " << key.m_component << ") raised at " << key.m_where
                             << " has no text";
    }
}

TEST(MessageKeyCoverage, FilesAreSound)
{
    // Says which file each package belongs in. at() throws for a number not listed, which fails
    // the test.
    const std::map<int, std::string> packageFiles = {
        { 1, "ODBCMessages" }, { 2, "ODBCMessages" }, { 3, "ODBCMessages" }, { 4, "SQLEngineMessages" }, { 101, "QMMessages" },
    };
    std::set<int> packages;
    for (const char* file : MESSAGE_FILES)
    {
        // Made anew for each file, so a native code must be unique within a file but may recur in
        // another.
        std::set<std::string> codes;
        for (const ErrorElement& error : ReadElements(TestBinaryDirectory() + "en-US/" + file + ".xml"))
        {
            const std::string where = std::string(file) + " " + error.m_key;
            packages.insert(error.m_package);
            EXPECT_EQ(file, packageFiles.at(error.m_package)) << where;
            EXPECT_TRUE(IsKeyShaped(error.m_key)) << where;
            EXPECT_TRUE(codes.insert(error.m_code).second) << where << ": native code used twice";
            EXPECT_FALSE(error.m_text.empty()) << where;
            // Params names the markers the text has: %1% ... %n%, each used.
            const int params = std::stoi(error.m_params);
            std::set<int> markers;
            const std::regex marker("%([0-9]+)%");
            for (std::sregex_iterator it(error.m_text.begin(), error.m_text.end(), marker), end; it != end; ++it)
            {
                markers.insert(std::stoi((*it)[1]));
            }
            for (int i = 1; i <= params; ++i)
            {
                EXPECT_EQ(1u, markers.count(i)) << where << ": marker %" << i << "% missing";
            }
            // Catches the markers beyond Params that the loop does not look at: with Params 1 and
            // the markers 1 and 2 the loop passes, but the sizes 1 and 2 differ.
            EXPECT_EQ(static_cast<size_t>(params), markers.size()) << where;
        }
    }
    // Packages are noted from their messages, so one without any message would be absent here.
    EXPECT_EQ((std::set<int>{ 1, 2, 3, 4, 101 }), packages);
    // A key appears once per package.
    const std::map<int, std::map<std::string, std::string>> messages = ReadMessageFiles();
    size_t count = 0;
    for (const char* file : MESSAGE_FILES)
    {
        count += ReadElements(TestBinaryDirectory() + "en-US/" + file + ".xml").size();
    }
    size_t distinct = 0;
    for (const auto& component : messages)
    {
        distinct += component.second.size();
    }
    // The cache keeps the first text of a key in a package, so a duplicate is counted among the
    // elements but not here. Ten elements with one key repeated give 10 against 9.
    EXPECT_EQ(count, distinct);
}

TEST(MessageKeyScanner, FindsKeysOfRaisesTablesAndConstants)
{
    // Each line is one shape the scanner must take or leave. The delimiter src is needed because
    // the NotACall line contains a closing parenthesis followed by a quotation mark, which would
    // end a plain raw string. The quotation mark in the char literal must not open a string, or
    // EngineKey below it would be lost.
    const std::string source = R"src(
// KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, L"InComment"));
#define MY_ERRORS(X) \
    X(E_ONE, DIAG_GENERAL_ERROR, "TableKey") \
    X(E_TWO, 3, "NoStateNoKey")
constexpr const wchar_t ZV_EK_THING[] = L"ConstantKey";
static const kolvo_wstring SE_EK_OTHER(L"OtherConstant");
void f()
{
    KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, Support::DSI_ERROR,
        L"MultiLine", params));
    throw ProductException(kolvo_wstring("Wrapped"), Params(L"NestedParam"));
    throw DSIException(true, L"Finished text, not a key.", -1);
    throw SupportException(SupportError(ZV_ERR_INVALID_ARG), OperationErrorParams("InnerLiteral", __FILE__, 1));
    ErrorException::LogCurrentException(log, "Kolvo::DSI", "Class", "FunctionName");
    listener->PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, L"PostedKey", -1, -1);
    std::string s = "Exception(\"NotACall\")";
    char c = '"';
    throw SESqlEngineException(DIAG_MEM_ALLOC_ERR, SEUtf8("EngineKey"), -1, -1);
}
)src";
    std::vector<std::string> found;
    for (const RaisedKey& key : ScanSource(source, "x.cpp"))
    {
        found.push_back(key.m_key + "/" + std::to_string(key.m_component));
    }
    // The keys stand in source order, with the component behind the slash. A table row or a
    // constant does not tell who raises it, hence -1; ODBC_ERROR gives 1, DSI_ERROR 2,
    // ProductException 3 and SESqlEngineException 4.
    const std::vector<std::string> expected = {
        "TableKey/-1", "ConstantKey/-1", "OtherConstant/-1", "MultiLine/2", "Wrapped/3", "PostedKey/1", "EngineKey/4",
    };
    EXPECT_EQ(expected, found);
    EXPECT_EQ(4, ComponentOfClass("PSParserException"));
    EXPECT_EQ(3, ComponentOfClass("KOLVO_SUPPORT_ERRORS"));
}
