/*
 * Builds the chain from driver to environment to connection to statement, each object made with a
 * pointer to its parent.
 */
#include "dsi/bases/BaseTestDataStore.h"

#include "dsi/TestSettings.h"

namespace KolvoTest
{
    Kolvo::DSI::IEnvironment* BaseTestDriver::CreateEnvironment()
    {
        return new BaseTestEnvironment(this);
    }

    Kolvo::DSI::IConnection* BaseTestEnvironment::CreateConnection()
    {
        return new BaseTestConnection(this);
    }

    Kolvo::DSI::IStatement* BaseTestConnection::CreateStatement()
    {
        return new BaseTestStatement(this);
    }

    BaseTestDataStore::BaseTestDataStore()
    {
        UseTestSettings();
        m_driver.reset(new BaseTestDriver());
        m_environment.reset(m_driver->CreateEnvironment());
        // Built directly, because CreateConnection returns the interface type while m_connection
        // holds the concrete class.
        m_connection.reset(new BaseTestConnection(m_environment.get()));
    }
}
