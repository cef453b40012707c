// The connection base: its defaults (fixed and computed), the catalog check,
// Reset, the settings it connected with, the settings helpers, and the
// safe defaults of transactions, custom attributes and factories.
#include "dsi/bases/BaseTestDataStore.h"
#include "dsi/bases/TestErrors.h"
#include "dsi/TestSettings.h"

#include "dsi/DSIPropertyUtilities.h"
#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "dsi/interfaces/ISqlToCBulkConverterFactory.h"
#include "support/AutoValueMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Returns a copy, which stays valid when the property is replaced later. The string pointer is
    // dereferenced unchecked, so use this only for properties that hold text.
    kolvo_wstring Text(IConnection& in_connection, DSIConnPropertyKey in_key)
    {
        return *in_connection.GetProperty(in_key)->GetWStringValue();
    }

    // The tests pass the result straight on to SetProperty or into a map that ClonePropertyMap
    // empties, and do not delete it themselves.
    AttributeData* NewText(const wchar_t* in_text)
    {
        return AttributeData::MakeNewWStringAttributeData(kolvo_wstring(in_text));
    }

    // Deletes the requests a helper made.
    struct Requests
    {
        // A destructor also runs when a failed ASSERT leaves the test early, so the requests are
        // freed on that path too.
        ~Requests()
        {
            for (auto& entry : m_map)
            {
                delete entry.second;
            }
        }

        DSIConnSettingResponseMap m_map;
    };

    // A factory the tests only hold; its filters belong to the catalog framework.
    class HeldFactory : public IMetadataFilterFactory
    {
    public:
// The four filters below share one signature, so a single macro writes them out. Each aborts: a
// test that really asked for a filter would stop the whole run rather than go on with a made-up
// one.
#define HELD_FILTER(Name) \
        AutoPtr<DSIMetadataFilter> Name( \
            const kolvo_wstring&, const kolvo_wstring&, const kolvo_wstring&, DSIMetadataTableID, DSIOutputMetadataColumnTag, bool) \
            const override \
        { \
            std::abort(); \
        }
        HELD_FILTER(CreateOrdinaryFilter)
        HELD_FILTER(CreatePatternValueFilter)
        HELD_FILTER(CreateIdentifierFilter)
        HELD_FILTER(CreateValueListFilter)
#undef HELD_FILTER
        AutoPtr<DSIMetadataFilter> CreateSmallIntFilter(DSIMetadataTableID, DSIOutputMetadataColumnTag, short) const override
        {
            std::abort();
        }
    };
}

TEST(ConnectionBase, Defaults)
{
    BaseTestDataStore store;
    BaseTestConnection& connection = *store.m_connection;

    // The cloned values belong to the caller, which is why the loop below deletes them.
    std::map<DSIConnPropertyKey, AttributeData*> all;
    connection.ClonePropertyMap(all);
    // Counts the complete set of defaults, so adding or dropping a default property means changing
    // this number too.
    EXPECT_EQ(173u, all.size());
    for (auto& entry : all)
    {
        delete entry.second;
    }

    EXPECT_EQ(256u, connection.GetProperty(DSI_CONN_MAX_SCHEMA_NAME_LEN)->GetUInt16Value());
    EXPECT_EQ(0u, connection.GetProperty(DSI_CONN_MAX_TABLE_NAME_LEN)->GetUInt16Value());
    EXPECT_EQ(255u, connection.GetProperty(DSI_CONN_MAX_IDENTIFIER_LEN)->GetUInt16Value());
    EXPECT_EQ(kolvo_wstring(L"\""), Text(connection, DSI_CONN_IDENTIFIER_QUOTE_CHAR));
    EXPECT_EQ(kolvo_wstring(L"\\"), Text(connection, DSI_CONN_SEARCH_PATTERN_ESCAPE));
    EXPECT_EQ(kolvo_wstring(L"TEXT"), Text(connection, DSI_CONN_DBMS_NAME));
    EXPECT_EQ(kolvo_wstring(L""), Text(connection, DSI_CONN_CURRENT_CATALOG));
    EXPECT_EQ(0xF87FFFu, connection.GetProperty(DSI_CONN_CONVERT_BIGINT)->GetUInt32Value());
    EXPECT_EQ(ATTR_UINT32, connection.GetProperty(DSI_CONN_CURSOR_SENSITIVITY)->GetType());
    EXPECT_EQ(1, connection.GetProperty(DSI_CONN_ASYNC_DBC_FUNCTIONS_ENABLE)->GetInt16Value());

    // Computed: the collation sequence, the driver's name and version, the
    // application's encoding (in no map, yet answered).
    const kolvo_wstring encodingName(kolvo_wstring::GetEncodingName(kolvo_wstring::s_databaseWCharEncoding.load()));
    // The expected text is built from the database encoding in force, not written as a literal, so
    // the check holds for whichever encoding is set: its name followed by "_BINARY".
    EXPECT_EQ(encodingName + kolvo_wstring(L"_BINARY"), Text(connection, DSI_CONN_COLLATION_SEQ));
    kolvo_wstring collationSeq;
    // Writes its answer into the argument, which has to agree with what the property reports.
    connection.FindDefaultCollationSeq(collationSeq);
    EXPECT_EQ(collationSeq, Text(connection, DSI_CONN_COLLATION_SEQ));
    EXPECT_EQ(kolvo_wstring(L"10.01.1001"), Text(connection, DSI_CONN_DRIVER_VER));
    EXPECT_EQ(kolvo_wstring::s_appCharEncoding.load(), connection.GetProperty(DSI_CONN_APP_CHAR_ENCODING)->GetInt16Value());

    // The property helpers' keys.
    EXPECT_TRUE(DSIPropertyUtilities::HasCatalogSupport(&connection));
    EXPECT_TRUE(DSIPropertyUtilities::HasSchemaSupport(&connection));
    EXPECT_FALSE(DSIPropertyUtilities::HasStoredProcedureSupport(&connection));
    EXPECT_FALSE(DSIPropertyUtilities::HasTransactionSupport(&connection));
    EXPECT_TRUE(DSIPropertyUtilities::IsReadOnly(&connection));

    // The type system of its own.
    EXPECT_NE(nullptr, connection.GetSqlConverterFactory());
    EXPECT_NE(nullptr, connection.GetSqlDataFactory());
    EXPECT_NE(nullptr, connection.GetSqlDataTypeUtilities());
    EXPECT_NE(nullptr, connection.GetSqlTypeMetadataFactory());
    EXPECT_NE(nullptr, connection.GetSqlCDataTypeUtilities());
    EXPECT_NE(nullptr, connection.GetSqlCTypeMetadataFactory());
    EXPECT_NE(nullptr, connection.GetTypeConversionInfo());
    EXPECT_NE(nullptr, connection.GetSqlCDataPool());
}

// The driver's name is copied when the connection is made; a later change
// of the driver's property reaches only later connections.
TEST(ConnectionBase, DriverNameIsCopiedAtCreation)
{
    BaseTestDataStore store;
    // The store has already made its own connection by now, while the driver's name was still
    // empty. Only the connection created on the next line can pick up the new name.
    store.m_driver->SetProperty(DSI_DRIVER_DRIVER_NAME, NewText(L"Pellox"));
    // Declared after the store, so it is destroyed first, while the environment that made it still
    // exists.
    std::unique_ptr<IConnection> later(store.m_environment->CreateConnection());
    EXPECT_EQ(kolvo_wstring(L""), Text(*store.m_connection, DSI_CONN_DRIVER_NAME));
    EXPECT_EQ(kolvo_wstring(L"Pellox"), Text(*later, DSI_CONN_DRIVER_NAME));
}

TEST(ConnectionBase, MissingPropertyAndCustomAttributes)
{
    BaseTestDataStore store;
    BaseTestConnection& connection = *store.m_connection;
    // Asks for a key that has no property. The error carries the key as decimal text, because a
    // bare number has no name to report.
    const RaisedError missing = ErrorOf([&]() { connection.GetProperty(174); });
    EXPECT_EQ("DSIConnPropNotFound", missing.m_key);
    EXPECT_EQ(std::vector<std::string>{"174"}, missing.m_params);

    // Asking whether an attribute is custom answers false without raising. Reading it, asking its
    // type and setting it all raise the same error for an unknown key.
    EXPECT_FALSE(connection.IsCustomProperty(1234));
    EXPECT_EQ("CustomPropNotFound", ErrorOf([&]() { connection.GetCustomProperty(1234); }).m_key);
    EXPECT_EQ("CustomPropNotFound", ErrorOf([&]() { connection.GetCustomPropertyType(1234); }).m_key);
    const RaisedError set = ErrorOf([&]() { connection.SetCustomProperty(1234, AttributeData::MakeNewInt32AttributeData(1)); });
    EXPECT_EQ("CustomPropNotFound", set.m_key);
    EXPECT_EQ(std::vector<std::string>{"1234"}, set.m_params);

    // Runs the three transaction calls through pointers to members of the interface. The calls
    // stay virtual, so it is the connection's own behaviour that is tested.
    for (auto call : {&IConnection::BeginTransaction, &IConnection::Commit, &IConnection::Rollback})
    {
        EXPECT_EQ("FuncNotSupported", ErrorOf([&]() { (connection.*call)(); }).m_key);
    }
    kolvo_wstring native;
    // The base passes the statement through unchanged; even the ODBC escape {fn NOW()} is not
    // translated.
    connection.ToNativeSQL(kolvo_wstring(L"SELECT {fn NOW()}"), native);
    EXPECT_EQ(kolvo_wstring(L"SELECT {fn NOW()}"), native);
}

TEST(ConnectionBase, CurrentCatalogIsCheckedExceptDuringReset)
{
    BaseTestDataStore store;
    BaseTestConnection& connection = *store.m_connection;
    // Gives the connection a known catalog first, so the refused change below can be seen to leave
    // it alone.
    connection.SetProperty(DSI_CONN_CURRENT_CATALOG, NewText(L"sales"));
    // From here on "sales" is the only name the check accepts, which also rules out the empty name
    // that Reset stores.
    connection.m_isValidCatalog = [](const kolvo_wstring& in_name) { return in_name == kolvo_wstring(L"sales"); };

    const RaisedError rejected = ErrorOf([&]() { connection.SetProperty(DSI_CONN_CURRENT_CATALOG, NewText(L"other")); });
    EXPECT_EQ("InvalidCurrentCatalog", rejected.m_key);
    EXPECT_EQ(DIAG_INVALID_CATALOG_NAME, rejected.m_state);
    EXPECT_EQ(DSI_ERROR, rejected.m_component);
    EXPECT_EQ(std::vector<std::string>{"other"}, rejected.m_params);
    // The check comes before the value is stored, so a refused name leaves the old catalog in
    // place.
    EXPECT_EQ(kolvo_wstring(L"sales"), Text(connection, DSI_CONN_CURRENT_CATALOG));

    // Reset stores "" without asking.
    connection.Reset();
    EXPECT_EQ(kolvo_wstring(L""), Text(connection, DSI_CONN_CURRENT_CATALOG));
    EXPECT_EQ(1, connection.m_resetCount);
    // The same empty name that Reset could store is refused here, which shows that the check is
    // back in force once Reset has returned.
    EXPECT_EQ("InvalidCurrentCatalog", ErrorOf([&]() { connection.SetProperty(DSI_CONN_CURRENT_CATALOG, NewText(L"")); }).m_key);
}

// Reset gives the connection attributes their defaults again (the data
// store's over the base's), and keeps what the data store says of its data
// source, including what it learned when it connected.
TEST(ConnectionBase, ResetKeepsTheDataStoresValues)
{
    BaseTestDataStore store;
    BaseTestConnection& connection = *store.m_connection;
    // Reset runs this hook to apply the data store's values again. It mixes a connection
    // attribute, the access mode, with facts about the data source, the DBMS name and the table
    // name length, because Reset treats the two kinds differently.
    connection.m_dataStoreDefaults = [](BaseTestConnection& io_connection) {
        io_connection.SetProperty(DSI_CONN_DBMS_NAME, NewText(L"Pellox"));
        io_connection.SetProperty(DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(1));
        io_connection.SetProperty(DSI_CONN_MAX_TABLE_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(128));
    };
    // The connection was made before the hook was installed, so the test applies the values once
    // by hand.
    connection.m_dataStoreDefaults(connection);
    // Learned at connect time, and set by the application afterwards.
    connection.SetProperty(DSI_CONN_DBMS_VER, NewText(L"7.2.1"));
    connection.SetProperty(DSI_CONN_RESULT_CONNECTION_STRING, NewText(L"DSN=x;UID=u;"));
    // This and the next three values are what an application might change. Each differs from what
    // is expected after Reset: autocommit goes from 0 to 1, access mode from 0 to 1, the login
    // timeout from 30 to 0 and the catalog from "sales" to "".
    connection.SetProperty(DSI_CONN_AUTOCOMMIT, AttributeData::MakeNewUInt32AttributeData(0));
    connection.SetProperty(DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(0));
    connection.SetProperty(DSI_CONN_LOGIN_TIMEOUT, AttributeData::MakeNewUInt32AttributeData(30));
    connection.SetProperty(DSI_CONN_CURRENT_CATALOG, NewText(L"sales"));

    connection.Reset();
    EXPECT_EQ(1, connection.m_resetCount);
    EXPECT_EQ(kolvo_wstring(L"Pellox"), Text(connection, DSI_CONN_DBMS_NAME));
    EXPECT_EQ(128u, connection.GetProperty(DSI_CONN_MAX_TABLE_NAME_LEN)->GetUInt16Value());
    // The hook does not set the version, so it can only still be here because Reset left it alone.
    // The same goes for the connection string below.
    EXPECT_EQ(kolvo_wstring(L"7.2.1"), Text(connection, DSI_CONN_DBMS_VER));
    EXPECT_EQ(kolvo_wstring(L"DSN=x;UID=u;"), Text(connection, DSI_CONN_RESULT_CONNECTION_STRING));
    EXPECT_EQ(1u, connection.GetProperty(DSI_CONN_AUTOCOMMIT)->GetUInt32Value());
    // The hook's 1 has replaced the application's 0.
    EXPECT_EQ(1u, connection.GetProperty(DSI_CONN_ACCESS_MODE)->GetUInt32Value());
    EXPECT_EQ(0u, connection.GetProperty(DSI_CONN_LOGIN_TIMEOUT)->GetUInt32Value());
    EXPECT_EQ(kolvo_wstring(L""), Text(connection, DSI_CONN_CURRENT_CATALOG));
}

TEST(ConnectionBase, ResetPassesFailuresOnAndEndsResetting)
{
    BaseTestDataStore store;
    BaseTestConnection& connection = *store.m_connection;
    // Makes Reset fail partway through, at the point where it applies the data store's values.
    connection.m_dataStoreDefaults = [](BaseTestConnection&) {
        throw ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, kolvo_wstring(L"GenErr1"));
    };
    EXPECT_EQ("GenErr1", ErrorOf([&]() { connection.Reset(); }).m_key);
    // Refuses every catalog. Had the failed Reset left the connection marked as resetting, the
    // check would be skipped and the next SetProperty would store "x" without an error.
    connection.m_isValidCatalog = [](const kolvo_wstring&) { return false; };
    EXPECT_EQ("InvalidCurrentCatalog", ErrorOf([&]() { connection.SetProperty(DSI_CONN_CURRENT_CATALOG, NewText(L"x")); }).m_key);
}

TEST(ConnectionBase, DataSourceNameAndLocaleAreLookedUpOnce)
{
    BaseTestDataStore store;
    DSIConnSettingRequestMap settings;
    // The key is in lower case on purpose: the data source name is found whatever the case of its
    // key.
    settings[kolvo_wstring(L"dsn")] = Variant(L"Warehouse");
    settings[kolvo_wstring(L"Locale")] = Variant(L"fr-FR");

    // Asked before connecting: fixed for the connection's life.
    EXPECT_EQ(kolvo_wstring(L""), store.m_connection->GetDataSourceName());
    EXPECT_EQ(std::string("en-US"), store.m_connection->GetLocale());
    store.m_connection->Connect(settings);
    EXPECT_EQ(kolvo_wstring(L""), store.m_connection->GetDataSourceName());
    EXPECT_EQ(std::string("en-US"), store.m_connection->GetLocale());

    // This connection is asked for nothing before it connects, so its first lookup sees the
    // settings.
    std::unique_ptr<IConnection> connection(store.m_environment->CreateConnection());
    connection->Connect(settings);
    EXPECT_EQ(kolvo_wstring(L"Warehouse"), connection->GetDataSourceName());
    EXPECT_EQ(std::string("fr-FR"), connection->GetLocale());

    ScopedSetting locale("DriverLocale", "de-DE");
    // It never connects, so there is no Locale among its settings and the DriverLocale setting
    // decides.
    std::unique_ptr<IConnection> german(store.m_environment->CreateConnection());
    EXPECT_EQ(std::string("de-DE"), german->GetLocale());
}

TEST(ConnectionBase, SensitiveAttributesIgnoreCase)
{
    BaseTestDataStore store;
    // Every key that names a password, whatever else it holds.
    for (const wchar_t* key : {L"UID", L"PWD", L"pwd", L"Uid", L"PWD2", L"Password", L"ProxyPwd", L"KeyStorePassword"})
    {
        EXPECT_TRUE(store.m_connection->IsSensitiveAttribute(kolvo_wstring(key)));
    }
    // UID has to be the whole key, so UID2 is not sensitive. Shortened words such as PW or PASS do
    // not count, nor does an empty key.
    for (const wchar_t* key : {L"SERVER", L"", L"UI", L"PW", L"PASS", L"UID2"})
    {
        EXPECT_FALSE(store.m_connection->IsSensitiveAttribute(kolvo_wstring(key)));
    }
}

TEST(ConnectionBase, SettingsHelpers)
{
    DSIConnSettingRequestMap settings;
    // The settings cover three cases: UID is present but empty, Host has a value, and Port and PWD
    // are absent.
    settings[kolvo_wstring(L"UID")] = Variant(L"");
    settings[kolvo_wstring(L"Host")] = Variant(L"h1");

    // Receives a pointer to the value, not a copy, so the settings must outlive its use. The test
    // does not delete it.
    const Variant* value = nullptr;
    // The setting is stored as "Host" but asked for as "host": the keys of the map compare without
    // regard to case.
    EXPECT_TRUE(DSIConnection::GetOptionalSetting(kolvo_wstring(L"host"), settings, value));
    EXPECT_EQ(kolvo_wstring(L"h1"), value->GetWStringValue());
    EXPECT_FALSE(DSIConnection::GetOptionalSetting(kolvo_wstring(L"Port"), settings, value));
    const Variant fallback(L"5433");
    // Comparing addresses shows that the fallback itself is returned by reference. It has to
    // outlive the result, so a temporary must not be passed if the reference is kept.
    EXPECT_EQ(&fallback, &DSIConnection::GetOptionalSettingOrDefault(kolvo_wstring(L"Port"), settings, fallback));
    EXPECT_EQ(kolvo_wstring(L"h1"), DSIConnection::GetRequiredSetting(kolvo_wstring(L"HOST"), settings).GetWStringValue());
    // An absent required setting raises, with the name of the key as its parameter. The Verify
    // helpers below add a request to a map instead, so that several missing settings can be
    // gathered in one pass.
    const RaisedError required = ErrorOf([&]() { DSIConnection::GetRequiredSetting(kolvo_wstring(L"PWD"), settings); });
    EXPECT_EQ("DSIReqSettingNotFound", required.m_key);
    EXPECT_EQ(DIAG_INVALID_AUTH_SPEC, required.m_state);
    EXPECT_EQ(std::vector<std::string>{"PWD"}, required.m_params);

    Requests requests;
    // Present but empty, empty accepted: nothing.
    DSIConnection::VerifyRequiredSetting(kolvo_wstring(L"UID"), settings, requests.m_map, true);
    EXPECT_TRUE(requests.m_map.empty());
    // The same empty UID now counts as missing, because the last argument no longer accepts an
    // empty value.
    DSIConnection::VerifyRequiredSetting(kolvo_wstring(L"UID"), settings, requests.m_map, false);
    DSIConnection::VerifyRequiredSetting(kolvo_wstring(L"PWD"), settings, requests.m_map);
    // Port is absent, so an optional request is added that offers both values to choose from.
    DSIConnection::VerifyOptionalSetting(
        kolvo_wstring(L"Port"), settings, std::vector<Variant>{Variant(L"5433"), Variant(L"5434")}, requests.m_map);
    DSIConnection::VerifyOptionalSetting(kolvo_wstring(L"Host"), settings, requests.m_map);
    // Three requests: UID for its empty value, PWD and Port because they are absent. Host has a
    // value and adds none.
    ASSERT_EQ(3u, requests.m_map.size());
    const ConnectionSetting* uid = requests.m_map[kolvo_wstring(L"UID")];
    EXPECT_TRUE(uid->IsRequired());
    EXPECT_EQ(kolvo_wstring(L"UID"), uid->GetLabel());
    // A request without values to offer still carries one, the placeholder "?".
    ASSERT_EQ(1u, uid->GetValues().size());
    EXPECT_EQ(kolvo_wstring(L"?"), uid->GetValues()[0].GetWStringValue());
    const ConnectionSetting* port = requests.m_map[kolvo_wstring(L"Port")];
    EXPECT_TRUE(port->IsOptional());
    EXPECT_EQ(2u, port->GetValues().size());

    // An existing request stays as it is.
    DSIConnection::VerifyOptionalSetting(kolvo_wstring(L"uid"), settings, requests.m_map);
    EXPECT_EQ(uid, requests.m_map[kolvo_wstring(L"UID")]);
    EXPECT_TRUE(uid->IsRequired());
}

TEST(ConnectionBase, ClonePropertyMapFreesWhatTheMapHeld)
{
    BaseTestDataStore store;
    std::map<DSIConnPropertyKey, AttributeData*> map;
    // No connection property has this key, so the entry can only vanish if the map is emptied
    // first and not merely overwritten key by key.
    map[9999] = AttributeData::MakeNewInt32AttributeData(1);
    // This key does exist on the connection, so the old text has to be freed and replaced. The map
    // holds raw pointers, and the test keeps no other way to free the two old values.
    map[DSI_CONN_DBMS_NAME] = NewText(L"old");
    store.m_connection->ClonePropertyMap(map);
    EXPECT_EQ(0u, map.count(9999));
    EXPECT_EQ(kolvo_wstring(L"TEXT"), *map[DSI_CONN_DBMS_NAME]->GetWStringValue());
    // The clone is an object of its own, so deleting the map's entries below does not touch the
    // connection's property.
    EXPECT_NE(store.m_connection->GetProperty(DSI_CONN_DBMS_NAME).get(), map[DSI_CONN_DBMS_NAME]);
    for (auto& entry : map)
    {
        delete entry.second;
    }
}

TEST(ConnectionBase, FactoriesAreMadeOnce)
{
    BaseTestDataStore store;
    BaseTestConnection& connection = *store.m_connection;
    // A connection that makes none reports it.
    connection.m_filterFactory = []() -> IMetadataFilterFactory* { return nullptr; };
    const RaisedError none = ErrorOf([&]() { connection.GetMetadataFilterFactory(); });
    EXPECT_EQ("GenErr1", none.m_key);
    EXPECT_EQ(std::vector<std::string>{"Kolvo::DSI::DSIConnection::GetMetadataFilterFactory returned NULL"}, none.m_params);

    int made = 0;
    // Replacing the hook after the failure shows that the failure is not remembered: the next call
    // asks again. The counter is captured by reference and records how often the hook really runs.
    connection.m_filterFactory = [&made]() -> IMetadataFilterFactory* {
        ++made;
        return new HeldFactory();
    };
    IMetadataFilterFactory* factory = connection.GetMetadataFilterFactory();
    // The second call returns the kept pointer without running the hook. The connection keeps the
    // factory, so the test does not delete it.
    EXPECT_EQ(factory, connection.GetMetadataFilterFactory());
    EXPECT_EQ(1, made);

    ISqlToCBulkConverterFactory* bulk = connection.GetSqlToCBulkConverterFactory();
    ASSERT_NE(nullptr, bulk);
    EXPECT_EQ(bulk, connection.GetSqlToCBulkConverterFactory());
}

// Each connection makes one bulk converter factory, also when its first
// callers come at once.
TEST(ConnectionBase, BulkConverterFactoryIsMadeOncePerConnection)
{
    BaseTestDataStore store;
    std::unique_ptr<IConnection> other(store.m_environment->CreateConnection());
    // Sized before the threads start, so each thread writes an element of its own, the vector
    // never reallocates and no lock is needed here.
    std::vector<ISqlToCBulkConverterFactory*> seen(4, nullptr);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // The index is captured by value because the loop goes on changing it while the threads
        // run; the rest is captured by reference.
        callers.emplace_back([&, i]() { seen[i] = store.m_connection->GetSqlToCBulkConverterFactory(); });
    }
    // Every thread is joined before the results are read. It also has to happen before the ASSERT
    // below, which may leave the test: destroying a thread that was not joined ends the process.
    for (std::thread& caller : callers)
    {
        caller.join();
    }
    ASSERT_NE(nullptr, seen[0]);
    for (ISqlToCBulkConverterFactory* factory : seen)
    {
        EXPECT_EQ(seen[0], factory);
    }
    ISqlToCBulkConverterFactory* second = other->GetSqlToCBulkConverterFactory();
    ASSERT_NE(nullptr, second);
    // Both connections are still alive, so different addresses do mean two separate factories.
    EXPECT_NE(seen[0], second);
}

TEST(ConnectionBase, PropertyUtilities)
{
    BaseTestDataStore store;
    IConnection* connection = store.m_connection.get();
    // The switch is stored as an ordinary text property, which reads "N" once support is off.
    DSIPropertyUtilities::SetCatalogSupport(connection, false);
    EXPECT_FALSE(DSIPropertyUtilities::HasCatalogSupport(connection));
    EXPECT_EQ(kolvo_wstring(L"N"), Text(*connection, DSI_CONN_CATALOG_NAME));
    DSIPropertyUtilities::SetSchemaSupport(connection, false);
    EXPECT_FALSE(DSIPropertyUtilities::HasSchemaSupport(connection));
    // Schema support is tied to the longest schema name: the default of 256 becomes 0 when it is
    // switched off.
    EXPECT_EQ(0u, connection->GetProperty(DSI_CONN_MAX_SCHEMA_NAME_LEN)->GetUInt16Value());
    DSIPropertyUtilities::SetStoredProcedureSupport(connection, true);
    EXPECT_TRUE(DSIPropertyUtilities::HasStoredProcedureSupport(connection));
    DSIPropertyUtilities::SetTransactionSupport(connection, 2);
    EXPECT_TRUE(DSIPropertyUtilities::HasTransactionSupport(connection));

    DSIPropertyUtilities::SetReadOnly(connection, false);
    EXPECT_FALSE(DSIPropertyUtilities::IsReadOnly(connection));
    // A lower case "y" counts as yes.
    connection->SetProperty(DSI_CONN_DATA_SOURCE_READ_ONLY, NewText(L"y"));
    EXPECT_TRUE(DSIPropertyUtilities::IsReadOnly(connection));
    // Clears the "y" again, so that the access mode set next is the only reason left for the
    // answer. Either property alone is enough to make the connection read-only.
    DSIPropertyUtilities::SetReadOnly(connection, false);
    connection->SetProperty(DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(1));
    EXPECT_TRUE(DSIPropertyUtilities::IsReadOnly(connection));

    // Without its properties a connection answers the safe way.
    BaseTestConnection bare(store.m_environment.get(), false);
    EXPECT_FALSE(DSIPropertyUtilities::HasCatalogSupport(&bare));
    EXPECT_FALSE(DSIPropertyUtilities::HasSchemaSupport(&bare));
    EXPECT_FALSE(DSIPropertyUtilities::HasStoredProcedureSupport(&bare));
    EXPECT_FALSE(DSIPropertyUtilities::HasTransactionSupport(&bare));
    EXPECT_TRUE(DSIPropertyUtilities::IsReadOnly(&bare));
}

TEST(ConnectionBase, ListenersDialogAndParents)
{
    BaseTestDataStore store;
    BaseTestConnection& connection = *store.m_connection;
    EXPECT_EQ(store.m_environment.get(), connection.GetParentEnvironment());
    // The connection has no log or message source of its own here: it answers with the very
    // objects of the driver.
    EXPECT_EQ(store.m_driver->GetDriverLog(), connection.GetLog());
    EXPECT_EQ(store.m_driver->GetMessageSource().Get(), connection.GetMessageSource().Get());
    EXPECT_FALSE(connection.IsDialogAllowed());
    // Only the address serves, as a window handle that can be recognised; the value is not used.
    int window = 0;
    connection.SetAppDialogInfo(true, &window);
    EXPECT_TRUE(connection.IsDialogAllowed());
    EXPECT_EQ(&window, connection.GetParentWindowHandle());
    EXPECT_TRUE(connection.GetConnectionSettingInfo().empty());
    // Declared after the store, so the statement is destroyed before the connection it refers to.
    std::unique_ptr<IStatement> statement(connection.CreateStatement());
    EXPECT_EQ(&connection, statement->GetParentConnection());
}
