/*
 * Builds the driver, environment and connection that tests run on, each created object given its
 * parent; the constructor applies the test settings before any of them exists and makes its
 * TestConnection directly, without CreateConnection.
 */
#include "dsi/bases/TestDataStore.h"

#include "dsi/TestSettings.h"

namespace KolvoTest
{
    Kolvo::DSI::IEnvironment* TestDriver::CreateEnvironment()
    {
        return new TestEnvironment(this);
    }

    Kolvo::DSI::IConnection* TestEnvironment::CreateConnection()
    {
        return new TestConnection(this);
    }

    Kolvo::DSI::IStatement* TestConnection::CreateStatement()
    {
        return new TestStatement(this);
    }

    TestDataStore::TestDataStore()
    {
        UseTestSettings();
        m_driver.reset(new TestDriver());
        m_environment.reset(m_driver->CreateEnvironment());
        m_connection.reset(new TestConnection(m_environment.get()));
    }
}
