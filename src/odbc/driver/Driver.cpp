/*
 * Starts the driver once per process, then leads from the handles an application passes in to the
 * objects behind them. GetDriver runs Initialize under the driver lock until it succeeds or ends
 * in a configuration error that later environments report. MakeEnvironment and FreeEnvironment
 * keep the environment list and the environment map in step under that lock, and tie the shared
 * services to the first and last environment. Lookups go to five maps fed by one generator; a free
 * seals a handle, then closes it or opens it again. After a fork, inherited handles are recognised
 * by reading the older drivers without locks.
 */
#include "odbc/driver/Driver.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/SharedSingletonManager.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/messages/DSIMessageSource.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "dsi/properties/DSIEnvPropertyKeys.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/ConnectionState2.h"
#include "odbc/connection/ConnectionState3.h"
#include "odbc/connection/ConnectionState4.h"
#include "odbc/connection/ConnectionState5.h"
#include "odbc/connection/ConnectionState6.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/descriptor/ImplicitAppDescriptor.h"
#include "odbc/driver/UnconfiguredEnvironment.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/FunctionSequenceError.h"
#include "odbc/handles/HandleRelease.h"
#include "odbc/settings/ODBCIniReader.h"
#include "odbc/statement/Statement.h"
#include "platform/DMCharacteristics.h"
#include "platform/security/KolvoSecurity.h"
#include "platform/threading/ThreadPool.h"
#include "support/AttributeData.h"
#include "support/AutoPtr.h"
#include "support/CriticalSectionGuard.h"
#include "support/EncodingInfo.h"
#include "support/ILogger.h"
#include "support/Platform.h"
#include "support/SingletonWrapperT.h"
#include "support/StartupInitException.h"
#include "support/Trace.h"
#include "typeddata/ConversionUtilities.h"

#include <algorithm>
#include <string>
#include <utility>
#include <cstdlib>
#include <ctime>
#include <new>

KOLVO_TRACE_FILE("odbc/driver/Driver");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // Stays false until Initialize has read the property, and also after a start-up configuration
    // error, when there is no data store to ask.
    std::atomic<bool> Driver::s_allowIncreasedStmtConc{ false };

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "Driver";
        const char* const STARTUP_ERROR_PREFIX = "[ODBC] Driver initialization error: ";

        // A new instance in the holder; one held before goes.
        template <typename T>
        void ReplaceSingleton()
        {
            // Built before the exchange: a constructor that throws leaves the old instance in
            // place, and readers find the old object or the new one, never a gap. On the first
            // pass the exchange yields null, which delete accepts.
            T* instance = new T();
            delete SingletonWrapperT<T>::s_instance.exchange(instance);
        }

        // A switch is on only when the property is exactly 1.
        bool IsSwitchOn(DSI::IDriver* in_dsiDriver, DSI::DSIDriverPropertyKey in_key)
        {
            return in_dsiDriver->GetProperty(in_key)->GetUInt32Value() == 1;
        }

        std::string Utf8(const kolvo_wstring& in_text)
        {
            return in_text.GetAsAnsiString(ENC_UTF8);
        }

        // The prefix, the key or text, and the parameters that complete it
        // (such as the settings file and line of "IniParseError"): no message
        // file can be read before the start-up succeeds.
        std::string StartupErrorLine(const ErrorException& in_error)
        {
            std::string line = STARTUP_ERROR_PREFIX + Utf8(in_error.GetMessageKeyOrText());
            const std::vector<kolvo_wstring>& params = in_error.GetMessageParams();
            // With the key "IniParseError" and the parameters "odbc.ini" and "12" the line ends in
            // "IniParseError (odbc.ini, 12)". The first parameter opens the bracket, so it is
            // closed below only when there was one.
            for (size_t i = 0; i < params.size(); ++i)
            {
                line += (i == 0 ? " (" : ", ") + Utf8(params[i]);
            }
            return params.empty() ? line : line + ")";
        }

        // For catch (...) blocks, which have no exception object to name: the text is taken from
        // the exception being handled.
        std::string CurrentExceptionText()
        {
            return Utf8(ErrorException::GetCurrentExceptionMessage(nullptr, std::string()));
        }
    }

    // Only the factory is handed over here; the driver itself is made at the process's first call.
    ProcessLocal<Driver> Driver::s_drivers(&Driver::Make);

    // The five maps share one generator, so a value stands for one object of one kind.
    // HasForgotten relies on this when it compares bare values without a handle type. Construction
    // starts nothing; that is left to Initialize, so a driver that loses the race to be first can
    // simply be dropped.
    Driver::Driver(uint64_t in_firstHandle) :
        m_platform(nullptr),
        m_driverLog(nullptr),
        m_eventHandler(nullptr),
        m_handleGenerator(in_firstHandle),
        m_statementMap(&m_handleGenerator),
        m_connectionMap(&m_handleGenerator),
        m_environmentMap(&m_handleGenerator),
        m_implDescriptorMap(&m_handleGenerator),
        m_appDescriptorMap(&m_handleGenerator),
        m_initialized(false),
        m_startupError(false),
        m_singletonsStarted(false),
        m_servicesStarted(false),
        m_forgotten(nullptr)
    {
    }

    // Nothing to undo: a driver that is destroyed was never handed out by GetDriver, so it has
    // started no services and holds no environments.
    Driver::~Driver()
    {
    }

    Driver* Driver::Make()
    {
        // A child's handles start above every value its parent gave out, so
        // that a handle the child inherited never names an object of its own.
        uint64_t firstHandle = 1;
        // Returning false ends the walk at the newest inherited driver, the parent. That one is
        // enough, because the parent's own range began above its parent's. If the parent's next
        // value is 8, the child starts at 8, and the values 1 to 7 can only be inherited ones.
        s_drivers.ForEachInherited([&firstHandle](const Driver& in_inherited) {
            firstHandle = in_inherited.m_handleGenerator.GetNextValue();
            return false;
        });
        return new Driver(firstHandle);
    }

    Driver* Driver::GetDriver()
    {
        Driver& driver = s_drivers.Get();
        // The acquire load pairs with the release store in Initialize, so a thread that sees true
        // also sees the log, the event handler and the switches. The test is repeated under the
        // lock because another thread may have finished the start-up meanwhile. The driver is
        // returned even when Initialize failed, so a caller has to ask IsInitialized.
        if (!driver.IsInitialized())
        {
            CriticalSectionGuard guard(driver.m_driverLock);
            if (!driver.IsInitialized())
            {
                driver.Initialize();
            }
        }
        return &driver;
    }

    // Runs under the driver lock and ends in one of three ways: started; marked as initialised but
    // with m_startupError set, which is final; or left uninitialised by an early return, so that
    // the next GetDriver tries again. A retry must therefore cope with whatever an earlier attempt
    // has already done.
    void Driver::Initialize()
    {
        KOLVO_ENTRANCE();
        // Kept across retries, so the random seed and the platform are set up only once.
        if (m_platform == nullptr)
        {
            srand(static_cast<unsigned int>(time(nullptr)));
            m_platform = Platform::InitializePlatform(false);
        }
        DSI::IDriver* dsiDriver = nullptr;
        try
        {
            // The order matters: the shared singletons are started before the data store's driver
            // is asked for, and the log is stored before LogVersions, which uses it without a null
            // check.
            InitializeSingletons();
            dsiDriver = DSI::DSIDriverSingleton::GetDSIDriver();
            m_driverLog = dsiDriver->GetDriverLog();
            m_eventHandler = dsiDriver->GetEventHandler();
            LogVersions(dsiDriver);
        }
        catch (const StartupInitException& e)
        {
            // The start-up was undone as a whole, so no data store runs:
            // environments are still given out, each with the error.
            dsiDriver = nullptr;
            m_driverLog = DSI::DSIDriverSingleton::GetDriverLog();
            Platform::SetLogToStdErr(true);
            Platform::LogToStdErr(StartupErrorLine(e));
            // From here the code goes on to set m_initialized, so this failure is not tried again.
            // MakeEnvironment reads the flag and builds each environment on the fallback message
            // source instead of a data store.
            m_startupError = true;
            m_fallbackMessageSource = new DSI::DSIMessageSource(true);
        }
        catch (const ErrorException& e)
        {
            // The return skips the m_initialized store, which is what allows a retry. Fields set
            // so far keep their values, and m_singletonsStarted stops the retry from starting the
            // shared singletons twice.
            Platform::SetLogToStdErr(true);
            Platform::LogToStdErr(StartupErrorLine(e));
            return;
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_driverLog, LOG_NAMESPACE, CLASS_NAME, "Initialize");
            KOLVO_TRACE("Exception: %s", CurrentExceptionText().c_str());
            Platform::SetLogToStdErr(true);
            return;
        }

        // Skipped after a start-up error, so the switches keep their values from before. They are
        // static and thus shared by all connections of the process, and are written before the
        // release store below so that other threads see them complete.
        if (dsiDriver != nullptr)
        {
            ConversionUtilities::s_keepNumstringLeadingZero = IsSwitchOn(dsiDriver, DSI::DSI_DRIVER_KEEP_NUMSTRING_LEADING_ZERO);
            ConversionUtilities::s_numstringTruncateZero = IsSwitchOn(dsiDriver, DSI::DSI_DRIVER_NUMSTRING_TRUNCATE_ZERO);
            ConversionUtilities::s_padIntervalLeadingField = IsSwitchOn(dsiDriver, DSI::DSI_DRIVER_PAD_INTERVAL_LEADING_FIELD);
            ConversionUtilities::s_keepZeroTimestampFraction = IsSwitchOn(dsiDriver, DSI::DSI_DRIVER_KEEP_ZERO_TIMESTAMP_FRACTION);
            ConversionUtilities::s_keepZeroTimeFraction = IsSwitchOn(dsiDriver, DSI::DSI_DRIVER_KEEP_ZERO_TIME_FRACTION);
            s_allowIncreasedStmtConc = IsSwitchOn(dsiDriver, DSI::DSI_DRIVER_ALLOW_INCREASED_STMT_CONCURRENCY);
        }
        // Whatever other threads read through GetDriver without the lock must be written above
        // this store. LogStartUp may follow because it only reads.
        m_initialized.store(true, std::memory_order_release);
        LogStartUp();
    }

    void Driver::InitializeSingletons()
    {
        // The flag is set only after the start has returned, so a start that throws is attempted
        // again. The connection states below are replaced on every attempt.
        if (!m_singletonsStarted)
        {
            DSI::SharedSingletonManager::Initialize(false);
            m_singletonsStarted = true;
        }
        ReplaceSingleton<ConnectionState2>();
        ReplaceSingleton<ConnectionState3>();
        ReplaceSingleton<ConnectionState4>();
        ReplaceSingleton<ConnectionState5>();
        ReplaceSingleton<ConnectionState6>();
    }

    void Driver::LogVersions(DSI::IDriver* in_dsiDriver)
    {
        // The level is set to LOG_INFO for these lines, so the versions are recorded even when the
        // log is set to errors only, and is put back afterwards. A log that is off is respected.
        // The log must not be null here.
        const LogLevel level = m_driverLog->GetLogLevel();
        if (level == LOG_OFF)
        {
            return;
        }
        m_driverLog->SetLogLevel(LOG_INFO);
        const std::string version = Utf8(*in_dsiDriver->GetProperty(DSI::DSI_DRIVER_DRIVER_VERSION)->GetWStringValue());
        KOLVO_TRACE("SDK Version: %02d.%02d.%02d.%02d", 10, 1, 0, 1001);
        // Two-digit padding gives "10.01.00.1001": 1 becomes 01, while 1001 is already longer and
        // is kept whole.
        m_driverLog->LogInfo(LOG_NAMESPACE, CLASS_NAME, "LogVersions", "SDK Version: %02d.%02d.%02d.%02d", 10, 1, 0, 1001);
        KOLVO_TRACE("DSII Version: %s", version.c_str());
        m_driverLog->LogInfo(LOG_NAMESPACE, CLASS_NAME, "LogVersions", "DSII Version: %s", version.c_str());
        m_driverLog->SetLogLevel(level);
    }

    void Driver::LogStartUp()
    {
        // Null when no driver manager characteristics have been stored; the constants then stand
        // in for name and version.
        const DMCharacteristics* manager = SingletonWrapperT<DMCharacteristics>::s_instance;
        const std::string managerName = (manager != nullptr) ? manager->m_name : DMCharacteristics::DRIVERMANAGER_NONE;
        const std::string managerVersion = (manager != nullptr) ? manager->m_version : DMCharacteristics::VERSION_UNKNOWN;
        const std::pair<const char*, std::string> lines[] = {
            { "Database CHAR Encoding: ", EncodingInfo::GetEncodingName(kolvo_wstring::s_databaseCharEncoding) },
            { "Database WCHAR Encoding: ", EncodingInfo::GetEncodingName(kolvo_wstring::s_databaseWCharEncoding) },
            { "ANSI CHAR Encoding: ", EncodingInfo::GetEncodingName(kolvo_wstring::s_appCharEncoding) },
            { "Driver Manager WCHAR Encoding: ", EncodingInfo::GetEncodingName(kolvo_wstring::s_driverManagerEncoding) },
            { "Detected Driver Manager: ", managerName + ", " + managerVersion },
            { "Locale name: ", Utf8(m_platform->GetLocaleName()) },
            { "Bitness: 64-bit", std::string() },
        };
        // Each line goes to the trace even without a driver log. The log entries carry the name
        // "Initialize", the step they belong to, not this method's.
        for (const std::pair<const char*, std::string>& line : lines)
        {
            KOLVO_TRACE("%s%s", line.first, line.second.c_str());
            if (m_driverLog != nullptr)
            {
                m_driverLog->LogInfo(LOG_NAMESPACE, CLASS_NAME, "Initialize", "%s%s", line.first, line.second.c_str());
            }
        }
    }

    // Trace and driver log are switched independently, and either may be absent. The traced line
    // number is the one in this method, so only in_function tells which operation was entered;
    // UseEnvironment and UseDescriptor pass the names of their Get counterparts.
    void Driver::Enter(const char* in_function)
    {
        if (kolvo_trace_mode != 0)
        {
            kolvo_trace(1, in_function, kolvo_trace_src, __LINE__, "Entering function");
        }
        if (m_driverLog != nullptr && m_driverLog->GetLogLevel() >= LOG_TRACE)
        {
            m_driverLog->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, in_function);
        }
    }

    SQLRETURN Driver::CreateEnvironment(void** out_handle)
    {
        Enter("CreateEnvironment");
        CriticalSectionGuard guard(m_driverLock);
        // A null inherited handle asks the map to draw a new value.
        return MakeEnvironment(nullptr, out_handle);
    }

    SQLRETURN Driver::MakeEnvironment(void* in_inheritedHandle, void** out_handle)
    {
        try
        {
            DSI::IEnvironment* dsiEnvironment = m_startupError ? new UnconfiguredEnvironment(m_fallbackMessageSource)
                                                               : DSI::DSIDriverSingleton::GetDSIDriver()->CreateEnvironment();
            AutoPtr<Environment> environment(new Environment(dsiEnvironment));
            dsiEnvironment->RegisterWarningListener(&environment->GetDiagManager());
            dsiEnvironment->SetProperty(DSI::DSI_ENV_API_TYPE, AttributeData::MakeNewInt32AttributeData(0));
            // Read before the push below, after which the list is never empty.
            const bool first = m_environments.empty();
            // Listed before it is registered: if registration throws, undoing the step is a
            // pop_back, which cannot fail, and no handle has been given out.
            m_environments.push_back(environment.Get());
            void* handle = nullptr;
            try
            {
                handle = RegisterEnvironment(environment.Get(), in_inheritedHandle);
            }
            catch (...)
            {
                m_environments.pop_back();
                throw;
            }
            // The counterpart is in FreeEnvironment, which stops both in reverse order once the
            // list is empty. m_servicesStarted records that a stop is owed; after a start-up error
            // it stays false and nothing is stopped.
            if (first && !m_startupError)
            {
                SingletonWrapperT<KolvoSecurity>::s_instance->AddRefAPI();
                SingletonWrapperT<ThreadPool>::s_instance->Start();
                m_servicesStarted = true;
            }
            // Until here the AutoPtr owns the environment. From now on it belongs to the driver,
            // and FreeEnvironment deletes it.
            Environment* created = environment.Detach();
            *out_handle = handle;
            if (!m_startupError)
            {
                return SQL_SUCCESS;
            }
            // The environment stays registered and its handle is written although SQL_ERROR is
            // returned, so the application can read this record and then has to free the handle.
            ErrorException error(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"DriverConfigurationWarningEncoding"));
            created->GetDiagManager().Replace(error);
            if (m_driverLog != nullptr)
            {
                m_driverLog->LogError(LOG_NAMESPACE, CLASS_NAME, "CreateEnvironment", error);
            }
            return SQL_ERROR;
        }
        catch (const std::bad_alloc&)
        {
            const ErrorException error(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, kolvo_wstring(L"MemAllocErr"));
            KOLVO_TRACE("Exception: %s", Utf8(error.ToString()).c_str());
            if (m_driverLog != nullptr && m_driverLog->GetLogLevel() >= LOG_ERROR)
            {
                m_driverLog->LogError(LOG_NAMESPACE, CLASS_NAME, "CreateEnvironment", error);
            }
            return SQL_ERROR;
        }
        catch (...)
        {
            KOLVO_TRACE("Exception: %s", CurrentExceptionText().c_str());
            ErrorException::LogCurrentException(m_driverLog, LOG_NAMESPACE, CLASS_NAME, "CreateEnvironment");
            return SQL_ERROR;
        }
    }

    SQLRETURN Driver::FreeEnvironment(void* in_handle)
    {
        Enter("FreeEnvironment");
        CriticalSectionGuard guard(m_driverLock);
        // The map is asked directly and not through GetEnvironment, which would adopt an inherited
        // handle just to free it. Inherited handles get SQL_INVALID_HANDLE here; ForgetInherited
        // deals with them.
        Environment* environment = m_environmentMap.MapEnvironmentHandle(in_handle);
        if (environment == nullptr)
        {
            return SQL_INVALID_HANDLE;
        }
        HandleRelease release(*this);
        // Sealing comes before the connections are counted: calls that arrive on the handle now
        // wait, so none of them can add a connection between the count and the delete.
        if (!release.SealEnvironment(in_handle))
        {
            release.Refuse();
            if (m_driverLog != nullptr && m_driverLog->GetLogLevel() >= LOG_ERROR)
            {
                // Reported only in the log, because the environment's diagnostic records belong to
                // the call that is still running.
                m_driverLog->LogError(LOG_NAMESPACE, CLASS_NAME, "FreeEnvironment", "%s", "Another call runs on the environment.");
            }
            return SQL_ERROR;
        }
        {
            // Its connections' handles would lead to deleted objects.
            CriticalSectionGuard environmentGuard(environment->GetCriticalSection());
            if (environment->NumAssociatedConnections() != 0)
            {
                release.Refuse(&environment->GetDiagManager(), FunctionSequenceError());
                return SQL_ERROR;
            }
        }
        // The guard above has already released the environment's own lock, which is destroyed with
        // the object. The handle is closed and taken out of the map before the delete, so that no
        // lookup can return a deleted environment.
        release.Close();
        // The search must succeed, since erasing the end iterator is undefined. It does because
        // MakeEnvironment puts each environment in both the list and the map, and both change only
        // under the driver lock.
        m_environments.erase(std::find(m_environments.begin(), m_environments.end(), environment));
        UnregisterEnvironment(in_handle);
        delete environment;
        // A later CreateEnvironment finds the list empty again and restarts the services. The ODBC
        // installer library is unloaded even when no services were started.
        if (m_environments.empty())
        {
            if (m_servicesStarted)
            {
                m_servicesStarted = false;
                SingletonWrapperT<ThreadPool>::s_instance->Stop();
                SingletonWrapperT<KolvoSecurity>::s_instance->ReleaseRefAPI();
            }
            ODBCIniReader::UnloadODBCInstLib();
        }
        return SQL_SUCCESS;
    }

    bool Driver::HoldsHandle(SQLSMALLINT in_handleType, void* in_handle) const
    {
        switch (in_handleType)
        {
            case SQL_HANDLE_ENV:
                return m_environmentMap.HoldsWithoutLock(in_handle);
            case SQL_HANDLE_DBC:
                return m_connectionMap.HoldsWithoutLock(in_handle);
            case SQL_HANDLE_STMT:
                return m_statementMap.HoldsWithoutLock(in_handle);
            case SQL_HANDLE_DESC:
                // Descriptors are spread over two maps: a statement's IPD and IRD are in one,
                // application descriptors, implicit ones included, in the other.
                return m_appDescriptorMap.HoldsWithoutLock(in_handle) || m_implDescriptorMap.HoldsWithoutLock(in_handle);
            default:
                return false;
        }
    }

    bool Driver::HasForgotten(void* in_handle) const
    {
        // Entries are added at the head and never removed, so the walk needs no lock, and a child
        // can also walk the list of a driver it inherited. The acquire load pairs with the
        // exchange in Forget, which makes an entry's fields visible along with the entry.
        for (const ForgottenHandle* forgotten = m_forgotten.load(std::memory_order_acquire); forgotten != nullptr;
             forgotten = forgotten->m_next)
        {
            if (forgotten->m_handle == in_handle)
            {
                return true;
            }
        }
        return false;
    }

    const Driver* Driver::InheritedFrom(SQLSMALLINT in_handleType, void* in_handle) const
    {
        // A value this process adopted (see AdoptInheritedEnvironment) is
        // its own.
        if (in_handle == nullptr || HoldsHandle(in_handleType, in_handle) || HasForgotten(in_handle))
        {
            return nullptr;
        }
        // The newest process that knew the value decides: a parent that
        // forgot a handle of its own parent's has no such handle.
        const Driver* holder = nullptr;
        // Returning true goes on to the next older process. Say A gave out a handle, B was forked
        // from A and this process from B. If B neither holds nor forgot the value, the walk
        // reaches A, which holds it. If B freed it, the walk stops at B with null. If B adopted
        // it, B itself is the holder.
        s_drivers.ForEachInherited([&](const Driver& in_driver) {
            if (in_driver.HoldsHandle(in_handleType, in_handle))
            {
                holder = &in_driver;
                return false;
            }
            return !in_driver.HasForgotten(in_handle);
        });
        return holder;
    }

    bool Driver::IsInherited(SQLSMALLINT in_handleType, void* in_handle) const
    {
        return InheritedFrom(in_handleType, in_handle) != nullptr;
    }

    bool Driver::ForgetInherited(SQLSMALLINT in_handleType, void* in_handle)
    {
        // The test comes first, so a value that is not inherited never enters the list.
        return IsInherited(in_handleType, in_handle) && Forget(in_handle);
    }

    bool Driver::Forget(void* in_handle)
    {
        ForgottenHandle* forgotten = new ForgottenHandle{ in_handle, m_forgotten.load(std::memory_order_acquire) };
        // A failed exchange writes the current head into m_next, so the next attempt links in
        // front of the newest entry. The weak form may also fail with the head unchanged, which
        // merely costs another round.
        while (!m_forgotten.compare_exchange_weak(forgotten->m_next, forgotten, std::memory_order_acq_rel))
        {
            if (HasForgotten(in_handle))
            {
                // Another thread forgot the same handle first.
                delete forgotten;
                return false;
            }
        }
        return true;
    }

    Environment* Driver::GetEnvironment(void* in_handle)
    {
        Enter("GetEnvironment");
        Environment* environment = m_environmentMap.MapEnvironmentHandle(in_handle);
        // The fork check runs only when this process's own map has no such handle, so ordinary
        // lookups do not pay for it.
        return (environment != nullptr) ? environment : AdoptInheritedEnvironment(in_handle);
    }

    HandleUse<Environment> Driver::UseEnvironment(void* in_handle)
    {
        Enter("GetEnvironment");
        HandleUse<Environment> environment = m_environmentMap.Use(in_handle);
        // Adoption returns a bare pointer that nothing holds, so it serves only as a yes or no.
        // The second Use takes the hold, and is empty if the environment was freed in between.
        if (environment || AdoptInheritedEnvironment(in_handle) == nullptr)
        {
            return environment;
        }
        return m_environmentMap.Use(in_handle);
    }

    Environment* Driver::AdoptInheritedEnvironment(void* in_handle)
    {
        const Driver* parent = InheritedFrom(SQL_HANDLE_ENV, in_handle);
        // Read without a lock; the parent's environment stays the parent's.
        const Environment* inherited = (parent != nullptr) ? parent->m_environmentMap.FindWithoutLock(in_handle) : nullptr;
        if (inherited == nullptr)
        {
            return nullptr;
        }
        const uint32_t version = inherited->GetDiagManager().GetODBCVersion();
        CriticalSectionGuard guard(m_driverLock);
        // Looked up again under the driver lock: another thread may have adopted the same handle
        // while this one waited, and a second environment under one value must not arise.
        if (Environment* adopted = m_environmentMap.MapEnvironmentHandle(in_handle))
        {
            return adopted;
        }
        void* handle = nullptr;
        if (MakeEnvironment(in_handle, &handle) != SQL_SUCCESS)
        {
            return nullptr;
        }
        // The value is this process's own from now on, also once it is
        // freed: the parent's environment is never found through it again.
        Forget(in_handle);
        // MakeEnvironment hands back only the handle, hence this lookup. It finds the environment
        // because freeing it needs the driver lock, which is still held here.
        Environment* environment = m_environmentMap.MapEnvironmentHandle(in_handle);
        // The application chose the version on the parent's environment and has no reason to set
        // it again. ODBC passes integer attributes in the pointer itself, so version 3 travels as
        // the pointer value 3.
        environment->GetAttributes()->SetAttribute(SQL_ATTR_ODBC_VERSION, reinterpret_cast<void*>(static_cast<uintptr_t>(version)), SQL_IS_UINTEGER);
        return environment;
    }

    Descriptor* Driver::GetDescriptor(void* in_handle)
    {
        Enter("GetDescriptor");
        Descriptor* descriptor = m_implDescriptorMap.MapDescriptorHandle(in_handle);
        return (descriptor != nullptr) ? descriptor : m_appDescriptorMap.MapDescriptorHandle(in_handle);
    }

    HandleUse<Descriptor> Driver::UseDescriptor(void* in_handle)
    {
        Enter("GetDescriptor");
        HandleUse<Descriptor> descriptor = m_implDescriptorMap.Use(in_handle);
        if (descriptor)
        {
            return descriptor;
        }
        HandleUse<AppDescriptor> application = m_appDescriptorMap.Use(in_handle);
        // The hold was taken in the application descriptor map. It is moved into the result, so it
        // lasts as long as the caller's use and not just until this method returns.
        return HandleUse<Descriptor>(application.Get(), std::move(application));
    }

    // The operation receives maps of three different types, so callers pass generic lambdas. Only
    // the implicit descriptors are visited, not explicit ones the application may have set on the
    // statement; those have their own Seal, Close and Open methods.
    template <typename Operation>
    void Driver::ForStatementHandles(Statement& in_statement, Operation in_operation)
    {
        in_operation(m_statementMap, in_statement.GetHandle());
        in_operation(m_implDescriptorMap, in_statement.GetIPD()->GetHandle());
        in_operation(m_implDescriptorMap, in_statement.GetIRD()->GetHandle());
        in_operation(m_appDescriptorMap, in_statement.GetImplicitAPD()->GetHandle());
        in_operation(m_appDescriptorMap, in_statement.GetImplicitARD()->GetHandle());
    }

    bool Driver::SealStatement(Statement& in_statement, uint32_t in_ownCalls, bool& out_statementIdle)
    {
        bool idle = true;
        void* const own = in_statement.GetHandle();
        ForStatementHandles(in_statement, [&](auto& io_map, void* in_handle) {
            // Only the statement's own handle is allowed in_ownCalls; on a descriptor even one
            // call means busy. With in_ownCalls 1, one use of the statement and one call inside
            // the IRD, out_statementIdle is true but the result is false.
            const bool handleIdle = io_map.Seal(in_handle, (in_handle == own) ? in_ownCalls : 0);
            if (in_handle == own)
            {
                out_statementIdle = handleIdle;
            }
            // Seal has already run at this point, so a busy handle does not stop the later ones
            // from being sealed. CloseStatement and OpenStatement can thus treat all five alike,
            // whatever the result was.
            idle = handleIdle && idle;
        });
        return idle;
    }

    void Driver::CloseStatement(Statement& in_statement)
    {
        ForStatementHandles(in_statement, [](auto& io_map, void* in_handle) { io_map.Close(in_handle); });
    }

    void Driver::OpenStatement(Statement& in_statement)
    {
        ForStatementHandles(in_statement, [](auto& io_map, void* in_handle) { io_map.Open(in_handle); });
    }

    bool Driver::SealAppDescriptor(void* in_handle, uint32_t in_ownCalls)
    {
        return m_appDescriptorMap.Seal(in_handle, in_ownCalls);
    }

    void Driver::CloseAppDescriptor(void* in_handle)
    {
        m_appDescriptorMap.Close(in_handle);
    }

    void Driver::OpenAppDescriptor(void* in_handle)
    {
        m_appDescriptorMap.Open(in_handle);
    }

    AppDescriptor* Driver::GetAppDescriptor(void* in_handle)
    {
        Enter("GetAppDescriptor");
        return m_appDescriptorMap.MapDescriptorHandle(in_handle);
    }

    void* Driver::RegisterEnvironment(Environment* in_environment, void* in_inheritedHandle)
    {
        Enter("RegisterEnvironment");
        // An adopted value is entered as it is. It cannot collide with one drawn later, since Make
        // started this process's generator above all values of its parent.
        if (in_inheritedHandle != nullptr)
        {
            m_environmentMap.AdoptEnvironment(in_inheritedHandle, in_environment);
            return in_inheritedHandle;
        }
        return m_environmentMap.AddEnvironment(in_environment);
    }

    // Takes the handle out of the map only; the object stays with the caller, and FreeEnvironment
    // deletes it next.
    void Driver::UnregisterEnvironment(void* in_handle)
    {
        Enter("UnregisterEnvironment");
        m_environmentMap.RemoveEnvironment(in_handle);
    }

    void* Driver::RegisterConnection(Connection* in_connection)
    {
        Enter("RegisterConnection");
        return m_connectionMap.AddConnection(in_connection);
    }

    // Statements and descriptors get their handles in two steps, unlike connections, which get
    // theirs on entering the map. A drawn value is not found by lookups until it is registered.
    void* Driver::GenerateStatementHandle()
    {
        return m_statementMap.GenerateStatementHandle();
    }

    // Serves both kinds of descriptor: the generator is shared by the maps, so a value drawn here
    // is just as unique in the implementation descriptor map.
    void* Driver::GenerateDescriptorHandle()
    {
        return m_appDescriptorMap.GenerateDescriptorHandle();
    }

    void Driver::RegisterStatement(void* in_handle, Statement* in_statement)
    {
        Enter("RegisterStatement");
        m_statementMap.AddStatement(in_handle, in_statement);
    }

    void Driver::RegisterImplDescriptor(void* in_handle, Descriptor* in_descriptor)
    {
        Enter("RegisterImplDescriptor");
        m_implDescriptorMap.AddDescriptor(in_handle, in_descriptor);
    }

    void Driver::RegisterAppDescriptor(void* in_handle, AppDescriptor* in_descriptor)
    {
        Enter("RegisterAppDescriptor");
        m_appDescriptorMap.AddDescriptor(in_handle, in_descriptor);
    }

    void Driver::UnregisterConnection(void* in_handle)
    {
        Enter("UnregisterConnection");
        m_connectionMap.RemoveConnection(in_handle);
    }

    // Removes the statement's own entry only. Its four implicit descriptors have entries of their
    // own, which are removed by the two methods below.
    void Driver::UnregisterStatement(void* in_handle)
    {
        Enter("UnregisterStatement");
        m_statementMap.RemoveStatement(in_handle);
    }

    // A descriptor has to leave through the map it was registered in, because neither method looks
    // in the other's map.
    void Driver::UnregisterImplDescriptor(void* in_handle)
    {
        Enter("UnregisterImplDescriptor");
        m_implDescriptorMap.RemoveDescriptor(in_handle);
    }

    void Driver::UnregisterAppDescriptor(void* in_handle)
    {
        Enter("UnregisterAppDescriptor");
        m_appDescriptorMap.RemoveDescriptor(in_handle);
    }
}
}
