/*
 * Keeps an environment's properties and forwards requests for messages and the log to the parent
 * driver, which is not owned and must outlive the environment. The constructor stores the defaults
 * through the same SetProperty() that later changes use, so that method tells the first store of a
 * key from a later one.
 */
#include "dsi/DSIEnvironment.h"

#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/properties/DSIEnvProperties.h"
#include "dsi/properties/DSIEnvPropertyKeys.h"
#include "support/AutoPtr.h"
#include "support/CriticalSectionGuard.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/DSIEnvironment");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    DSIEnvironment::DSIEnvironment(IDriver* in_parentDriver) : m_warningListener(nullptr), m_parentDriver(in_parentDriver)
    {
        KOLVO_ENTRANCE();
        SetDefaultPropertyValues();
    }

    DSIEnvironment::~DSIEnvironment()
    {
    }

    SharedPtr<IMessageSource> DSIEnvironment::GetMessageSource()
    {
        return m_parentDriver->GetMessageSource();
    }

    IConnection* DSIEnvironment::CreateConnection(ICredentials* /* in_credentials */)
    {
        KOLVO_THROW(DSIException(kolvo_wstring(L"FuncNotSupported")));
    }

    ILogger* DSIEnvironment::GetLog()
    {
        return m_parentDriver->GetDriverLog();
    }

    AttributeValue DSIEnvironment::GetProperty(DSIEnvPropertyKey in_key)
    {
        return GetPropertyValue(m_properties, in_key, L"DSIEnvPropNotFound");
    }

    void DSIEnvironment::SetProperty(DSIEnvPropertyKey in_key, AttributeData* in_value)
    {
        // Ownership is taken before anything can throw or return, so a refused or ignored value is
        // freed on those paths.
        AutoPtr<AttributeData> value(in_value);
        CriticalSectionGuard guard(m_propertyLock);
        // The Contains() test lets the constructor's default in. Once the key is present, a
        // nonzero value returns without effect, and zero or null throws.
        if ((DSI_ENV_OUTPUT_NTS == in_key) && m_properties.Contains(in_key))
        {
            // The stored true stays whatever arrives.
            if ((nullptr == in_value) || (0 == in_value->GetInt32Value()))
            {
                KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, DSI_ERROR, kolvo_wstring(L"EnvAttrOutputNtsNotSupported")));
            }
            return;
        }
        // Detach() hands the value to the map, so the AutoPtr no longer frees it.
        m_properties.Set(in_key, value.Detach());
    }

    void DSIEnvironment::SetDefaultPropertyValues()
    {
        for (const DSIPropertyDefinition& definition : DSIEnvProperties::GetDefinitions())
        {
            // During construction this call reaches this class's SetProperty(), not an override in
            // a derived environment, whose part does not exist yet.
            SetProperty(definition.Key, MakeFixedPropertyValue(definition));
        }
    }
}
}
