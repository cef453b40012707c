// The default base of a data store's environment: the environment
// properties with their defaults, kept under the environment's own lock (a
// leaf: nothing else is called while it is held), the parent driver and the
// warning listener. The data store supplies CreateConnection().
#ifndef KOLVO_DSI_DSIENVIRONMENT_H
#define KOLVO_DSI_DSIENVIRONMENT_H

#include "dsi/interfaces/IEnvironment.h"
#include "support/AutoValueMap.h"
#include "support/CriticalSection.h"

namespace Kolvo
{
namespace DSI
{
    class DSIEnvironment : public IEnvironment
    {
    public:
        explicit DSIEnvironment(IDriver* in_parentDriver);
        ~DSIEnvironment() override;

        DSIEnvironment(const DSIEnvironment&) = delete;
        DSIEnvironment& operator=(const DSIEnvironment&) = delete;

        // The parent driver's.
        Support::SharedPtr<Support::IMessageSource> GetMessageSource() override;
        Support::IWarningListener* GetWarningListener() override { return m_warningListener; }
        void RegisterWarningListener(Support::IWarningListener* in_listener) override { m_warningListener = in_listener; }
        IConnection* CreateConnection() override = 0;
        // "FuncNotSupported" unless the data store overrides it.
        IConnection* CreateConnection(Support::ICredentials* in_credentials) override;
        // The parent driver's log.
        Support::ILogger* GetLog() override;
        IDriver* GetParentDriver() override { return m_parentDriver; }
        // A key not in the map throws "DSIEnvPropNotFound".
        Support::AttributeData* GetProperty(DSIEnvPropertyKey in_key) override;
        // Output NTS (key 1) stays on: turning it off fails with HYC00.
        void SetProperty(DSIEnvPropertyKey in_key, Support::AttributeData* in_value) override;

    protected:
        void SetDefaultPropertyValues();

    private:
        Support::CriticalSection m_propertyLock;
        Support::AutoValueMap<DSIEnvPropertyKey, Support::AttributeData> m_properties;
        Support::IWarningListener* m_warningListener;
        IDriver* m_parentDriver;
    };
}
}

#endif
