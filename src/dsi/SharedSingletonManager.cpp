/*
 * Starts and tears down the process-wide singletons under a nesting count. The first Initialize
 * runs StartUp, which notes each installed piece in an Installed record; when a step throws,
 * TearDown undoes only what that record lists. The Uninitialize that finds no start-up left marks
 * the state finished and calls TearDown with null, meaning everything. Order matters: the pool's
 * event handler, the database encodings and the type-system objects are all obtained from the
 * driver, so it is created before them, and it is deleted after the type system is gone.
 */
#include "dsi/SharedSingletonManager.h"

#include "conversion/SqlConverterFactory.h"
#include "conversion/UtilityFactory.h"
#include "dsi/DSIDriverFactory.h"
#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IDriver.h"
#include "platform/DMCharacteristics.h"
#include "platform/KolvoSettingReader.h"
#include "platform/StepUtilities.h"
#include "platform/security/KolvoSecurity.h"
#include "platform/threading/ThreadPool.h"
#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Platform.h"
#include "support/ProcessLocal.h"
#include "support/SingletonWrapperT.h"
#include "support/Trace.h"
#include "typeddata/SqlCDataPool.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadataFactory.h"

KOLVO_TRACE_FILE("dsi/SharedSingletonManager");

namespace Kolvo
{
namespace DSI
{
    using namespace Support;

    namespace
    {
        const DSIDriverPropertyKey DSI_DRIVER_DBMS_CHAR_ENCODING = 14;
        const DSIDriverPropertyKey DSI_DRIVER_DBMS_WCHAR_ENCODING = 15;

        // Installs an object in its holder; an object held before goes first.
        template <typename T>
        void Install(T* in_object)
        {
            delete SingletonWrapperT<T>::s_instance.exchange(in_object);
        }

        // Empties the holder before the object goes, so that nothing the
        // object's destructor reaches finds it half destroyed.
        template <typename T>
        void Remove()
        {
            delete SingletonWrapperT<T>::s_instance.exchange(nullptr);
        }
    }

    // What one start-up installed, for undoing exactly that.
    struct SharedSingletonManager::Installed
    {
        bool m_driverManager = false;
        // Doubles as the flag for the driver: null means that none was created.
        IDriver* m_driver = nullptr;
        bool m_threadPool = false;
        bool m_security = false;
        bool m_typeSystem = false;
        bool m_cDataPool = false;
        // The process encodings before the start-up.
        EncodingType m_encodings[4] = {};
    };

    // The count and the final mark, and the lock that guards both; the final
    // tear-down only marks the manager finished.
    struct SharedSingletonManager::State
    {
        CriticalSection m_lock;
        int m_initCount = 0;
        std::atomic<bool> m_finished{ false };
    };

    SharedSingletonManager::State& SharedSingletonManager::GetState()
    {
        // Held per process, so a forked child begins with a count of 0 and an unfinished state of
        // its own.
        static ProcessLocal<State> s_state;
        return s_state.Get();
    }

    bool SharedSingletonManager::IsFinished()
    {
        return GetState().m_finished.load();
    }

    void SharedSingletonManager::Initialize(bool in_isServer)
    {
        KOLVO_ENTRANCE();
        State& state = GetState();
        // Held through the whole start-up, so a concurrent caller never sees a half-finished one:
        // it waits, then finds the count raised or starts afresh.
        CriticalSectionGuard guard(state.m_lock);
        if (state.m_finished.load())
        {
            KOLVO_THROW(InvalidOperationException(
                DIAG_GENERAL_ERROR, DSI_ERROR, SupportError(ZV_ERR_INVALID_OPR),
                OperationErrorParams("SharedSingletonManager::Initialize", kolvo_trace_src, __LINE__)));
        }
        // Only the call that finds 0 goes on. The count is already 1 while StartUp runs, which is
        // why the failure path has to lower it again.
        if (state.m_initCount++ != 0)
        {
            return;
        }
        Installed installed;
        try
        {
            StartUp(in_isServer, installed);
        }
        catch (...)
        {
            // All or nothing: a later call starts afresh instead of finding
            // some singletons absent.
            TearDown(&installed);
            // Restored after the tear-down, by the same indexes under which StartUp saved them.
            kolvo_wstring::s_databaseWCharEncoding = installed.m_encodings[0];
            kolvo_wstring::s_databaseCharEncoding = installed.m_encodings[1];
            kolvo_wstring::s_driverManagerEncoding = installed.m_encodings[2];
            kolvo_wstring::s_appCharEncoding = installed.m_encodings[3];
            --state.m_initCount;
            throw;
        }
    }

    void SharedSingletonManager::StartUp(bool in_isServer, Installed& io_installed)
    {
        // Saved before any step that installs something, because Initialize puts all four back
        // after a failure, whichever step threw.
        io_installed.m_encodings[0] = kolvo_wstring::s_databaseWCharEncoding;
        io_installed.m_encodings[1] = kolvo_wstring::s_databaseCharEncoding;
        io_installed.m_encodings[2] = kolvo_wstring::s_driverManagerEncoding;
        io_installed.m_encodings[3] = kolvo_wstring::s_appCharEncoding;

        KolvoSettingReader::InitializeInstance(
            kolvo_wstring(in_isServer ? L"kolvoserver.ini" : L"kolvo.ini"),
            kolvo_wstring(L"KOLVOINI"),
            kolvo_wstring(in_isServer ? L"Server" : L"Driver"));
        if (!in_isServer)
        {
            StepUtilities::GetStepKey();
            Install(new DMCharacteristics());
            // Set only after the install, so a constructor that throws leaves the flag false and
            // TearDown passes the holder by.
            io_installed.m_driverManager = true;
        }

        unsigned long long instanceId = 0;
        IDriver* driver = DSIDriverFactory(instanceId);
        // Recorded before the driver is published, so that a throw from SetInstance still gets it
        // deleted.
        io_installed.m_driver = driver;
        DSIDriverSingleton::SetInstance(driver, instanceId);

        // The first setting read: the settings file is found and loaded here,
        // under the name the factory set.
        Platform::SetLogToStdErr(KolvoSettingReader::GetTraceToStdErr());

        Install(new ThreadPool());
        io_installed.m_threadPool = true;
        SingletonWrapperT<ThreadPool>::s_instance->SetThreadEventHandler(driver->GetEventHandler());

        Install(new KolvoSecurity());
        io_installed.m_security = true;

        AutoPtr<UtilityFactory> factory = driver->CreateUtilityFactory();

        kolvo_wstring::SetDatabaseWCharEncoding(
            static_cast<EncodingType>(driver->GetProperty(DSI_DRIVER_DBMS_WCHAR_ENCODING)->GetInt16Value()));
        kolvo_wstring::SetDatabaseCharEncoding(
            static_cast<EncodingType>(driver->GetProperty(DSI_DRIVER_DBMS_CHAR_ENCODING)->GetInt16Value()));
        kolvo_wstring::SetDriverManagerEncoding(KolvoSettingReader::GetDriverManagerEncoding());
        kolvo_wstring::InitializeAppCharEncoding();

        // All six first: a failure installs none of them.
        AutoPtr<SqlConverterFactory> converterFactory = factory->CreateSqlConverterFactory();
        AutoPtr<SqlDataFactory> dataFactory = factory->CreateSqlDataFactory();
        AutoPtr<SqlDataTypeUtilities> dataTypeUtilities = factory->CreateSqlDataTypeUtilities();
        AutoPtr<SqlTypeMetadataFactory> typeMetadataFactory = factory->CreateSqlTypeMetadataFactory();
        AutoPtr<SqlCDataTypeUtilities> cDataTypeUtilities = factory->CreateSqlCDataTypeUtilities();
        AutoPtr<SqlCTypeMetadataFactory> cTypeMetadataFactory = factory->CreateSqlCTypeMetadataFactory();
        // Raised before the installs, unlike the other flags: if one of the six failed midway,
        // TearDown would go through all six holders, and for an empty one it only deletes null.
        io_installed.m_typeSystem = true;
        Install(converterFactory.Detach());
        Install(dataFactory.Detach());
        Install(dataTypeUtilities.Detach());
        Install(typeMetadataFactory.Detach());
        Install(cDataTypeUtilities.Detach());
        Install(cTypeMetadataFactory.Detach());

        // An existing pool is kept and not flagged, so undoing a failed start-up leaves it alone.
        if (SqlCDataPool::s_poolInstance == nullptr)
        {
            SqlCDataPool::s_poolInstance = new SqlCDataPool();
            io_installed.m_cDataPool = true;
        }
    }

    void SharedSingletonManager::Uninitialize()
    {
        KOLVO_ENTRANCE();
        {
            State& state = GetState();
            CriticalSectionGuard guard(state.m_lock);
            if (state.m_finished.load())
            {
                return;
            }
            // The test keeps the count from going below 0. From 2 the count drops to 1 and the
            // call returns; from 1, or from 0 without a start-up, the call goes on to the final
            // tear-down.
            if (state.m_initCount > 0)
            {
                --state.m_initCount;
            }
            if (state.m_initCount != 0)
            {
                return;
            }
            // Set under the lock and before the tear-down begins, so from here on Initialize
            // throws and a further Uninitialize returns at once.
            state.m_finished.store(true);
        }
        // The last call into the library: no lock is needed from here on.
        TearDown(nullptr);
    }

    int SharedSingletonManager::GetInitCount()
    {
        State& state = GetState();
        // May wait for as long as a start-up on another thread lasts, since Initialize keeps this
        // lock throughout.
        CriticalSectionGuard guard(state.m_lock);
        return state.m_initCount;
    }

    void SharedSingletonManager::TearDown(const Installed* in_only)
    {
        KOLVO_ENTRANCE();
        // After a failed start-up the driver comes from the record, because the singleton may not
        // hold it yet.
        IDriver* driver = (in_only != nullptr) ? in_only->m_driver : DSIDriverSingleton::GetDSIDriver();
        // The driver is told of the unloading before any singleton is removed here, and the test
        // keeps the flag from being set a second time.
        if (driver != nullptr && !driver->IsDriverUnloading())
        {
            driver->SetDriverUnloadingFlag();
        }
        if (in_only == nullptr || in_only->m_driverManager)
        {
            Remove<DMCharacteristics>();
        }
        // These objects came from the driver's utility factory, so they go while the driver still
        // exists.
        if (in_only == nullptr || in_only->m_typeSystem)
        {
            Remove<SqlCDataTypeUtilities>();
            Remove<SqlCTypeMetadataFactory>();
            Remove<SqlConverterFactory>();
            Remove<SqlDataFactory>();
            Remove<SqlDataTypeUtilities>();
            Remove<SqlTypeMetadataFactory>();
        }
        if (in_only == nullptr || in_only->m_security)
        {
            Remove<KolvoSecurity>();
        }
        if ((in_only == nullptr || in_only->m_cDataPool) && SqlCDataPool::s_poolInstance != nullptr)
        {
            delete SqlCDataPool::s_poolInstance.exchange(nullptr);
        }
        if (driver != nullptr)
        {
            // The singleton is emptied first, so code reached from the driver's destructor does
            // not get the dying driver from it.
            DSIDriverSingleton::SetInstance(nullptr, 0);
            delete driver;
        }
        // Undoing a failed start-up leaves the settings reader up: once finalized it cannot come
        // back, and a later Initialize needs it.
        if (in_only == nullptr)
        {
            KolvoSettingReader::Finalize();
        }
        // A pool whose workers may still run is never destroyed.
        if (in_only == nullptr || in_only->m_threadPool)
        {
            ThreadPool* pool = SingletonWrapperT<ThreadPool>::s_instance;
            if (pool != nullptr && pool->IsStopped())
            {
                Remove<ThreadPool>();
            }
        }
    }
}
}
