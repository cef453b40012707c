// The driver and the environment: the driver properties, the message file of
// the data store's component with the vendor, the driver log, and the
// objects the environment and the connection make.
#include "DataStoreTestSupport.h"
#include "dsi/TestSettings.h"
#include "dsi/bases/TestErrors.h"

#include "datastore/QMDataEngine.h"
#include "datastore/QMEnvironment.h"
#include "datastore/QMStatement.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "support/ErrorException.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;
using namespace KolvoTest;
using QMTest::DataStore;

namespace
{
    // Goes through UTF-8 so that expectations can be plain narrow literals. The value has to hold
    // a wide string, as nothing checks its type first.
    std::string Text(const AttributeValue& in_value)
    {
        return in_value->GetWStringValue()->GetAsAnsiString(ENC_UTF8);
    }
}

TEST(QMDriver, PropertiesAndVersionTexts)
{
    DataStore store;
    QMDriver& driver = store.Driver();
    EXPECT_EQ("PelloxODBC", Text(driver.GetProperty(DSI_DRIVER_DRIVER_NAME)));
    EXPECT_EQ("3.8.0.0", Text(driver.GetProperty(DSI_DRIVER_DRIVER_VERSION)));
    // The type is checked as well as the value, since both encodings are then read as 16-bit
    // integers.
    EXPECT_EQ(ATTR_INT16, driver.GetProperty(DSI_DRIVER_DATABASE_CHAR_ENCODING)->GetType());
    EXPECT_EQ(ENC_UTF8, driver.GetProperty(DSI_DRIVER_DATABASE_CHAR_ENCODING)->GetInt16Value());
    EXPECT_EQ(ENC_UTF16_LE, driver.GetProperty(DSI_DRIVER_DATABASE_WCHAR_ENCODING)->GetInt16Value());
    // The other properties keep the base's defaults.
    EXPECT_EQ(1, driver.GetProperty(12)->GetInt16Value());
    EXPECT_EQ(0u, driver.GetProperty(37)->GetUInt32Value());

    // The four numbers are joined by dots with no padding and no range check: 10, 0, 12, 3456
    // gives "10.0.12.3456", and a negative first number keeps its sign.
    struct Case
    {
        int m_numbers[4];
        const char* m_text;
    };
    const Case cases[] = {
        { { 3, 8, 0, 0 }, "3.8.0.0" }, { { 10, 0, 12, 3456 }, "10.0.12.3456" }, { { -1, 0, 0, 7 }, "-1.0.0.7" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_text, QMDriver::getODBCversion(c.m_numbers[0], c.m_numbers[1], c.m_numbers[2], c.m_numbers[3]));
        // Driver and connection each have a function of this name, and for the same four numbers
        // both must give the same text.
        EXPECT_EQ(c.m_text, QMConnection::getODBCversion(c.m_numbers[0], c.m_numbers[1], c.m_numbers[2], c.m_numbers[3]));
    }
    // Without arguments the two differ: the driver gives the bare version, the connection puts
    // "ODBC version: " before it.
    EXPECT_EQ("3.8.0.0", QMDriver::getODBCversion());
    EXPECT_EQ("ODBC version: 3.8.0.0", QMConnection::getODBCversion());

    // A connection reports the driver's name and version.
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    EXPECT_EQ("PelloxODBC", Text(connection->GetProperty(DSI_CONN_DRIVER_NAME)));
    EXPECT_EQ("3.8.0.0", Text(connection->GetProperty(DSI_CONN_DRIVER_VER)));
}

TEST(QMDriver, ComponentMessagesCarryTheVendor)
{
    // Declared before the store, so the message directory is set when the driver is made and,
    // locals being destroyed in reverse, still set when it goes.
    ScopedSetting path("ERRORMESSAGESPATH", TestBinaryDirectory());
    DataStore store;
    SharedPtr<IMessageSource> messages = store.Driver().GetMessageSource();
    // The exception carries a component and a message key; the text is looked up only when
    // GetMessageText is given the message source.
    ErrorException catalog(DIAG_INVALID_CATALOG_NAME, DATASTORE_ERROR, kolvo_wstring(L"CBEmptyCatalog"));
    const std::string text = catalog.GetMessageText(messages, "en-US").GetAsAnsiString(ENC_UTF8);
    // A find result of 0 means the text starts with the prefix rather than merely containing it.
    // The number in the prefix is the native error code checked next.
    EXPECT_EQ(0u, text.find("[Pellox][Quillmarsh] (101004) ")) << text;
    EXPECT_EQ(101004, catalog.GetNativeErrorCode(messages, "en-US"));

    // The one parameter must turn up somewhere in the finished text; its position is left open.
    ErrorException wrong(SQLState::FromString("28000"), DATASTORE_ERROR, kolvo_wstring(L"ConnectionFailedOnWrongParam"),
        std::vector<kolvo_wstring>(1, kolvo_wstring(L"port value isn't number")));
    EXPECT_NE(std::string::npos, wrong.GetMessageText(messages, "en-US").GetAsAnsiString(ENC_UTF8).find("port value isn't number"));

    // The other components' texts show the vendor too.
    ErrorException dsi(DIAG_INVALID_AUTH_SPEC, DSI_ERROR, kolvo_wstring(L"DSIReqSettingNotFound"),
        std::vector<kolvo_wstring>(1, kolvo_wstring(L"Host")));
    EXPECT_EQ(0u, dsi.GetMessageText(messages, "en-US").GetAsAnsiString(ENC_UTF8).find("[Pellox][DSI]"));
}

TEST(QMDriver, DriverLogIsMadeOnceUnderItsName)
{
    DataStore store;
    ILogger* log = store.Driver().GetDriverLog();
    // An ASSERT, because the same cast is dereferenced below.
    ASSERT_NE(nullptr, dynamic_cast<DSILog*>(log));
    EXPECT_EQ(log, store.Driver().GetDriverLog());
    const std::string name = dynamic_cast<DSILog*>(log)->GetFileName().GetAsAnsiString(ENC_UTF8);
    // Cuts the directory off but keeps the slash, so the whole file name has to match and not just
    // its ending: "/tmp/x/PelloxODBC_driver.log" leaves "/PelloxODBC_driver.log".
    EXPECT_EQ("/PelloxODBC_driver.log", name.substr(name.rfind('/')));
    // The environment hands out the driver's log, not one of its own.
    EXPECT_EQ(log, store.Environment().GetLog());
}

TEST(QMDriver, EnvironmentConnectionAndStatement)
{
    DataStore store;
    ASSERT_NE(nullptr, dynamic_cast<QMEnvironment*>(&store.Environment()));
    EXPECT_EQ(&store.Driver(), store.Environment().GetParentDriver());

    std::unique_ptr<QMConnection> connection = store.NewConnection();
    ASSERT_NE(nullptr, connection);
    EXPECT_EQ(&store.Environment(), connection->GetParentEnvironment());
    // Nothing has called Connect here, and in that state the host pool is null.
    EXPECT_EQ(nullptr, connection->GetHostPool());
    EXPECT_EQ(0, connection->GetTimestampFormat());
    EXPECT_EQ(0, connection->GetSchemaSupportLevel());

    // The raw pointer is the caller's to delete. Declaring connection, statement and engine in
    // this order destroys them from the innermost outwards.
    std::unique_ptr<IStatement> statement(connection->CreateStatement());
    ASSERT_NE(nullptr, dynamic_cast<QMStatement*>(statement.get()));
    EXPECT_EQ(connection.get(), statement->GetParentConnection());
    EXPECT_EQ(connection->GetLog(), statement->GetLog());
    std::unique_ptr<IDataEngine> engine(statement->CreateDataEngine());
    EXPECT_NE(nullptr, dynamic_cast<QMDataEngine*>(engine.get()));

    // The cancel entries of the connection do nothing.
    connection->OnCancel();
    connection->ClearCancel();
    EXPECT_EQ(nullptr, connection->GetHostPool());
}
