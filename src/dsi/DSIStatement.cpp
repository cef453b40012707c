#include "dsi/DSIStatement.h"

#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/properties/DSIStmtProperties.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <algorithm>
#include <utility>

KOLVO_TRACE_FILE("dsi/DSIStatement");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        [[noreturn]] void CustomPropertyNotFound(int in_key)
        {
            std::vector<kolvo_wstring> params(1, NumberConverter::ConvertInt32ToWString(in_key));
            KOLVO_THROW(DSIException(kolvo_wstring(L"CustomPropNotFound"), params));
        }
    }

    DSIStatement::DSIStatement(IConnection* in_parentConnection, bool in_setDefaults) :
        m_warningListener(nullptr), m_parentConnection(in_parentConnection), m_queryTimeout(0)
    {
        KOLVO_ENTRANCE();
        if (in_setDefaults)
        {
            SetDefaultPropertyValuesAndLimitations();
        }
    }

    DSIStatement::~DSIStatement()
    {
    }

    SharedPtr<IMessageSource> DSIStatement::GetMessageSource()
    {
        return m_parentConnection->GetMessageSource();
    }

    void DSIStatement::ClonePropertyMap(std::map<DSIStmtPropertyKey, AttributeData*>& out_properties)
    {
        ClonePropertyValues(m_properties, out_properties);
    }

    AttributeValue DSIStatement::GetCustomProperty(int in_key)
    {
        CustomPropertyNotFound(in_key);
    }

    AttributeType DSIStatement::GetCustomPropertyType(int in_key)
    {
        CustomPropertyNotFound(in_key);
    }

    ILogger* DSIStatement::GetLog()
    {
        return m_parentConnection->GetLog();
    }

    AttributeValue DSIStatement::GetProperty(DSIStmtPropertyKey in_key)
    {
        return GetPropertyValue(m_properties, in_key, L"DSIStmtPropNotFound");
    }

    void DSIStatement::StartCallDeadline(const std::optional<std::chrono::steady_clock::time_point>& in_callStart)
    {
        // Seconds beyond any wait are cut before they could overflow. No
        // clock is read without a timeout.
        const unsigned long long seconds = std::min<unsigned long long>(GetQueryTimeout(), 1000000000ULL);
        m_callDeadline = (0 == seconds) ? Deadline()
            : in_callStart ? Deadline(*in_callStart, static_cast<int64_t>(seconds * 1000)) : Deadline(static_cast<int64_t>(seconds * 1000));
    }

    DSIStatement::Limits DSIStatement::GetLimits(DSIStmtPropertyKey in_key)
    {
        DSIStmtPropertyLimitKeys keys = {0, 0};
        if (!DSIStmtProperties::GetInstance()->MapDSIStmtPropKeyToDSIStmtPropLimitations(in_key, keys))
        {
            std::vector<kolvo_wstring> params(1, NumberConverter::ConvertInt32ToWString(in_key));
            KOLVO_THROW(DSIException(kolvo_wstring(L"DSIStmtPropLimitNotFound"), params));
        }
        Limits limits;
        AttributeValue maximum = m_properties.Get(keys.MaximumKey);
        if ((nullptr != maximum) && (0 != maximum->GetUIntNativeValue()))
        {
            limits.Maximum = std::move(maximum);
        }
        limits.Minimum = m_properties.Get(keys.MinimumKey);
        limits.IsSingleValue = (nullptr != limits.Maximum) && (nullptr != limits.Minimum) &&
            (limits.Maximum->GetUIntNativeValue() == limits.Minimum->GetUIntNativeValue());
        return limits;
    }

    bool DSIStatement::IsValueSupported(DSIStmtPropertyKey in_key, AttributeData* in_value)
    {
        if (DSI_STMT_RETRIEVE_DATA == in_key)
        {
            return true;
        }
        const unsigned long long value = in_value->GetUIntNativeValue();
        if (DSI_STMT_NOSCAN == in_key)
        {
            return value < 2;
        }
        const Limits limits = GetLimits(in_key);
        if (limits.IsSingleValue)
        {
            return value == limits.Maximum->GetUIntNativeValue();
        }
        return !(((nullptr != limits.Maximum) && (limits.Maximum->GetUIntNativeValue() < value)) ||
            ((nullptr != limits.Minimum) && (value < limits.Minimum->GetUIntNativeValue())));
    }

    AttributeData* DSIStatement::GetNewSimilarValue(DSIStmtPropertyKey in_key, AttributeData* in_value)
    {
        const Limits limits = GetLimits(in_key);
        if (limits.IsSingleValue)
        {
            return nullptr;
        }
        const unsigned long long value = in_value->GetUIntNativeValue();
        if ((nullptr != limits.Maximum) && (limits.Maximum->GetUIntNativeValue() < value))
        {
            return limits.Maximum->Clone();
        }
        if ((nullptr != limits.Minimum) && (value < limits.Minimum->GetUIntNativeValue()))
        {
            return limits.Minimum->Clone();
        }
        return nullptr;
    }

    void DSIStatement::SetCustomProperty(int in_key, AttributeData* in_value)
    {
        delete in_value;
        CustomPropertyNotFound(in_key);
    }

    void DSIStatement::SetProperty(DSIStmtPropertyKey in_key, AttributeData* in_value)
    {
        const AttributeValue value(in_value);
        m_properties.Set(in_key, value);
        if (DSI_STMT_QUERY_TIMEOUT == in_key)
        {
            m_queryTimeout.store(value->GetUIntNativeValue(), std::memory_order_relaxed);
        }
    }

    void DSIStatement::SetDefaultPropertyValuesAndLimitations()
    {
        for (const DSIPropertyDefinition& definition : DSIStmtProperties::GetDefinitions())
        {
            SetProperty(definition.Key, MakeFixedPropertyValue(definition));
        }
    }
}
}
