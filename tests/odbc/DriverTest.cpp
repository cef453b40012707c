// The driver object: start-up once under concurrent first calls, the
// start-up error of an illegal driver-manager encoding, a malformed settings
// file named on standard error, the start-up log, environments and the
// services they start, handle values, a forked child's own driver, and an
// exit that destroys nothing. Every case runs in a process of its own.
#include "odbc/DriverProcess.h"
#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/ExplicitAppDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "platform/threading/ITask.h"
#include "platform/threading/ThreadPool.h"
#include "support/SingletonWrapperT.h"
#include "support/ThreadTestHelpers.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <atomic>
#include <sstream>
#include <thread>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // The SQLSTATE, native code and text of each record of a handle.
    std::string Records(DiagManager& io_manager)
    {
        // Reads from record 1 upwards until a call gives anything but SQL_SUCCESS, so a handle
        // without records gives an empty text. Under ODBC a message cut to fit its buffer returns
        // SQL_SUCCESS_WITH_INFO, which ends the loop as well.
        std::string text;
        for (int16_t record = 1;; ++record)
        {
            // Five characters of SQLSTATE and the terminator.
            std::vector<unsigned char> state = SqlWcharBuffer(6);
            std::vector<unsigned char> message = SqlWcharBuffer(512);
            SQLINTEGER native = 0;
            if (io_manager.SQLGetDiagRecW(record, state.data(), &native, message.data(), 512, nullptr) != SQL_SUCCESS)
            {
                return text;
            }
            text += ReadSqlWchar(state.data()) + " " + std::to_string(native) + " " + ReadSqlWchar(message.data()) + "\n";
        }
    }

    // The last lines of a text that ends with a newline.
    std::string LastLines(const std::string& in_text, int in_count)
    {
        size_t start = in_text.size();
        // Steps back over in_count + 1 newlines, the first being the one that ends the text. For
        // "a\nb\nc\n" and 2, start goes 6, 5, 3, 1, and the result is "b\nc\n". The test for 0
        // keeps start - 1 from wrapping round and searching from the end again.
        for (int i = 0; i <= in_count && start != std::string::npos && start > 0; ++i)
        {
            start = in_text.rfind('\n', start - 1);
        }
        // npos means the text holds no more lines than were asked for, so it is returned whole.
        return (start == std::string::npos) ? in_text : in_text.substr(start + 1);
    }

    // Reads the singleton's pointer directly, so that asking does not make a pool. A pool that was
    // never made counts as stopped, the same as one that has been stopped.
    bool PoolRunning()
    {
        ThreadPool* pool = SingletonWrapperT<ThreadPool>::s_instance;
        return pool != nullptr && !pool->IsStopped();
    }

    // Call this only after Driver::GetDriver has started the driver in this process, as the cast
    // needs an OdbcTestDriver to find.
    OdbcTestDriver& RunningDriver()
    {
        return *dynamic_cast<OdbcTestDriver*>(Kolvo::DSI::DSIDriverSingleton::GetDSIDriver());
    }
}

// Eight threads wait on one flag and then make the first call together; the count of data store
// drivers shows whether start-up ran more than once.
TEST(Driver, ConcurrentFirstCallsInitialiseOnce)
{
    const std::string report = RunDriverCase("[Driver]\n", [] {
        std::atomic<bool> go(false);
        std::vector<Driver*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
        {
            // The index is captured by value because the loop changes it; the flag and the vector
            // are captured by reference and outlive the threads, which are joined below.
            threads.emplace_back([&go, &seen, i] {
                while (!go.load())
                {
                    std::this_thread::yield();
                }
                // Each thread writes its own element of a vector that no longer grows, so no lock
                // is needed; the joins make the values visible to the reader.
                seen[i] = Driver::GetDriver();
            });
        }
        // Set once the threads have all been created, or the first could finish its call before
        // the last one exists.
        go = true;
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        std::string text = "drivers made " + std::to_string(OdbcTestHooks::DriversMade());
        for (Driver* driver : seen)
        {
            // A plus needs both the pointer that the first thread got and a driver that is
            // initialised.
            text += (driver == seen[0] && driver->IsInitialized()) ? " +" : " -";
        }
        return text;
    });
    EXPECT_EQ("drivers made 1 + + + + + + + +", report);
}

// A bad encoding does not stop the driver object from starting. It is kept as a start-up error,
// which each new environment then reports through its own diagnostics.
TEST(Driver, IllegalDriverManagerEncoding)
{
    for (const char* traceToStdErr : { "0", "1" })
    {
        const std::string settings = std::string("[Driver]\nDRIVERMANAGERENCODING=UTF-7\nTRACETOSTDERR=") + traceToStdErr + "\n";
        const std::string report = RunDriverCase(settings, [traceToStdErr] {
            std::string errors;
            std::string text = CaptureStandardError(
                [] {
                    Driver* driver = Driver::GetDriver();
                    return std::string(driver->IsInitialized() ? "initialised" : "not initialised") +
                        (driver->HasStartupError() ? ", start-up error\n" : "\n");
                },
                errors);
            // With tracing to standard error, other start-up lines come first.
            text += "stderr: " + (std::string(traceToStdErr) == "1" ? LastLines(errors, 2) : errors);
            // The driver made inside the capture is returned again, so what it wrote to standard
            // error is already complete in errors.
            Driver* driver = Driver::GetDriver();
            // The second round shows that the error stays with the driver and is not used up by
            // the first environment that reports it.
            for (int i = 0; i < 2; ++i)
            {
                void* handle = nullptr;
                // The result is -1, yet the handle is filled in: without it the application could
                // not read why the allocation failed.
                text += "allocate " + std::to_string(driver->CreateEnvironment(&handle)) + "\n";
                Environment* environment = driver->GetEnvironment(handle);
                if (environment == nullptr)
                {
                    return text + "no environment\n";
                }
                text += Records(environment->GetDiagManager());
                // The environment answers its attributes, and refuses connections.
                text += "set version " +
                    std::to_string(environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) + "\n";
                SQLHANDLE connection = nullptr;
                text += "connection " + std::to_string(environment->SQLAllocHandle(SQL_HANDLE_DBC, handle, &connection)) + "\n";
                // The same single record is expected again, so the refused connection replaces the
                // earlier record instead of adding a second one.
                text += Records(environment->GetDiagManager());
                // An environment whose allocation reported an error still exists and has to be
                // freed; that succeeds with 0.
                text += "free " + std::to_string(driver->FreeEnvironment(handle)) + "\n";
            }
            return text;
        });
        // With TRACETOSTDERR the bare message comes first, on a line of its own.
        const std::string bare = std::string(traceToStdErr) == "1" ? "DriverManagerEncoding setting is not a legal encoding.\n" : "";
        // The diagnostic record has a longer text than standard error, laid out as Records writes
        // it: state, native code, message.
        const std::string record = "HY000 1062 [Kolvo][ODBC] (1062) The driver's configuration is invalid: the setting "
                                   "DriverManagerEncoding is not a legal encoding.\n";
        const std::string allocation = "allocate -1\n" + record + "set version 0\nconnection -1\n" + record + "free 0\n";
        EXPECT_EQ("initialised, start-up error\nstderr: " + bare +
                "[ODBC] Driver initialization error: DriverManagerEncoding setting is not a legal encoding.\n" + allocation +
                allocation,
            report)
            << traceToStdErr;
    }
}

// A start-up that throws leaves the driver uninitialised but not spoiled: the next GetDriver runs
// start-up again with a new data store driver.
TEST(Driver, FailedStartUpIsTriedAgain)
{
    const std::string report = RunDriverCase("[Driver]\n", [] {
        // The hook has to be in place before the first GetDriver. The count already includes the
        // driver being made, so 1 means the first attempt, and the second passes.
        OdbcTestHooks::DriverMade() = [](OdbcTestDriver&) {
            if (OdbcTestHooks::DriversMade() == 1)
            {
                throw ErrorException(DIAG_GENERAL_ERROR, 2, kolvo_wstring(L"Broken"));
            }
        };
        std::string errors;
        // GetDriver does not let the exception out: the caller gets a driver object whose
        // IsInitialized is false, and the message goes to standard error.
        std::string text = CaptureStandardError(
            [] { return std::string(Driver::GetDriver()->IsInitialized() ? "initialised\n" : "not initialised\n"); }, errors);
        text += errors;
        // The retry's start-up lines go to standard error now.
        std::string retryErrors;
        // Captured only to keep these lines out of the test's output; they are not part of the
        // report.
        text += CaptureStandardError(
            [] { return std::string(Driver::GetDriver()->IsInitialized() ? "then initialised" : "still not initialised"); }, retryErrors);
        text += " after " + std::to_string(OdbcTestHooks::DriversMade()) + " drivers";
        return text;
    });
    EXPECT_EQ("not initialised\n[ODBC] Driver initialization error: Broken\nthen initialised after 2 drivers", report);
}

// The line on standard error names the settings file and the malformed line.
TEST(Driver, MalformedSettingsFileIsNamedOnStandardError)
{
    // The third line lacks its closing bracket, hence the 3 in the expected error.
    const std::string report = RunDriverCase("[Driver]\nLogLevel=OFF\n[Driver\n", [] {
        std::string errors;
        std::string text = CaptureStandardError(
            [] { return std::string(Driver::GetDriver()->IsInitialized() ? "initialised\n" : "not initialised\n"); }, errors);
        const std::string settings = getenv("KOLVOINI");
        // The settings file lies in a temporary directory whose path differs between runs, so it
        // is replaced by a fixed word. If the path is not there, the errors are kept as they are
        // and the comparison shows them.
        const size_t at = errors.find(settings);
        return text + (at == std::string::npos ? errors : errors.replace(at, settings.size(), "SETTINGS"));
    });
    EXPECT_EQ("not initialised\n[ODBC] Driver initialization error: IniParseError (SETTINGS, 3)\n", report);
}

// The two version lines are logged at every tested level but LOG_OFF, even though they are marked
// INFO; the other seven need LOG_INFO.
TEST(Driver, StartUpLogFollowsTheLogLevel)
{
    const struct
    {
        LogLevel m_level;
        size_t m_lines;
    } cases[] = { { LOG_OFF, 0 }, { LOG_ERROR, 2 }, { LOG_WARNING, 2 }, { LOG_INFO, 9 } };
    for (const auto& c : cases)
    {
        const std::string report = RunDriverCase("[Driver]\nDRIVERMANAGERENCODING=UTF-16\n", [&c] {
            // Set before GetDriver, because the lines under test are written while the driver
            // starts.
            OdbcTestHooks::LogLevel() = c.m_level;
            Driver::GetDriver();
            // The report opens with the level the log really has, so a hook that had no effect
            // shows up apart from a wrong number of lines.
            std::string text = "level " + std::to_string(RunningDriver().GetTestLog().GetLogLevel()) + "\n";
            for (const std::string& line : RunningDriver().GetTestLog().GetLines())
            {
                // "LEVEL Class::Function: text" with the level padded.
                text += line.substr(0, line.find(' ')) + " " + line.substr(line.find_first_not_of(' ', line.find(' '))) + "\n";
            }
            return text;
        });
        // Takes the report apart again in the parent: first the level, then one log line after
        // another, in the order they were logged.
        std::istringstream lines(report);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ("level " + std::to_string(c.m_level), line);
        std::vector<std::string> logged;
        while (std::getline(lines, line))
        {
            logged.push_back(line);
        }
        // An assertion and not an expectation, as the indexing below needs the lines to be there;
        // a failure also ends the loop over the remaining levels.
        ASSERT_EQ(c.m_lines, logged.size()) << report;
        if (c.m_lines >= 2)
        {
            EXPECT_EQ("INFO Driver::LogVersions: SDK Version: 10.01.00.1001", logged[0]);
            EXPECT_EQ("INFO Driver::LogVersions: DSII Version: 10.01.1001", logged[1]);
        }
        if (c.m_lines == 9)
        {
            EXPECT_EQ("INFO Driver::Initialize: Database CHAR Encoding: UTF-8", logged[2]);
            EXPECT_EQ("INFO Driver::Initialize: Database WCHAR Encoding: UTF-16LE", logged[3]);
            // Only the start of the line is compared, as the encoding depends on the machine. The
            // locale name below is treated the same way.
            EXPECT_EQ(0u, logged[4].find("INFO Driver::Initialize: ANSI CHAR Encoding: "));
            EXPECT_EQ("INFO Driver::Initialize: Driver Manager WCHAR Encoding: UTF-16LE", logged[5]);
            EXPECT_EQ("INFO Driver::Initialize: Detected Driver Manager: Unknown, Unknown", logged[6]);
            EXPECT_EQ(0u, logged[7].find("INFO Driver::Initialize: Locale name: "));
            EXPECT_EQ("INFO Driver::Initialize: Bitness: 64-bit", logged[8]);
        }
    }
}

// The pool starts with the first environment, not with the driver, and stops when the last one is
// freed.
TEST(Driver, EnvironmentsStartAndStopTheTaskPool)
{
    const std::string report = RunDriverCase("[Driver]\n", [] {
        Driver* driver = Driver::GetDriver();
        std::string text = PoolRunning() ? "running" : "stopped";
        void* first = nullptr;
        void* second = nullptr;
        driver->CreateEnvironment(&first);
        text += PoolRunning() ? " running" : " stopped";
        driver->CreateEnvironment(&second);
        // One of two environments goes, and the pool must keep running for the other.
        driver->FreeEnvironment(first);
        text += PoolRunning() ? " running" : " stopped";
        // Already freed, never issued, null: nothing changes.
        text += " " + std::to_string(driver->FreeEnvironment(first));
        // The value is only looked up and never followed as a pointer, so any number that was not
        // issued will do; -2 is SQL_INVALID_HANDLE.
        text += " " + std::to_string(driver->FreeEnvironment(reinterpret_cast<void*>(999)));
        text += " " + std::to_string(driver->FreeEnvironment(nullptr));
        // If a refused free were counted as an environment gone, the pool would have stopped here
        // while the second one is still in use.
        text += PoolRunning() ? " running" : " stopped";
        driver->FreeEnvironment(second);
        text += PoolRunning() ? " running" : " stopped";
        void* third = nullptr;
        // A stopped pool has to be able to start again for a later environment.
        driver->CreateEnvironment(&third);
        text += PoolRunning() ? " running" : " stopped";
        driver->FreeEnvironment(third);
        return text;
    });
    EXPECT_EQ("stopped running running -2 -2 -2 running stopped running", report);
}

// The environment is freed twice, before and after its connection goes, to show that the first
// refusal changes nothing.
TEST(Driver, AnEnvironmentWithConnectionsIsNotFreed)
{
    const std::string report = RunDriverCase("[Driver]\n", [] {
        Driver* driver = Driver::GetDriver();
        void* handle = nullptr;
        driver->CreateEnvironment(&handle);
        Environment* environment = driver->GetEnvironment(handle);
        SQLHANDLE connection = nullptr;
        std::string text = "connection " + std::to_string(environment->SQLAllocHandle(SQL_HANDLE_DBC, handle, &connection));
        text += " free " + std::to_string(driver->FreeEnvironment(handle)) + " ";
        // The first five characters of the first record are its SQLSTATE; HY010 is ODBC's function
        // sequence error.
        text += Records(environment->GetDiagManager()).substr(0, 5);
        text += driver->GetConnection(connection) != nullptr ? " connection kept" : " connection lost";
        // Freeing goes through the environment that made the connection, and also takes the handle
        // out of the driver's map, as the lookup after it checks.
        text += " free connection " + std::to_string(environment->SQLFreeHandle(SQL_HANDLE_DBC, connection));
        text += driver->GetConnection(connection) == nullptr ? " unregistered" : " registered";
        text += " free " + std::to_string(driver->FreeEnvironment(handle));
        return text;
    });
    EXPECT_EQ("connection 0 free -1 HY010 connection kept free connection 0 unregistered free 0", report);
}

// Handles of all kinds draw their values from one sequence: environment 1, connection 2, statement
// 3, descriptors 4 to 7. A value used as the wrong kind therefore finds nothing, instead of
// another object.
TEST(Driver, HandleValuesAcrossKinds)
{
    const std::string report = RunDriverCase("[Driver]\n", [] {
        Driver* driver = Driver::GetDriver();
        void* environmentHandle = nullptr;
        driver->CreateEnvironment(&environmentHandle);
        Environment* environment = driver->GetEnvironment(environmentHandle);
        SQLHANDLE connection = nullptr;
        environment->SQLAllocHandle(SQL_HANDLE_DBC, environmentHandle, &connection);
        // Only the value is generated, with no statement registered under it, so there is nothing
        // to unregister at the end.
        void* statement = driver->GenerateStatementHandle();
        std::ostringstream text;
        {
            // The descriptors go before their connection.
            Connection* owner = driver->GetConnection(connection);
            // Borrowed from the connection, which must therefore outlive the descriptors built on
            // it.
            Kolvo::Support::IMessageSource* messages = owner->GetDSIConnection()->GetMessageSource().Get();
            // Any descriptor does for the maps.
            ExplicitAppDescriptor implRow(nullptr, messages, nullptr, owner);
            ExplicitAppDescriptor implParam(nullptr, messages, nullptr, owner);
            ExplicitAppDescriptor appRow(nullptr, messages, nullptr, owner);
            ExplicitAppDescriptor appParam(nullptr, messages, nullptr, owner);
            void* descriptors[4];
            for (void*& handle : descriptors)
            {
                handle = driver->GenerateDescriptorHandle();
            }
            // Registration pairs a generated value with an object on the stack; the map hands back
            // that same address, as the pointer comparisons below rely on.
            driver->RegisterImplDescriptor(descriptors[0], &implParam);
            driver->RegisterImplDescriptor(descriptors[1], &implRow);
            driver->RegisterAppDescriptor(descriptors[2], &appRow);
            driver->RegisterAppDescriptor(descriptors[3], &appParam);
            // A pointer is streamed as its hexadecimal value, so handle 1 prints as 0x1.
            text << environmentHandle << " " << connection << " " << statement;
            for (void* handle : descriptors)
            {
                text << " " << handle;
            }
            text << (driver->GetDescriptor(descriptors[1]) == &implRow ? " impl found" : " impl lost");
            // GetDescriptor finds descriptors of both sorts, while GetAppDescriptor must not find
            // an implementation one.
            text << (driver->GetAppDescriptor(descriptors[1]) == nullptr ? ", not an app descriptor" : ", an app descriptor");
            text << (driver->GetDescriptor(descriptors[2]) == &appRow ? ", app found" : ", app lost");
            text << (driver->GetConnection(environmentHandle) == nullptr ? ", kinds kept apart" : ", kinds mixed");
            // Unregistered before the block ends, or the driver would keep the addresses of
            // descriptors that no longer exist.
            driver->UnregisterImplDescriptor(descriptors[0]);
            driver->UnregisterImplDescriptor(descriptors[1]);
            driver->UnregisterAppDescriptor(descriptors[2]);
            driver->UnregisterAppDescriptor(descriptors[3]);
        }
        // Connection first, then environment; in the other order the environment would refuse to
        // go.
        environment->SQLFreeHandle(SQL_HANDLE_DBC, connection);
        driver->FreeEnvironment(environmentHandle);
        return text.str();
    });
    EXPECT_EQ("0x1 0x2 0x3 0x4 0x5 0x6 0x7 impl found, not an app descriptor, app found, kinds kept apart", report);
}

namespace
{
    // Records that it ran, not how often. The flag is atomic because a pool worker sets it while
    // the test's thread polls it.
    struct CountedTask : public ITask
    {
        void Run() override { m_done = true; }
        std::atomic<bool> m_done{ false };
    };
}

// A forked child has a driver of its own, with a task pool and workers of its
// own, made at its first call: the parent's idle worker, which the parent's
// pool would have told to take a task, is not in the child, and the child
// takes no lock of the parent's. A handle inherited from the parent is
// forgotten once, touching nothing; the child's own handles never take the
// value of one it inherited. An inherited environment that the child uses
// (as a driver manager does for the child's new connections) names an
// environment of the child's own, in the parent's ODBC version, until the
// child frees it: the value then names nothing.
TEST(Driver, AForkedChildHasADriverOfItsOwn)
{
    const std::string report = RunDriverCase("[Driver]\n", [] {
        Driver* parents = Driver::GetDriver();
        // Two environments, for two fates in the child: this one is only forgotten, the next one
        // is used there.
        void* inherited = nullptr;
        parents->CreateEnvironment(&inherited);
        void* used = nullptr;
        parents->CreateEnvironment(&used);
        // ODBC passes an integer attribute in the pointer argument itself. The version is set so
        // that the child can tell whether it was carried over.
        parents->GetEnvironment(used)->GetAttributes()->SetAttribute(
            SQL_ATTR_ODBC_VERSION, reinterpret_cast<void*>(static_cast<uintptr_t>(SQL_OV_ODBC2)), SQL_IS_UINTEGER);
        ThreadPool* parentsPool = SingletonWrapperT<ThreadPool>::s_instance;
        CountedTask parentsTask;
        // Makes the pool start a worker, so that at the fork there is an idle one for the child to
        // be without.
        parentsPool->PostTask(&parentsTask);
        // The flag is set inside Run, a moment before the worker is idle again, so the flag alone
        // would let the fork come too early.
        if (!Eventually([&] { return parentsTask.m_done.load() && parentsPool->GetIdleCount() == 1; }))
        {
            return std::string("no idle worker");
        }
        // A child within a child: the "parent" here is already the process that RunDriverCase
        // made, and this report passes up through both.
        const std::string child = RunInChild([&] {
            std::ostringstream text;
            Driver* own = Driver::GetDriver();
            text << (own != parents ? "own driver" : "the parent's driver");
            text << (own->IsInherited(SQL_HANDLE_ENV, inherited) ? ", inherited" : ", not inherited");
            // Inheritance goes by kind as well as by value: the same value asked about as a
            // connection adds nothing to the text.
            text << (own->IsInherited(SQL_HANDLE_DBC, inherited) ? " as a connection" : "");
            text << (own->ForgetInherited(SQL_HANDLE_ENV, inherited) ? ", forgotten" : ", kept");
            // The first call used up the entry, so this one must return false.
            text << (own->ForgetInherited(SQL_HANDLE_ENV, inherited) ? ", forgotten again" : ", gone");
            void* handle = nullptr;
            own->CreateEnvironment(&handle);
            text << (handle != inherited ? ", a value of its own" : ", the inherited value");
            ThreadPool* pool = SingletonWrapperT<ThreadPool>::s_instance;
            text << (pool != parentsPool ? ", its own pool" : ", the parent's pool");
            // Runs only if the child's pool has a worker of its own; after a fork, only the thread
            // that called it exists in the child.
            CountedTask task;
            pool->PostTask(&task);
            text << (Eventually([&] { return task.m_done.load(); }) ? ", task run" : ", task not run");
            // This lookup itself makes the child's environment under the old value. It has to come
            // before the check that the value no longer counts as inherited.
            Environment* adopted = own->GetEnvironment(used);
            // The child's memory is a copy of the parent's, so the parent's driver object can
            // still be asked here for its own environment's address.
            text << ((adopted != nullptr && adopted != parents->GetEnvironment(used)) ? ", adopted" : ", not adopted");
            text << ((adopted != nullptr && adopted->GetDiagManager().GetODBCVersion() == SQL_OV_ODBC2) ? " in ODBC 2" : "");
            text << (own->IsInherited(SQL_HANDLE_ENV, used) ? ", still inherited" : ", its own");
            text << ", freed " << own->FreeEnvironment(used);
            // Once freed, the value must not fall back to being an inherited one; otherwise the
            // next lookup would adopt it a second time.
            text << (own->ForgetInherited(SQL_HANDLE_ENV, used) ? ", the parent's again" : ", gone");
            text << ((own->GetEnvironment(used) == nullptr) ? ", not adopted again" : ", adopted again");
            own->FreeEnvironment(handle);
            return text.str();
        });
        // Freed after the child has ended. The child's frees worked on its own copy, so both
        // handles are still this process's to free.
        parents->FreeEnvironment(used);
        parents->FreeEnvironment(inherited);
        return child;
    });
    EXPECT_EQ("own driver, inherited, forgotten, gone, a value of its own, its own pool, task run, adopted in ODBC 2, its own, freed 0, "
              "gone, not adopted again",
        report);
}

// At exit the driver destroys nothing, in a process as in a forked child
// with a driver of its own, and whatever driver property 38 says: the
// environments, the data store and the process singletons end with the
// process.
TEST(Driver, ExitDestroysNothing)
{
    // Both values of the property are tried, and the expected result is the same.
    for (unsigned int tearDownInChild : { 0U, 1U })
    {
        SCOPED_TRACE(tearDownInChild);
        const std::string events = RunDriverCase("[Driver]\n", [tearDownInChild] {
            int status = -1;
            const std::string seen = RunUntilExit(
                [tearDownInChild](int in_fd) {
                    // The property is set while the data store's driver is being made, so it is in
                    // place before the environment and the fork.
                    OdbcTestHooks::DriverMade() = [tearDownInChild](OdbcTestDriver& io_driver) {
                        io_driver.SetProperty(
                            Kolvo::DSI::DSI_DRIVER_TEAR_DOWN_IN_FORKED_CHILD, AttributeData::MakeNewUInt32AttributeData(tearDownInChild));
                    };
                    // An event is written straight to the descriptor, with no stdio buffer that a
                    // fork could duplicate. The hook is inherited by the child, so events from
                    // either process are seen.
                    OdbcTestHooks::Events() = [in_fd](const std::string& in_event) {
                        const std::string line = in_event + "\n";
                        if (write(in_fd, line.data(), line.size()) < 0)
                        {
                            // Ends at once, without exit handlers, and with a status that makes
                            // the comparison fail.
                            _exit(2);
                        }
                    };
                    void* handle = nullptr;
                    Driver::GetDriver()->CreateEnvironment(&handle);
                    const pid_t child = fork();
                    if (child == 0)
                    {
                        // The first call in the child makes its own driver, so at exit there is
                        // one here that could be destroyed.
                        void* own = nullptr;
                        Driver::GetDriver()->CreateEnvironment(&own);
                        // exit and not _exit, because exit handlers and static destructors must
                        // run for the test to mean anything.
                        exit(0);
                    }
                    // Waits until the child has ended, so that its events are written before this
                    // process finishes. An ending other than "exit 0" is written among them, and a
                    // normal one leaves no trace.
                    const std::string ending = WaitForEnd(child);
                    if (ending != "exit 0" && write(in_fd, ending.data(), ending.size()) < 0)
                    {
                        _exit(2);
                    }
                },
                &status);
            // Anything that was written follows the status, so a bare "exit 0" means that no event
            // was reported and the child ended normally.
            return "exit " + std::to_string(status) + (seen.empty() ? "" : ": " + seen);
        });
        EXPECT_EQ("exit 0", events);
    }
}
