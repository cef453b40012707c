// A data store's environment: creates connections and keeps the
// environment properties under its own lock.
#ifndef KOLVO_DSI_IENVIRONMENT_H
#define KOLVO_DSI_IENVIRONMENT_H

#include "dsi/interfaces/DSITypes.h"
#include "dsi/interfaces/IWarningSource.h"
#include "support/AttributeData.h"
#include "support/ILogger.h"

namespace Kolvo
{
namespace Support
{
    class ICredentials;
}

namespace DSI
{
    class IConnection;
    class IDriver;

    class IEnvironment : public IWarningSource
    {
    public:
        ~IEnvironment() override {}

        // Owned by the caller.
        virtual IConnection* CreateConnection() = 0;
        virtual IConnection* CreateConnection(Support::ICredentials* in_credentials) = 0;
        virtual Support::ILogger* GetLog() = 0;
        virtual IDriver* GetParentDriver() = 0;
        // The value held now, shared (null when null is held); a key not in
        // the map throws.
        virtual Support::AttributeValue GetProperty(DSIEnvPropertyKey in_key) = 0;
        // Takes ownership of the value, also when it fails.
        virtual void SetProperty(DSIEnvPropertyKey in_key, Support::AttributeData* in_value) = 0;
    };
}
}

#endif
