// The driver base: its property defaults (some from the settings and the
// detected driver manager), the version text, the log, the location and
// the failures.
#include "dsi/bases/BaseTestDataStore.h"
#include "dsi/bases/TestErrors.h"
#include "dsi/TestSettings.h"

#include "conversion/UtilityFactory.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "platform/DMCharacteristics.h"
#include "platform/DirectoryUtil.h"
#include "platform/security/ICredentialFactory.h"
#include "support/SingletonWrapperT.h"

#include <gtest/gtest.h>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Widens each integer type to one width, so a single expected column can serve properties of
    // different types. A negative signed value would wrap to a huge number and not match a small
    // one. A type outside the list fails the test at once, so the 0 returned for it cannot pass as
    // a real 0.
    unsigned long long Number(const AttributeData& in_value)
    {
        switch (in_value.GetType())
        {
            case ATTR_INT16: return static_cast<unsigned long long>(in_value.GetInt16Value());
            case ATTR_UINT16: return in_value.GetUInt16Value();
            case ATTR_INT32: return static_cast<unsigned long long>(in_value.GetInt32Value());
            case ATTR_UINT32: return in_value.GetUInt32Value();
            case ATTR_UINT_NATIVE: return in_value.GetUIntNativeValue();
            default: ADD_FAILURE() << "not a number"; return 0;
        }
    }
}

TEST(DriverBase, NumberDefaults)
{
    UseTestSettings();
    BaseTestDriver driver;
    // One default: the property key, the exact attribute type it is stored as, and its value
    // widened as Number() does it.
    struct Case
    {
        int m_key;
        AttributeType m_type;
        unsigned long long m_value;
    };
    // The type counts as much as the value, since properties are read through typed getters such
    // as GetUInt16Value(). Defaults that are text, and the one taken from the application
    // encoding, are checked after the loop.
    const Case cases[] = {
        {1, ATTR_UINT16, 0}, {2, ATTR_UINT32, 2}, {6, ATTR_UINT16, 0}, {7, ATTR_INT32, 65532}, {8, ATTR_INT32, 65532},
        {9, ATTR_INT32, 65532}, {10, ATTR_INT32, 0}, {11, ATTR_UINT32, 1}, {12, ATTR_INT16, 1}, {13, ATTR_UINT32, 2},
        {15, ATTR_INT16, ENC_UTF16_LE}, {17, ATTR_UINT32, 0}, {18, ATTR_UINT16, 2}, {19, ATTR_UINT_NATIVE, 2048},
        {20, ATTR_UINT32, 0}, {21, ATTR_UINT32, 0}, {22, ATTR_UINT32, 1}, {23, ATTR_UINT16, 80}, {25, ATTR_UINT32, 0},
        {26, ATTR_UINT32, 0}, {27, ATTR_UINT32, 1}, {28, ATTR_UINT32, 1}, {29, ATTR_UINT32, 1}, {30, ATTR_UINT32, 1},
        {31, ATTR_UINT_NATIVE, 0}, {32, ATTR_UINT32, 0}, {33, ATTR_UINT32, 0}, {34, ATTR_UINT32, 1},
        {35, ATTR_UINT32, 0}, {36, ATTR_UINT32, 0}, {37, ATTR_UINT32, 0}, {38, ATTR_UINT32, 1},
    };
    for (const Case& c : cases)
    {
        const AttributeValue value = driver.GetProperty(c.m_key);
        // Asserted rather than expected, because the next two lines dereference the value.
        ASSERT_NE(nullptr, value) << c.m_key;
        EXPECT_EQ(c.m_type, value->GetType()) << c.m_key;
        EXPECT_EQ(c.m_value, Number(*value)) << c.m_key;
    }
    EXPECT_EQ(kolvo_wstring(L""), *driver.GetProperty(DSI_DRIVER_DRIVER_NAME)->GetWStringValue());
    EXPECT_EQ(kolvo_wstring(L"10.01.1001"), *driver.GetProperty(DSI_DRIVER_DRIVER_VERSION)->GetWStringValue());
    EXPECT_EQ(kolvo_wstring(L"1995"), *driver.GetProperty(DSI_DRIVER_XOPEN_CLI_YEAR)->GetWStringValue());
    // Property 24 is present but holds a null string. That differs from a key with no entry, for
    // which GetProperty() raises an error.
    EXPECT_TRUE(driver.GetProperty(24)->GetWStringValue()->IsNull());
    // Compared with the encoding the process has at this moment, not with a constant, because
    // s_appCharEncoding is shared state that can differ between runs.
    EXPECT_EQ(kolvo_wstring::s_appCharEncoding.load(), driver.GetProperty(DSI_DRIVER_DATABASE_CHAR_ENCODING)->GetInt16Value());
}

// Swaps the detected driver manager behind the singleton and builds a new driver after each
// change, so no version text carries over from an earlier manager.
TEST(DriverBase, OdbcVersionFollowsTheDetectedDriverManager)
{
    UseTestSettings();
    DMCharacteristics* const installed = SingletonWrapperT<DMCharacteristics>::s_instance;
    // Lives on the stack while the singleton points at it, so the old pointer must be back in
    // place before this test returns.
    DMCharacteristics manager;
    manager.m_name = DMCharacteristics::DDDM_NAME;
    SingletonWrapperT<DMCharacteristics>::s_instance = &manager;
    // The string is copied out within this statement, because the temporary driver is destroyed at
    // its end.
    const kolvo_wstring underDataDirect = *BaseTestDriver().GetProperty(DSI_DRIVER_DRIVER_ODBC_VER)->GetWStringValue();
    manager.m_name = DMCharacteristics::UNIXODBC_NAME;
    const kolvo_wstring underUnixOdbc = *BaseTestDriver().GetProperty(DSI_DRIVER_DRIVER_ODBC_VER)->GetWStringValue();
    // A null instance stands for no detected manager. The driver must cope with it and reports the
    // same 03.80 as under unixODBC.
    SingletonWrapperT<DMCharacteristics>::s_instance = nullptr;
    const kolvo_wstring withoutManager = *BaseTestDriver().GetProperty(DSI_DRIVER_DRIVER_ODBC_VER)->GetWStringValue();
    // Put back before the checks, so later tests see the manager that was installed at the start.
    SingletonWrapperT<DMCharacteristics>::s_instance = installed;

    EXPECT_EQ(kolvo_wstring(L"03.52"), underDataDirect);
    EXPECT_EQ(kolvo_wstring(L"03.80"), underUnixOdbc);
    EXPECT_EQ(kolvo_wstring(L"03.80"), withoutManager);
}

TEST(DriverBase, MemoryAndSwapSettings)
{
    // One setting as raw text, the property it feeds, and the number that property must then hold.
    struct Case
    {
        const char* m_setting;
        const char* m_value;
        int m_key;
        unsigned long long m_expected;
    };
    // Text that is out of range or not wholly a number gives the default, not a clamped or partly
    // read value. A threshold of 101 gives 80 rather than 100, and "512MB" gives 2048 rather than
    // 512. The bounds 0 and 100 are themselves accepted. A memory limit of 0 also falls back to
    // 2048, and "true" does not switch encryption on while "1" does.
    const Case cases[] = {
        {"MemoryManagerThresholdPercent", "0", 23, 0}, {"MemoryManagerThresholdPercent", "100", 23, 100},
        {"MemoryManagerThresholdPercent", "101", 23, 80}, {"MemoryManagerThresholdPercent", "lots", 23, 80},
        {"MemoryManagerThresholdPercent", "-5", 23, 80}, {"MemoryManagerStrategy", "4", 18, 2},
        {"MemoryManagerStrategy", "3", 18, 3}, {"MemoryManagerStrategy", "0", 18, 2},
        {"MemoryManagerMemoryLimit", "0", 19, 2048}, {"MemoryManagerMemoryLimit", "512", 19, 512},
        {"MemoryManagerMemoryLimit", "512MB", 19, 2048}, {"MemoryManagerSwapDiskLimit", "64", 31, 64},
        {"MemoryManagerSwapDiskLimit", "x", 31, 0}, {"EncryptSwapFile", "true", 33, 0}, {"EncryptSwapFile", "1", 33, 1},
    };
    for (const Case& c : cases)
    {
        // Constructed before the driver and alive until the end of the pass, so the driver on the
        // next line is built with this setting in place.
        ScopedSetting setting(c.m_setting, c.m_value);
        EXPECT_EQ(c.m_expected, Number(*BaseTestDriver().GetProperty(c.m_key))) << c.m_setting << "=" << c.m_value;
    }
}

TEST(DriverBase, VersionTextLogLocationAndFactories)
{
    UseTestSettings();
    BaseTestDriver driver;
    // The first two numbers are padded to two digits and the last to four; the third, here 3, does
    // not appear in the text.
    driver.SetDefaultDriverVersion(1, 2, 3, 45);
    EXPECT_EQ(kolvo_wstring(L"01.02.0045"), *driver.GetProperty(DSI_DRIVER_DRIVER_VERSION)->GetWStringValue());
    // Large numbers show the length limit. The text stops at ten characters, so "100.200." takes
    // eight and leaves room for just the "12" of 123456.
    driver.SetDefaultDriverVersion(100, 200, 0, 123456);
    EXPECT_EQ(kolvo_wstring(L"100.200.12"), *driver.GetProperty(DSI_DRIVER_DRIVER_VERSION)->GetWStringValue());

    ILogger* log = driver.GetDriverLog();
    ASSERT_NE(nullptr, log);
    // The second call must give the same object, so callers share one log.
    EXPECT_EQ(log, driver.GetDriverLog());

    // The location is null until an instance ID has been set; after that it is the directory
    // DirectoryUtil reports. The order of these lines is therefore part of the test.
    EXPECT_TRUE(driver.GetDriverLocation().IsNull());
    driver.SetInstanceID(77);
    EXPECT_EQ(77u, driver.GetInstanceID());
    EXPECT_EQ(DirectoryUtil::GetDirectoryPath(), driver.GetDriverLocation());

    EXPECT_FALSE(driver.IsDriverUnloading());
    driver.SetDriverUnloadingFlag();
    EXPECT_TRUE(driver.IsDriverUnloading());

    EXPECT_EQ(nullptr, driver.GetEventHandler());
    EXPECT_FALSE(driver.CreateUtilityFactory().IsNull());
    EXPECT_FALSE(driver.GetMessageSource().IsNull());
    // Both calls must return the same source object, not one made per call.
    EXPECT_EQ(driver.GetMessageSource().Get(), driver.GetMessageSource().Get());

    // Without the security singleton there is nothing to make credentials with.
    EXPECT_EQ("InvalidOperation", ErrorOf([&]() { driver.CreateCredentialFactory(); }).m_key);

    // Key 39 lies beyond the defaults, so it starts with no entry. Storing null afterwards still
    // leaves an entry: the read returns null, where a key that was not set raises
    // DSIDriverPropNotFound.
    driver.SetProperty(39, AttributeData::MakeNewUInt32AttributeData(5));
    EXPECT_EQ(5u, driver.GetProperty(39)->GetUInt32Value());
    driver.SetProperty(39, nullptr);
    EXPECT_EQ(nullptr, driver.GetProperty(39));
}

TEST(DriverBase, MissingPropertyNamesTheKey)
{
    UseTestSettings();
    BaseTestDriver driver;
    // Needs a driver on which 39 was not set, since even a stored null would keep the error from
    // being raised.
    const RaisedError error = ErrorOf([&]() { driver.GetProperty(39); });
    EXPECT_EQ("DSIDriverPropNotFound", error.m_key);
    EXPECT_EQ(DIAG_GENERAL_ERROR, error.m_state);
    EXPECT_EQ(DSI_ERROR, error.m_component);
    // The key travels as decimal text in the message parameters, so the message can name it.
    EXPECT_EQ(std::vector<std::string>{"39"}, error.m_params);
}
