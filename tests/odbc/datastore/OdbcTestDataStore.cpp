#include "odbc/datastore/OdbcTestDataStore.h"

#include "dsi/DSIDriverFactory.h"

#include <unistd.h>

namespace KolvoTest
{
    using namespace Kolvo;
    using Kolvo::Support::AttributeData;
    using Kolvo::Support::kolvo_wstring;

    Support::LogLevel& OdbcTestHooks::LogLevel()
    {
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

    int& OdbcTestHooks::DriversMade()
    {
        static int count = 0;
        return count;
    }

    void Notify(const std::string& in_event)
    {
        if (OdbcTestHooks::Events())
        {
            OdbcTestHooks::Events()(in_event);
        }
    }

    OdbcTestDriver::OdbcTestDriver() : m_log(OdbcTestHooks::LogLevel())
    {
    }

    OdbcTestDriver::~OdbcTestDriver()
    {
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
        m_listener->NotifyBegin();
    }

    void OdbcTestConnection::Commit()
    {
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
        m_listener = in_listener;
        DSIConnection::RegisterTransactionStateListener(in_listener);
    }

    void OdbcTestConnection::SetTransactionSupport(bool in_supported, bool in_multiple)
    {
        // SQL_TXN_CAPABLE and SQL_MULTIPLE_ACTIVE_TXN.
        SetProperty(136, AttributeData::MakeNewUInt16AttributeData(in_supported ? 2 : 0));
        SetProperty(87, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(in_multiple ? L"Y" : L"N")));
    }
}

Kolvo::DSI::IDriver* DSIDriverFactory(unsigned long long& out_instanceId)
{
    out_instanceId = static_cast<unsigned long long>(getpid());
    ++KolvoTest::OdbcTestHooks::DriversMade();
    Kolvo::Support::AutoPtr<KolvoTest::OdbcTestDriver> driver(new KolvoTest::OdbcTestDriver());
    if (KolvoTest::OdbcTestHooks::DriverMade())
    {
        KolvoTest::OdbcTestHooks::DriverMade()(*driver);
    }
    return driver.Detach();
}
