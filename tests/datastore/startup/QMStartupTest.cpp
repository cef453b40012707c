// Start-up through the data store's own driver factory, as the driver library
// starts: the settings file it names, the instance id, the driver and its
// encodings, the message file of its component and the driver log. The
// settings reader starts once per process, so each case runs in a child.
#include "dsi/TestSettings.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include "datastore/QMDriver.h"
#include "datastore/QMGlobals.h"
#include "dsi/DSIDriverSingleton.h"
#include "dsi/SharedSingletonManager.h"
#include "dsi/interfaces/IEnvironment.h"
#include "platform/KolvoSettingReader.h"
#include "support/ErrorException.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;

TEST(QMStartup, TheFactoryNamesTheSettingsFileAndMakesTheDriver)
{
    const std::string report = RunInChild([]() {
        TempDirectory home;
        setenv("HOME", home.Path().c_str(), 1);
        unsetenv("KOLVOINI");
        unsetenv("KOLVO_APP_ANSI_ENCODING");
        // Found in the home directory under the name the factory gives.
        home.Write(".PelloxODBC.ini",
            "[Driver]\nLogLevel=TRACE\nLogPath=" + home.Path() + "\nERRORMESSAGESPATH=" + KolvoTest::TestBinaryDirectory() + "\n");

        std::string text = "catalog before: [" + QMUTF8FromWide(GET_QM_CATALOG()) + "]\n";
        SharedSingletonManager::Initialize(false);
        IDriver* driver = DSIDriverSingleton::GetDSIDriver();
        text += std::string("driver: ") + (dynamic_cast<QMDriver*>(driver) != nullptr ? "QMDriver" : "other") + "\n";
        text += "instance is pid: " + std::to_string(driver->GetInstanceID() == static_cast<unsigned long long>(getpid())) + "\n";
        text += "settings file: " + KolvoSettingReader::GetConfigurationIniFile().GetAsAnsiString(ENC_UTF8) +
            ", LogLevel " + KolvoSettingReader::ReadSetting("LogLevel") + "\n";
        text += std::string("database encodings: ") + kolvo_wstring::GetEncodingName(kolvo_wstring::s_databaseCharEncoding) +
            " " + kolvo_wstring::GetEncodingName(kolvo_wstring::s_databaseWCharEncoding) + "\n";

        ErrorException error(DIAG_INVALID_AUTH_SPEC, DATASTORE_ERROR, kolvo_wstring(L"ConnectionFailedOnSend"));
        const std::string message = error.GetMessageText(driver->GetMessageSource(), "en-US").GetAsAnsiString(ENC_UTF8);
        text += "message: " + message.substr(0, message.find(')') + 1) + "\n";

        delete driver->CreateEnvironment();
        const std::string log = TempDirectory::Read(home / "PelloxODBC_driver.log");
        text += "driver log: " + std::to_string(log.find("QMDriver::CreateEnvironment: +++++ enter +++++") != std::string::npos) + "\n";

        SharedSingletonManager::Uninitialize();
        return text;
    });
    EXPECT_EQ(
        "catalog before: []\n"
        "driver: QMDriver\n"
        "instance is pid: 1\n"
        "settings file: PelloxODBC.ini, LogLevel TRACE\n"
        "database encodings: UTF-8 UTF-16LE\n"
        "message: [Pellox][Quillmarsh] (101003)\n"
        "driver log: 1\n",
        report);
}
