// The default base of a data store's driver: the process's message source,
// the driver properties with their defaults, a driver log made on first
// use, the instance id, the driver library's directory and the unloading
// flag. The data store supplies CreateEnvironment and overrides defaults
// (name, version, encodings) after this constructor has set them.
//
// The properties are an AttributeValueMap: a read hands out the value held
// at that moment. The creation of the log takes the driver's lock.
#ifndef KOLVO_DSI_DSIDRIVER_H
#define KOLVO_DSI_DSIDRIVER_H

#include "dsi/interfaces/IDriver.h"
#include "dsi/messages/DSIMessageSource.h"
#include "support/AttributeValueMap.h"
#include "support/CriticalSection.h"

namespace Kolvo
{
namespace DSI
{
    class DSIDriver : public IDriver
    {
    public:
        DSIDriver();
        ~DSIDriver() override;

        DSIDriver(const DSIDriver&) = delete;
        DSIDriver& operator=(const DSIDriver&) = delete;

        IEnvironment* CreateEnvironment() override = 0;
        // A file logger for "driver.log", made at the first call.
        Support::ILogger* GetDriverLog() override;
        Support::ThreadEventHandler GetEventHandler() override { return nullptr; }
        unsigned long long GetInstanceID() override { return m_instanceId; }
        Support::SharedPtr<Support::IMessageSource> GetMessageSource() override;
        // A key not in the map throws "DSIDriverPropNotFound".
        Support::AttributeValue GetProperty(DSIDriverPropertyKey in_key) override;
        bool IsDriverUnloading() override { return m_isUnloading; }
        void SetDriverUnloadingFlag() override { m_isUnloading = true; }
        // Also records the driver library's directory.
        void SetInstanceID(unsigned long long in_instanceId) override;
        Support::AutoPtr<Support::UtilityFactory> CreateUtilityFactory() override;
        // Through the security singleton, with this driver's log.
        Support::AutoPtr<Support::ICredentialFactory> CreateCredentialFactory() override;
        const Support::kolvo_wstring& GetDriverLocation() override { return m_driverLocation; }

        // Takes ownership of the value (null is kept as null) and replaces
        // what the key held.
        void SetProperty(DSIDriverPropertyKey in_key, Support::AttributeData* in_value);
        void SetDriverLocation();

    protected:
        // Stores "major.minor.build" as "%02d.%02d.%04d" in the version key.
        void SetDefaultDriverVersion(int in_major, int in_minor, int in_revision, int in_build);
        void SetDefaultPropertyValues();
        // The memory-manager keys from the settings; a bad setting falls
        // back to its default.
        void SetMemoryManagerPropertyValues();
        void ClearPropertyValues();

        // For registering the data store's message files and vendor name.
        DSIMessageSource& GetDSIMessageSource() { return *m_messageSource; }

    private:
        Support::SharedPtr<DSIMessageSource> m_messageSource;
        Support::AttributeValueMap<DSIDriverPropertyKey> m_properties;
        Support::CriticalSection m_logLock;
        Support::ILogger* m_log;
        bool m_isUnloading;
        Support::kolvo_wstring m_driverLocation;
        unsigned long long m_instanceId;
    };
}
}

#endif
