// The process's one ODBC driver object: the root of the ODBC layer. It owns
// the environments, the handle generator and the five handle maps, keeps the
// data store's driver log and event handler, and starts the whole system the
// first time an entry point asks for it (GetDriver). Lookups, registrations
// and removals of handles take only the maps' locks; initialisation and the
// allocation and release of environments take the driver lock.
//
// The driver is never destroyed: a process ends with its environments,
// connections and threads as they are. A forked child has a driver of its
// own, made at its first call, and never uses the one it inherited, whose
// locks a thread of the parent may have held at the fork: it only recognises
// the inherited handles, so that freeing them succeeds and touches nothing.
#ifndef KOLVO_ODBC_DRIVER_H
#define KOLVO_ODBC_DRIVER_H

#include "odbc/handles/AppDescriptorHandleMap.h"
#include "odbc/handles/ConnectionHandleMap.h"
#include "odbc/handles/EnvironmentHandleMap.h"
#include "odbc/handles/ImplDescriptorHandleMap.h"
#include "odbc/handles/StatementHandleMap.h"
#include "platform/threading/ThreadEventID.h"
#include "support/CriticalSection.h"
#include "support/HandleGenerator.h"
#include "support/IMessageSource.h"
#include "support/ProcessLocal.h"
#include "support/SharedPtr.h"

#include <sql.h>

#include <atomic>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ILogger;
    class Platform;
}

namespace DSI
{
    class IDriver;
}

namespace ODBC
{
    class AppDescriptor;
    class Connection;
    class Descriptor;
    class Environment;
    class Statement;

    class Driver
    {
    public:
        // Statement close-cursor, free-statement, more-results, param-data,
        // prepare and put-data, and the connection's handle allocation and
        // release, run without the connection's lock (driver property 29).
        static std::atomic<bool> s_allowIncreasedStmtConc;

        // The one driver, initialising the system while it is not yet
        // initialised (a failed initialisation is tried again at the next
        // call). Once initialised it takes no lock.
        static Driver* GetDriver();

        Driver(const Driver&) = delete;
        Driver& operator=(const Driver&) = delete;

        bool IsInitialized() const { return m_initialized.load(std::memory_order_acquire); }
        // A start-up configuration error was met: every environment is
        // allocated with SQL_ERROR and the record
        // "DriverConfigurationWarningEncoding".
        bool HasStartupError() const { return m_startupError; }
        // Null before initialisation.
        Support::ILogger* GetDSILog() const { return m_driverLog; }
        Support::ThreadEventHandler GetEventHandler() const { return m_eventHandler; }

        // SQL_SUCCESS or SQL_ERROR; the new handle is written on success and
        // with the start-up error.
        SQLRETURN CreateEnvironment(void** out_handle);
        // SQL_INVALID_HANDLE for a handle that is no environment's; SQL_ERROR,
        // freeing nothing, while a call of another thread runs on the
        // environment (its records are that call's), and with HY010 while
        // the environment still has connections.
        SQLRETURN FreeEnvironment(void* in_handle);

        // The lookups: null for a handle that the map does not hold. In a
        // forked child, an environment handle inherited from the parent
        // names an environment of the child's own from its first lookup on
        // (see AdoptInheritedEnvironment). Nothing holds the object: only
        // for a caller that holds it otherwise (a free holds its handle).
        Environment* GetEnvironment(void* in_handle);
        Connection* GetConnection(void* in_handle) { return m_connectionMap.MapConnectionHandle(in_handle); }
        Statement* GetStatement(void* in_handle) { return m_statementMap.MapStatementHandle(in_handle); }
        // Implementation descriptors first, then application descriptors.
        Descriptor* GetDescriptor(void* in_handle);
        AppDescriptor* GetAppDescriptor(void* in_handle);

        // A handle of the kind that a process this one was forked from gave
        // out and that this process has not forgotten: SQLDisconnect answers
        // success and does nothing. Read without a lock.
        bool IsInherited(SQLSMALLINT in_handleType, void* in_handle) const;
        // The same, and the handle is forgotten from then on: a free of it
        // succeeds once and touches nothing behind it.
        bool ForgetInherited(SQLSMALLINT in_handleType, void* in_handle);

        // The lookups of the calls on handles, and of whatever reaches an
        // object through its handle: the object held until the call ends
        // (see HandleMap), so that a free or a disconnect never frees it
        // under the call; empty for a handle that names none or whose object
        // is being freed. An environment as GetEnvironment finds it.
        HandleUse<Environment> UseEnvironment(void* in_handle);
        HandleUse<Connection> UseConnection(void* in_handle) { return m_connectionMap.Use(in_handle); }
        HandleUse<Statement> UseStatement(void* in_handle) { return m_statementMap.Use(in_handle); }
        HandleUse<Descriptor> UseDescriptor(void* in_handle);
        HandleUse<AppDescriptor> UseAppDescriptor(void* in_handle) { return m_appDescriptorMap.Use(in_handle); }

        // A statement's handle and its implicit descriptors' together, for
        // a free, a disconnect or the free of a descriptor the statement
        // uses: Seal makes the calls that come wait and tells whether none
        // was inside any of them, but for in_ownCalls of the freeing call on
        // the statement's handle; out_statementIdle: whether none but those
        // was inside the statement's own handle. Then Close (the calls that
        // come find no handle until the statement goes) or Open.
        bool SealStatement(Statement& in_statement, uint32_t in_ownCalls, bool& out_statementIdle);
        void CloseStatement(Statement& in_statement);
        void OpenStatement(Statement& in_statement);
        // An explicit descriptor's handle, for its free or a disconnect:
        // sealed as above, then removed (UnregisterAppDescriptor), closed
        // until then, or opened.
        bool SealAppDescriptor(void* in_handle, uint32_t in_ownCalls);
        void CloseAppDescriptor(void* in_handle);
        void OpenAppDescriptor(void* in_handle);
        // An environment's handle, for its free: sealed as above, then
        // closed and removed, or opened.
        bool SealEnvironment(void* in_handle) { return m_environmentMap.Seal(in_handle); }
        void CloseEnvironment(void* in_handle) { m_environmentMap.Close(in_handle); }
        void OpenEnvironment(void* in_handle) { m_environmentMap.Open(in_handle); }
        // A connection's handle, for its free: sealed as above, then closed
        // and removed (UnregisterConnection), or opened.
        bool SealConnection(void* in_handle, uint32_t in_ownCalls) { return m_connectionMap.Seal(in_handle, in_ownCalls); }
        void CloseConnection(void* in_handle) { m_connectionMap.Close(in_handle); }
        void OpenConnection(void* in_handle) { m_connectionMap.Open(in_handle); }

        // Registration; drawing a handle can fail with "TooManyHandles".
        void* RegisterConnection(Connection* in_connection);
        void* GenerateStatementHandle();
        void* GenerateDescriptorHandle();
        void RegisterStatement(void* in_handle, Statement* in_statement);
        void RegisterImplDescriptor(void* in_handle, Descriptor* in_descriptor);
        void RegisterAppDescriptor(void* in_handle, AppDescriptor* in_descriptor);
        void UnregisterConnection(void* in_handle);
        void UnregisterStatement(void* in_handle);
        void UnregisterImplDescriptor(void* in_handle);
        void UnregisterAppDescriptor(void* in_handle);

        // Members only: a driver goes only when it lost the race to be its
        // process's first.
        ~Driver();

    private:
        // The inherited handles a child has forgotten (freed, or adopted as
        // its own); never freed.
        struct ForgottenHandle
        {
            void* m_handle;
            const ForgottenHandle* m_next;
        };

        explicit Driver(uint64_t in_firstHandle);
        static Driver* Make();

        void Initialize();
        void InitializeSingletons();
        // Under the driver lock: an environment entered under a value drawn
        // now, or under a value inherited from the parent (not null).
        SQLRETURN MakeEnvironment(void* in_inheritedHandle, void** out_handle);
        // A driver manager keeps one environment of the driver's for all
        // the connections of its own environment, also in a forked child:
        // the child's new connections come on the environment handle it
        // inherited. That value then names an environment of the child's
        // own, in the ODBC version of the parent's; the parent's is never
        // touched. Null for a value that is no inherited environment's.
        Environment* AdoptInheritedEnvironment(void* in_handle);
        // The driver of the process this one was forked from that gave the
        // handle of the kind out, when this process has neither forgotten
        // nor adopted it; else null. Takes no lock.
        const Driver* InheritedFrom(SQLSMALLINT in_handleType, void* in_handle) const;
        void LogVersions(DSI::IDriver* in_dsiDriver);
        void LogStartUp();
        // Whether one of its maps of that kind holds the handle, read without
        // a lock.
        bool HoldsHandle(SQLSMALLINT in_handleType, void* in_handle) const;
        bool HasForgotten(void* in_handle) const;
        // Adds the handle to the forgotten ones; false when another thread
        // added it first.
        bool Forget(void* in_handle);
        void* RegisterEnvironment(Environment* in_environment, void* in_inheritedHandle);
        void UnregisterEnvironment(void* in_handle);
        // Trace and log lines of the operations above.
        void Enter(const char* in_function);
        // in_operation(map, handle) for the statement's handle and its four
        // implicit descriptors' handles.
        template <typename Operation>
        void ForStatementHandles(Statement& in_statement, Operation in_operation);

        // One driver per process: a forked child makes its own.
        static Support::ProcessLocal<Driver> s_drivers;

        Support::Platform* m_platform;
        Support::CriticalSection m_driverLock;
        Support::ILogger* m_driverLog;
        Support::ThreadEventHandler m_eventHandler;
        Support::HandleGenerator<void*> m_handleGenerator;
        StatementHandleMap m_statementMap;
        ConnectionHandleMap m_connectionMap;
        EnvironmentHandleMap m_environmentMap;
        ImplDescriptorHandleMap m_implDescriptorMap;
        AppDescriptorHandleMap m_appDescriptorMap;
        std::vector<Environment*> m_environments;
        std::atomic<bool> m_initialized;
        bool m_startupError;
        // This driver started the shared singletons, and owes one stop.
        bool m_singletonsStarted;
        // The security reference and task-pool start of the first
        // environment are held.
        bool m_servicesStarted;
        // The message source of environments made after a start-up error.
        Support::SharedPtr<Support::IMessageSource> m_fallbackMessageSource;
        std::atomic<const ForgottenHandle*> m_forgotten;
    };
}
}

#endif
