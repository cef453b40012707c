/*
 * Holds a connection's property values, settings and conversion objects, and supplies the
 * behaviour a data store's connection falls back on. Single property writes go through
 * SetProperty, which checks the current catalog and mirrors the timeout, while
 * SetDefaultPropertyValues puts the plain fixed defaults into the map as one batch. The
 * constructor stores the defaults on request and then builds the type system, which the destructor
 * releases before the objects it was built from. Reset applies the defaults again around a saved
 * copy of the descriptive properties. Settings have to be stored before the data source name or
 * the locale is first asked for, because both lookups are remembered.
 */
#include "dsi/DSIConnection.h"

#include "conversion/SqlConverterFactory.h"
#include "conversion/TypeConversionInfo.h"
#include "conversion/UtilityFactory.h"
#include "dsi/DSIConnectionFactories.h"
#include "dsi/DSIExceptionUtilities.h"
#include "dsi/DSIPropertyUtilities.h"
#include "dsi/SettingMasker.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/interfaces/ICollation.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/exceptions/InvalidCatalogException.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/interfaces/IMetadataFilterFactory.h"
#include "dsi/interfaces/ISqlToCBulkConverterFactory.h"
#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "platform/KolvoSettingReader.h"
#include "support/AutoValueMap.h"
#include "support/CriticalSectionGuard.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlCDataPool.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <utility>
#include <vector>

KOLVO_TRACE_FILE("dsi/DSIConnection");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // The keys that the property helpers set, before all others.
        bool IsSetByHelpers(DSIConnPropertyKey in_key)
        {
            // This list must match what the four helper calls in SetDefaultPropertyValues store. A
            // key missing here would have its helper's value overwritten by the table default, and
            // a key listed here that no helper stores would get no default at all.
            switch (in_key)
            {
                case DSI_CONN_CATALOG_NAME:
                case DSI_CONN_CATALOG_TERM:
                case DSI_CONN_CATALOG_USAGE:
                case DSI_CONN_ACCESS_MODE:
                case DSI_CONN_DATA_SOURCE_READ_ONLY:
                case DSI_CONN_MAX_SCHEMA_NAME_LEN:
                case DSI_CONN_PROCEDURE_TERM:
                case DSI_CONN_PROCEDURES:
                case DSI_CONN_SCHEMA_TERM:
                case DSI_CONN_SCHEMA_USAGE:
                    return true;
                default:
                    return false;
            }
        }

        // The properties that Reset gives their defaults again: the
        // connection attributes an application sets. The result connection
        // string is the record of the connect and stays.
        bool IsResetToDefault(DSIConnPropertyKey in_key)
        {
            if (DSI_CONN_RESULT_CONNECTION_STRING == in_key)
            {
                return false;
            }
            // A key without a definition, or whose definition carries DSI_NO_CODE as its
            // attribute, counts as descriptive, so Reset keeps its value.
            const DSIPropertyDefinition* definition = FindPropertyDefinition(DSIConnProperties::GetDefinitions(), in_key);
            return (nullptr != definition) && (DSI_NO_CODE != definition->Attribute);
        }

        // Being noreturn lets GetCustomProperty and GetCustomPropertyType end in this call without
        // a return statement. The key goes into the message as decimal text, so key 1234 becomes
        // the parameter "1234".
        [[noreturn]] void CustomPropertyNotFound(int in_key)
        {
            std::vector<kolvo_wstring> params(1, NumberConverter::ConvertInt32ToWString(in_key));
            KOLVO_THROW(DSIException(kolvo_wstring(L"CustomPropNotFound"), params));
        }

        [[noreturn]] void TransactionsNotSupported()
        {
            KOLVO_THROW(DSIException(kolvo_wstring(L"FuncNotSupported")));
        }

        // The false argument turns case sensitivity off, so "uid" and "Uid" both match L"UID".
        bool EqualsIgnoringCase(const kolvo_wstring& in_left, const wchar_t* in_right)
        {
            return in_left.IsEqual(kolvo_wstring(in_right), false);
        }
    }

    // While this runs, virtual calls resolve to this class, so a data store's overrides of
    // SetProperty or IsValidCatalog take no part in storing the defaults. The parent environment
    // and its driver must already be usable, because both the defaults and the type system come
    // from them.
    DSIConnection::DSIConnection(IEnvironment* in_parentEnvironment, bool in_setDefaults) :
        m_parentEnvironment(in_parentEnvironment),
        m_transactionListener(nullptr),
        m_locale(KolvoSettingReader::GetDriverLocale()),
        m_isLocaleResolved(false),
        m_isDialogAllowed(false),
        m_warningListener(nullptr),
        m_parentWindow(nullptr),
        m_dataSourceName(L""),
        m_isDataSourceNameResolved(false),
        m_isResetting(false),
        m_connectionTimeout(0)
    {
        KOLVO_ENTRANCE();
        try
        {
            if (in_setDefaults)
            {
                SetDefaultPropertyValues();
            }
            // The utility factory lives only until the end of this block. What it creates is held
            // by the connection's own members and goes on being used after it is gone.
            AutoPtr<UtilityFactory> utilities = m_parentEnvironment->GetParentDriver()->CreateUtilityFactory();
            m_converterFactory = utilities->CreateSqlConverterFactory();
            m_sqlDataFactory = utilities->CreateSqlDataFactory();
            m_sqlDataTypeUtilities = utilities->CreateSqlDataTypeUtilities();
            m_sqlTypeMetadataFactory = utilities->CreateSqlTypeMetadataFactory();
            m_cDataTypeUtilities = utilities->CreateSqlCDataTypeUtilities();
            m_cTypeMetadataFactory = utilities->CreateSqlCTypeMetadataFactory();
            // The application encoding is read once here, so changing the static later does not
            // alter the C type metadata factory of a connection that already exists.
            m_cTypeMetadataFactory->SetCCharEncoding(kolvo_wstring::s_appCharEncoding.load());
            // A factory that already has its C type utilities keeps them. Otherwise it borrows the
            // connection's, which must then outlive it, and the destructor's order sees to that.
            if (nullptr == m_cTypeMetadataFactory->GetSqlCDataTypeUtilities())
            {
                m_cTypeMetadataFactory->SetSqlCDataTypeUtilities(m_cDataTypeUtilities.Get());
            }
            m_typeConversionInfo.Attach(
                new TypeConversionInfo(m_cDataTypeUtilities.Get(), m_sqlDataTypeUtilities.Get(), m_converterFactory.Get()));
            m_cDataPool.Attach(new SqlCDataPool(*m_cTypeMetadataFactory));
        }
        catch (...)
        {
            // The destructor does not run for an object whose constructor throws, so the values
            // stored so far are cleared here before the exception goes on.
            ClearPropertyValues();
            throw;
        }
    }

    // The order is the reverse of the dependencies. The conversion info goes before the utilities
    // and converter factory it was given, the data pool before the C type metadata factory it
    // refers to, and that factory before the C type utilities it may have borrowed. Keep this
    // order when adding a member that holds a pointer to another.
    DSIConnection::~DSIConnection()
    {
        ClearPropertyValues();
        m_metadataFilterFactory.Reset();
        m_typeConversionInfo.Reset();
        m_cDataPool.Reset();
        m_cTypeMetadataFactory.Reset();
        m_cDataTypeUtilities.Reset();
        m_sqlTypeMetadataFactory.Reset();
        m_sqlDataTypeUtilities.Reset();
        m_sqlDataFactory.Reset();
        m_converterFactory.Reset();
    }

    SharedPtr<IMessageSource> DSIConnection::GetMessageSource()
    {
        return m_parentEnvironment->GetMessageSource();
    }

    void DSIConnection::BeginTransaction()
    {
        TransactionsNotSupported();
    }

    void DSIConnection::ClonePropertyMap(std::map<DSIConnPropertyKey, AttributeData*>& out_properties)
    {
        ClonePropertyValues(m_properties, out_properties);
    }

    void DSIConnection::Commit()
    {
        TransactionsNotSupported();
    }

    AttributeValue DSIConnection::GetCustomProperty(int in_key)
    {
        CustomPropertyNotFound(in_key);
    }

    AttributeType DSIConnection::GetCustomPropertyType(int in_key)
    {
        CustomPropertyNotFound(in_key);
    }

    // The first call fixes the answer for good, and settings stored afterwards do not change it.
    kolvo_wstring DSIConnection::GetDataSourceName()
    {
        CriticalSectionGuard guard(m_settingsLock);
        if (!m_isDataSourceNameResolved)
        {
            DSIConnSettingRequestMap::const_iterator found = m_connectionSettings.find(kolvo_wstring(L"DSN"));
            if (found != m_connectionSettings.end())
            {
                m_dataSourceName = found->second.GetWStringValue();
            }
            // Set even when there is no DSN key, so a missing name is not searched for again.
            m_isDataSourceNameResolved = true;
        }
        return m_dataSourceName;
    }

    // Works like GetDataSourceName, but starts from the driver locale read in the constructor.
    // Without a LOCALE key that value stays, whereas a LOCALE that is present but empty replaces
    // it with an empty string.
    std::string DSIConnection::GetLocale()
    {
        CriticalSectionGuard guard(m_settingsLock);
        if (!m_isLocaleResolved)
        {
            DSIConnSettingRequestMap::const_iterator found = m_connectionSettings.find(kolvo_wstring(L"LOCALE"));
            if (found != m_connectionSettings.end())
            {
                m_locale = found->second.GetStringValue();
            }
            m_isLocaleResolved = true;
        }
        return m_locale;
    }

    // Replaces the whole map rather than merging into it, and leaves a data source name or locale
    // that was already looked up as it is.
    void DSIConnection::SetConnectionSettings(const DSIConnSettingRequestMap& in_settings)
    {
        CriticalSectionGuard guard(m_settingsLock);
        m_connectionSettings = in_settings;
    }

    DSIConnSettingRequestMap DSIConnection::GetConnectionSettings()
    {
        CriticalSectionGuard guard(m_settingsLock);
        return m_connectionSettings;
    }

    void DSIConnection::SetConnectionSettingInfo(std::map<unsigned int, ConnectionSettingInfo> in_settingInfo)
    {
        // The descriptions replaced go once the lock is left.
        CriticalSectionGuard guard(m_settingsLock);
        m_settingInfo.swap(in_settingInfo);
    }

    std::map<unsigned int, ConnectionSettingInfo> DSIConnection::GetConnectionSettingInfo()
    {
        CriticalSectionGuard guard(m_settingsLock);
        return m_settingInfo;
    }

    ILogger* DSIConnection::GetLog()
    {
        return m_parentEnvironment->GetParentDriver()->GetDriverLog();
    }

    // The connection keeps ownership of the result. The creation runs with the lock held, so two
    // statements asking at once get the same factory, and an override of
    // CreateMetadataFilterFactory must not call back into this method.
    IMetadataFilterFactory* DSIConnection::GetMetadataFilterFactory()
    {
        CriticalSectionGuard guard(m_filterFactoryLock);
        if (m_metadataFilterFactory.IsNull())
        {
            m_metadataFilterFactory.Attach(CreateMetadataFilterFactory());
            // After this throw the member is still null, so the next call tries the creation
            // again.
            if (m_metadataFilterFactory.IsNull())
            {
                std::vector<kolvo_wstring> params(
                    1, kolvo_wstring(L"Kolvo::DSI::DSIConnection::GetMetadataFilterFactory returned NULL"));
                KOLVO_THROW(DSIException(kolvo_wstring(L"GenErr1"), params));
            }
        }
        return m_metadataFilterFactory.Get();
    }

    AttributeValue DSIConnection::GetProperty(DSIConnPropertyKey in_key)
    {
        return GetPropertyValue(m_properties, in_key, L"DSIConnPropNotFound");
    }

    void DSIConnection::GetProperties(const DSIConnPropertyKey* in_keys, size_t in_count, AttributeValue* out_values)
    {
        GetPropertyValues(m_properties, in_keys, in_count, out_values, L"DSIConnPropNotFound");
    }

    // Has a lock of its own, so creating the bulk converter factory does not hold up a caller of
    // GetMetadataFilterFactory.
    ISqlToCBulkConverterFactory* DSIConnection::GetSqlToCBulkConverterFactory()
    {
        CriticalSectionGuard guard(m_bulkConverterFactoryLock);
        if (m_bulkConverterFactory.IsNull())
        {
            m_bulkConverterFactory.Attach(DSIConnectionFactories::CreateSqlToCBulkConverterFactory(this));
        }
        return m_bulkConverterFactory.Get();
    }

    bool DSIConnection::IsSensitiveAttribute(const kolvo_wstring& in_key)
    {
        return EqualsIgnoringCase(in_key, UID_KEY) || SettingMasker::NamesPassword(in_key);
    }

    // If a step throws, the exception reaches the caller with the properties as far as they were
    // changed, since nothing is rolled back. DoReset runs last and so sees the final property
    // values.
    void DSIConnection::Reset()
    {
        KOLVO_ENTRANCE();
        m_isResetting = true;
        try
        {
            // The copies have to be taken before the defaults are stored, because
            // SetDefaultPropertyValues overwrites descriptive properties as well as attributes.
            AutoValueMap<DSIConnPropertyKey, AttributeData> kept;
            for (const std::pair<const DSIConnPropertyKey, AttributeValue>& property : m_properties.GetAll())
            {
                // A property held as null has nothing to clone and is left out, so it ends up with
                // whatever default the next steps store.
                if (!IsResetToDefault(property.first) && (nullptr != property.second))
                {
                    kept.TakeOwnership(property.first, property.second->Clone());
                }
            }
            SetDefaultPropertyValues();
            // Comes after the base's defaults so that the data store's win, and before the saved
            // values go back, so that it cannot replace a descriptive property that was kept.
            SetConnectionPropertyValues();
            for (std::pair<const DSIConnPropertyKey, AttributeData*>& property : kept)
            {
                AttributeData* value = property.second;
                // SetProperty owns the value from the moment it is called, even if it throws.
                // Clearing the map's pointer first keeps the value from being deleted a second
                // time when kept is destroyed.
                property.second = nullptr;
                SetProperty(property.first, value);
            }
            DoReset();
        }
        catch (...)
        {
            // Without this, a failed reset would leave the catalog check in SetProperty switched
            // off for the rest of the connection's life.
            m_isResetting = false;
            throw;
        }
        m_isResetting = false;
    }

    void DSIConnection::Rollback()
    {
        TransactionsNotSupported();
    }

    void DSIConnection::SetCustomProperty(int in_key, AttributeData* in_value)
    {
        // The caller has already handed over ownership, so the value is deleted before the throw;
        // deleting null does nothing.
        delete in_value;
        CustomPropertyNotFound(in_key);
    }

    void DSIConnection::SetProperty(DSIConnPropertyKey in_key, AttributeData* in_value)
    {
        // Takes ownership before anything can throw, so a rejected catalog's value is freed and
        // the map keeps the value it had.
        AutoPtr<AttributeData> value(in_value);
        // The check is skipped during Reset, where the default catalog is stored without asking
        // the data store's IsValidCatalog.
        if ((DSI_CONN_CURRENT_CATALOG == in_key) && !m_isResetting)
        {
            const kolvo_wstring* catalog = (nullptr == in_value) ? nullptr : in_value->GetWStringValue();
            // A null value, or one without wide text, is checked as an empty name, so
            // IsValidCatalog must be ready to judge an empty string.
            const kolvo_wstring name = (nullptr == catalog) ? kolvo_wstring() : *catalog;
            if (!IsValidCatalog(name))
            {
                std::vector<kolvo_wstring> params(1, name);
                KOLVO_THROW(InvalidCatalogException(DSI_ERROR, kolvo_wstring(L"InvalidCurrentCatalog"), params));
            }
        }
        if (DSI_CONN_CONNECTION_TIMEOUT == in_key)
        {
            // Mirrors the timeout for GetConnectionTimeout, which reads it without touching the
            // property map. Storing 30 makes that method return 30, and storing null makes it
            // return 0. Relaxed order is enough because the number stands alone and announces no
            // other data.
            m_connectionTimeout.store((nullptr == value.Get()) ? 0 : value->GetUIntNativeValue(), std::memory_order_relaxed);
        }
        m_properties.Set(in_key, value.Detach());
    }

    void DSIConnection::ToNativeSQL(const kolvo_wstring& in_sql, kolvo_wstring& out_nativeSql)
    {
        out_nativeSql = in_sql;
    }

    void DSIConnection::SetAppDialogInfo(bool in_dialogAllowed, void* in_parentWindow)
    {
        m_isDialogAllowed = in_dialogAllowed;
        m_parentWindow = in_parentWindow;
    }

    // An override may return null, which GetMetadataFilterFactory turns into an exception. A
    // non-null result becomes the connection's to delete.
    IMetadataFilterFactory* DSIConnection::CreateMetadataFilterFactory()
    {
        return DSIConnectionFactories::CreateDefaultMetadataFilterFactory(this);
    }

    // Overwrites every property it has a default for, whatever the map held before. It serves both
    // the constructor and Reset, so it must not rely on the type system, which the constructor
    // makes afterwards.
    void DSIConnection::SetDefaultPropertyValues()
    {
        DSIPropertyUtilities::SetCatalogSupport(this, true);
        DSIPropertyUtilities::SetReadOnly(this, true);
        DSIPropertyUtilities::SetSchemaSupport(this, true);
        DSIPropertyUtilities::SetStoredProcedureSupport(this, false);
        // The fixed defaults whose store only publishes them go together,
        // under one lock of the map.
        const std::vector<DSIPropertyDefinition>& definitions = DSIConnProperties::GetDefinitions();
        std::vector<std::pair<DSIConnPropertyKey, AttributeValue>> fixed;
        fixed.reserve(definitions.size());
        for (const DSIPropertyDefinition& definition : definitions)
        {
            if (IsSetByHelpers(definition.Key))
            {
                continue;
            }
            switch (definition.Default)
            {
                case DSI_FIXED_DEFAULT:
                    // These two go through SetProperty because storing them does more than fill
                    // the map: the catalog is checked outside a reset, and the timeout is
                    // mirrored. Any other key that gains such a side effect there has to be added
                    // to this condition.
                    if ((DSI_CONN_CURRENT_CATALOG == definition.Key) || (DSI_CONN_CONNECTION_TIMEOUT == definition.Key))
                    {
                        SetProperty(definition.Key, MakeFixedPropertyValue(definition));
                    }
                    else
                    {
                        fixed.emplace_back(definition.Key, AttributeValue(MakeFixedPropertyValue(definition)));
                    }
                    break;
                case DSI_DEFAULT_COLLATION_SEQ:
                {
                    kolvo_wstring collationSeq;
                    FindDefaultCollationSeq(collationSeq);
                    SetProperty(definition.Key, AttributeData::MakeNewWStringAttributeData(collationSeq));
                    break;
                }
                // The driver keeps its own value, and SetProperty takes ownership of what it is
                // given, so a clone is stored here and for the version.
                case DSI_DEFAULT_DRIVER_NAME:
                    SetProperty(definition.Key,
                        m_parentEnvironment->GetParentDriver()->GetProperty(DSI_DRIVER_DRIVER_NAME)->Clone());
                    break;
                case DSI_DEFAULT_DRIVER_VERSION:
                    SetProperty(definition.Key,
                        m_parentEnvironment->GetParentDriver()->GetProperty(DSI_DRIVER_DRIVER_VERSION)->Clone());
                    break;
                case DSI_DEFAULT_APP_CHAR_ENCODING:
                    SetProperty(definition.Key,
                        AttributeData::MakeNewInt16AttributeData(static_cast<short>(kolvo_wstring::s_appCharEncoding.load())));
                    break;
                // A new kind of default needs a case of its own above, or setting the defaults
                // aborts here.
                default:
                    KOLVO_ABORT("A connection property has a default of no known kind.");
            }
        }
        // The batch is stored only after the loop, so until then the map does not yet show these
        // defaults, and a throw inside the loop leaves them unstored.
        m_properties.Set(fixed);
    }

    void DSIConnection::ClearPropertyValues()
    {
        m_properties.Clear();
    }

    void DSIConnection::FindDefaultCollationSeq(kolvo_wstring& out_collationSeq)
    {
        out_collationSeq = kolvo_wstring(kolvo_wstring::GetEncodingName(kolvo_wstring::s_databaseWCharEncoding.load()));
        // The separator is added only after a non-empty encoding name. Encoding A with collation B
        // gives "A_B", while an empty encoding name gives just "B" with no leading underscore.
        if (!out_collationSeq.IsEmpty())
        {
            out_collationSeq += kolvo_wstring(L"_");
        }
        out_collationSeq += DSIColumnMetadata::GetDefaultCollation()->GetCollationName();
    }

    // On success out_value points into in_settings and is valid only while that entry exists. When
    // the key is absent, out_value is left untouched, so callers must test the result first.
    bool DSIConnection::GetOptionalSetting(
        const kolvo_wstring& in_key, const DSIConnSettingRequestMap& in_settings, const Variant*& out_value)
    {
        DSIConnSettingRequestMap::const_iterator found = in_settings.find(in_key);
        if (found == in_settings.end())
        {
            return false;
        }
        out_value = &found->second;
        return true;
    }

    // Returns a reference, not a copy, to either the map's entry or in_default. A temporary passed
    // as the default is gone at the end of the calling statement, so the result must not be kept
    // beyond it. An entry that is present but empty is returned as it is.
    const Variant& DSIConnection::GetOptionalSettingOrDefault(
        const kolvo_wstring& in_key, const DSIConnSettingRequestMap& in_settings, const Variant& in_default)
    {
        DSIConnSettingRequestMap::const_iterator found = in_settings.find(in_key);
        return (found == in_settings.end()) ? in_default : found->second;
    }

    // Tests only that the key is present, so an empty value passes. The reference points into
    // in_settings and shares that map's lifetime.
    const Variant& DSIConnection::GetRequiredSetting(const kolvo_wstring& in_key, const DSIConnSettingRequestMap& in_settings)
    {
        DSIConnSettingRequestMap::const_iterator found = in_settings.find(in_key);
        if (found == in_settings.end())
        {
            DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(in_key);
        }
        return found->second;
    }

    void DSIConnection::VerifyOptionalSetting(
        const kolvo_wstring& in_key,
        const DSIConnSettingRequestMap& in_settings,
        DSIConnSettingResponseMap& io_requests,
        bool in_acceptEmpty)
    {
        VerifySetting(in_key, in_settings, std::vector<Variant>(1, Variant(L"?")), io_requests, in_acceptEmpty, SETTING_OPTIONAL);
    }

    void DSIConnection::VerifyOptionalSetting(
        const kolvo_wstring& in_key,
        const DSIConnSettingRequestMap& in_settings,
        const std::vector<Variant>& in_values,
        DSIConnSettingResponseMap& io_requests,
        bool in_acceptEmpty)
    {
        VerifySetting(in_key, in_settings, in_values, io_requests, in_acceptEmpty, SETTING_OPTIONAL);
    }

    void DSIConnection::VerifyRequiredSetting(
        const kolvo_wstring& in_key,
        const DSIConnSettingRequestMap& in_settings,
        DSIConnSettingResponseMap& io_requests,
        bool in_acceptEmpty)
    {
        VerifySetting(in_key, in_settings, std::vector<Variant>(1, Variant(L"?")), io_requests, in_acceptEmpty, SETTING_REQUIRED);
    }

    void DSIConnection::VerifyRequiredSetting(
        const kolvo_wstring& in_key,
        const DSIConnSettingRequestMap& in_settings,
        const std::vector<Variant>& in_values,
        DSIConnSettingResponseMap& io_requests,
        bool in_acceptEmpty)
    {
        VerifySetting(in_key, in_settings, in_values, io_requests, in_acceptEmpty, SETTING_REQUIRED);
    }

    // Shared by the four public overloads, which differ only in the status and in whether they
    // offer given values or a single "?". It never fails on a missing setting; it only records a
    // request for one.
    void DSIConnection::VerifySetting(
        const kolvo_wstring& in_key,
        const DSIConnSettingRequestMap& in_settings,
        const std::vector<Variant>& in_values,
        DSIConnSettingResponseMap& io_requests,
        bool in_acceptEmpty,
        ConnectionSettingStatus in_status)
    {
        DSIConnSettingRequestMap::const_iterator found = in_settings.find(in_key);
        // With in_acceptEmpty false, a key that is present with an empty value counts as missing
        // and is requested. With it true, presence alone is enough.
        if ((found != in_settings.end()) && (in_acceptEmpty || !found->second.GetStringValue().empty()))
        {
            return;
        }
        // The first request for a key wins. A key already asked for as optional stays optional
        // even when a later call verifies it as required, so the order of the calls matters.
        if (io_requests.find(in_key) != io_requests.end())
        {
            return;
        }
        // Held by the AutoPtr until it is complete, so a throw while the values are added frees it
        // and leaves io_requests unchanged.
        AutoPtr<ConnectionSetting> request(new ConnectionSetting(in_status));
        request->SetLabel(in_key);
        for (const Variant& value : in_values)
        {
            request->InsertValue(value);
        }
        io_requests[in_key] = request.Detach();
    }
}
}
