// A data store's connection: settings negotiation, connect and disconnect,
// transactions, properties, and the connection's own type system.
//
// OnCancel arrives from SQLCancelHandle, possibly while another thread
// works on the connection; everything else runs under the handle's API lock.
#ifndef KOLVO_DSI_ICONNECTION_H
#define KOLVO_DSI_ICONNECTION_H

#include "dsi/interfaces/ConnectionSettingInfo.h"
#include "dsi/interfaces/DSITypes.h"
#include "dsi/interfaces/IWarningSource.h"
#include "support/AttributeData.h"
#include "support/ILogger.h"
#include "support/kolvo_wstring.h"

#include <map>
#include <string>

namespace Kolvo
{
namespace Support
{
    class SqlCDataPool;
    class SqlCDataTypeUtilities;
    class SqlCTypeMetadataFactory;
    class SqlConverterFactory;
    class SqlDataFactory;
    class SqlDataTypeUtilities;
    class SqlTypeMetadataFactory;
    class TypeConversionInfo;
}

namespace DSI
{
    class IEnvironment;
    class IMetadataFilterFactory;
    class ISqlToCBulkConverterFactory;
    class IStatement;
    class ITransactionStateListener;

    class IConnection : public IWarningSource
    {
    public:
        ~IConnection() override {}

        virtual void BeginTransaction() = 0;
        // Replaces the caller's map with copies of every property; the caller owns them.
        virtual void ClonePropertyMap(std::map<DSIConnPropertyKey, Support::AttributeData*>& out_properties) = 0;
        virtual void Commit() = 0;
        // With the completed connection settings.
        virtual void Connect(const DSIConnSettingRequestMap& in_settings) = 0;
        // Owned by the caller.
        virtual IStatement* CreateStatement() = 0;
        virtual void Disconnect() = 0;
        // The value held now, shared.
        virtual Support::AttributeValue GetCustomProperty(int in_key) = 0;
        virtual Support::AttributeType GetCustomPropertyType(int in_key) = 0;
        // Copies: the settings may be resolved meanwhile on another thread.
        virtual Support::kolvo_wstring GetDataSourceName() = 0;
        // The locale of this connection's messages.
        virtual std::string GetLocale() = 0;
        virtual Support::ILogger* GetLog() = 0;
        // Never null.
        virtual IMetadataFilterFactory* GetMetadataFilterFactory() = 0;
        virtual IEnvironment* GetParentEnvironment() = 0;
        // The value held now, shared (null when null is held); a key not in
        // the map throws.
        virtual Support::AttributeValue GetProperty(DSIConnPropertyKey in_key) = 0;
        // The values of several keys at one moment, for a reader of many at
        // once; a key not in the map, or holding null, throws.
        virtual void GetProperties(const DSIConnPropertyKey* in_keys, size_t in_count, Support::AttributeValue* out_values) = 0;
        virtual ISqlToCBulkConverterFactory* GetSqlToCBulkConverterFactory() = 0;
        virtual Support::SqlConverterFactory* GetSqlConverterFactory() = 0;
        virtual Support::SqlDataFactory* GetSqlDataFactory() = 0;
        virtual Support::SqlDataTypeUtilities* GetSqlDataTypeUtilities() = 0;
        virtual Support::SqlTypeMetadataFactory* GetSqlTypeMetadataFactory() = 0;
        virtual Support::SqlCDataTypeUtilities* GetSqlCDataTypeUtilities() = 0;
        virtual Support::SqlCTypeMetadataFactory* GetSqlCTypeMetadataFactory() = 0;
        virtual Support::TypeConversionInfo* GetTypeConversionInfo() = 0;
        virtual Support::SqlCDataPool* GetSqlCDataPool() = 0;
        virtual bool IsCustomProperty(int in_key) = 0;
        // Whether a connection-string key must not be logged.
        virtual bool IsSensitiveAttribute(const Support::kolvo_wstring& in_key) = 0;
        // Asks the user for the settings of the response map, filling the
        // request map; false when the dialog was cancelled.
        virtual bool PromptDialog(
            DSIConnSettingResponseMap& in_responseMap,
            DSIConnSettingRequestMap& io_requestMap,
            void* in_parentWindow,
            PromptType in_promptType) = 0;
        virtual void RegisterTransactionStateListener(ITransactionStateListener* in_listener) = 0;
        // Back to the freshly connected state.
        virtual void Reset() = 0;
        virtual void Rollback() = 0;
        // Takes ownership of the value, also when it fails.
        virtual void SetCustomProperty(int in_key, Support::AttributeData* in_value) = 0;
        virtual void SetProperty(DSIConnPropertyKey in_key, Support::AttributeData* in_value) = 0;
        virtual void ToNativeSQL(const Support::kolvo_wstring& in_sql, Support::kolvo_wstring& out_nativeSql) = 0;
        // Fills the response map with the settings still needed before Connect.
        virtual void UpdateConnectionSettings(
            const DSIConnSettingRequestMap& in_requestMap, DSIConnSettingResponseMap& out_responseMap) = 0;
        virtual void OnCancel() = 0;
        virtual void ClearCancel() = 0;
        // A copy: the next connect replaces them.
        virtual std::map<unsigned int, ConnectionSettingInfo> GetConnectionSettingInfo() = 0;
        virtual void SetAppDialogInfo(bool in_dialogAllowed, void* in_parentWindow) = 0;
    };
}
}

#endif
