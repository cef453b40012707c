// Data source definitions read through the real installer libraries of
// unixODBC and iODBC, from fixture ini files, and the installer library kept
// once loaded. The bound installer function is process-wide, so every case
// runs in a child process.
#include "odbc/OdbcTestSupport.h"

#include "dsi/TestSettings.h"
#include "odbc/driver/Driver.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/settings/ODBCIniReader.h"
#include "platform/ForkedProcess.h"
#include "platform/KolvoSettingReader.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    const char* const UNIXODBC = "libodbcinst.so.2";
    const char* const IODBC = "libiodbcinst.so.2";

    // The ini files of both driver managers in a directory of their own.
    class DataSources
    {
    public:
        explicit DataSources(const std::string& in_odbcIni)
        {
            m_odbcIni = m_directory.Write("odbc.ini", in_odbcIni);
            m_directory.Write("odbcinst.ini", "[PelloxODBC]\nDriver=/nowhere/libPelloxODBC64.so\n");
        }

        // In the child: the driver managers look here, and nowhere else.
        void Use(const char* in_library) const
        {
            setenv("ODBCINI", m_odbcIni.c_str(), 1);
            setenv("ODBCSYSINI", m_directory.Path().c_str(), 1);
            setenv("ODBCINSTINI", (m_directory / "odbcinst.ini").c_str(), 1);
            setenv("HOME", m_directory.Path().c_str(), 1);
            UseTestSettings();
            KolvoSettingReader::SetODBCInstLib(in_library == nullptr ? "" : in_library);
        }

    private:
        TempDirectory m_directory;
        std::string m_odbcIni;
    };

    std::string Dump(const SettingsMap& in_settings)
    {
        std::string text;
        for (const auto& entry : in_settings)
        {
            const std::string value = Utf8(entry.second.GetWStringValue());
            text += Utf8(entry.first) + "=" + (value.size() > 40 ? std::to_string(value.size()) + " bytes" : value) + "|";
        }
        return text;
    }

    std::string Read(const std::string& in_section, SettingsMap in_settings = SettingsMap())
    {
        try
        {
            ODBCIniReader::GetKeyValuePairs(true, kolvo_wstring(in_section), in_settings);
            return Dump(in_settings);
        }
        catch (const ODBCInternalException& e)
        {
            return "error " + Utf8(e.GetMessageKeyOrText());
        }
    }

    // Whether the process holds the library, without loading it.
    bool IsLoaded(const char* in_library)
    {
        void* handle = dlopen(in_library, RTLD_LAZY | RTLD_NOLOAD);
        if (handle == nullptr)
        {
            return false;
        }
        dlclose(handle);
        return true;
    }

    const char* const FIXTURE =
        "[Pellox]\n"
        "Driver = PelloxODBC\n"
        "Server = host1\n"
        "server = host2\n"
        "Port  = 5433  \n"
        "UID=\xC3\xA9l\xC3\xA8ve\n"
        "[Other]\n"
        "Database = other\n";
}

TEST(ODBCIniReader, ReadsADataSourceThroughEitherDriverManager)
{
    const DataSources sources(FIXTURE);
    for (const char* library : { UNIXODBC, IODBC })
    {
        const std::string report = RunInChild([&sources, library] {
            sources.Use(library);
            SettingsMap earlier;
            earlier[kolvo_wstring(L"PORT")] = Variant(kolvo_wstring(L"1"));
            earlier[kolvo_wstring(L"APP")] = Variant(kolvo_wstring(L"kept"));
            return Read("Pellox", earlier) + "\n" + Read("Other") + "\n" + Read("Missing", earlier);
        });
        // Keys equal but for case are one entry; the driver managers answer
        // the first line of a key for both; a value read replaces one the
        // map held; a missing section adds nothing.
        EXPECT_EQ("APP=kept|Driver=PelloxODBC|PORT=5433|Server=host1|UID=\xC3\xA9l\xC3\xA8ve|\n"
                  "Database=other|\n"
                  "APP=kept|PORT=1|",
            report)
            << library;
    }
}

TEST(ODBCIniReader, LongValuesGrowTheBufferUpToItsCap)
{
    // unixODBC cuts lines itself; iODBC hands long values whole.
    const DataSources sources("[Long]\nFive=" + std::string(5000, 'f') + "\nTwenty=" + std::string(20000, 't') + "\nShort=s\n");
    const std::string report = RunInChild([&sources] {
        sources.Use(IODBC);
        return Read("Long");
    });
    EXPECT_EQ("Five=5000 bytes|Short=s|Twenty=16383 bytes|", report);
}

TEST(ODBCIniReader, BindingFailsUntilAnInstallerLibraryIsNamed)
{
    const DataSources sources(FIXTURE);
    const std::string report = RunInChild([&sources] {
        sources.Use(nullptr);
        std::string text = Read("Pellox") + "\n";
        KolvoSettingReader::SetODBCInstLib("libkolvo-no-such-library.so.2");
        text += Read("Pellox") + "\n";
        KolvoSettingReader::SetODBCInstLib(UNIXODBC);
        text += Read("Other");
        text += ODBCIniReader::IsBound() ? " bound\n" : " unbound\n";
        // Unloading forgets the function but leaves the library loaded; the
        // next read binds again.
        ODBCIniReader::UnloadODBCInstLib();
        text += (IsLoaded(UNIXODBC) ? "loaded, " : "unloaded, ") + std::string(ODBCIniReader::IsBound() ? "bound\n" : "unbound\n");
        text += Read("Other");
        ODBCIniReader::UnloadODBCInstLib();
        return text;
    });
    EXPECT_EQ("error NoSQLGetPrivateProfileString\n"
              "error NoSQLGetPrivateProfileString\n"
              "Database=other| bound\n"
              "loaded, unbound\n"
              "Database=other|",
        report);
}

TEST(ODBCIniReader, TheHostProcessFunctionComesFirst)
{
    const DataSources sources(FIXTURE);
    const std::string report = RunInChild([&sources] {
        sources.Use("libkolvo-no-such-library.so.2");
        // A driver manager that exports the function from the process.
        void* manager = dlopen(IODBC, RTLD_NOW | RTLD_GLOBAL);
        if (manager == nullptr)
        {
            return std::string("no driver manager");
        }
        std::string text = Read("Other");
        ODBCIniReader::UnloadODBCInstLib();
        // The process still holds the library: unloading the reader closed
        // only its own handle of the process.
        text += IsLoaded(IODBC) ? " still loaded" : " unloaded";
        return text;
    });
    EXPECT_EQ("Database=other| still loaded", report);
}

TEST(ODBCIniReader, TheInstallerLibraryStaysLoadedAfterTheLastEnvironment)
{
    // unixODBC frees the driver's environment whenever the last connection
    // closes. Its installer library keeps what it read for as long as it is
    // loaded: unloaded, all of it is lost, and loaded again, it starts anew.
    const DataSources sources(FIXTURE);
    const std::string report = RunInChild([&sources] {
        sources.Use(UNIXODBC);
        Driver* driver = Driver::GetDriver();
        std::string text;
        for (int connect = 0; connect < 2; ++connect)
        {
            void* environment = nullptr;
            driver->CreateEnvironment(&environment);
            text += Read("Other");
            driver->FreeEnvironment(environment);
            text += IsLoaded(UNIXODBC) ? " loaded\n" : " unloaded\n";
        }
        return text;
    });
    EXPECT_EQ("Database=other| loaded\nDatabase=other| loaded\n", report);
}
