// A data store's driver: the root of its objects, the owner of its
// properties, log and message source. Start-up creates exactly one through
// DSIDriverFactory and holds it in DSIDriverSingleton.
#ifndef KOLVO_DSI_IDRIVER_H
#define KOLVO_DSI_IDRIVER_H

#include "dsi/interfaces/DSITypes.h"
#include "platform/threading/ThreadEventID.h"
#include "support/AttributeData.h"
#include "support/AutoPtr.h"
#include "support/ILogger.h"
#include "support/IMessageSource.h"
#include "support/SharedPtr.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class ICredentialFactory;
    class UtilityFactory;
}

namespace DSI
{
    class IEnvironment;

    class IDriver
    {
    public:
        virtual ~IDriver() {}

        // Owned by the caller.
        virtual IEnvironment* CreateEnvironment() = 0;
        // Never null.
        virtual Support::ILogger* GetDriverLog() = 0;
        // Told of task-pool thread starts and ends; may be null.
        virtual Support::ThreadEventHandler GetEventHandler() = 0;
        virtual unsigned long long GetInstanceID() = 0;
        virtual Support::SharedPtr<Support::IMessageSource> GetMessageSource() = 0;
        // The value held now, shared (null when null is held); a key not in
        // the map throws.
        virtual Support::AttributeValue GetProperty(DSIDriverPropertyKey in_key) = 0;
        virtual bool IsDriverUnloading() = 0;
        virtual void SetDriverUnloadingFlag() = 0;
        virtual void SetInstanceID(unsigned long long in_instanceId) = 0;
        virtual Support::AutoPtr<Support::UtilityFactory> CreateUtilityFactory() = 0;
        virtual Support::AutoPtr<Support::ICredentialFactory> CreateCredentialFactory() = 0;
        // The driver library's directory, with a trailing "/".
        virtual const Support::kolvo_wstring& GetDriverLocation() = 0;
    };
}
}

#endif
