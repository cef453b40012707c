// The default base of a data store's connection: the connection properties
// with their defaults, the settings the data store connected with, the
// connection's own type system made from the driver's utility factory, the
// catalog functions' metadata filter factory, and helpers a data store uses
// while it works out which settings are still missing. Transactions, custom
// attributes and cancellation have safe defaults; connecting, statements,
// prompting, missing settings and the data store's part of a reset are the
// data store's.
//
// Everything runs under the API lock of the connection's handle, except
// that statements may reach the connection without it; the creation of the
// metadata filter factory therefore takes the connection's own lock, the
// properties are an AttributeValueMap (a read hands out the value held at
// that moment), the settings are read as copies under their lock, and a
// statement's wait reads the connection timeout from a number kept at each
// store.
#ifndef KOLVO_DSI_DSICONNECTION_H
#define KOLVO_DSI_DSICONNECTION_H

#include "dsi/interfaces/ConnectionSettingInfo.h"
#include "dsi/interfaces/IConnection.h"
#include "support/AutoPtr.h"
#include "support/AttributeValueMap.h"
#include "support/CriticalSection.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIConnection : public IConnection
    {
    public:
        static constexpr const wchar_t UID_KEY[] = L"UID";

        // With in_setDefaults, the property defaults are stored first (they
        // reach the parent environment's driver); then the type system is
        // made.
        DSIConnection(IEnvironment* in_parentEnvironment, bool in_setDefaults);
        ~DSIConnection() override;

        DSIConnection(const DSIConnection&) = delete;
        DSIConnection& operator=(const DSIConnection&) = delete;

        // The parent environment's.
        Support::SharedPtr<Support::IMessageSource> GetMessageSource() override;
        Support::IWarningListener* GetWarningListener() override { return m_warningListener; }
        void RegisterWarningListener(Support::IWarningListener* in_listener) override { m_warningListener = in_listener; }

        // "FuncNotSupported".
        void BeginTransaction() override;
        void ClonePropertyMap(std::map<DSIConnPropertyKey, Support::AttributeData*>& out_properties) override;
        void Commit() override;
        void Connect(const DSIConnSettingRequestMap& in_settings) override = 0;
        IStatement* CreateStatement() override = 0;
        void Disconnect() override = 0;
        // "CustomPropNotFound".
        Support::AttributeValue GetCustomProperty(int in_key) override;
        Support::AttributeType GetCustomPropertyType(int in_key) override;
        // "DSN" of the settings, looked up once at the first call ("" without it).
        Support::kolvo_wstring GetDataSourceName() override;
        // "LOCALE" of the settings, looked up once, else the "DriverLocale" setting.
        std::string GetLocale() override;
        // The driver's log.
        Support::ILogger* GetLog() override;
        // Made at the first call through CreateMetadataFilterFactory.
        IMetadataFilterFactory* GetMetadataFilterFactory() override;
        IEnvironment* GetParentEnvironment() override { return m_parentEnvironment; }
        // A key not in the map throws "DSIConnPropNotFound".
        Support::AttributeValue GetProperty(DSIConnPropertyKey in_key) override;
        // Under one lock of the property map; "DSIConnPropNotFound".
        void GetProperties(const DSIConnPropertyKey* in_keys, size_t in_count, Support::AttributeValue* out_values) override;
        // Made at the first call, under a lock, and kept for the connection's
        // life; never null.
        ISqlToCBulkConverterFactory* GetSqlToCBulkConverterFactory() override;
        Support::SqlConverterFactory* GetSqlConverterFactory() override { return m_converterFactory.Get(); }
        Support::SqlDataFactory* GetSqlDataFactory() override { return m_sqlDataFactory.Get(); }
        Support::SqlDataTypeUtilities* GetSqlDataTypeUtilities() override { return m_sqlDataTypeUtilities.Get(); }
        Support::SqlTypeMetadataFactory* GetSqlTypeMetadataFactory() override { return m_sqlTypeMetadataFactory.Get(); }
        Support::SqlCDataTypeUtilities* GetSqlCDataTypeUtilities() override { return m_cDataTypeUtilities.Get(); }
        Support::SqlCTypeMetadataFactory* GetSqlCTypeMetadataFactory() override { return m_cTypeMetadataFactory.Get(); }
        Support::TypeConversionInfo* GetTypeConversionInfo() override { return m_typeConversionInfo.Get(); }
        Support::SqlCDataPool* GetSqlCDataPool() override { return m_cDataPool.Get(); }
        bool IsCustomProperty(int /* in_key */) override { return false; }
        // "UID" and "PWD" in any case: keys of a data source definition keep
        // the case they were written with.
        bool IsSensitiveAttribute(const Support::kolvo_wstring& in_key) override;
        bool PromptDialog(
            DSIConnSettingResponseMap& in_responseMap,
            DSIConnSettingRequestMap& io_requestMap,
            void* in_parentWindow,
            PromptType in_promptType) override = 0;
        void RegisterTransactionStateListener(ITransactionStateListener* in_listener) override { m_transactionListener = in_listener; }
        // Back to the state after connecting: the connection attributes get
        // their defaults again (the base's, then the data store's through
        // SetConnectionPropertyValues), while the properties that describe
        // the data source keep the values the data store gave them; then
        // DoReset. The current catalog is not checked meanwhile.
        void Reset() override;
        void Rollback() override;
        // Deletes the value and throws "CustomPropNotFound".
        void SetCustomProperty(int in_key, Support::AttributeData* in_value) override;
        // Takes ownership; a new current catalog (key 22) must pass IsValidCatalog.
        void SetProperty(DSIConnPropertyKey in_key, Support::AttributeData* in_value) override;
        // SQL_ATTR_CONNECTION_TIMEOUT stored last, in seconds; for the
        // statements' waits.
        unsigned long long GetConnectionTimeout() const { return m_connectionTimeout.load(std::memory_order_relaxed); }
        // A copy of the text.
        void ToNativeSQL(const Support::kolvo_wstring& in_sql, Support::kolvo_wstring& out_nativeSql) override;
        void UpdateConnectionSettings(
            const DSIConnSettingRequestMap& in_requestMap, DSIConnSettingResponseMap& out_responseMap) override = 0;
        void OnCancel() override {}
        void ClearCancel() override {}
        std::map<unsigned int, ConnectionSettingInfo> GetConnectionSettingInfo() override;
        void SetAppDialogInfo(bool in_dialogAllowed, void* in_parentWindow) override;

        bool IsDialogAllowed() const { return m_isDialogAllowed; }
        void* GetParentWindowHandle() const { return m_parentWindow; }

        // Settings helpers for a data store's UpdateConnectionSettings and Connect.
        static bool GetOptionalSetting(
            const Support::kolvo_wstring& in_key, const DSIConnSettingRequestMap& in_settings, const Support::Variant*& out_value);
        static const Support::Variant& GetOptionalSettingOrDefault(
            const Support::kolvo_wstring& in_key,
            const DSIConnSettingRequestMap& in_settings,
            const Support::Variant& in_default);
        // A missing key throws "DSIReqSettingNotFound" (28000).
        static const Support::Variant& GetRequiredSetting(
            const Support::kolvo_wstring& in_key, const DSIConnSettingRequestMap& in_settings);
        // Unless the key is present (and not empty, or empty accepted), adds
        // an optional or required request labelled with the key, offering the
        // values (or "?"); an existing request stays.
        static void VerifyOptionalSetting(
            const Support::kolvo_wstring& in_key,
            const DSIConnSettingRequestMap& in_settings,
            DSIConnSettingResponseMap& io_requests,
            bool in_acceptEmpty = false);
        static void VerifyOptionalSetting(
            const Support::kolvo_wstring& in_key,
            const DSIConnSettingRequestMap& in_settings,
            const std::vector<Support::Variant>& in_values,
            DSIConnSettingResponseMap& io_requests,
            bool in_acceptEmpty = false);
        static void VerifyRequiredSetting(
            const Support::kolvo_wstring& in_key,
            const DSIConnSettingRequestMap& in_settings,
            DSIConnSettingResponseMap& io_requests,
            bool in_acceptEmpty = false);
        static void VerifyRequiredSetting(
            const Support::kolvo_wstring& in_key,
            const DSIConnSettingRequestMap& in_settings,
            const std::vector<Support::Variant>& in_values,
            DSIConnSettingResponseMap& io_requests,
            bool in_acceptEmpty = false);

    protected:
        // A new default metadata filter factory for this connection, or null.
        virtual IMetadataFilterFactory* CreateMetadataFilterFactory();
        // The data store's part of Reset.
        virtual void DoReset() = 0;
        // Whether a catalog name may become the current catalog.
        virtual bool IsValidCatalog(const Support::kolvo_wstring& /* in_catalog */) { return true; }
        // The data store's own property defaults, applied by Reset after the
        // base's; a data store that overrides defaults applies them here.
        virtual void SetConnectionPropertyValues() {}

        void SetDefaultPropertyValues();
        void ClearPropertyValues();
        // The encoding name of the database's wide characters, "_", and the
        // default collation's name.
        void FindDefaultCollationSeq(Support::kolvo_wstring& out_collationSeq);

        // The settings the data store connected with, where the data source
        // name and the locale are looked up; kept and read as copies. The
        // setting descriptions are taken over whole, not copied.
        void SetConnectionSettings(const DSIConnSettingRequestMap& in_settings);
        DSIConnSettingRequestMap GetConnectionSettings();
        void SetConnectionSettingInfo(std::map<unsigned int, ConnectionSettingInfo> in_settingInfo);

    private:
        static void VerifySetting(
            const Support::kolvo_wstring& in_key,
            const DSIConnSettingRequestMap& in_settings,
            const std::vector<Support::Variant>& in_values,
            DSIConnSettingResponseMap& io_requests,
            bool in_acceptEmpty,
            Support::ConnectionSettingStatus in_status);

        // The settings, their descriptions, the data source name and the
        // locale, under m_settingsLock (a leaf).
        Support::CriticalSection m_settingsLock;
        DSIConnSettingRequestMap m_connectionSettings;
        Support::AttributeValueMap<DSIConnPropertyKey> m_properties;
        IEnvironment* m_parentEnvironment;
        ITransactionStateListener* m_transactionListener;
        std::string m_locale;
        bool m_isLocaleResolved;
        std::map<unsigned int, ConnectionSettingInfo> m_settingInfo;
        Support::CriticalSection m_bulkConverterFactoryLock;
        Support::AutoPtr<ISqlToCBulkConverterFactory> m_bulkConverterFactory;
        bool m_isDialogAllowed;
        Support::IWarningListener* m_warningListener;
        void* m_parentWindow;
        Support::kolvo_wstring m_dataSourceName;
        bool m_isDataSourceNameResolved;
        bool m_isResetting;
        std::atomic<unsigned long long> m_connectionTimeout;
        Support::CriticalSection m_filterFactoryLock;
        Support::AutoPtr<Support::SqlConverterFactory> m_converterFactory;
        Support::AutoPtr<Support::SqlDataFactory> m_sqlDataFactory;
        Support::AutoPtr<Support::SqlDataTypeUtilities> m_sqlDataTypeUtilities;
        Support::AutoPtr<Support::SqlTypeMetadataFactory> m_sqlTypeMetadataFactory;
        Support::AutoPtr<Support::SqlCDataTypeUtilities> m_cDataTypeUtilities;
        Support::AutoPtr<Support::SqlCTypeMetadataFactory> m_cTypeMetadataFactory;
        Support::AutoPtr<Support::TypeConversionInfo> m_typeConversionInfo;
        Support::AutoPtr<Support::SqlCDataPool> m_cDataPool;
        Support::AutoPtr<IMetadataFilterFactory> m_metadataFilterFactory;
    };
}
}

#endif
