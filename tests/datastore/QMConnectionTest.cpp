// The connection without a server: its property defaults, the settings it
// asks for, its answer to a dialog request, the host-list texts, the DBMS
// version text and the settings as log text.
#include "DataStoreTestSupport.h"

#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "support/AutoValueMap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;
using QMTest::DataStore;
using QMTest::MakeSettings;

namespace
{
    // Deletes the entries a call put into a response map.
    struct Requests
    {
        // The map holds raw pointers and this struct is their owner, so entries a test puts in
        // with new are freed here as well. No two keys may share one pointer, or it would be
        // deleted twice.
        ~Requests()
        {
            for (auto& entry : m_map)
            {
                delete entry.second;
            }
        }

        // "key:label:status:value|value" per entry, ";"-separated.
        std::string Describe() const
        {
            // The text follows the map's iteration order, so an expected string must list its
            // entries in that order. A bar closes each value instead of separating two: an entry
            // with no values ends in ":;", one with the single value "?" ends in ":?|;".
            std::string text;
            for (const auto& entry : m_map)
            {
                text += entry.first.GetAsAnsiString(ENC_UTF8) + ":" + entry.second->GetLabel().GetAsAnsiString(ENC_UTF8) + ":" +
                    std::to_string(entry.second->GetStatus()) + ":";
                for (const Variant& value : entry.second->GetValues())
                {
                    text += value.GetStringValue() + "|";
                }
                text += ";";
            }
            return text;
        }

        DSIConnSettingResponseMap m_map;
    };

    // Widens the three numeric types to one type, so that a table row's Number can be compared
    // without a branch per width. A negative INT16 would be sign-extended: -1 becomes the largest
    // unsigned long long. Another type records a non-fatal failure and yields 0, because gtest's
    // fatal assertions can't be used in a function that returns a value.
    unsigned long long NumberOf(const AttributeData& in_value)
    {
        switch (in_value.GetType())
        {
            case ATTR_INT16: return static_cast<unsigned long long>(in_value.GetInt16Value());
            case ATTR_UINT16: return in_value.GetUInt16Value();
            case ATTR_UINT32: return in_value.GetUInt32Value();
            default: ADD_FAILURE() << "not a number"; return 0;
        }
    }
}

TEST(QMConnection, PropertyDefaultsMatchTheBaseTableAndSurviveReset)
{
    const std::vector<DSIPropertyDefinition>& defaults = QMConnection::GetPropertyDefaults();
    // Pins the size of the table, since the loop below can't notice a row that was dropped.
    EXPECT_EQ(26u, defaults.size());
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    for (const DSIPropertyDefinition& row : defaults)
    {
        // Each row answers the same information type or attribute, with the
        // same width, as the base's row of its key.
        const DSIPropertyDefinition* base = FindPropertyDefinition(DSIConnProperties::GetDefinitions(), row.Key);
        // Fatal, because the next lines dereference base.
        ASSERT_NE(nullptr, base) << row.Key;
        EXPECT_EQ(base->InfoType, row.InfoType) << row.Key;
        EXPECT_EQ(base->Attribute, row.Attribute) << row.Key;
        EXPECT_EQ(base->Type, row.Type) << row.Key;
        const AttributeValue value = connection->GetProperty(row.Key);
        // The type is settled before a value is read, as the getter below is chosen by row.Type.
        ASSERT_EQ(row.Type, value->GetType()) << row.Key;
        if (ATTR_WSTRING == row.Type)
        {
            EXPECT_EQ(std::string(row.Text), value->GetWStringValue()->GetAsAnsiString(ENC_UTF8)) << row.Key;
        }
        else
        {
            EXPECT_EQ(row.Number, NumberOf(*value)) << row.Key;
        }
    }
    // A few values as the ODBC items read them.
    EXPECT_EQ(L"Pellox", *connection->GetProperty(DSI_CONN_DBMS_NAME)->GetWStringValue());
    // These three are ODBC bitmasks, compared whole so that one bit gained or lost fails the test.
    EXPECT_EQ(0x46E39u, connection->GetProperty(DSI_CONN_STRING_FUNCTIONS)->GetUInt32Value());
    EXPECT_EQ(0x7DEFu, connection->GetProperty(DSI_CONN_TIMEDATE_FUNCTIONS)->GetUInt32Value());
    EXPECT_EQ(0x1D06u, connection->GetProperty(DSI_CONN_SQL92_PREDICATES)->GetUInt32Value());

    // Reset brings the attributes back to this data store's values, not to
    // the base's.
    connection->SetProperty(DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(0));
    // Both attributes are set to the opposite of their defaults (access mode 1 to 0, auto IPD 0 to
    // 1), so a Reset that did nothing would fail the checks below.
    connection->SetProperty(DSI_CONN_AUTO_IPD, AttributeData::MakeNewUInt32AttributeData(1));
    connection->Reset();
    EXPECT_EQ(1u, connection->GetProperty(DSI_CONN_ACCESS_MODE)->GetUInt32Value());
    EXPECT_EQ(0u, connection->GetProperty(DSI_CONN_AUTO_IPD)->GetUInt32Value());
    EXPECT_EQ(L"Pellox", *connection->GetProperty(DSI_CONN_DBMS_NAME)->GetWStringValue());
}

TEST(QMConnection, MissingSettings)
{
    // Key and label are the same text, with one real backslash. Status 1 is a required setting,
    // and nothing follows the last colon because the request carries no values.
    const std::string instance = "Instance\\Database:Instance\\Database:1:;";
    const std::string host = "Host\\Server:Host\\Server:1:;";
    // Unlike the two above, the credential requests carry one value, "?".
    const std::string pwd = "PWD:PWD:1:?|;";
    const std::string uid = "UID:UID:1:?|;";
    struct Case
    {
        QMTest::SettingList m_settings;
        std::string m_requests; // in key order
    };
    // The rows show that a key counts as given whatever its case and even when its value is empty.
    // Either name of a pair is enough: Host or Server, Instance or Database. Port is not asked for
    // when absent, and giving it does not stand in for the host.
    const Case cases[] = {
        { {}, host + instance + pwd + uid },
        { { { "UID", "" }, { "PWD", "" } }, host + instance },
        { { { "uid", "u" }, { "Pwd", "p" }, { "DATABASE", "d" } }, host },
        { { { "UID", "u" }, { "PWD", "p" }, { "instance", "i" }, { "host", "h" } }, "" },
        { { { "UID", "u" }, { "PWD", "p" }, { "Database", "" }, { "Server", "" } }, "" },
        { { { "UID", "u" }, { "Port", "9111" } }, host + instance + pwd },
    };
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    for (const Case& c : cases)
    {
        // A fresh map for each case keeps earlier requests out of the text, while the connection
        // is shared, so a call must not depend on the settings of the one before.
        Requests requests;
        connection->UpdateConnectionSettings(MakeSettings(c.m_settings), requests.m_map);
        EXPECT_EQ(c.m_requests, requests.Describe()) << c.m_requests;
    }

    // An entry the caller put already: the labels are replaced by fresh
    // requests, the keys keep theirs.
    Requests requests;
    // This entry has status 0 and no label, yet the expected text has the label and status 1,
    // which proves the replacement. The "uid" entry keeps its lower-case key, its label "User" and
    // status 0, and gains no "?" value, although UID is missing from the settings.
    requests.m_map[kolvo_wstring(L"Host\\Server")] = new ConnectionSetting(SETTING_OPTIONAL);
    ConnectionSetting* uidRequest = new ConnectionSetting(SETTING_OPTIONAL);
    uidRequest->SetLabel(kolvo_wstring(L"User"));
    requests.m_map[kolvo_wstring(L"uid")] = uidRequest;
    connection->UpdateConnectionSettings(MakeSettings({ { "PWD", "p" }, { "DATABASE", "d" } }), requests.m_map);
    EXPECT_EQ(host + "uid:User:0:;", requests.Describe());
}

TEST(QMConnection, PromptDialogEmptiesTheKeysAndCancels)
{
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    DSIConnSettingRequestMap settings = MakeSettings({ { "uid", "someone" }, { "DSN", "kept" } });
    DSIConnSettingResponseMap requests;
    EXPECT_FALSE(connection->PromptDialog(requests, settings, nullptr, PROMPT_COMPLETE));
    // Seven emptied keys plus DSN. The existing "uid" has to be found as UID, since a second entry
    // for it would make nine.
    EXPECT_EQ(8u, settings.size());
    for (const char* key : { "UID", "PWD", "SERVER", "DATABASE", "Host", "Port", "Instance" })
    {
        const auto found = settings.find(kolvo_wstring(key));
        // Fatal, because found is dereferenced next.
        ASSERT_NE(settings.end(), found) << key;
        EXPECT_EQ(L"", found->second.GetWStringValue()) << key;
        // Checked apart from the comparison above, since an empty string and a null one are
        // different states.
        EXPECT_FALSE(found->second.GetWStringValue().IsNull()) << key;
    }
    EXPECT_EQ(L"kept", settings[kolvo_wstring(L"DSN")].GetWStringValue());
}

TEST(QMConnection, HostListTexts)
{
    struct Case
    {
        const char* m_hosts;
        const char* m_port; // null: no Port setting
        const char* m_hostList;
        const char* m_normalized;
    };
    // AppendPort adds ":port" once, at the end of the whole list, and leaves a list that already
    // has a port alone: "h1:9111" with 9000 stays as it is. An empty port still adds the colon.
    // NormalizeHostList then drops braces and turns "," and "?" into ";", so "{h1:1,h2:2}?{h3:3}"
    // becomes "h1:1;h2:2;h3:3". An empty item between two commas is kept.
    const Case cases[] = {
        { "h1", "9111", "h1:9111", "h1:9111" },
        { "h1:9111", "9000", "h1:9111", "h1:9111" },
        { "h1,h2", "9111", "h1,h2:9111", "h1;h2:9111" },
        { "h1,h2:9111", nullptr, "h1,h2:9111", "h1;h2:9111" },
        { "{h1:9111}", nullptr, "{h1:9111}", "h1:9111" },
        { "{h1:1,h2:2}?{h3:3}", nullptr, "{h1:1,h2:2}?{h3:3}", "h1:1;h2:2;h3:3" },
        { "h1;h2", "", "h1;h2:", "h1;h2:" },
        { "", "9111", ":9111", ":9111" },
        { "", nullptr, "", "" },
        { "h1:9111,,h2", nullptr, "h1:9111,,h2", "h1:9111;;h2" },
    };
    for (const Case& c : cases)
    {
        // AppendPort tells a missing port from an empty one by the null pointer, so the Variant
        // made for a missing port is never passed on.
        const Variant port(c.m_port == nullptr ? "" : c.m_port);
        const std::string hostList = QMConnection::AppendPort(c.m_hosts, c.m_port == nullptr ? nullptr : &port);
        EXPECT_EQ(c.m_hostList, hostList) << c.m_hosts;
        // Works on the text AppendPort returned, so a mistake there can fail both checks.
        EXPECT_EQ(c.m_normalized, QMConnection::NormalizeHostList(hostList, nullptr)) << c.m_hosts;
    }
}

TEST(QMConnection, DBMSVersionText)
{
    // The prefix is removed when the text starts with exactly "PelloxServer" and a space. With
    // other case, a leading space or no trailing space the text comes back unchanged, while the
    // prefix alone leaves an empty text.
    const std::pair<const char*, const char*> cases[] = {
        { "PelloxServer 3.2.1", "3.2.1" },
        { "PelloxServer 3.4.0 - rev 1", "3.4.0 - rev 1" },
        { "PelloxServer ", "" },
        { "PelloxServer", "PelloxServer" },
        { "pelloxserver 3.2.1", "pelloxserver 3.2.1" },
        { " PelloxServer 3.2.1", " PelloxServer 3.2.1" },
        { "OtherServer 9.9", "OtherServer 9.9" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, QMConnection::DBMSVersionOf(c.first)) << c.first;
    }
}

TEST(QMConnection, SettingsLogTextMasksCredentialsInAnyCase)
{
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    std::ostringstream input;
    connection->GetInputConnectionSettings(
        MakeSettings({ { "pwd", "s3cret" }, { "Uid", "alice" }, { "SERVER", "h1:9111" }, { "Port", "9111" } }), input);
    const std::string text = input.str();
    EXPECT_EQ(std::string::npos, text.find("s3cret")) << text;
    EXPECT_EQ(std::string::npos, text.find("alice")) << text;
    // The line breaks in the pattern pin the whole line. The key appears as the caller spelled it,
    // and the mask is equally long for a six-letter password and a five-letter user, so it doesn't
    // reveal the length.
    EXPECT_NE(std::string::npos, text.find("\npwd=*************\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nUid=*************\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nSERVER=h1:9111\n")) << text;
    // Masked entries are counted too.
    EXPECT_NE(std::string::npos, text.find(". input_connectionSettings: num of elements: 4\n")) << text;
    EXPECT_EQ(0u, text.find("PID: ")) << text;

    Requests requests;
    // Owned by requests once it is in the map, as is port below.
    ConnectionSetting* password = new ConnectionSetting(SETTING_REQUIRED);
    password->InsertValue(Variant("hunter2"));
    requests.m_map[kolvo_wstring(L"Pwd")] = password;
    ConnectionSetting* port = new ConnectionSetting(SETTING_OPTIONAL);
    port->InsertValue(Variant(kolvo_wstring(L"9111")));
    port->InsertValue(Variant(kolvo_wstring(L"9112")));
    requests.m_map[kolvo_wstring(L"Port")] = port;
    std::ostringstream output;
    connection->GetOutputConnectionSettings(requests.m_map, output);
    const std::string outputText = output.str();
    EXPECT_EQ(std::string::npos, outputText.find("hunter2")) << outputText;
    // The mask takes the place of the values and their separators, so the status follows it
    // directly.
    EXPECT_NE(std::string::npos, outputText.find("\nPwd=***********Status: 1\n")) << outputText;
    // Each value is written with its type and a trailing ", ", which is why a comma also stands
    // before the status.
    EXPECT_NE(std::string::npos, outputText.find("\nPort=WSTRING:9111, WSTRING:9112, Status: 0\n")) << outputText;
    EXPECT_NE(std::string::npos, outputText.find(". output_connectionSettings: num of elements: 2\n")) << outputText;
}
