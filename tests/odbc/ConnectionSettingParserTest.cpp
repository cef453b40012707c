// Connection strings: reading into plain and raw values, writing back, the
// browse-request form, quoting; and a round trip over random settings.
#include "odbc/OdbcTestSupport.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/settings/ConnectionSettingParser.h"

#include <gtest/gtest.h>

#include <random>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using KolvoTest::Utf8;

namespace
{
    // Turns UTF-8 bytes into the parser's string type, so that the tables below can spell
    // characters outside ASCII as byte escapes.
    kolvo_wstring W(const std::string& in_utf8)
    {
        kolvo_wstring text;
        text.SetFromUTF8(in_utf8);
        return text;
    }

    // "KEY=value|" for each entry in map order.
    std::string Dump(const SettingsMap& in_map)
    {
        std::string text;
        for (const auto& entry : in_map)
        {
            // Nothing is escaped here: a value holding "|" or "=" appears as it is, so the
            // expected texts must be written the same way.
            text += Utf8(entry.first) + "=" + Utf8(entry.second.GetWStringValue()) + "|";
        }
        return text;
    }

    // The order of the entries does not matter to Dump, and a key given twice keeps its last
    // value, because each entry is assigned through operator[].
    SettingsMap Map(std::initializer_list<std::pair<const char*, const char*>> in_entries)
    {
        SettingsMap map;
        for (const auto& entry : in_entries)
        {
            map[W(entry.first)] = Variant(W(entry.second));
        }
        return map;
    }
}

TEST(ConnectionSettingParser, ReadsPlainAndRawValues)
{
    struct Case
    {
        const char* m_text;
        // The expected return value: true when DRIVER is met before DSN, as in
        // "UID=u;DRIVER=d;DSN=s". "DSN=a;DRIVER=b" and strings without a driver give false.
        bool m_driverFirst;
        const char* m_plain;
        // The raw form keeps the braces and doubled braces as typed, while the plain form has them
        // resolved: "{a;b}}c}" stays so in raw and becomes "a;b}c" in plain.
        const char* m_raw;
    };
    // Keys come out in upper case and trimmed, and the first of two equal keys wins: "DSN=a;dsn=b"
    // gives a. A value loses leading white space but keeps trailing white space, so " a b = c ;"
    // gives "A B" the value "c ". Inside braces "}}" stands for one brace and a single "}" closes:
    // "{x}}}" reads as "x}". A closed value may be followed by the next key without a semicolon,
    // as in "A={x}B=1". A brace that is not the first character of a value is plain text.
    const Case cases[] = {
        { "", false, "", "" },
        { ";", false, "", "" },
        { ";; ;", false, "", "" },
        { "A=1; ", false, "A=1|", "A=1|" },
        { "DSN=x", false, "DSN=x|", "DSN=x|" },
        { "driver={My Driver};dsn=y", true, "DRIVER=My Driver|DSN=y|", "DRIVER={My Driver}|DSN=y|" },
        { "DSN=a;DRIVER=b", false, "DRIVER=b|DSN=a|", "DRIVER=b|DSN=a|" },
        { "DSN=a;dsn=b", false, "DSN=a|", "DSN=a|" },
        { "PWD={a;b}}c}", false, "PWD=a;b}c|", "PWD={a;b}}c}|" },
        { "A={x}}}", false, "A=x}|", "A={x}}}|" },
        { " a b = c ;", false, "A B=c |", "A B=c |" },
        { "A=;B=2", false, "A=|B=2|", "A=|B=2|" },
        { "A={}", false, "A=|", "A={}|" },
        { "A=", false, "A=|", "A=|" },
        { "A={x}B=1", false, "A=x|B=1|", "A={x}|B=1|" },
        // White space is Unicode's, before, in and after keys alike.
        { "UID=u;\xE3\x80\x80;PWD=p", false, "PWD=p|UID=u|", "PWD=p|UID=u|" },
        { "\xE3\x80\x80pwd\xE2\x80\x83=p", false, "PWD=p|", "PWD=p|" },
        { "\xC2\xA0PWD=p;\xC2\x85UID\xC2\xA0=\xE2\x80\x83u", false, "PWD=p|UID=u|", "PWD=p|UID=u|" },
        { "A={x}\xE3\x80\x80;B=1", false, "A=x|B=1|", "A={x}|B=1|" },
        { "A=b{c}d", false, "A=b{c}d|", "A=b{c}d|" },
        { "A={=;{ }", false, "A==;{ |", "A={=;{ }|" },
        { "\tuid=\xC3\xA9l\xC3\xA8ve\n;", false, "UID=\xC3\xA9l\xC3\xA8ve\n|", "UID=\xC3\xA9l\xC3\xA8ve\n|" },
        { "UID=u;DRIVER=d;DSN=s", true, "DRIVER=d|DSN=s|UID=u|", "DRIVER=d|DSN=s|UID=u|" },
    };
    for (const Case& c : cases)
    {
        // Fresh maps for each case, because the parser adds to what a map already holds instead of
        // emptying it first.
        SettingsMap plain;
        SettingsMap raw;
        EXPECT_EQ(c.m_driverFirst, ConnectionSettingParser::ParseConnectionString(W(c.m_text), plain, raw)) << c.m_text;
        EXPECT_EQ(c.m_plain, Dump(plain)) << c.m_text;
        EXPECT_EQ(c.m_raw, Dump(raw)) << c.m_text;
        // "A=" and "A={}" must store an empty value that is not null. This is asked directly,
        // since the text comparison above is not meant to show the difference.
        for (const auto& entry : plain)
        {
            EXPECT_FALSE(entry.second.GetWStringValue().IsNull()) << c.m_text;
        }
    }
}

TEST(ConnectionSettingParser, RefusesMalformedStrings)
{
    // The second entry has four braces after x, which pair up into two literal braces and leave
    // none to close the value; with three, as in the test above, it is accepted. White space after
    // the last pair is fine ("A=1; "), but not after an empty item ("A=1;; ") or alone.
    const char* const cases[] = { "PWD={abc", "A={x}}}}", "=x", "ABC", "A=1;B", "   ", "; ", "A=1;; ", " =x", "A=1;\xE2\x80\x83=2",
        // A key that still holds a separator or a brace.
        "A={x} junk;B=1", "A;B=1", "UID=u;\xC2\xA0x;PWD=p", "{PWD}=p", "P{WD=p", "PW}D=p", "A={x}y{z}=1" };
    for (const char* text : cases)
    {
        SettingsMap plain;
        SettingsMap raw;
        try
        {
            ConnectionSettingParser::ParseConnectionString(W(text), plain, raw);
            // A non-fatal failure, so the remaining strings are still tried after one is wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << text;
        }
        catch (const ODBCInternalException& e)
        {
            EXPECT_EQ("InvalidConnStr", Utf8(e.GetMessageKeyOrText())) << text;
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey()) << text;
        }
    }
    SettingsMap plain;
    SettingsMap raw;
    // A default-constructed string is refused, whereas the empty text in the first test parses to
    // no settings.
    EXPECT_THROW(ConnectionSettingParser::ParseConnectionString(kolvo_wstring(), plain, raw), ODBCInternalException);
    // Pairs before the fault stay; earlier contents are kept.
    plain = Map({ { "OLD", "1" } });
    // A is stored before B is found to lack its "=". A caller that needs all or nothing must
    // therefore parse into maps of its own and drop them when this throws.
    EXPECT_THROW(ConnectionSettingParser::ParseConnectionString(W("A=1;B"), plain, raw), ODBCInternalException);
    EXPECT_EQ("A=1|OLD=1|", Dump(plain));
}

TEST(ConnectionSettingParser, KeysAndValuesAreTakenWhole)
{
    // Lengths beyond 16 bits neither wrap nor cut.
    const std::string key(70000, 'K');
    // In 16 bits a length of 65536 would become 0, and the key's 70000 would become 4464. The
    // sizes are chosen so that either wrap shows.
    const std::string value = "{" + std::string(65536, 'v') + "}";
    SettingsMap plain;
    SettingsMap raw;
    ConnectionSettingParser::ParseConnectionString(W(key + "=" + value + ";B=1"), plain, raw);
    // Checked before the lookups below, since operator[] would insert a missing key. The second
    // setting shows that reading went on at the right place after the long value.
    ASSERT_EQ(2u, plain.size());
    EXPECT_EQ(std::string(65536, 'v'), Utf8(plain[W(key)].GetWStringValue()));
    EXPECT_EQ(value, Utf8(raw[W(key)].GetWStringValue()));
    EXPECT_EQ("1", Utf8(plain[W("B")].GetWStringValue()));
}

TEST(ConnectionSettingParser, WritesConnectionStrings)
{
    const SettingsMap settings = Map({ { "DSN", "x" }, { "PWD", "{p;}}" }, { "UID", "u" } });
    for (bool driverFirst : { false, true })
    {
        // Values are written exactly as stored, without quoting, so a caller must pass them
        // through FormatAttrValue first. Without a DRIVER entry the flag changes nothing.
        EXPECT_EQ("DSN=x;PWD={p;}};UID=u;", Utf8(ConnectionSettingParser::BuildConnectionString(settings, driverFirst)));
    }
    const SettingsMap both = Map({ { "DRIVER", "d" }, { "DSN", "s" }, { "APP", "a" } });
    // The flag picks which of DRIVER and DSN leads; the other falls back into map order among the
    // rest.
    EXPECT_EQ("DRIVER=d;APP=a;DSN=s;", Utf8(ConnectionSettingParser::BuildConnectionString(both, true)));
    EXPECT_EQ("DSN=s;APP=a;DRIVER=d;", Utf8(ConnectionSettingParser::BuildConnectionString(both, false)));
    // The driver key is found in lower case too, and is written with the spelling it has in the
    // map.
    EXPECT_EQ("driver=d;APP=a;", Utf8(ConnectionSettingParser::BuildConnectionString(Map({ { "driver", "d" }, { "APP", "a" } }), true)));
    const kolvo_wstring empty = ConnectionSettingParser::BuildConnectionString(SettingsMap(), true);
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ("", Utf8(empty));
}

TEST(ConnectionSettingParser, WritesBrowseRequests)
{
    ConnectionSettingMap settings;
    ConnectionSetting uid(SETTING_REQUIRED);
    uid.SetLabel(W("UID"));
    uid.InsertValue(Variant(W("?")));
    settings[W("UID")] = uid;
    ConnectionSetting choice(SETTING_OPTIONAL);
    choice.InsertValue(Variant(W("a")));
    choice.InsertValue(Variant(W("b")));
    settings[W("X")] = choice;
    ConnectionSetting host(SETTING_REQUIRED);
    host.SetLabel(W("Host\\Server"));
    settings[W("Host\\Server")] = host;
    // A required setting is written bare and an optional one with a leading "*". The label follows
    // a colon, and is left out with its colon when none was set, as for X. No values give "{}",
    // one is written alone, and several are joined by commas inside braces.
    EXPECT_EQ("Host\\Server:Host\\Server={};UID:UID=?;*X={a,b};", Utf8(ConnectionSettingParser::BuildConnectionString(settings)));
    EXPECT_EQ("", Utf8(ConnectionSettingParser::BuildConnectionString(ConnectionSettingMap())));
}

TEST(ConnectionSettingParser, QuotesValues)
{
    const struct
    {
        const char* m_value;
        const char* m_quoted;
    } cases[] = { { "abc", "abc" }, { "a;b", "{a;b}" }, { "a}b", "{a}}b}" }, { "a b", "a b" }, { "x=y", "{x=y}" }, { "", "" },
        { "[", "{[}" }, { "()", "{()}" }, { "a,b", "{a,b}" }, { "?", "{?}" }, { "*", "{*}" }, { "!", "{!}" }, { "@", "{@}" },
        { "\xC3\xA9", "\xC3\xA9" } };
    for (const auto& c : cases)
    {
        // Spaces and characters outside ASCII need no braces. Once a value is quoted, each closing
        // brace in it is doubled, so "a}b" becomes "{a}}b}".
        EXPECT_EQ(c.m_quoted, Utf8(ConnectionSettingParser::FormatAttrValue(W(c.m_value)))) << c.m_value;
    }
}

TEST(ConnectionSettingParser, RoundTripOfRandomSettings)
{
    // A fixed seed, with plain remainders instead of library distributions, gives the same
    // settings on every run and platform.
    std::mt19937 random(20240611);
    const std::string alphabet = "abcXYZ09 ;={}}[](),?*!@\t\xC3\xA9";
    for (int round = 0; round < 400; ++round)
    {
        SettingsMap original;
        const int count = static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i)
        {
            // Already in upper case, so the parser's change of case leaves the key as it is. With
            // 50 possible names a key may repeat, and the later value then replaces the earlier
            // one.
            std::string key = "K" + std::to_string(random() % 50);
            std::string value;
            const int length = static_cast<int>(random() % 12);
            for (int j = 0; j < length; ++j)
            {
                // Whole UTF-8 characters only: the last byte is never picked alone.
                const size_t at = random() % (alphabet.size() - 1);
                value += (alphabet[at] == '\xC3') ? alphabet.substr(at, 2) : alphabet.substr(at, 1);
            }
            // White space before a value is no part of it.
            while (!value.empty() && (value[0] == ' ' || value[0] == '\t'))
            {
                value.erase(0, 1);
            }
            original[W(key)] = Variant(W(value));
        }
        // Holds the quoted values, because BuildConnectionString does no quoting itself. These are
        // also what the raw map must give back.
        SettingsMap output;
        for (const auto& entry : original)
        {
            output[entry.first] = Variant(ConnectionSettingParser::FormatAttrValue(entry.second.GetWStringValue()));
        }
        const kolvo_wstring text = ConnectionSettingParser::BuildConnectionString(output, false);
        SettingsMap plain;
        SettingsMap raw;
        ConnectionSettingParser::ParseConnectionString(text, plain, raw);
        // Fatal, so the first bad round ends the test, with its connection string in the message.
        ASSERT_EQ(Dump(original), Dump(plain)) << Utf8(text);
        ASSERT_EQ(Dump(output), Dump(raw)) << Utf8(text);
        // The raw values read back to the same string.
        ASSERT_EQ(Utf8(text), Utf8(ConnectionSettingParser::BuildConnectionString(raw, false)));
    }
}
