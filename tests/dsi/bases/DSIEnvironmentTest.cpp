// The environment base: its property defaults, the output-NTS rule, the
// locked property map, and what it takes from its driver.
#include "dsi/bases/BaseTestDataStore.h"
#include "dsi/bases/TestErrors.h"

#include "dsi/properties/DSIEnvPropertyKeys.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

TEST(EnvironmentBase, DefaultsAndTheCallingApiSetLater)
{
    BaseTestDataStore store;
    // The store owns the environment, so this reference is good for as long as the store lives.
    IEnvironment& environment = *store.m_environment;
    EXPECT_EQ(1u, environment.GetProperty(DSI_ENV_OUTPUT_NTS)->GetUInt32Value());
    EXPECT_EQ(0u, environment.GetProperty(DSI_ENV_MAX_DRIVER_CONNECTIONS)->GetUInt16Value());
    EXPECT_EQ(3, environment.GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value());
    EXPECT_EQ(kolvo_wstring(L""), *environment.GetProperty(DSI_ENV_APPLICATION_KEY)->GetWStringValue());
    EXPECT_EQ(kolvo_wstring(L""), *environment.GetProperty(DSI_ENV_PRIVATE_DRIVER_LOCATION)->GetWStringValue());

    // The API type has no default. Reading it before it has been set raises an error that carries
    // its key, 4, rather than returning null.
    const RaisedError missing = ErrorOf([&]() { environment.GetProperty(DSI_ENV_API_TYPE); });
    EXPECT_EQ("DSIEnvPropNotFound", missing.m_key);
    EXPECT_EQ(std::vector<std::string>{"4"}, missing.m_params);

    environment.SetProperty(DSI_ENV_API_TYPE, AttributeData::MakeNewInt32AttributeData(0));
    EXPECT_EQ(0, environment.GetProperty(DSI_ENV_API_TYPE)->GetInt32Value());
    // Replaces the default of 3, which shows that a default can be overwritten like any other
    // entry.
    environment.SetProperty(DSI_ENV_ODBC_VERSION, AttributeData::MakeNewInt32AttributeData(380));
    EXPECT_EQ(380, environment.GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value());
}

TEST(EnvironmentBase, OutputNtsStaysOn)
{
    BaseTestDataStore store;
    IEnvironment& environment = *store.m_environment;
    // Turning the option off is refused with an error instead of being ignored.
    const RaisedError off = ErrorOf([&]() { environment.SetProperty(DSI_ENV_OUTPUT_NTS, AttributeData::MakeNewInt32AttributeData(0)); });
    EXPECT_EQ("EnvAttrOutputNtsNotSupported", off.m_key);
    EXPECT_EQ(DIAG_OPTL_FEAT_NOT_IMPLD, off.m_state);
    EXPECT_EQ(DSI_ERROR, off.m_component);

    // Setting 1 is accepted, though it comes as a signed value. The property still reads back as
    // ATTR_UINT32, so code that calls GetUInt32Value() keeps working.
    environment.SetProperty(DSI_ENV_OUTPUT_NTS, AttributeData::MakeNewInt32AttributeData(1));
    const AttributeValue value = environment.GetProperty(DSI_ENV_OUTPUT_NTS);
    EXPECT_EQ(ATTR_UINT32, value->GetType());
    EXPECT_EQ(1u, value->GetUInt32Value());
}

TEST(EnvironmentBase, FromTheDriver)
{
    BaseTestDataStore store;
    IEnvironment& environment = *store.m_environment;
    EXPECT_EQ(store.m_driver.get(), environment.GetParentDriver());
    // The log and the message source are the driver's own objects, compared by address, not
    // copies.
    EXPECT_EQ(store.m_driver->GetDriverLog(), environment.GetLog());
    EXPECT_EQ(store.m_driver->GetMessageSource().Get(), environment.GetMessageSource().Get());
    EXPECT_EQ(nullptr, environment.GetWarningListener());
    // The cast names the overload that takes credentials. The base does not support that one,
    // while the overload without arguments gives a connection.
    EXPECT_EQ("FuncNotSupported", ErrorOf([&]() { environment.CreateConnection(static_cast<ICredentials*>(nullptr)); }).m_key);
    // The caller owns the new connection. Declared after the store, it is destroyed first, while
    // the environment it points to still exists.
    std::unique_ptr<IConnection> connection(environment.CreateConnection());
    EXPECT_EQ(&environment, connection->GetParentEnvironment());
}

// SQLGetEnvAttr and SQLSetEnvAttr may run on different threads at once.
TEST(EnvironmentBase, PropertiesUnderItsLock)
{
    BaseTestDataStore store;
    IEnvironment& environment = *store.m_environment;
    // Adds keys 100 to 2099, so none of the writes touches the key the reader looks up. What is
    // tested is the map itself, not a race for one value.
    std::thread writer([&]() {
        for (int i = 0; i < 2000; ++i)
        {
            // New keys change the map's shape while the reader looks up others.
            environment.SetProperty(100 + i, AttributeData::MakeNewInt32AttributeData(i));
        }
    });
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_EQ(0, environment.GetProperty(DSI_ENV_MAX_DRIVER_CONNECTIONS)->GetUInt16Value());
    }
    // The thread uses the environment by reference, so it must end before the store is destroyed.
    writer.join();
}
