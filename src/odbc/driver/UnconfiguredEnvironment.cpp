/*
 * Refuses a connection by throwing one fixed error key; the overload that takes credentials
 * ignores them and forwards, so both end in the same throw.
 */
#include "odbc/driver/UnconfiguredEnvironment.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/driver/UnconfiguredEnvironment");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // With no parent driver, EnvironmentState::AllocateConnection fetches no credentials.
    UnconfiguredEnvironment::UnconfiguredEnvironment(const SharedPtr<IMessageSource>& in_messageSource) :
        DSIEnvironment(nullptr), m_messageSource(in_messageSource)
    {
    }

    DSI::IConnection* UnconfiguredEnvironment::CreateConnection()
    {
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DriverConfigurationWarningEncoding")));
    }

    DSI::IConnection* UnconfiguredEnvironment::CreateConnection(ICredentials* /* in_credentials */)
    {
        return CreateConnection();
    }
}
}
