// Start-up and tear-down of the process singletons. The settings reader can
// start only once per process, so every case runs in a child process of its
// own; the child reports what it saw as text.
#include "TestDataStore.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include "conversion/SqlConverterFactory.h"
#include "conversion/UtilityFactory.h"
#include "dsi/DSIDriverFactory.h"
#include "dsi/DSIDriverSingleton.h"
#include "dsi/SharedSingletonManager.h"
#include "platform/DMCharacteristics.h"
#include "platform/KolvoSettingReader.h"
#include "platform/security/KolvoSecurity.h"
#include "platform/threading/ThreadPool.h"
#include "support/ErrorException.h"
#include "support/SingletonWrapperT.h"
#include "typeddata/SqlCDataPool.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using KolvoTest::TestDriver;

namespace
{
    // What the recording classes and the factory did, in order. Filled by Record and emptied by
    // Events; as each case runs in a child of its own, nothing carries over to the next.
    std::vector<std::string> g_events;
    // Makes the fourth type-system object fail.
    bool g_failTypeSystem = false;
    // What the factory does besides making the driver (may throw).
    std::function<void(TestDriver&)> g_factoryHook;

    void Record(const std::string& in_event)
    {
        g_events.push_back(in_event);
    }

    const char* Held(const void* in_pointer)
    {
        return (in_pointer != nullptr) ? "+" : "-";
    }

    // Which singletons are installed: driver manager, driver, pool,
    // security, the six type-system objects, the C-data pool.
    std::string Holders()
    {
        // Reads the instance pointers directly, so it also works in the middle of a start-up. The
        // six signs after types stand for converter factory, data factory, SQL utilities, SQL
        // metadata, C utilities and C metadata; types++++-+ means that only the C utilities are
        // missing. The expected texts depend on this order.
        return std::string("dm") + Held(SingletonWrapperT<DMCharacteristics>::s_instance) + " driver" +
            Held(DSIDriverSingleton::GetDSIDriver()) + " pool" + Held(SingletonWrapperT<ThreadPool>::s_instance) + " security" +
            Held(SingletonWrapperT<KolvoSecurity>::s_instance) + " types" +
            Held(SingletonWrapperT<SqlConverterFactory>::s_instance) + Held(SingletonWrapperT<SqlDataFactory>::s_instance) +
            Held(SingletonWrapperT<SqlDataTypeUtilities>::s_instance) + Held(SingletonWrapperT<SqlTypeMetadataFactory>::s_instance) +
            Held(SingletonWrapperT<SqlCDataTypeUtilities>::s_instance) + Held(SingletonWrapperT<SqlCTypeMetadataFactory>::s_instance) +
            " cpool" + Held(SqlCDataPool::s_poolInstance);
    }

    // Puts a recording shell around any of the singleton classes. Base needs a virtual destructor,
    // which override enforces, so that deletion through a Base pointer is noticed too.
    template <typename Base>
    struct Recorded : Base
    {
        explicit Recorded(const char* in_name) : m_name(in_name) { Record("create " + m_name); }
        // Runs before the destructor of Base, so Holders() shows what is installed at the moment
        // deletion begins, including whether the object's own pointer has been cleared by then.
        ~Recorded() override { Record("delete " + m_name + " (" + Holders() + ")"); }
        std::string m_name;
    };

    // Makes each type-system object as its recorded subclass, so that its creation and deletion
    // show up in the event list.
    struct RecordingUtilityFactory : UtilityFactory
    {
        AutoPtr<SqlConverterFactory> CreateSqlConverterFactory() override
        {
            return AutoPtr<SqlConverterFactory>(new Recorded<SqlConverterFactory>("converter factory"));
        }
        AutoPtr<SqlDataFactory> CreateSqlDataFactory() override
        {
            return AutoPtr<SqlDataFactory>(new Recorded<SqlDataFactory>("data factory"));
        }
        AutoPtr<SqlDataTypeUtilities> CreateSqlDataTypeUtilities() override
        {
            return AutoPtr<SqlDataTypeUtilities>(new Recorded<SqlDataTypeUtilities>("SQL type utilities"));
        }
        AutoPtr<SqlTypeMetadataFactory> CreateSqlTypeMetadataFactory() override
        {
            // Throws after three objects have been made, so the start-up has a half-built type
            // system to take down again.
            if (g_failTypeSystem)
            {
                throw ErrorException(DIAG_GENERAL_ERROR, 2, kolvo_wstring(L"NoTypes"));
            }
            return AutoPtr<SqlTypeMetadataFactory>(new Recorded<SqlTypeMetadataFactory>("SQL metadata factory"));
        }
        AutoPtr<SqlCDataTypeUtilities> CreateSqlCDataTypeUtilities() override
        {
            return AutoPtr<SqlCDataTypeUtilities>(new Recorded<SqlCDataTypeUtilities>("C type utilities"));
        }
        AutoPtr<SqlCTypeMetadataFactory> CreateSqlCTypeMetadataFactory() override
        {
            return AutoPtr<SqlCTypeMetadataFactory>(new Recorded<SqlCTypeMetadataFactory>("C metadata factory"));
        }
    };

    struct RecordingDriver : TestDriver
    {
        ~RecordingDriver() override { Record("delete driver (" + Holders() + ")"); }
        void SetDriverUnloadingFlag() override
        {
            Record("unloading (" + Holders() + ")");
            TestDriver::SetDriverUnloadingFlag();
        }
        AutoPtr<UtilityFactory> CreateUtilityFactory() override
        {
            Record("utility factory (" + Holders() + ")");
            return AutoPtr<UtilityFactory>(new RecordingUtilityFactory());
        }
    };

    // A child process with a settings file of the given text in a fresh home.
    std::string RunStartUp(const std::string& in_settings, const std::function<std::string()>& in_body)
    {
        return RunInChild([&]() {
            // Lives until in_body has returned, so the settings file exists for the whole run.
            TempDirectory home;
            setenv("HOME", home.Path().c_str(), 1);
            // setenv copies its value, so the temporary string may die at once. The file name
            // matches the one that DSIDriverFactory sets below.
            setenv("KOLVOINI", home.Write("PelloxODBC.ini", in_settings).c_str(), 1);
            unsetenv("KOLVO_APP_ANSI_ENCODING");
            return in_body();
        });
    }

    std::string Events()
    {
        std::string text;
        for (const std::string& event : g_events)
        {
            text += event + "\n";
        }
        g_events.clear();
        return text;
    }

    // Turns the outcome of a call into text: the key or text of an ErrorException, or a fixed
    // phrase when nothing is thrown. Exceptions of other types pass through.
    std::string Failure(const std::function<void()>& in_body)
    {
        try
        {
            in_body();
        }
        catch (ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
        }
        return "<no failure>";
    }
}

// Supplies the driver during start-up. It notes what is installed and the current settings file
// name before changing anything, which is how kolvo.ini or kolvoserver.ini gets into the report.
Kolvo::DSI::IDriver* DSIDriverFactory(unsigned long long& out_instanceId)
{
    Record("factory (" + Holders() + " file " + KolvoSettingReader::GetConfigurationIniFile().GetAsAnsiString(ENC_UTF8) + ")");
    out_instanceId = 42;
    KolvoSettingReader::SetConfigurationIniFile(kolvo_wstring(L"PelloxODBC.ini"));
    // Held by a smart pointer because the hook may throw: the driver is then deleted and recorded
    // as deleted, so the count in the failure test comes out even. On success release() gives it
    // to the caller.
    std::unique_ptr<RecordingDriver> driver(new RecordingDriver());
    if (g_factoryHook)
    {
        g_factoryHook(*driver);
    }
    return driver.release();
}

TEST(SharedSingletonManager, StartsAndTearsDownInOrder)
{
    const std::string report = RunStartUp("[Driver]\nDriverManagerEncoding=UTF-16\n", [] {
        std::string text = "before: " + Holders() + "\n";
        SharedSingletonManager::Initialize(false);
        text += Events();
        text += "started: " + Holders() + " id " + std::to_string(DSIDriverSingleton::GetDSIDriver()->GetInstanceID()) + "\n";
        // Order: wide characters, characters, driver manager. The UTF-16 from the settings is
        // expected back as the third name, UTF-16LE.
        text += std::string("encodings ") + kolvo_wstring::GetEncodingName(kolvo_wstring::s_databaseWCharEncoding) + " " +
            kolvo_wstring::GetEncodingName(kolvo_wstring::s_databaseCharEncoding) + " " +
            kolvo_wstring::GetEncodingName(kolvo_wstring::s_driverManagerEncoding) + "\n";
        SharedSingletonManager::Uninitialize();
        text += Events();
        text += "after: " + Holders() + " finished " + std::to_string(SharedSingletonManager::IsFinished()) + "\n";
        return text;
    });
    // Each delete line shows the object's own sign already at '-', so the pointer is cleared
    // before the object is deleted. The two C objects go first (types++++-+, then ++++--), the
    // four others follow in the order they were made, and the driver goes last, when only the pool
    // is still installed. The driver is told of the unloading while everything is in place.
    EXPECT_EQ(
        "before: dm- driver- pool- security- types------ cpool-\n"
        "factory (dm+ driver- pool- security- types------ cpool- file kolvo.ini)\n"
        "utility factory (dm+ driver+ pool+ security+ types------ cpool-)\n"
        "create converter factory\n"
        "create data factory\n"
        "create SQL type utilities\n"
        "create SQL metadata factory\n"
        "create C type utilities\n"
        "create C metadata factory\n"
        "started: dm+ driver+ pool+ security+ types++++++ cpool+ id 42\n"
        "encodings UTF-16LE UTF-8 UTF-16LE\n"
        "unloading (dm+ driver+ pool+ security+ types++++++ cpool+)\n"
        "delete C type utilities (dm- driver+ pool+ security+ types++++-+ cpool+)\n"
        "delete C metadata factory (dm- driver+ pool+ security+ types++++-- cpool+)\n"
        "delete converter factory (dm- driver+ pool+ security+ types-+++-- cpool+)\n"
        "delete data factory (dm- driver+ pool+ security+ types--++-- cpool+)\n"
        "delete SQL type utilities (dm- driver+ pool+ security+ types---+-- cpool+)\n"
        "delete SQL metadata factory (dm- driver+ pool+ security+ types------ cpool+)\n"
        "delete driver (dm- driver- pool+ security- types------ cpool-)\n"
        "after: dm- driver- pool- security- types------ cpool- finished 1\n",
        report);
}

// Follows the counter: two calls of Initialize bring it to 2, the first Uninitialize only lowers
// it to 1, and the second does the tear-down. After that a further Uninitialize does nothing and
// Initialize fails with InvalidOperation.
TEST(SharedSingletonManager, CallsNestAndTheEndIsFinal)
{
    const std::string report = RunStartUp("[Driver]\n", [] {
        std::string text;
        SharedSingletonManager::Initialize(false);
        IDriver* driver = DSIDriverSingleton::GetDSIDriver();
        SqlDataFactory* factory = SingletonWrapperT<SqlDataFactory>::s_instance;
        SharedSingletonManager::Initialize(false);
        text += "count " + std::to_string(SharedSingletonManager::GetInitCount()) + " same " +
            std::to_string(driver == DSIDriverSingleton::GetDSIDriver() && factory == SingletonWrapperT<SqlDataFactory>::s_instance) + "\n";
        g_events.clear();
        SharedSingletonManager::Uninitialize();
        text += "count " + std::to_string(SharedSingletonManager::GetInitCount()) + " " + Holders() + " events " +
            std::to_string(g_events.size()) + "\n";
        SharedSingletonManager::Uninitialize();
        // The real tear-down has just filled the list; without clearing it the zero for the third
        // call could not be seen.
        g_events.clear();
        SharedSingletonManager::Uninitialize();
        text += "again: events " + std::to_string(g_events.size()) + "\n";
        text += "restart: " + Failure([] { SharedSingletonManager::Initialize(false); }) + "\n";
        return text;
    });
    EXPECT_EQ("count 2 same 1\n"
              "count 1 dm+ driver+ pool+ security+ types++++++ cpool+ events 0\n"
              "again: events 0\n"
              "restart: InvalidOperation\n",
        report);
}

// Initialize(true) installs no driver manager object and has kolvoserver.ini as the settings file
// name, as the factory's line shows. The second half covers a pool that has been started: the
// tear-down leaves it installed, hence pool+ in a line that otherwise has only '-'.
TEST(SharedSingletonManager, ServerVariantAndABusyTaskPool)
{
    const std::string report = RunStartUp("[Driver]\n", [] {
        SharedSingletonManager::Initialize(true);
        const std::string events = Events();
        std::string text = events.substr(0, events.find('\n') + 1);
        ThreadPool* pool = SingletonWrapperT<ThreadPool>::s_instance;
        pool->Start();
        SharedSingletonManager::Uninitialize();
        text += "after: " + Holders() + "\n";
        // The pointer is still good after Uninitialize, because a started pool is left in place.
        pool->Stop();
        return text;
    });
    EXPECT_EQ("factory (dm- driver- pool- security- types------ cpool- file kolvoserver.ini)\n"
              "after: dm- driver- pool+ security- types------ cpool-\n",
        report);
}

TEST(SharedSingletonManager, AFailedStartUpLeavesNothingAndCanBeRepeated)
{
    // m_hook is run by the driver factory; an empty one makes the case depend on the settings
    // alone. m_failure is what Failure returns: the key, or the text of an exception that carries
    // a finished text.
    struct Case
    {
        const char* m_name;
        std::string m_settings;
        std::function<void(TestDriver&)> m_hook;
        const char* m_failure;
    };
    // The hook of the type-system case throws nothing itself; it sets the flag that makes the
    // fourth object fail later.
    const Case cases[] = {
        { "malformed settings", "[Driver\n", nullptr, "IniParseError" },
        { "illegal encoding", "[Driver]\nDRIVERMANAGERENCODING=UTF-7\n", nullptr,
            "DriverManagerEncoding setting is not a legal encoding." },
        { "factory fails", "[Driver]\n", [](TestDriver&) { throw ErrorException(DIAG_GENERAL_ERROR, 2, kolvo_wstring(L"Broken")); },
            "Broken" },
        { "type system fails", "[Driver]\n", [](TestDriver&) { g_failTypeSystem = true; }, "NoTypes" },
        { "driver lacks a chunk size", "[Driver]\n", [](TestDriver& io_driver) { io_driver.RemoveProperty(9); },
            "DSIDriverPropNotFound" },
    };
    for (const Case& c : cases)
    {
        const std::string report = RunStartUp(c.m_settings, [&c] {
            g_factoryHook = c.m_hook;
            const EncodingType dmEncoding = kolvo_wstring::s_driverManagerEncoding;
            // Standard error is sent to /dev/null for the failing call and put back afterwards.
            // Failure turns an ErrorException into text, so the line that restores it is reached.
            const int saved = dup(2);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            std::string text = Failure([] { SharedSingletonManager::Initialize(false); });
            dup2(saved, 2);
            text += "\ncount " + std::to_string(SharedSingletonManager::GetInitCount()) + " " + Holders() + " encoding kept " +
                std::to_string(dmEncoding == kolvo_wstring::s_driverManagerEncoding) + "\n";
            const std::string events = Events();
            size_t created = 0;
            size_t deleted = 0;
            // With the type system failing, three creations stand against four deletions, the
            // fourth being the driver, which is never recorded as created.
            for (size_t at = events.find("create "); at != std::string::npos; at = events.find("create ", at + 1))
            {
                ++created;
            }
            for (size_t at = events.find("delete "); at != std::string::npos; at = events.find("delete ", at + 1))
            {
                ++deleted;
            }
            // Every object made is deleted again, the driver included once made.
            text += "balanced " + std::to_string(deleted == created + (events.find("factory (") != std::string::npos ? 1 : 0)) + "\n";
            // The flag stays set after the failure and would make the retry fail too.
            g_failTypeSystem = false;
            // Mended, the next start-up works from the beginning.
            g_factoryHook = nullptr;
            KolvoSettingReader::SetSetting("DRIVERMANAGERENCODING", "");
            // The temporary stream truncates the file, writes and closes it at the end of this
            // statement, so the retry finds the new text on disk.
            std::ofstream(getenv("KOLVOINI")) << "[Driver]\n";
            try
            {
                // Unlike a completed tear-down, a failed start-up does not bar the next one, even
                // in the same process.
                SharedSingletonManager::Initialize(false);
                text += "retry: " + Holders() + " count " + std::to_string(SharedSingletonManager::GetInitCount()) + "\n";
                SharedSingletonManager::Uninitialize();
            }
            catch (ErrorException& e)
            {
                text += "retry failed: " + e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8) + "\n";
            }
            return text;
        });
        // Apart from the failure text the report is the same for each case; the name tells which
        // one differed.
        EXPECT_EQ(std::string(c.m_failure) + "\n"
                      "count 0 dm- driver- pool- security- types------ cpool- encoding kept 1\n"
                      "balanced 1\n"
                      "retry: dm+ driver+ pool+ security+ types++++++ cpool+ count 1\n",
            report)
            << c.m_name;
    }
}

// Uninitialize counts as the end even when nothing was started: IsFinished turns true and a later
// Initialize is refused, in contrast to a failed start-up.
TEST(SharedSingletonManager, TearDownWithoutStartUpIsFinal)
{
    const std::string report = RunStartUp("[Driver]\n", [] {
        SharedSingletonManager::Uninitialize();
        return "finished " + std::to_string(SharedSingletonManager::IsFinished()) + " " +
            Failure([] { SharedSingletonManager::Initialize(false); });
    });
    EXPECT_EQ("finished 1 InvalidOperation", report);
}
