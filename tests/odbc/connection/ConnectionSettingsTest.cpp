// The settings of a connect: loading, output texts, the conversation with
// the data store, later browse input; and the three connect entries over a
// data store whose answers the tests set.
#include "odbc/connection/ConnectionTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/settings/ConnectionSettings.h"
#include "support/InvalidArgumentException.h"

#include <sqlext.h>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;
using Kolvo::DSI::DSIConnSettingRequestMap;
using Kolvo::DSI::DSIConnSettingResponseMap;

namespace
{
    // Renders each entry as key=value and a bar, in the map's own order. The expected texts depend
    // on that order, which ignores case: Driver comes before DSN, and Port before PWD. Values are
    // printed unmasked, passwords included.
    std::string Dump(const SettingsMap& in_settings)
    {
        std::string text;
        for (const SettingsMap::value_type& entry : in_settings)
        {
            text += Utf8(entry.first) + "=" + Utf8(entry.second.GetWStringValue()) + "|";
        }
        return text;
    }

    // Renders the keys alone, each with a bar after it, so an empty map gives "" and the single
    // key A gives "A|".
    std::string Keys(const ConnectionSettingMap& in_settings)
    {
        std::string text;
        for (const ConnectionSettingMap::value_type& entry : in_settings)
        {
            text += Utf8(entry.first) + "|";
        }
        return text;
    }

    // Finds the key by the map's own comparison, which ignores case: a request holding SERVER
    // answers a question for Server. LabelKeysWithoutValues relies on this.
    bool Has(const DSIConnSettingRequestMap& in_request, const std::string& in_key)
    {
        return in_request.find(kolvo_wstring(in_key)) != in_request.end();
    }

    // Lets the tests compare errors by message key, such as InvalidConnStr, so that they do not
    // depend on the wording of the messages.
    std::string KeyOf(const ErrorException& in_exception)
    {
        return Utf8(in_exception.GetMessageKeyOrText());
    }

    // Each test gets a fresh connection, because the framework builds a new fixture object per
    // test and runs SetUp before the body. Tests steer the data store by assigning its hooks. A
    // hook stays in place until it is replaced, so later steps of the same test still meet the
    // earlier one.
    class ConnectionSettingsTest : public ConnectionFixture
    {
    protected:
        void SetUp() override
        {
            // This override hides the base SetUp, which the framework then does not call by
            // itself.
            ConnectionFixture::SetUp();
            m_connection = NewConnection();
        }

        // The data store asks for the keys it lacks: each "?" and required.
        void AskFor(const std::vector<std::string>& in_keys)
        {
            // The keys are captured by value: the hook runs after this call has returned, when a
            // reference to in_keys could dangle. The assignment replaces the previous update hook.
            DataStore(*m_connection).Hooks().m_update = [in_keys](const DSIConnSettingRequestMap& in_request, DSIConnSettingResponseMap& out_response) {
                for (const std::string& key : in_keys)
                {
                    // A key that is in the request is not asked for again, even if its value is
                    // empty, so the questions end once all keys are supplied. An empty list asks
                    // for nothing.
                    if (in_request.find(kolvo_wstring(key)) == in_request.end())
                    {
                        out_response[kolvo_wstring(key)] = Asked(SETTING_REQUIRED, key, { "?" });
                    }
                }
            };
        }

        // Every log line, joined.
        std::string LogText()
        {
            // TakeLogLines removes the lines it hands out, so each call sees only what was logged
            // since the last one. A test with several checks on the same log has to keep the text
            // in a local.
            std::string text;
            for (const std::string& line : TakeLogLines())
            {
                text += line + "\n";
            }
            return text;
        }

        Connection* m_connection = nullptr;
    };
}

TEST_F(ConnectionSettingsTest, LoadingAConnectionString)
{
    // DRIVER first: no data source definition is read.
    ConnectionSettings driverFirst(kolvo_wstring("DRIVER={d};DSN=TestDsn"), m_connection);
    // The request holds the bare value d, while the output string below keeps the braces as they
    // were given.
    EXPECT_EQ("DRIVER=d|DSN=TestDsn|", Dump(driverFirst.RetrieveAllSettings()));
    EXPECT_EQ("DRIVER={d};DSN=TestDsn;", Utf8(driverFirst.GetResultConnectionString()));
    // The definition fills the request, never the output string; the
    // string's own values win.
    ConnectionSettings dsnFirst(kolvo_wstring("DSN=TestDsn;UID=u;PWD={p;w}"), m_connection);
    // Driver and Port come from the definition. The definition has a UID too, as the log check
    // below shows, but u from the string replaces it. The braces around p;w keep its semicolon
    // from ending the value.
    EXPECT_EQ("Driver=PelloxODBC|DSN=TestDsn|Port=1|PWD=p;w|UID=u|", Dump(dsnFirst.RetrieveAllSettings()));
    // Only the three keys of the string appear, in map order, so PWD precedes UID although it was
    // given last.
    EXPECT_EQ("DSN=TestDsn;PWD={p;w};UID=u;", Utf8(dsnFirst.GetResultConnectionString()));
    const std::string log = LogText();
    // Credentials are masked whether they come from the string or from the definition; other
    // values, such as the port, are logged as they are.
    EXPECT_NE(std::string::npos, log.find("ConnectionSettings::LoadSettings: ConnString setting: \"PWD\" = \"***\""));
    EXPECT_NE(std::string::npos, log.find("ConnectionSettings::LoadSettings: DSN setting: \"UID\" = \"***\""));
    EXPECT_NE(std::string::npos, log.find("ConnectionSettings::LoadSettings: DSN setting: \"Port\" = \"1\""));
    EXPECT_EQ(std::string::npos, log.find("p;w"));

    // Refused in turn: a string that names neither DSN nor DRIVER, a brace that is never closed,
    // and an empty string.
    for (const char* text : { "UID=u;PWD=p", "DSN={a", "" })
    {
        try
        {
            ConnectionSettings settings{ kolvo_wstring(text), m_connection };
            FAIL() << text;
        }
        catch (const ODBCInternalException& e)
        {
            EXPECT_EQ("InvalidConnStr", KeyOf(e)) << text;
        }
    }
}

// However the password's key is written, its value never reaches the log:
// the string is read as meant, or refused.
TEST_F(ConnectionSettingsTest, ThePasswordNeverReachesTheLog)
{
    // Accepted rows put blank characters, some of them multi-byte, around the key or alone between
    // two semicolons; they are trimmed or skipped, and the key's case does not matter. Refused
    // rows have an entry without an equals sign, a key in braces, or text after a closing brace.
    const struct
    {
        const char* m_text;
        bool m_accepted;
    } cases[] = {
        { "DSN=TestDsn;UID=u;\xE3\x80\x80;PWD=s3cr3t", true },
        { "DSN=TestDsn;UID=u;\xE3\x80\x80PwD\xE3\x80\x80=s3cr3t", true },
        { "DSN=TestDsn;UID=u;\xC2\xA0pwd\xC2\x85=s3cr3t", true },
        { "DSN=TestDsn;UID=u; \xE2\x80\x83 ;\tPWD =s3cr3t", true },
        { "DSN=TestDsn;UID=u;x ;PWD=s3cr3t", false },
        { "DSN=TestDsn;UID=u;{PWD}=s3cr3t", false },
        { "DSN=TestDsn;UID=u;PWD={a}b;PWD=s3cr3t", false },
    };
    for (const auto& c : cases)
    {
        // Drops what earlier cases logged, so that the check at the end of the loop judges this
        // case alone.
        TakeLogLines();
        kolvo_wstring text;
        // The texts hold UTF-8 sequences, so they are converted explicitly as UTF-8.
        text.SetFromUTF8(c.m_text);
        try
        {
            ConnectionSettings settings{ text, m_connection };
            EXPECT_TRUE(c.m_accepted) << c.m_text;
            const SettingsMap& map = settings.RetrieveAllSettings();
            // The plain key has to find the password even where the input spelled it PwD or pwd
            // with blanks around it.
            const SettingsMap::const_iterator password = map.find(kolvo_wstring(L"PWD"));
            // Has to be an ASSERT: it leaves the test before the end iterator is dereferenced
            // below.
            ASSERT_NE(map.end(), password) << c.m_text;
            EXPECT_EQ("s3cr3t", Utf8(password->second.GetWStringValue())) << c.m_text;
        }
        catch (const ODBCInternalException& e)
        {
            EXPECT_FALSE(c.m_accepted) << c.m_text;
            EXPECT_EQ("InvalidConnStr", KeyOf(e)) << c.m_text;
        }
        // Checked after both outcomes, because refusing a string must not log the password either.
        const std::string log = LogText();
        EXPECT_EQ(std::string::npos, log.find("s3cr3t")) << c.m_text << "\n" << log;
    }
}

TEST_F(ConnectionSettingsTest, TheSQLConnectForm)
{
    // Name, user and password arrive as separate arguments, yet the request ends up as it would
    // for a string that starts with DSN: the definition adds Driver and Port, and the given user
    // replaces its UID.
    ConnectionSettings settings(kolvo_wstring("TestDsn"), kolvo_wstring("u"), kolvo_wstring("secret"), m_connection);
    EXPECT_EQ("Driver=PelloxODBC|DSN=TestDsn|Port=1|PWD=secret|UID=u|", Dump(settings.RetrieveAllSettings()));
    // Only what the data store reports processed reaches the output string.
    EXPECT_EQ("", Utf8(settings.GetResultConnectionString()));
    const std::string log = LogText();
    // This constructor masks the user with five stars, where LoadSettings uses three. For the
    // password it logs only that one was given, not even a masked value.
    for (const char* line : { "ConnectionSettings::ConnectionSettings: DSN = \"TestDsn\"", "ConnectionSettings::ConnectionSettings: UID = \"*****\"",
             "ConnectionSettings::ConnectionSettings: PWD specified.", "ConnectionSettings::ConnectionSettings: DSN setting: \"UID\" = \"*****\"" })
    {
        EXPECT_NE(std::string::npos, log.find(line)) << line;
    }
    EXPECT_EQ(std::string::npos, log.find("secret"));

    // An empty password leaves no PWD entry at all, unlike "PWD=" in a connection string, which
    // counts as supplied. This definition has no Port.
    ConnectionSettings withoutPassword(kolvo_wstring("OtherDsn"), kolvo_wstring("u"), kolvo_wstring(), m_connection);
    EXPECT_EQ("Driver=PelloxODBC|DSN=OtherDsn|UID=u|", Dump(withoutPassword.RetrieveAllSettings()));
    // Works only because the earlier LogText call already took the first constructor's "PWD
    // specified." line.
    EXPECT_EQ(std::string::npos, LogText().find("PWD specified."));
}

TEST_F(ConnectionSettingsTest, OutputTextsAndMissingLists)
{
    // This hook ignores the request, so it asks for all three settings in every round.
    DataStore(*m_connection).Hooks().m_update = [](const DSIConnSettingRequestMap&, DSIConnSettingResponseMap& out_response) {
        out_response[kolvo_wstring("UID")] = Asked(SETTING_REQUIRED, "UID", { "?" });
        out_response[kolvo_wstring("PWD")] = Asked(SETTING_REQUIRED, "PWD", { "?" });
        out_response[kolvo_wstring("X")] = Asked(SETTING_OPTIONAL, "X", { "a", "b" });
    };
    ConnectionSettings settings(kolvo_wstring("DRIVER={d}"), m_connection);
    // Before the first UpdateSettings nothing has been asked for. The two lists show that
    // differently: the required list is an empty pair of braces, the credentials list an empty
    // text.
    EXPECT_EQ("{}", Utf8(settings.GetMissingRequiredSettingsAsString()));
    EXPECT_EQ("", Utf8(settings.GetMissingCredentialsAsString()));
    settings.UpdateSettings(m_connection);
    // The credentials list names UID first, while the required list follows map order with PWD
    // first. X is optional and appears in neither.
    EXPECT_EQ("{[UID] [PWD]}", Utf8(settings.GetMissingCredentialsAsString()));
    EXPECT_EQ("{[PWD] [UID]}", Utf8(settings.GetMissingRequiredSettingsAsString()));
    try
    {
        // This overload gives only a finished connection string and throws while anything is
        // required. The overload with a buffer, used below, writes the browse request instead.
        settings.GetResultConnectionString();
        FAIL() << "a connection string while settings are required";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("GenErr", KeyOf(e));
    }

    // The browse-request string, whole and two characters short.
    const std::string browse = "PWD:PWD=?;UID:UID=?;*X:X={a,b};";
    // In the expected text a question mark stands without braces, a choice of values is put in
    // braces, and a star marks the optional setting.
    WideBuffer whole(64);
    // Starts as true, so the check below proves that the call itself sets it to false.
    bool truncated = true;
    SQLSMALLINT length = 0;
    EXPECT_FALSE(settings.GetResultConnectionString(truncated, whole.Get(), whole.Units(), &length));
    EXPECT_EQ(browse, whole.Text());
    EXPECT_FALSE(truncated);
    EXPECT_EQ(static_cast<SQLSMALLINT>(browse.size()), length);
    // The browse text has 31 characters. A buffer of 30 units holds 29 and the terminator, which
    // is why the text ends two characters early while the length still reports the full 31.
    WideBuffer short2(browse.size() - 1);
    EXPECT_FALSE(settings.GetResultConnectionString(truncated, short2.Get(), short2.Units(), &length));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(browse.substr(0, browse.size() - 2), short2.Text());
    EXPECT_EQ(static_cast<SQLSMALLINT>(browse.size()), length);
    // Truncation is reported only through the flag. The 01004 record seen in the connect tests is
    // not posted at this level.
    EXPECT_EQ("", Records(m_connection->GetDiagManager()));

    // Dropping the credentials forgets the answer.
    settings.RemoveUidPwdSettings();
    // The whole answer goes, not just the credentials: the optional X is forgotten too.
    EXPECT_TRUE(settings.IsRequiredUnknownSettingsEmpty());
    EXPECT_EQ("", Keys(settings.GetOptionalSettings()));
}

TEST_F(ConnectionSettingsTest, RemoveExceptDSNOrDriver)
{
    ConnectionSettings settings(kolvo_wstring("DSN={a;b};UID=u"), m_connection);
    // Only the request is cut down. The output settings keep UID, and they hold the DSN in its
    // quoted form, with the braces.
    settings.RemoveExceptDSNOrDriver();
    EXPECT_EQ("DSN=a;b|", Dump(settings.RetrieveAllSettings()));
    EXPECT_EQ("DSN={a;b}|UID=u|", Dump(settings.GetOutputSettings()));
    ConnectionSettings driver(kolvo_wstring("DRIVER={x};UID=u;DSN=TestDsn"), m_connection);
    // The key that opened the string is the one kept: DRIVER came first here, so the DSN after it
    // is removed with UID.
    driver.RemoveExceptDSNOrDriver();
    EXPECT_EQ("DRIVER=x|", Dump(driver.RetrieveAllSettings()));
    // A settings object still empty is left alone.
    ConnectionSettings empty(m_connection);
    empty.RemoveExceptDSNOrDriver();
    EXPECT_TRUE(empty.IsSettingClear());
    EXPECT_EQ("", Dump(empty.RetrieveAllSettings()));
}

// The answers of the data store: asked again for what the request supplies,
// processed values, and processed values that are not one value.
TEST_F(ConnectionSettingsTest, TakingTheDataStoresAnswers)
{
    AskFor({ "UID", "PWD" });
    ConnectionSettings neither(kolvo_wstring("DRIVER={d}"), m_connection);
    // Asking for settings the request lacks is no error; they are recorded as required.
    neither.UpdateSettings(m_connection);
    EXPECT_EQ("PWD|UID|", Keys(neither.GetRequiredSettings()));

    // PWD supplied empty but required again.
    DataStore(*m_connection).Hooks().m_update = [](const DSIConnSettingRequestMap&, DSIConnSettingResponseMap& out_response) {
        out_response[kolvo_wstring("PWD")] = Asked(SETTING_REQUIRED, "PWD", { "?" });
        out_response[kolvo_wstring("UID")] = Asked(SETTING_REQUIRED, "UID", { "?" });
    };
    // "PWD=" puts the key into the request with an empty value, so PWD counts as supplied and UID
    // does not. That is why the error below names PWD alone.
    ConnectionSettings empty(kolvo_wstring("DRIVER={d};PWD="), m_connection);
    try
    {
        empty.UpdateSettings(m_connection);
        FAIL() << "the data store asked for a supplied setting";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("UnableToEstConn", KeyOf(e));
        EXPECT_EQ(DIAG_UNABLE_TO_ESTABLISH_CONN, e.GetStateKey());
        EXPECT_EQ("{[PWD]}", Utf8(e.GetMessageParams().at(0)));
    }
    // The contradictory answer is dropped whole: UID, which was really missing, is not recorded as
    // required either.
    EXPECT_TRUE(empty.IsRequiredUnknownSettingsEmpty());
    EXPECT_NE(std::string::npos, LogText().find("<Namespace Scope>::CompareRequestResponseMaps: Missing setting: \"PWD\""));

    // A processed value lands in both maps, quoted for output.
    DataStore(*m_connection).Hooks().m_update = [](const DSIConnSettingRequestMap&, DSIConnSettingResponseMap& out_response) {
        // The closing brace in the value forces quoting. The request keeps a}b as it is, while the
        // output doubles the brace and wraps the value, giving {a}}b}. The value hidden has no
        // such character and stays unquoted.
        out_response[kolvo_wstring("PORT")] = Asked(SETTING_PROCESSED, "PORT", { "a}b" });
        out_response[kolvo_wstring("PWD")] = Asked(SETTING_PROCESSED, "PWD", { "hidden" });
    };
    ConnectionSettings processed(kolvo_wstring("DRIVER={d}"), m_connection);
    processed.UpdateSettings(m_connection);
    EXPECT_EQ("DRIVER=d|PORT=a}b|PWD=hidden|", Dump(processed.RetrieveAllSettings()));
    EXPECT_EQ("DRIVER={d};PORT={a}}b};PWD=hidden;", Utf8(processed.GetResultConnectionString()));
    const std::string log = LogText();
    EXPECT_NE(std::string::npos, log.find("ConnectionSettings::MergeMapContents: Processed setting: \"PORT\" = \"a}b\""));
    EXPECT_NE(std::string::npos, log.find("Processed setting: \"PWD\" = \"***\""));
    EXPECT_EQ(std::string::npos, log.find("hidden"));

    // Two values for a processed setting: refused, and the answer released
    // (the leak check sees it).
    DataStore(*m_connection).Hooks().m_update = [](const DSIConnSettingRequestMap&, DSIConnSettingResponseMap& out_response) {
        out_response[kolvo_wstring("A")] = Asked(SETTING_OPTIONAL, "A", { "?" });
        // Built as optional with two values and then switched to processed, so that the merge
        // meets a processed setting that has more than one value.
        ConnectionSetting* two = Asked(SETTING_OPTIONAL, "B", { "1", "2" });
        two->SetStatus(SETTING_PROCESSED);
        out_response[kolvo_wstring("B")] = two;
        out_response[kolvo_wstring("C")] = Asked(SETTING_REQUIRED, "C", { "?" });
    };
    try
    {
        processed.UpdateSettings(m_connection);
        FAIL() << "two processed values";
    }
    catch (const InvalidArgumentException& e)
    {
        EXPECT_EQ("InvalidArgument", KeyOf(e));
    }
    EXPECT_NE(std::string::npos, LogText().find("ConnectionSettings::MergeMapContents: Processed setting \"B\" has 2 values, expected 1."));
    // Entries are merged in key order. A had been taken before B was refused, and it stays
    // recorded after the exception.
    EXPECT_EQ("A|", Keys(processed.GetOptionalSettings()));
}

// The input of later browse calls against what the data store asked for.
TEST_F(ConnectionSettingsTest, LaterBrowseInput)
{
    // Asks only for what the request still lacks, so the round after the accepted input has no
    // questions left.
    DataStore(*m_connection).Hooks().m_update = [](const DSIConnSettingRequestMap& in_request, DSIConnSettingResponseMap& out_response) {
        for (const char* key : { "UID", "PWD" })
        {
            if (!Has(in_request, key))
            {
                out_response[kolvo_wstring(key)] = Asked(SETTING_REQUIRED, key, { "?" });
            }
        }
        if (!Has(in_request, "MODE"))
        {
            out_response[kolvo_wstring("MODE")] = Asked(SETTING_REQUIRED, "MODE", { "a", "b" });
        }
        if (!Has(in_request, "OPT"))
        {
            out_response[kolvo_wstring("OPT")] = Asked(SETTING_OPTIONAL, "OPT", { "x" });
        }
    };
    ConnectionSettings settings(kolvo_wstring("DRIVER={d}"), m_connection);
    settings.UpdateSettings(m_connection);
    // All rows run against the same settings object, so a refused input must leave the questions
    // as they were for the next row. Values are compared with case, so A does not match a. A key
    // nobody asked for, DRIVER included, also posts an 01S00 record; the other refusals are only
    // logged.
    const struct
    {
        const char* m_input;
        bool m_accepted;
        const char* m_logged;
        const char* m_records;
    } cases[] = {
        { "", false, "ConnectionSettings::CheckRequestCSMap: Input map is empty.", "" },
        { "UID=u;MODE=a", false, "Missing required setting \"PWD\"", "" },
        { "UID=u;PWD=p;MODE=c", false, "Could not find match for \"c\" in allowed values for required setting: \"MODE\"", "" },
        { "UID=u;PWD=p;MODE=A", false, "Could not find match for \"A\" in allowed values for required setting: \"MODE\"", "" },
        { "UID=u;PWD=p;MODE=a;X=1", false, "Unwanted Setting: \"X\"", "01S00 InvalidConnStrAttr" },
        { "UID=u;PWD=p;MODE=a;OPT=y", false, "Could not find match for \"y\" in allowed values for optional setting: \"OPT\"", "" },
        { "UID=u;PWD=p;MODE=b;OPT=x;DRIVER={other}", false, "Unwanted Setting: \"DRIVER\"", "01S00 InvalidConnStrAttr" },
        { "UID=u;PWD=p;MODE=b;OPT=x", true, "Adding setting: \"PWD\" = \"***\"", "" },
    };
    for (const auto& c : cases)
    {
        // Records and log lines are cleared for each row, otherwise those of an earlier row could
        // satisfy or spoil the checks.
        m_connection->GetDiagManager().Clear();
        TakeLogLines();
        EXPECT_EQ(c.m_accepted, settings.AddAdditionalSettings(m_connection, kolvo_wstring(c.m_input))) << c.m_input;
        EXPECT_NE(std::string::npos, LogText().find(c.m_logged)) << c.m_input;
        EXPECT_EQ(c.m_records, Records(m_connection->GetDiagManager())) << c.m_input;
    }
    // Only the accepted last row left its values: neither X nor the other driver from the refused
    // rows got in.
    EXPECT_EQ("DRIVER=d|MODE=b|OPT=x|PWD=p|UID=u|", Dump(settings.RetrieveAllSettings()));
    EXPECT_EQ("DRIVER={d}|MODE=b|OPT=x|PWD=p|UID=u|", Dump(settings.GetOutputSettings()));
    settings.UpdateSettings(m_connection);
    EXPECT_TRUE(settings.IsRequiredUnknownSettingsEmpty());
}

// A data store that asks for a setting under a label joining two keys
// ("Host\Server"), without offering values: any value answers it, and it
// reaches the data store under the first key, or under the key the
// application named.
TEST_F(ConnectionSettingsTest, LabelKeysWithoutValues)
{
    // Either key alone satisfies the data store, so it stops asking once Host or Server is in the
    // request, in whatever case.
    DataStore(*m_connection).Hooks().m_update = [](const DSIConnSettingRequestMap& in_request, DSIConnSettingResponseMap& out_response) {
        if (!Has(in_request, "Host") && !Has(in_request, "Server"))
        {
            out_response[kolvo_wstring("Host\\Server")] = Asked(SETTING_REQUIRED, "Host\\Server", {});
        }
    };
    // The full label, in any case, is stored under its first key as the data store spelled it,
    // Host. A single key is stored under the name the application gave, in upper case, so Server
    // becomes SERVER.
    const struct
    {
        const char* m_input;
        const char* m_key;
    } cases[] = { { "Host\\Server=h1", "Host" }, { "host\\server=h1", "Host" }, { "Server=h1", "SERVER" }, { "HOST=h1", "HOST" } };
    for (const auto& c : cases)
    {
        // Each row needs new settings, since an answered question is not asked again.
        ConnectionSettings settings(kolvo_wstring("DRIVER={d}"), m_connection);
        settings.UpdateSettings(m_connection);
        WideBuffer out(64);
        bool truncated = false;
        EXPECT_FALSE(settings.GetResultConnectionString(truncated, out.Get(), out.Units(), nullptr));
        // A setting without offered values shows as an empty pair of braces, with the joined label
        // used on both sides of the colon.
        EXPECT_EQ("Host\\Server:Host\\Server={};", out.Text());
        // An ASSERT, because the checks below mean nothing if the input was refused.
        ASSERT_TRUE(settings.AddAdditionalSettings(m_connection, kolvo_wstring(c.m_input))) << c.m_input;
        settings.UpdateSettings(m_connection);
        EXPECT_TRUE(settings.IsRequiredUnknownSettingsEmpty()) << c.m_input;
        EXPECT_EQ("DRIVER=d|" + std::string(c.m_key) + "=h1|", Dump(settings.RetrieveAllSettings())) << c.m_input;
        EXPECT_EQ("DRIVER={d};" + std::string(c.m_key) + "=h1;", Utf8(settings.GetResultConnectionString())) << c.m_input;
    }
}

TEST_F(ConnectionSettingsTest, TheDataStoresDialog)
{
    int shown = 0;
    DataStore(*m_connection).Hooks().m_update = [](const DSIConnSettingRequestMap& in_request, DSIConnSettingResponseMap& out_response) {
        if (!Has(in_request, "PWD"))
        {
            out_response[kolvo_wstring("PWD")] = Asked(SETTING_REQUIRED, "PWD", { "?" });
        }
        if (!Has(in_request, "UID"))
        {
            out_response[kolvo_wstring("UID")] = Asked(SETTING_REQUIRED, "UID", { "?" });
        }
        // ROLE is asked for in every round, but being optional it must not keep the dialog loop
        // going.
        out_response[kolvo_wstring("ROLE")] = Asked(SETTING_OPTIONAL, "ROLE", { "r" });
    };
    ConnectionSettings settings(kolvo_wstring("DRIVER={d}"), m_connection);
    settings.UpdateSettings(m_connection);
    // Cancelled: nothing changes.
    EXPECT_EQ(SQL_NO_DATA, settings.UpdateSettingsWithDialog(m_connection, nullptr, SQL_DRIVER_COMPLETE));
    // No dialog hook is set yet, and the data store then acts as if the user had cancelled.
    EXPECT_EQ("PWD|UID|", Keys(settings.GetRequiredSettings()));
    EXPECT_EQ("DRIVER=d|", Dump(settings.RetrieveAllSettings()));

    // A dialog that answers one setting per pass is shown until nothing is
    // required.
    DataStore(*m_connection).Hooks().m_dialog = [&shown](DSIConnSettingResponseMap& in_response, DSIConnSettingRequestMap& io_request) {
        ++shown;
        for (const DSIConnSettingResponseMap::value_type& entry : in_response)
        {
            // Answers only the first required entry. In key order that is PWD in the first pass
            // and UID in the second, so the dialog is shown twice.
            if (entry.second->IsRequired())
            {
                io_request[entry.first] = Variant(kolvo_wstring(entry.first == kolvo_wstring("PWD") ? "p;w" : "user"));
                return true;
            }
        }
        return true;
    };
    EXPECT_EQ(SQL_SUCCESS, settings.UpdateSettingsWithDialog(m_connection, nullptr, SQL_DRIVER_COMPLETE));
    EXPECT_EQ(2, shown);
    EXPECT_TRUE(settings.IsRequiredUnknownSettingsEmpty());
    EXPECT_EQ("ROLE|", Keys(settings.GetOptionalSettings()));
    EXPECT_EQ("DRIVER=d|PWD=p;w|UID=user|", Dump(settings.RetrieveAllSettings()));
    // After the dialog the driver appears as d, no longer as {d}. Braces are now added only where
    // a value needs them, as with the semicolon in p;w.
    EXPECT_EQ("DRIVER=d;PWD={p;w};UID=user;", Utf8(settings.GetResultConnectionString()));
    const std::string log = LogText();
    EXPECT_NE(std::string::npos, log.find("ConnectionSettings::UpdateSettingsWithMaps: in_requestMap setting: \"PWD\" = \"***\""));
    EXPECT_EQ(std::string::npos, log.find("p;w"));

    // A data store that asks again for what the dialog gave.
    ConnectionSettings again(kolvo_wstring("DRIVER={d}"), m_connection);
    // This round has to run before the hook is replaced: it leaves PWD and UID required, which
    // gives the dialog something to answer. The dialog hook from above is still in place.
    again.UpdateSettings(m_connection);
    DataStore(*m_connection).Hooks().m_update = [](const DSIConnSettingRequestMap&, DSIConnSettingResponseMap& out_response) {
        // Asks for PWD whatever the request holds, so the value from the dialog is never accepted.
        // Without a dialog the same conflict raises UnableToEstConn; here it is a different error.
        out_response[kolvo_wstring("PWD")] = Asked(SETTING_REQUIRED, "PWD", { "?" });
    };
    try
    {
        again.UpdateSettingsWithDialog(m_connection, nullptr, SQL_DRIVER_COMPLETE);
        FAIL() << "an answer that does not fit";
    }
    catch (const ODBCInternalException& e)
    {
        EXPECT_EQ("DataSourceDidNotGiveProperResp", KeyOf(e));
    }
    // The password the dialog supplied is not kept after the failure.
    EXPECT_EQ("DRIVER=d|", Dump(again.RetrieveAllSettings()));
}

// SQLDriverConnect in each completion mode, with a data store that asks for
// a password.
TEST_F(ConnectionSettingsTest, DriverConnectCompletions)
{
    AskFor({ "PWD" });
    // No prompting: two records, the credentials first.
    EXPECT_EQ(SQL_ERROR, DriverConnect(m_connection, "DRIVER={d};UID=u"));
    // Both records name the same missing setting: PWD is a credential and also a required setting.
    // UID was given, so neither mentions it.
    EXPECT_EQ("28000 CredentialMissing, 08001 UnableToEstConn", Records(m_connection->GetDiagManager()));
    EXPECT_EQ("[Kolvo][ODBC] (1107) The connection needs credentials that were not given: {[PWD]}\n"
              "[Kolvo][ODBC] (1064) Unable to establish a connection: settings missing: {[PWD]}",
        MessageTexts(m_connection->GetDiagManager()));
    // Prompting needs the dialog, which this data store cancels.
    for (SQLUSMALLINT completion : { SQL_DRIVER_PROMPT, SQL_DRIVER_COMPLETE, SQL_DRIVER_COMPLETE_REQUIRED })
    {
        // A cancelled dialog is not an error. It posts nothing, and the records of the failed call
        // before it are gone.
        EXPECT_EQ(SQL_NO_DATA, DriverConnect(m_connection, "DRIVER={d};UID=u", completion)) << completion;
        EXPECT_EQ("", Records(m_connection->GetDiagManager()));
    }
    // In these tests the state is 2 while unconnected, 3 while a browse waits for more input and 4
    // once connected.
    EXPECT_EQ(2, StateOf(*m_connection));
    // The value 7 is none of the four completion modes ODBC defines.
    EXPECT_EQ(SQL_ERROR, DriverConnect(m_connection, "DRIVER={d}", 7));
    EXPECT_EQ("HY110 InvalidDriverCompletion", Records(m_connection->GetDiagManager()));
    // Called directly in order to pass a null connection string, which is refused like a malformed
    // one.
    EXPECT_EQ(SQL_ERROR, m_connection->SQLDriverConnectW(nullptr, nullptr, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    EXPECT_EQ("HY000 InvalidConnStr", Records(m_connection->GetDiagManager()));

    // Nothing missing: SQL_DRIVER_COMPLETE connects; an output buffer too
    // small still connects, with 01004.
    WideBuffer out(10);
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, DriverConnect(m_connection, "DRIVER={d};UID=u;PWD=p", SQL_DRIVER_COMPLETE, &out, &length));
    EXPECT_EQ("01004 StrRightTruncWarn", Records(m_connection->GetDiagManager()));
    EXPECT_EQ("DRIVER={d", out.Text());
    EXPECT_EQ(23, length);
    EXPECT_EQ(4, StateOf(*m_connection));
    // The data store receives the request values, without the braces of the output string.
    EXPECT_EQ("DRIVER=d|PWD=p|UID=u|", Dump(DataStore(*m_connection).ConnectedWith()));
}

// SQLBrowseConnect's first call: what the data store posts and raises.
TEST_F(ConnectionSettingsTest, BrowseConnectFirstCall)
{
    WideBuffer out(64);
    SQLSMALLINT length = 0;
    // An invalid attribute in the string: start again from the driver alone.
    int asked = 0;
    DataStore(*m_connection).Hooks().m_update = [this, &asked](const DSIConnSettingRequestMap& in_request, DSIConnSettingResponseMap& out_response) {
        // Only the first round posts the warning. The second round, started with the driver alone,
        // must pass without it; by then UID is gone from the request and is asked for.
        if (++asked == 1)
        {
            m_connection->GetDiagManager().PostWarning(DIAG_INVALID_CONN_STR_ATTR, ODBC_ERROR, kolvo_wstring(L"InvalidConnStrAttr"), -1, -1);
        }
        if (!Has(in_request, "UID"))
        {
            out_response[kolvo_wstring("UID")] = Asked(SETTING_REQUIRED, "UID", { "?" });
        }
    };
    EXPECT_EQ(SQL_NEED_DATA, Browse(m_connection, "DRIVER={d};UID=u;BAD=1", &out, &length));
    EXPECT_EQ("UID:UID=?;", out.Text());
    // The valid UID was dropped together with BAD, so the application has to give it again.
    EXPECT_EQ("DRIVER=d|", Dump(m_connection->GetSettings()->RetrieveAllSettings()));
    EXPECT_EQ(3, StateOf(*m_connection));
    // Ends the unfinished browse, so that the next call counts as a first call and brings its own
    // DRIVER.
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());

    // A complete string that does not fit: asked again, not connected.
    AskFor({});
    // Nothing is asked for, so the result would be the complete string "DRIVER={d};UID=u;" of 17
    // characters, of which this buffer holds seven. SQLDriverConnect connects in the same
    // situation, as the test before this one shows.
    WideBuffer small(8);
    EXPECT_EQ(SQL_NEED_DATA, Browse(m_connection, "DRIVER={d};UID=u", &small, &length));
    EXPECT_EQ("01004 StrRightTruncWarn", Records(m_connection->GetDiagManager()));
    EXPECT_EQ(3, StateOf(*m_connection));
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());

    // A connect refused for the credentials: posted, and asked for again.
    AskFor({ "UID", "PWD" });
    // Both credentials are supplied in the call below, so the questions are settled and the
    // connect itself is reached, where this hook refuses it.
    DataStore(*m_connection).Hooks().m_connect = [](const DSIConnSettingRequestMap&) {
        throw ErrorException(DIAG_INVALID_AUTH_SPEC, ODBC_ERROR, kolvo_wstring(L"CredentialMissing"), std::vector<kolvo_wstring>{ kolvo_wstring("x") });
    };
    EXPECT_EQ(SQL_NEED_DATA, Browse(m_connection, "DRIVER={d};UID=u;PWD=wrong", &out, &length));
    EXPECT_EQ("28000 CredentialMissing", Records(m_connection->GetDiagManager()));
    EXPECT_EQ("PWD:PWD=?;UID:UID=?;", out.Text());
    EXPECT_EQ(3, StateOf(*m_connection));
    // Refused again on a later call: back to what was asked before it.
    EXPECT_EQ(SQL_NEED_DATA, Browse(m_connection, "UID=u;PWD=wrong", &out, &length));
    EXPECT_EQ("28000 CredentialMissing", Records(m_connection->GetDiagManager()));
    EXPECT_EQ("PWD:PWD=?;UID:UID=?;", out.Text());
    // The refused credentials must not stay in the request, or the data store would not ask for
    // them again.
    EXPECT_EQ("DRIVER=d|", Dump(m_connection->GetSettings()->RetrieveAllSettings()));
    // Any other failure leaves the call.
    DataStore(*m_connection).Hooks().m_connect = [](const DSIConnSettingRequestMap&) {
        // Carries the same SQLSTATE text, 28000, but was built without DIAG_INVALID_AUTH_SPEC and
        // with another message key. The text alone does not make it a credentials refusal, so the
        // call fails instead of asking again.
        throw ErrorException(SQLState::FromString("28000"), ODBC_ERROR, kolvo_wstring(L"GenErr1"), std::vector<kolvo_wstring>{ kolvo_wstring("x") });
    };
    EXPECT_EQ(SQL_ERROR, Browse(m_connection, "UID=u;PWD=p", &out, &length));
    EXPECT_EQ("28000 GenErr1", Records(m_connection->GetDiagManager()));
    DataStore(*m_connection).Hooks().m_connect = nullptr;
    // The same input works once the hook is gone, which shows that the error did not end the
    // browse: the text names no DRIVER or DSN and would be refused as a first call.
    EXPECT_EQ(SQL_SUCCESS, Browse(m_connection, "UID=u;PWD=p", &out, &length));
    EXPECT_EQ(4, StateOf(*m_connection));
}
