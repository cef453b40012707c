// The data-store side of an environment allocated after a start-up
// configuration error, when no data store is running: the data-store
// interface's environment properties, so that the environment answers its
// attribute calls, no parent driver and no log; every connection is refused
// with the start-up error.
#ifndef KOLVO_ODBC_UNCONFIGUREDENVIRONMENT_H
#define KOLVO_ODBC_UNCONFIGUREDENVIRONMENT_H

#include "dsi/DSIEnvironment.h"
#include "support/SharedPtr.h"

namespace Kolvo
{
namespace ODBC
{
    class UnconfiguredEnvironment : public DSI::DSIEnvironment
    {
    public:
        explicit UnconfiguredEnvironment(const Support::SharedPtr<Support::IMessageSource>& in_messageSource);

        Support::SharedPtr<Support::IMessageSource> GetMessageSource() override { return m_messageSource; }
        Support::ILogger* GetLog() override { return nullptr; }

        // "DriverConfigurationWarningEncoding".
        DSI::IConnection* CreateConnection() override;
        DSI::IConnection* CreateConnection(Support::ICredentials* in_credentials) override;

    private:
        Support::SharedPtr<Support::IMessageSource> m_messageSource;
    };
}
}

#endif
