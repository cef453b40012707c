// A minimal data store on the bases, for the tests of this layer: a driver,
// an environment, connections and statements that add nothing but what the
// bases leave to a data store, with hooks the tests can set.
#ifndef KOLVO_TESTS_DSI_BASES_BASETESTDATASTORE_H
#define KOLVO_TESTS_DSI_BASES_BASETESTDATASTORE_H

#include "dsi/DSIConnection.h"
#include "dsi/DSIDriver.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/DSIStatement.h"
#include "dsi/interfaces/IMetadataFilterFactory.h"

#include <functional>
#include <memory>

namespace KolvoTest
{
    class BaseTestDriver : public Kolvo::DSI::DSIDriver
    {
    public:
        Kolvo::DSI::IEnvironment* CreateEnvironment() override;

        using DSIDriver::SetDefaultDriverVersion;
    };

    class BaseTestEnvironment : public Kolvo::DSI::DSIEnvironment
    {
    public:
        explicit BaseTestEnvironment(Kolvo::DSI::IDriver* in_driver) : DSIEnvironment(in_driver) {}

        Kolvo::DSI::IConnection* CreateConnection() override;
        using DSIEnvironment::CreateConnection;
    };

    class BaseTestConnection : public Kolvo::DSI::DSIConnection
    {
    public:
        explicit BaseTestConnection(Kolvo::DSI::IEnvironment* in_environment, bool in_setDefaults = true) :
            DSIConnection(in_environment, in_setDefaults)
        {
        }

        // Keeps the settings, as a data store does, where the data source
        // name and the locale are looked up.
        void Connect(const Kolvo::DSI::DSIConnSettingRequestMap& in_settings) override { SetConnectionSettings(in_settings); }
        Kolvo::DSI::IStatement* CreateStatement() override;
        void Disconnect() override {}
        bool PromptDialog(
            Kolvo::DSI::DSIConnSettingResponseMap&, Kolvo::DSI::DSIConnSettingRequestMap&, void*, Kolvo::DSI::PromptType) override
        {
            return false;
        }
        void UpdateConnectionSettings(
            const Kolvo::DSI::DSIConnSettingRequestMap& in_settings, Kolvo::DSI::DSIConnSettingResponseMap& out_requests) override
        {
            VerifyRequiredSetting(Kolvo::Support::kolvo_wstring(L"UID"), in_settings, out_requests);
        }

        using DSIConnection::FindDefaultCollationSeq;

        int m_resetCount = 0;
        std::function<bool(const Kolvo::Support::kolvo_wstring&)> m_isValidCatalog;
        std::function<void(BaseTestConnection&)> m_dataStoreDefaults;
        std::function<Kolvo::DSI::IMetadataFilterFactory*()> m_filterFactory;

    protected:
        void DoReset() override { ++m_resetCount; }
        bool IsValidCatalog(const Kolvo::Support::kolvo_wstring& in_catalog) override
        {
            return m_isValidCatalog ? m_isValidCatalog(in_catalog) : true;
        }
        void SetConnectionPropertyValues() override
        {
            if (m_dataStoreDefaults)
            {
                m_dataStoreDefaults(*this);
            }
        }
        Kolvo::DSI::IMetadataFilterFactory* CreateMetadataFilterFactory() override
        {
            return m_filterFactory ? m_filterFactory() : DSIConnection::CreateMetadataFilterFactory();
        }
    };

    class BaseTestStatement : public Kolvo::DSI::DSIStatement
    {
    public:
        explicit BaseTestStatement(Kolvo::DSI::IConnection* in_connection, bool in_setDefaults = true) :
            DSIStatement(in_connection, in_setDefaults)
        {
        }

        Kolvo::DSI::IDataEngine* CreateDataEngine() override { return nullptr; }
    };

    // A driver, an environment and a connection made in that order.
    struct BaseTestDataStore
    {
        BaseTestDataStore();

        std::unique_ptr<BaseTestDriver> m_driver;
        std::unique_ptr<Kolvo::DSI::IEnvironment> m_environment;
        std::unique_ptr<BaseTestConnection> m_connection;
    };
}

#endif
