// The driver object started through the data store's own factory, as the
// driver library starts: the start-up log, and environments and connections
// over the data store's objects, whose diagnostics carry its vendor name.
#include "odbc/OdbcTestSupport.h"

#include "dsi/TestSettings.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace Kolvo::ODBC;
using namespace KolvoTest;

// Starts the driver in a child process from a settings file under a temporary HOME, reads the
// start-up log back, and then uses one environment and one connection before freeing them. HOME
// and the other variables are set before the first Driver::GetDriver, because start-up finds its
// settings through them. The child asserts nothing itself: it gathers each outcome as text, and
// the parent compares the whole report at once.
TEST(DriverOverTheDataStore, StartsEnvironmentsAndConnections)
{
    const std::string report = RunInChild([] {
        TempDirectory home;
        setenv("HOME", home.Path().c_str(), 1);
        // A KOLVOINI left over from the caller could name another settings file, as it does in
        // RunDriverCase, so it goes before the driver starts.
        unsetenv("KOLVOINI");
        unsetenv("KOLVO_APP_ANSI_ENCODING");
        home.Write(".PelloxODBC.ini",
            "[Driver]\nLogLevel=INFO\nDRIVERMANAGERENCODING=UTF-16\nLogPath=" + home.Path() + "\nERRORMESSAGESPATH=" +
                TestBinaryDirectory() + "\n");
        Driver* driver = Driver::GetDriver();
        std::string text = driver->IsInitialized() ? "initialised\n" : "not initialised\n";
        const std::string log = TempDirectory::Read(home / "PelloxODBC_driver.log");
        for (const char* line : { "Driver::LogVersions: SDK Version: 10.01.00.1001", "Driver::LogVersions: DSII Version: ",
                 "Driver::Initialize: Driver Manager WCHAR Encoding: UTF-16LE", "Driver::Initialize: Bitness: 64-bit" })
        {
            // The DSII version is searched for by its prefix alone, which ends in a space; hence
            // the two spaces before "logged" in the expected text.
            text += std::string(line) + (log.find(line) != std::string::npos ? " logged\n" : " missing\n");
        }

        void* environmentHandle = nullptr;
        text += "environment " + std::to_string(driver->CreateEnvironment(&environmentHandle)) + "\n";
        Environment* environment = driver->GetEnvironment(environmentHandle);
        SQLHANDLE handle = nullptr;
        // An environment cannot make a statement: -1 is SQL_ERROR, and the failed call leaves the
        // record read below.
        text += "statement on it " + std::to_string(environment->SQLAllocHandle(SQL_HANDLE_STMT, environmentHandle, &handle)) + "\n";
        std::vector<unsigned char> message = SqlWcharBuffer(256);
        environment->GetDiagManager().SQLGetDiagRecW(1, nullptr, nullptr, message.data(), 256, nullptr);
        const std::string record = ReadSqlWchar(message.data());
        // Keeps the text up to the first ')', here "[Pellox][ODBC] (1014)". With no ')', npos + 1
        // wraps to 0 and the line is empty.
        text += record.substr(0, record.find(')') + 1) + "\n";
        text += "connection " + std::to_string(environment->SQLAllocHandle(SQL_HANDLE_DBC, environmentHandle, &handle)) + "\n";
        Connection* connection = driver->GetConnection(handle);
        text += connection->IsTransactionsSupported() ? "transactions\n" : "no transactions\n";
        // The connection goes first, since an environment that still has one refuses to be freed.
        text += "free " + std::to_string(environment->SQLFreeHandle(SQL_HANDLE_DBC, handle));
        text += " " + std::to_string(driver->FreeEnvironment(environmentHandle)) + "\n";
        return text;
    });
    EXPECT_EQ("initialised\n"
              "Driver::LogVersions: SDK Version: 10.01.00.1001 logged\n"
              "Driver::LogVersions: DSII Version:  logged\n"
              "Driver::Initialize: Driver Manager WCHAR Encoding: UTF-16LE logged\n"
              "Driver::Initialize: Bitness: 64-bit logged\n"
              "environment 0\n"
              "statement on it -1\n"
              "[Pellox][ODBC] (1014)\n"
              "connection 0\n"
              "no transactions\n"
              "free 0 0\n",
        report);
}
