/*
 * Holds what the environment states share: reading an attribute, and building a connection up to
 * the point where it can be listed. AllocateConnection decides whether local credentials are
 * wanted, creates the data-store connection, wraps it and registers it for a handle. The calling
 * state must then list the connection or give it to DiscardConnection.
 */
#include "odbc/environment/EnvironmentState.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "platform/security/ICredentialFactory.h"
#include "platform/security/ICredentials.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/environment/EnvironmentState");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // Driver property 20, bit 0: connections are made with the local
        // credentials.
        bool UsesCredentials(DSI::IDriver* in_driver)
        {
            if (in_driver == nullptr)
            {
                return false;
            }
            try
            {
                const AttributeValue property = in_driver->GetProperty(DSI::DSI_DRIVER_USE_CREDENTIALS);
                // Any type other than ATTR_UINT32 is read as a signed 32-bit value. Only the
                // lowest bit counts: 3 gives true, 2 gives false.
                const uint32_t value = (property->GetType() == ATTR_UINT32) ? property->GetUInt32Value()
                                                                            : static_cast<uint32_t>(property->GetInt32Value());
                return (value & 1u) != 0;
            }
            catch (const ErrorException&)
            {
                // A property that cannot be read means no credentials, not a failed allocation.
                return false;
            }
        }
    }

    void EnvironmentState::SQLGetEnvAttr(
        SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        m_environment->GetAttributes()->GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
    }

    Connection* EnvironmentState::AllocateConnection(SQLSMALLINT in_handleType, SQLHANDLE& out_handle)
    {
        if (in_handleType != SQL_HANDLE_DBC)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"AllocNonConnInEnv")));
        }
        DSI::IEnvironment* dsiEnvironment = m_environment->GetDSIEnvironment();
        DSI::IDriver* dsiDriver = dsiEnvironment->GetParentDriver();
        AutoPtr<ICredentials> credentials;
        if (UsesCredentials(dsiDriver))
        {
            AutoPtr<ICredentialFactory> factory = dsiDriver->CreateCredentialFactory();
            // Without a factory, credentials stays null and the connection is made by the overload
            // that takes none.
            if (!factory.IsNull())
            {
                credentials = factory->GetLocalCredentials();
            }
        }
        // The credentials are only lent to this call; the Connection built next takes them over
        // together with the data-store connection.
        AutoPtr<DSI::IConnection> dsiConnection(
            credentials.IsNull() ? dsiEnvironment->CreateConnection() : dsiEnvironment->CreateConnection(credentials.Get()));
        AutoPtr<Connection> connection(new Connection(m_environment, std::move(dsiConnection), std::move(credentials)));
        connection->GetDSIConnection()->RegisterWarningListener(&connection->GetDiagManager());
        // The AutoPtr still owns the connection here, so it is deleted if registration throws.
        // Detach then passes ownership to the caller.
        out_handle = Driver::GetDriver()->RegisterConnection(connection.Get());
        return connection.Detach();
    }

    void EnvironmentState::DiscardConnection(Connection* in_connection, SQLHANDLE in_handle)
    {
        // Unregistered first, so the driver cannot look up a deleted connection by this handle.
        Driver::GetDriver()->UnregisterConnection(in_handle);
        delete in_connection;
    }
}
}
