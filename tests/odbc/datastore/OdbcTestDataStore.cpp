/*
 * Implements a data store whose driver, environment, connections and statements report what the
 * ODBC layer does to them. DSIDriverFactory makes the driver, and each object then creates the
 * next one down, ending with a statement's data engine. Tests watch and steer through two kinds of
 * hook: process-wide ones held in function-local statics, and those each connection keeps for its
 * own connect, dialog and settings. Most events go through Notify as short strings, while the ODBC
 * layer's own thread events pass through ForwardEvent under a lock.
 */
#include "odbc/datastore/OdbcTestDataStore.h"

#include "odbc/datastore/OdbcTestDataEngine.h"

#include "dsi/DSIDriverFactory.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"

#include <unistd.h>

#include <mutex>

namespace KolvoTest
{
    using namespace Kolvo;
    using Kolvo::Support::AttributeData;
    using Kolvo::Support::kolvo_wstring;

    Support::LogLevel& OdbcTestHooks::LogLevel()
    {
        // A local static is built on first use, so a test can set it at any time before the driver
        // exists. The other hooks below work the same way.
        static Support::LogLevel level = Support::LOG_INFO;
        return level;
    }

    std::function<void(OdbcTestDriver&)>& OdbcTestHooks::DriverMade()
    {
        static std::function<void(OdbcTestDriver&)> hook;
        return hook;
    }

    std::function<void(const std::string&)>& OdbcTestHooks::Events()
    {
        static std::function<void(const std::string&)> hook;
        return hook;
    }

    std::function<void(OdbcTestConnection&)>& OdbcTestHooks::TransactionEnd()
    {
        static std::function<void(OdbcTestConnection&)> hook;
        return hook;
    }

    std::function<void(DSI::DSIStmtPropertyKey, bool)>& OdbcTestHooks::StatementProperty()
    {
        static std::function<void(DSI::DSIStmtPropertyKey, bool)> hook;
        return hook;
    }

    std::function<void(DSI::DSIConnPropertyKey)>& OdbcTestHooks::ConnectionProperty()
    {
        static std::function<void(DSI::DSIConnPropertyKey)> hook;
        return hook;
    }

    int& OdbcTestHooks::DriversMade()
    {
        static int count = 0;
        return count;
    }

    namespace
    {
        std::mutex& EventHookLock()
        {
            static std::mutex lock;
            return lock;
        }

        std::function<void(int, void*)>& EventHook()
        {
            static std::function<void(int, void*)> hook;
            return hook;
        }

        // Can be called on any thread, while a test may be replacing the hook on another.
        void ForwardEvent(Support::ThreadEventID in_event, void* in_data)
        {
            std::function<void(int, void*)> hook;
            {
                std::lock_guard<std::mutex> guard(EventHookLock());
                // Copied under the lock and called after it is released. A hook can then block, or
                // call SetDriverEvents itself, without deadlocking on this non-recursive mutex. In
                // return, a copy already taken may still run after SetDriverEvents has replaced
                // the hook.
                hook = EventHook();
            }
            if (hook)
            {
                hook(static_cast<int>(in_event), in_data);
            }
        }
    }

    // An empty function turns forwarding off; ForwardEvent checks for it before calling.
    void OdbcTestHooks::SetDriverEvents(std::function<void(int, void*)> in_hook)
    {
        std::lock_guard<std::mutex> guard(EventHookLock());
        EventHook() = std::move(in_hook);
    }

    Support::ThreadEventHandler OdbcTestDriver::GetEventHandler()
    {
        return &ForwardEvent;
    }

    void Notify(const std::string& in_event)
    {
        // Takes no lock, unlike ForwardEvent, so the Events hook must not be replaced while
        // another thread may be telling an event.
        if (OdbcTestHooks::Events())
        {
            OdbcTestHooks::Events()(in_event);
        }
    }

    // The log takes its level here, so LogLevel has to be set before DSIDriverFactory runs.
    OdbcTestDriver::OdbcTestDriver() : m_log(OdbcTestHooks::LogLevel())
    {
    }

    OdbcTestDriver::~OdbcTestDriver()
    {
        // A destructor body runs before members and bases are destroyed, so the hook hears this
        // while the driver's log still exists.
        Notify("driver deleted");
    }

    DSI::IEnvironment* OdbcTestDriver::CreateEnvironment()
    {
        return new OdbcTestEnvironment(this);
    }

    OdbcTestEnvironment::~OdbcTestEnvironment()
    {
        Notify("environment deleted");
    }

    DSI::IConnection* OdbcTestEnvironment::CreateConnection()
    {
        return new OdbcTestConnection(this);
    }

    OdbcTestConnection::~OdbcTestConnection()
    {
        Notify("connection deleted");
    }

    void OdbcTestConnection::BeginTransaction()
    {
        // The TransactionEnd hook runs for a begin too, not only for commit and rollback. If it
        // throws, the begin fails and "begin" is never told.
        if (OdbcTestHooks::TransactionEnd())
        {
            OdbcTestHooks::TransactionEnd()(*this);
        }
        Notify("begin");
    }

    void OdbcTestConnection::Connect(const DSI::DSIConnSettingRequestMap& in_settings)
    {
        // The hook comes first so that it can refuse the connect: when it throws, the settings are
        // not kept and "connect" is not told.
        if (m_hooks.m_connect)
        {
            m_hooks.m_connect(in_settings);
        }
        SetConnectionSettings(in_settings);
        Notify("connect");
    }

    DSI::IStatement* OdbcTestConnection::CreateStatement()
    {
        return new OdbcTestStatement(this);
    }

    void OdbcTestConnection::Disconnect()
    {
        Notify("disconnect");
    }

    bool OdbcTestConnection::PromptDialog(
        DSI::DSIConnSettingResponseMap& in_responseMap, DSI::DSIConnSettingRequestMap& io_requestMap, void*, DSI::PromptType)
    {
        // Without a hook the answer is false, which stands for a cancelled dialog.
        return m_hooks.m_dialog ? m_hooks.m_dialog(in_responseMap, io_requestMap) : false;
    }

    void OdbcTestConnection::UpdateConnectionSettings(
        const DSI::DSIConnSettingRequestMap& in_requestMap, DSI::DSIConnSettingResponseMap& out_responseMap)
    {
        // Without a hook the response map is left as it came, so no setting is asked for.
        if (m_hooks.m_update)
        {
            m_hooks.m_update(in_requestMap, out_responseMap);
        }
    }

    void OdbcTestConnection::OnCancel()
    {
        Notify("cancel");
    }

    void OdbcTestConnection::ClearCancel()
    {
        Notify("clear cancel");
    }

    AttributeValue OdbcTestConnection::GetProperty(DSI::DSIConnPropertyKey in_key)
    {
        // Read before the hook runs, so a hook that blocks or changes the attribute acts between
        // the lookup and the return. The caller still gets the value found here.
        AttributeValue value = DSIConnection::GetProperty(in_key);
        if (OdbcTestHooks::ConnectionProperty())
        {
            OdbcTestHooks::ConnectionProperty()(in_key);
        }
        return value;
    }

    bool OdbcTestConnection::IsCustomProperty(int in_key)
    {
        return in_key == 20000 || in_key == 20001;
    }

    AttributeValue OdbcTestConnection::GetCustomProperty(int in_key)
    {
        AttributeValue value;
        // A custom attribute that was never set isn't in the map, so even 20000 and 20001 go to
        // the base class until then.
        return m_customProperties.Find(in_key, value) ? value : DSIConnection::GetCustomProperty(in_key);
    }

    Support::AttributeType OdbcTestConnection::GetCustomPropertyType(int in_key)
    {
        if (!IsCustomProperty(in_key))
        {
            return DSIConnection::GetCustomPropertyType(in_key);
        }
        // Only 20000 and 20001 get this far, so whatever isn't 20000 is the text attribute.
        return (in_key == 20000) ? Support::ATTR_UINT32 : Support::ATTR_WSTRING;
    }

    void OdbcTestConnection::SetCustomProperty(int in_key, AttributeData* in_value)
    {
        if (!IsCustomProperty(in_key))
        {
            DSIConnection::SetCustomProperty(in_key, in_value);
            return;
        }
        // The event follows the store, so a listener that reads the attribute back finds the new
        // value. Keys other than the two custom ones went to the base class above and tell
        // nothing.
        m_customProperties.Set(in_key, in_value);
        Notify("custom property set");
    }

    OdbcTestStatement::~OdbcTestStatement()
    {
        Notify("statement deleted");
    }

    DSI::IDataEngine* OdbcTestStatement::CreateDataEngine()
    {
        return new OdbcTestDataEngine(this);
    }

    void OdbcTestStatement::OnCancel()
    {
        Notify("statement cancel");
    }

    void OdbcTestStatement::ClearCancel()
    {
        Notify("statement clear cancel");
    }

    AttributeValue OdbcTestStatement::GetProperty(DSI::DSIStmtPropertyKey in_key)
    {
        // As with connection properties, the value is found before the hook is told; the false
        // passed below marks a read.
        AttributeValue value = DSIStatement::GetProperty(in_key);
        if (OdbcTestHooks::StatementProperty())
        {
            OdbcTestHooks::StatementProperty()(in_key, false);
        }
        return value;
    }

    void OdbcTestStatement::SetProperty(DSI::DSIStmtPropertyKey in_key, AttributeData* in_value)
    {
        // Stored before the hook is told, so a hook that blocks holds the caller back at a point
        // where other readers can already find the new value. The true passed below marks a store.
        DSIStatement::SetProperty(in_key, in_value);
        if (OdbcTestHooks::StatementProperty())
        {
            OdbcTestHooks::StatementProperty()(in_key, true);
        }
    }

    void OdbcTestConnection::Commit()
    {
        // Runs before the event is told, so a hook that throws makes the commit fail and "commit"
        // never appears. Rollback follows the same order.
        if (OdbcTestHooks::TransactionEnd())
        {
            OdbcTestHooks::TransactionEnd()(*this);
        }
        Notify("commit");
    }

    void OdbcTestConnection::Rollback()
    {
        if (OdbcTestHooks::TransactionEnd())
        {
            OdbcTestHooks::TransactionEnd()(*this);
        }
        Notify("rollback");
    }

    void OdbcTestConnection::RegisterTransactionStateListener(DSI::ITransactionStateListener* in_listener)
    {
        // Kept here as well as in the base class because BeginByItself and CommitByItself call it
        // directly. It is null until the ODBC layer registers one, so those two need a registered
        // listener.
        m_listener = in_listener;
        DSIConnection::RegisterTransactionStateListener(in_listener);
    }

    // Support gives 2, which ODBC defines as SQL_TC_ALL, and no support gives 0, SQL_TC_NONE.
    // Several transactions at once are reported as "Y" or "N". InState calls this with both true
    // before it connects, as its state 6 needs a transaction.
    void OdbcTestConnection::SetTransactionSupport(bool in_supported, bool in_multiple)
    {
        // SQL_TXN_CAPABLE and SQL_MULTIPLE_ACTIVE_TXN.
        SetProperty(136, AttributeData::MakeNewUInt16AttributeData(in_supported ? 2 : 0));
        SetProperty(87, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(in_multiple ? L"Y" : L"N")));
    }
}

Kolvo::DSI::IDriver* DSIDriverFactory(unsigned long long& out_instanceId)
{
    // The process id serves as the instance id, so every driver made in one process reports the
    // same one.
    out_instanceId = static_cast<unsigned long long>(getpid());
    // Counted before the driver is built, so an attempt that the DriverMade hook ends by throwing
    // is counted too.
    ++KolvoTest::OdbcTestHooks::DriversMade();
    // Owns the driver while the hook runs: if the hook throws, the driver is deleted, which also
    // tells "driver deleted". Detach hands ownership to the caller once nothing more can fail.
    Kolvo::Support::AutoPtr<KolvoTest::OdbcTestDriver> driver(new KolvoTest::OdbcTestDriver());
    if (KolvoTest::OdbcTestHooks::DriverMade())
    {
        KolvoTest::OdbcTestHooks::DriverMade()(*driver);
    }
    return driver.Detach();
}
