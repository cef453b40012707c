// A data-store connection for the parser's tests: nothing but the property
// map, filled with the connection defaults of the data-store layer (the
// computed ones, which need a driver, as empty texts and the application's
// encoding), with values that a test replaces. Everything else a connection
// offers is refused: the parser only reads properties.
#ifndef KOLVO_TESTS_SQLENGINE_PSTESTCONNECTION_H
#define KOLVO_TESTS_SQLENGINE_PSTESTCONNECTION_H

#include "dsi/interfaces/ConnectionSettingInfo.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "support/AttributeValueMap.h"
#include "support/NumberConverter.h"

#include <cstdlib>
#include <string>

namespace Kolvo
{
namespace SQLEngine
{
namespace Test
{
    // Stands in for a real connection by keeping its values in one map. The constructor fills the
    // map, SetProperty replaces entries and the two getters read them. Most other overrides throw
    // through Refuse, so a test that strays beyond properties fails with an exception instead of
    // working on made-up data. The few that answer quietly have a harmless neutral result.
    class PSTestConnection : public Kolvo::DSI::IConnection
    {
    public:
        // Walks the definitions so that each defined key has a value before a test changes any.
        // Without this, code that reads a key the test didn't set would get the not-found
        // exception from GetProperty. The SetProperty calls here bind to this class's version even
        // when a derived object is being built, as virtual calls in a constructor do.
        PSTestConnection()
        {
            for (const Kolvo::DSI::DSIPropertyDefinition& definition : Kolvo::DSI::DSIConnProperties::GetDefinitions())
            {
                // A fixed default can be made from the definition alone. The remaining definitions
                // fall to the two branches below, chosen by type.
                if (Kolvo::DSI::DSI_FIXED_DEFAULT == definition.Default)
                {
                    SetProperty(definition.Key, Kolvo::DSI::MakeFixedPropertyValue(definition));
                }
                else if (Kolvo::Support::ATTR_WSTRING == definition.Type)
                {
                    SetProperty(definition.Key, Kolvo::Support::AttributeData::MakeNewWStringAttributeData(Kolvo::Support::kolvo_wstring(L"")));
                }
                else
                {
                    // Reached by each non-text definition without a fixed default, whatever its
                    // declared type, so a new one of that kind would also be given the encoding as
                    // a 16-bit number. The encoding is read once, when the connection is built;
                    // changing it later doesn't alter the stored value.
                    SetProperty(definition.Key,
                        Kolvo::Support::AttributeData::MakeNewInt16AttributeData(
                            static_cast<short>(Kolvo::Support::kolvo_wstring::s_appCharEncoding.load())));
                }
            }
        }

        // Looks the key up and hands back the value found. A missing key is an error, not an empty
        // value, so a caller never has to test the result for absence.
        Kolvo::Support::AttributeValue GetProperty(Kolvo::DSI::DSIConnPropertyKey in_key) override
        {
            Kolvo::Support::AttributeValue value;
            if (!m_properties.Find(in_key, value))
            {
                // The message takes one parameter, the key as decimal text, so the failure tells
                // which property was asked for.
                throw Kolvo::DSI::DSIException(Kolvo::Support::kolvo_wstring(L"DSIConnPropNotFound"),
                    std::vector<Kolvo::Support::kolvo_wstring>(1, Kolvo::Support::NumberConverter::ConvertInt32ToWString(in_key)));
            }
            return value;
        }

        // Batch form of GetProperty. It hands the lookup to the shared helper along with the same
        // message key that the single lookup uses for a missing property.
        void GetProperties(
            const Kolvo::DSI::DSIConnPropertyKey* in_keys, size_t in_count, Kolvo::Support::AttributeValue* out_values) override
        {
            Kolvo::DSI::GetPropertyValues(m_properties, in_keys, in_count, out_values, L"DSIConnPropNotFound");
        }

        // Used by the constructor for the defaults and then by tests for their own values, so a
        // second call for a key has to replace the first. Callers pass a newly made object and
        // don't delete it afterwards.
        void SetProperty(Kolvo::DSI::DSIConnPropertyKey in_key, Kolvo::Support::AttributeData* in_value) override
        {
            m_properties.Set(in_key, in_value);
        }

        // Not part of what the parser uses.
        Kolvo::Support::SharedPtr<Kolvo::Support::IMessageSource> GetMessageSource() override { Refuse(); }
        // Answers null instead of throwing, so code may ask for a listener, but it must cope with
        // there being none.
        Kolvo::Support::IWarningListener* GetWarningListener() override { return nullptr; }
        void RegisterWarningListener(Kolvo::Support::IWarningListener*) override { Refuse(); }
        void BeginTransaction() override { Refuse(); }
        void ClonePropertyMap(std::map<Kolvo::DSI::DSIConnPropertyKey, Kolvo::Support::AttributeData*>&) override { Refuse(); }
        void Commit() override { Refuse(); }
        void Connect(const Kolvo::DSI::DSIConnSettingRequestMap&) override { Refuse(); }
        Kolvo::DSI::IStatement* CreateStatement() override { Refuse(); }
        void Disconnect() override { Refuse(); }
        Kolvo::Support::AttributeValue GetCustomProperty(int) override { Refuse(); }
        Kolvo::Support::AttributeType GetCustomPropertyType(int) override { Refuse(); }
        Kolvo::Support::kolvo_wstring GetDataSourceName() override { Refuse(); }
        std::string GetLocale() override { Refuse(); }
        Kolvo::Support::ILogger* GetLog() override { Refuse(); }
        Kolvo::DSI::IMetadataFilterFactory* GetMetadataFilterFactory() override { Refuse(); }
        Kolvo::DSI::IEnvironment* GetParentEnvironment() override { Refuse(); }
        Kolvo::DSI::ISqlToCBulkConverterFactory* GetSqlToCBulkConverterFactory() override { Refuse(); }
        Kolvo::Support::SqlConverterFactory* GetSqlConverterFactory() override { Refuse(); }
        Kolvo::Support::SqlDataFactory* GetSqlDataFactory() override { Refuse(); }
        Kolvo::Support::SqlDataTypeUtilities* GetSqlDataTypeUtilities() override { Refuse(); }
        Kolvo::Support::SqlTypeMetadataFactory* GetSqlTypeMetadataFactory() override { Refuse(); }
        Kolvo::Support::SqlCDataTypeUtilities* GetSqlCDataTypeUtilities() override { Refuse(); }
        Kolvo::Support::SqlCTypeMetadataFactory* GetSqlCTypeMetadataFactory() override { Refuse(); }
        Kolvo::Support::TypeConversionInfo* GetTypeConversionInfo() override { Refuse(); }
        Kolvo::Support::SqlCDataPool* GetSqlCDataPool() override { Refuse(); }
        // No key counts as custom, which agrees with the custom property getters refusing each
        // call.
        bool IsCustomProperty(int) override { return false; }
        bool IsSensitiveAttribute(const Kolvo::Support::kolvo_wstring&) override { Refuse(); }
        bool PromptDialog(
            Kolvo::DSI::DSIConnSettingResponseMap&, Kolvo::DSI::DSIConnSettingRequestMap&, void*, Kolvo::DSI::PromptType) override
        {
            Refuse();
        }
        void RegisterTransactionStateListener(Kolvo::DSI::ITransactionStateListener*) override { Refuse(); }
        void Reset() override { Refuse(); }
        void Rollback() override { Refuse(); }
        // Takes the value over even though it can't be stored, as the caller passes a raw pointer
        // and won't free it.
        void SetCustomProperty(int, Kolvo::Support::AttributeData* in_value) override
        {
            // Has to come before Refuse, which throws: nothing after that call would run and the
            // value would leak. Deleting a null pointer does nothing.
            delete in_value;
            Refuse();
        }
        void ToNativeSQL(const Kolvo::Support::kolvo_wstring&, Kolvo::Support::kolvo_wstring&) override { Refuse(); }
        void UpdateConnectionSettings(const Kolvo::DSI::DSIConnSettingRequestMap&, Kolvo::DSI::DSIConnSettingResponseMap&) override
        {
            Refuse();
        }
        // Cancelling has nothing to stop here, so this and ClearCancel do nothing and can be
        // called at any time.
        void OnCancel() override {}
        void ClearCancel() override {}
        std::map<unsigned int, Kolvo::DSI::ConnectionSettingInfo> GetConnectionSettingInfo() override { Refuse(); }
        void SetAppDialogInfo(bool, void*) override { Refuse(); }

    private:
        // Common ending of the unsupported overrides. Because it's marked as never returning, an
        // override with a return type can consist of this call alone, with no dummy return value
        // and no compiler warning about a missing one.
        [[noreturn]] static void Refuse()
        {
            throw Kolvo::DSI::DSIException(Kolvo::Support::kolvo_wstring(L"FuncNotSupported"));
        }

        // The only state of the connection. Each object has its own map, so values set in one test
        // don't reach another.
        Kolvo::Support::AttributeValueMap<Kolvo::DSI::DSIConnPropertyKey> m_properties;
    };
}
}
}

#endif
