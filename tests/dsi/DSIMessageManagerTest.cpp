// The message manager and the message source over message files of a test
// directory: component files, vendor prefix, explanations of failed lookups,
// the cache, and parameter substitution.
#include "TestSettings.h"
#include "platform/TempDirectory.h"

#include "dsi/messages/DSIMessageManager.h"
#include "dsi/messages/DSIMessageSource.h"
#include "support/ErrorException.h"
#include "support/SharedPtr.h"

#include <gtest/gtest.h>

using namespace Kolvo::DSI;
using Kolvo::Support::ErrorException;
using Kolvo::Support::kolvo_wstring;

namespace
{
    std::string Narrow(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
    }

    // Runs each test over a fresh directory with two message files: one for the framework's
    // components 1 and 2 and one, Custom, that a manager does not know until a test registers it.
    class MessageLookup : public ::testing::Test
    {
    protected:
        MessageLookup() : m_path("ERRORMESSAGESPATH", m_directory.Path())
        {
            WriteOdbcMessages("Invalid value %1% for %2%.");
            Write("en-US/Custom.xml",
                "<Messages><Package ID=\"101\" DefaultComponent=\"QM\"><Error Key=\"One\" NativeErrorCode=\"5\">one</Error></Package>"
                "<Package ID=\"102\" DefaultComponent=\"QM2\"><Error Key=\"Two\" NativeErrorCode=\"6\">two</Error></Package></Messages>");
        }

        void Write(const std::string& in_name, const std::string& in_content)
        {
            // Makes the locale's directory when the name has one. For a name without a directory
            // the parent is the test directory itself, which exists already.
            std::filesystem::create_directories(std::filesystem::path(m_directory / in_name).parent_path());
            m_directory.Write(in_name, in_content);
        }

        // Writes the whole file anew with the given text for "Value". A test can thereby change
        // the file behind a manager that has already read it.
        void WriteOdbcMessages(const std::string& in_text)
        {
            Write("en-US/ODBCMessages.xml",
                "<Messages><Package ID=\"1\" DefaultComponent=\"ODBC\"><Error Key=\"Value\" NativeErrorCode=\"10\">" + in_text +
                    "</Error></Package><Package ID=\"2\" DefaultComponent=\"DSI\"><Error Key=\"Data\" NativeErrorCode=\"20\">data</Error>"
                    "</Package></Messages>");
        }

        // "text/code" of a lookup.
        std::string Get(DSIMessageManager& io_manager, const std::string& in_locale, const char* in_key, int in_component)
        {
            kolvo_wstring text;
            int code = 0;
            io_manager.GetErrorMessage(in_locale, kolvo_wstring(in_key), in_component, text, code);
            return Narrow(text) + "/" + std::to_string(code);
        }

        // Builds what Get() returns for a failed lookup. The vendor comes with its brackets, or
        // empty when no prefix is wanted; the code is -1 whatever the reason.
        std::string Explanation(const char* in_vendor, const char* in_key, int in_component, const std::string& in_reason)
        {
            // The text is reported by component DSI, even when the lookup was for another
            // component.
            return std::string(in_vendor) + "[DSI] An error occurred while attempting to retrieve the error message for key '" +
                in_key + "' and component ID " + std::to_string(in_component) + ": " + in_reason + "/-1";
        }

        std::string Quoted(const std::string& in_name) const { return "\"" + (m_directory / in_name) + "\""; }

        // Comes before m_path, which takes its path from it when the fixture is built.
        TempDirectory m_directory;
        KolvoTest::ScopedSetting m_path;
    };
}

TEST_F(MessageLookup, ComponentFilesAndVendorPrefix)
{
    DSIMessageManager manager(true);
    manager.SetVendorName(kolvo_wstring(L"Pellox"));
    // The manager leaves the parameter markers in place; filling them in is the work of
    // DSIMessageSource.
    EXPECT_EQ("[Pellox][ODBC] (10) Invalid value %1% for %2%./10", Get(manager, "en-US", "Value", 1));
    EXPECT_EQ("[Pellox][DSI] (20) data/20", Get(manager, "en-US", "Data", 2));
    // None of these ids belongs to a file at this point. 101 is in Custom.xml, but that file
    // counts for nothing until it is registered.
    for (int component : { 6, 12, 101 })
    {
        EXPECT_EQ(Explanation("[Pellox]", "K", component, "Invalid source component ID: " + std::to_string(component)),
            Get(manager, "en-US", "K", component));
    }
    // Framework ids keep their file; one custom file serves several ids.
    manager.RegisterMessages(kolvo_wstring(L"Custom"), { 1, 101, 102 });
    // Id 1 was in the list given for Custom, yet it is still answered from ODBCMessages.xml. If
    // the registration had taken it over, this lookup would fail, as Custom.xml has no package 1.
    EXPECT_EQ("[Pellox][ODBC] (10) Invalid value %1% for %2%./10", Get(manager, "en-US", "Value", 1));
    EXPECT_EQ("[Pellox][QM] (5) one/5", Get(manager, "en-US", "One", 101));
    EXPECT_EQ("[Pellox][QM2] (6) two/6", Get(manager, "en-US", "Two", 102));

    // The file exists but lacks the key, so the reason names the file that was searched and not
    // the component.
    EXPECT_EQ(Explanation("[Pellox]", "Nope", 1, "Message not found in file " + Quoted("en-US/ODBCMessages.xml")),
        Get(manager, "en-US", "Nope", 1));
    // Without the prefix the texts and explanations carry no vendor.
    DSIMessageManager plain(false);
    // Setting a name is allowed here but has no effect on the texts, because the manager was made
    // with false.
    plain.SetVendorName(kolvo_wstring(L"Pellox"));
    EXPECT_EQ("[ODBC] (10) Invalid value %1% for %2%./10", Get(plain, "en-US", "Value", 1));
    EXPECT_EQ(Explanation("", "K", 6, "Invalid source component ID: 6"), Get(plain, "en-US", "K", 6));
}

TEST_F(MessageLookup, LocalesHaveTheirOwnFilesAndOnlyTagShapedLocalesReachPaths)
{
    DSIMessageManager manager(true);
    manager.SetVendorName(kolvo_wstring(L"Kolvo"));
    // fr-FR has no files: the en-US ones are not consulted for framework ids.
    EXPECT_EQ(Explanation("[Kolvo]", "Value", 1,
                  "Could not open error message files - Check that " + Quoted("fr-FR/ODBCMessages.xml") + " or " +
                      Quoted("ODBCMessages_fr-FR.xml") + " exists and are accessible."),
        Get(manager, "fr-FR", "Value", 1));
    // Uses the second of the two names tried, with the locale in the file name and no directory
    // for it.
    Write("ODBCMessages_de-DE.xml",
        "<Messages><Package ID=\"1\" DefaultComponent=\"ODBC\"><Error Key=\"Value\" NativeErrorCode=\"11\">Wert</Error>"
        "</Package></Messages>");
    EXPECT_EQ("[Kolvo][ODBC] (11) Wert/11", Get(manager, "de-DE", "Value", 1));
    // Path steps, a space, an empty text and one that is too long are not shaped like a locale
    // tag. They are answered with the en-US texts, whereas the well-formed fr-FR above is reported
    // as missing.
    for (const char* bad : { "../en-US", "en US", "", "a/b", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" })
    {
        EXPECT_EQ("[Kolvo][ODBC] (10) Invalid value %1% for %2%./10", Get(manager, bad, "Value", 1)) << bad;
    }
}

TEST_F(MessageLookup, CacheServesFoundTextsUntilTheVendorChanges)
{
    DSIMessageManager manager(true);
    manager.SetVendorName(kolvo_wstring(L"Kolvo"));
    EXPECT_EQ("[Kolvo][ODBC] (10) Invalid value %1% for %2%./10", Get(manager, "en-US", "Value", 1));
    // Changes the file after the first lookup, so that a text taken from the cache can be told
    // from one that has just been read.
    WriteOdbcMessages("changed");
    // From the cache: the file is not read again.
    EXPECT_EQ("[Kolvo][ODBC] (10) Invalid value %1% for %2%./10", Get(manager, "en-US", "Value", 1));
    // The same name again is no change, so the cache is kept and the old text still comes back.
    manager.SetVendorName(kolvo_wstring(L"Kolvo"));
    EXPECT_EQ("[Kolvo][ODBC] (10) Invalid value %1% for %2%./10", Get(manager, "en-US", "Value", 1));
    // A new vendor drops texts and readers: the file is read again.
    manager.SetVendorName(kolvo_wstring(L"Pellox"));
    // The vendor is part of the finished text, so cached texts would carry the wrong prefix after
    // a change of name.
    EXPECT_EQ("[Pellox][ODBC] (10) changed/10", Get(manager, "en-US", "Value", 1));

    // Explanations are composed anew on every lookup.
    EXPECT_EQ(Explanation("[Pellox]", "One", 101, "Invalid source component ID: 101"), Get(manager, "en-US", "One", 101));
    // The failed lookup just before must not have been remembered: the same key and component
    // succeed as soon as the file is registered.
    manager.RegisterMessages(kolvo_wstring(L"Custom"), { 101 });
    EXPECT_EQ("[Pellox][QM] (5) one/5", Get(manager, "en-US", "One", 101));

    // Names set for a component replace the files' names.
    manager.SetComponentName(2, kolvo_wstring(L"Interface"));
    // The file says DSI for package 2; the name that was set takes its place between the brackets.
    EXPECT_EQ("[Pellox][Interface] (20) data/20", Get(manager, "en-US", "Data", 2));
    kolvo_wstring text;
    int code = 0;
    manager.GetErrorMessage("en-US", kolvo_wstring(L"K"), 6, text, code);
    // Explanations carry the name of component 2, so the replacement shows here too, although the
    // lookup was for component 6.
    EXPECT_EQ(0, Narrow(text).find("[Pellox][Interface] An error occurred"));
}

TEST_F(MessageLookup, BrokenFileGivesTheFailureAsReason)
{
    // The second error has a native code that is not a number, which stops the parser after "One"
    // has been read.
    Write("en-US/Custom.xml", "<Messages><Package ID=\"101\" DefaultComponent=\"QM\"><Error Key=\"One\" NativeErrorCode=\"5\">one</Error>"
                              "<Error Key=\"Bad\" NativeErrorCode=\"x\">bad</Error></Package></Messages>");
    DSIMessageManager manager(true);
    manager.SetVendorName(kolvo_wstring(L"Kolvo"));
    manager.RegisterMessages(kolvo_wstring(L"Custom"), { 101 });
    // Asked first on purpose: the key is not in the file, so the search runs on until it meets the
    // fault.
    EXPECT_EQ(Explanation("[Kolvo]", "Two", 101, "XML_Parse() failed while parsing error message file."),
        Get(manager, "en-US", "Two", 101));
    // What was read before the fault stays.
    EXPECT_EQ("[Kolvo][QM] (5) one/5", Get(manager, "en-US", "One", 101));
}

TEST_F(MessageLookup, SourceSubstitutesParametersOfFoundTexts)
{
    // The pointer owns the source. The exceptions further down get the plain pointer from Get(),
    // so the source has to stay alive while they use it.
    Kolvo::Support::SharedPtr<DSIMessageSource> source(new DSIMessageSource(true));
    source->SetVendorName(kolvo_wstring(L"Pellox"));
    kolvo_wstring text;
    int code = 0;
    // %1% becomes "abc" and %2% becomes "x". The native code comes back through the last argument.
    source->LoadMessage("en-US", kolvo_wstring(L"Value"), 1, { kolvo_wstring(L"abc"), kolvo_wstring(L"x") }, text, code);
    EXPECT_EQ("[Pellox][ODBC] (10) Invalid value abc for x.", Narrow(text));
    EXPECT_EQ(10, code);
    // This overload takes no parameters and leaves the markers as they are.
    source->LoadMessage("en-US", kolvo_wstring(L"Value"), 1, text);
    EXPECT_EQ("[Pellox][ODBC] (10) Invalid value %1% for %2%.", Narrow(text));
    EXPECT_EQ(10, source->GetNativeErrorCode(kolvo_wstring(L"Value"), 1));
    // An unknown key gives -1 and does not throw, so callers have to check for that value.
    EXPECT_EQ(-1, source->GetNativeErrorCode(kolvo_wstring(L"Nope"), 1));

    // A failed lookup is not substituted; the exception appends its parameters.
    source->LoadMessage("en-US", kolvo_wstring(L"Nope"), 1, { kolvo_wstring(L"%1%") }, text, code);
    EXPECT_EQ(-1, code);
    // An explanation has no native code in parentheses, which sets it apart from a text that was
    // found.
    EXPECT_EQ(std::string::npos, Narrow(text).find("(10)"));
    // Holds just key, component and parameters. The text is put together when it is asked for,
    // with the source and locale given in that call.
    ErrorException error(Kolvo::Support::DIAG_GENERAL_ERROR, 1, kolvo_wstring(L"Value"), { kolvo_wstring(L"1"), kolvo_wstring(L"y") });
    EXPECT_EQ("[Pellox][ODBC] (10) Invalid value 1 for y.", Narrow(error.GetMessageText(source.Get(), "en-US")));
    EXPECT_EQ(10, error.GetNativeErrorCode(source.Get(), "en-US"));

    // The source follows the message directory setting.
    TempDirectory other;
    std::filesystem::create_directories(other / "en-US");
    // Same key and component as before but with another code and text, so the answer shows which
    // directory it came from.
    other.Write("en-US/ODBCMessages.xml",
        "<Messages><Package ID=\"1\" DefaultComponent=\"ODBC\"><Error Key=\"Value\" NativeErrorCode=\"12\">moved</Error>"
        "</Package></Messages>");
    // The source already has this key from the first directory. A change of the setting must make
    // it look in the new one and not answer from what it had loaded.
    KolvoTest::ScopedSetting moved("ERRORMESSAGESPATH", other.Path());
    source->LoadMessage("en-US", kolvo_wstring(L"Value"), 1, text, code);
    EXPECT_EQ("[Pellox][ODBC] (12) moved", Narrow(text));
}

TEST(DSIMessageSource, ParameterSubstitution)
{
    // There is no fixture here to prepare the settings, so it is done before the source is made.
    KolvoTest::UseTestSettings();
    Kolvo::Support::SharedPtr<DSIMessageSource> source(new DSIMessageSource(true));
    struct Case
    {
        const char* m_text;
        std::vector<kolvo_wstring> m_params;
        const char* m_result;
    };
    const kolvo_wstring a(L"a");
    const kolvo_wstring b(L"b");
    // A marker is a number from 1 up to the count of parameters between two percent signs;
    // anything else is copied. In "%x%1%" the piece "%x" is copied and the second percent sign
    // still opens a marker, which gives "%xa". "%+2%" counts as 2, numbers too large to hold are
    // left alone, and an inserted text is not searched again, so a parameter "%1%" comes out as it
    // is.
    const Case cases[] = {
        { "%1% and %2%", { a, b }, "a and b" },
        { "%2% %1%", { a, b }, "b a" },
        { "%1% %1%", { a }, "a a" },
        { "%3%", { a, b }, "%3%" },
        { "%-1%", { a }, "%-1%" },
        { "%+2%", { a, b }, "b" },
        { "%0%", { a }, "%0%" },
        { "%x%1%", { a }, "%xa" },
        { "100%", { a }, "100%" },
        { "50%%", { a }, "50%%" },
        { "%1", { a }, "%1" },
        { "%1%", {}, "%1%" },
        { "%1% end", { kolvo_wstring(L"%1%") }, "%1% end" },
        { "no markers", { a, b }, "no markers" },
        { "%99999999999999999999% %1%", { a }, "%99999999999999999999% a" },
        { "%-9223372036854775808%", { a }, "%-9223372036854775808%" },
        { "", { a }, "" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_result, Narrow(source->GetParameterizedMessage(kolvo_wstring(c.m_text), c.m_params))) << c.m_text;
    }
    long long start = 0;
    long long end = 0;
    // The marker counts from 1 but the result from 0, so %2% gives 1. In "ab%2%" the percent signs
    // stand at 2 and 4, and the end is the position of the closing sign, not one past it.
    EXPECT_EQ(1, source->GetParameterIndex(kolvo_wstring(L"ab%2%"), 0, start, end));
    EXPECT_EQ(2, start);
    EXPECT_EQ(4, end);
    // The closing sign is missing, so there is no marker; result and end are both -1.
    EXPECT_EQ(-1, source->GetParameterIndex(kolvo_wstring(L"ab%2"), 0, start, end));
    EXPECT_EQ(-1, end);
}
