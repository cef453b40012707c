// The default base of a data store's environment: the environment
// properties with their defaults (an AttributeValueMap; a store takes the
// environment's own lock, a leaf but for the map's), the parent driver and
// the warning listener. The data store supplies CreateConnection().
#ifndef KOLVO_DSI_DSIENVIRONMENT_H
#define KOLVO_DSI_DSIENVIRONMENT_H

#include "dsi/interfaces/IEnvironment.h"
#include "support/AttributeValueMap.h"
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
        Support::AttributeValue GetProperty(DSIEnvPropertyKey in_key) override;
        // Output NTS (key 1) stays on: turning it off fails with HYC00.
        void SetProperty(DSIEnvPropertyKey in_key, Support::AttributeData* in_value) override;

    protected:
        void SetDefaultPropertyValues();

    private:
        Support::CriticalSection m_propertyLock;
        Support::AttributeValueMap<DSIEnvPropertyKey> m_properties;
        Support::IWarningListener* m_warningListener;
        IDriver* m_parentDriver;
    };
}
}

#endif
