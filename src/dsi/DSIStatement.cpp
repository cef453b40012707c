/*
 * Implements the default statement. Property values live in a map, while the query timeout and the
 * eight limits are also kept as atomic numbers. SetProperty and the bulk store of the defaults
 * both pass through KeepNumbers, which keeps those numbers in step with the map. GetLimits turns a
 * property key into its maximum and minimum from the numbers; IsValueSupported judges a value by
 * them, and GetNewSimilarValue picks the limit to use instead. Custom properties are not supported
 * here, so their accessors throw.
 */
#include "dsi/DSIStatement.h"

#include "dsi/exceptions/DSIException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/properties/DSIStmtProperties.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <algorithm>
#include <utility>
#include <vector>

KOLVO_TRACE_FILE("dsi/DSIStatement");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Slot 0 of m_limits belongs to this key. A limit key's slot is its distance from it, so
        // the limit keys have to stay consecutive.
        const DSIStmtPropertyKey FIRST_LIMIT_KEY = DSI_STMT_MAX_LENGTH_MAXIMUM;

        bool IsLimitKey(DSIStmtPropertyKey in_key)
        {
            return (FIRST_LIMIT_KEY <= in_key) && (in_key <= DSI_STMT_ROWSET_SIZE_MINIMUM);
        }

        // Marked noreturn so that the getters with a return type can end in this call without a
        // return statement. The key travels as text, the only message parameter.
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
        static_assert(DSI_STMT_ROWSET_SIZE_MINIMUM - DSI_STMT_MAX_LENGTH_MAXIMUM + 1 == LIMIT_KEY_COUNT, "one number per limit key");
        // Before C++20 a default-constructed atomic holds no defined value, so each one is set
        // here. This has to come before the defaults are stored, whose limits it would otherwise
        // wipe.
        for (LimitNumber& limit : m_limits)
        {
            limit.Present.store(false, std::memory_order_relaxed);
            limit.Value.store(0, std::memory_order_relaxed);
        }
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
        // The parent connection is used without a null test and is not owned, so it has to outlive
        // the statement.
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
        // A timeout of 0 gives a default Deadline. A timeout of 30 becomes 30000, counted from
        // in_callStart when the caller supplies one. The cap keeps the product at 1000000000000 or
        // below, well inside int64_t.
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
        limits.MaximumKey = keys.MaximumKey;
        limits.MinimumKey = keys.MinimumKey;
        // A key outside the limit range skips its block, which leaves the Has flag false and keeps
        // the subtraction from indexing outside m_limits.
        if (IsLimitKey(keys.MaximumKey))
        {
            const LimitNumber& maximum = m_limits[keys.MaximumKey - FIRST_LIMIT_KEY];
            limits.Maximum = maximum.Value.load(std::memory_order_relaxed);
            // A stored maximum of 0 means no upper limit, whereas a stored minimum of 0 still
            // counts as present.
            limits.HasMaximum = maximum.Present.load(std::memory_order_relaxed) && (0 != limits.Maximum);
        }
        if (IsLimitKey(keys.MinimumKey))
        {
            const LimitNumber& minimum = m_limits[keys.MinimumKey - FIRST_LIMIT_KEY];
            limits.Minimum = minimum.Value.load(std::memory_order_relaxed);
            limits.HasMinimum = minimum.Present.load(std::memory_order_relaxed);
        }
        limits.IsSingleValue = limits.HasMaximum && limits.HasMinimum && (limits.Maximum == limits.Minimum);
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
            return value == limits.Maximum;
        }
        // With a minimum of 1 and a maximum of 100, the values 0 and 101 are refused and both ends
        // are accepted. An absent limit refuses nothing.
        return !((limits.HasMaximum && (limits.Maximum < value)) || (limits.HasMinimum && (value < limits.Minimum)));
    }

    AttributeData* DSIStatement::GetNewSimilarValue(DSIStmtPropertyKey in_key, AttributeData* in_value)
    {
        const Limits limits = GetLimits(in_key);
        if (limits.IsSingleValue)
        {
            return nullptr;
        }
        const unsigned long long value = in_value->GetUIntNativeValue();
        DSIStmtPropertyKey passed = 0;
        if (limits.HasMaximum && (limits.Maximum < value))
        {
            // With limits of 1 and 100, a value of 150 selects the maximum's key, so the caller
            // gets a copy of the stored 100.
            passed = limits.MaximumKey;
        }
        else if (limits.HasMinimum && (value < limits.Minimum))
        {
            passed = limits.MinimumKey;
        }
        else
        {
            return nullptr;
        }
        // The limit itself, of its own type.
        const AttributeValue limit = m_properties.Get(passed);
        return (nullptr == limit) ? nullptr : limit->Clone();
    }

    void DSIStatement::SetCustomProperty(int in_key, AttributeData* in_value)
    {
        // Ownership came with the call, and the throw on the next line leaves no later chance to
        // free the value.
        delete in_value;
        CustomPropertyNotFound(in_key);
    }

    void DSIStatement::KeepNumbers(DSIStmtPropertyKey in_key, const AttributeValue& in_value)
    {
        if (DSI_STMT_QUERY_TIMEOUT == in_key)
        {
            m_queryTimeout.store(in_value->GetUIntNativeValue(), std::memory_order_relaxed);
        }
        else if (IsLimitKey(in_key))
        {
            LimitNumber& limit = m_limits[in_key - FIRST_LIMIT_KEY];
            // Storing null under a limit key records the limit as absent, and GetLimits then
            // treats that side as open.
            limit.Value.store((nullptr == in_value) ? 0 : in_value->GetUIntNativeValue(), std::memory_order_relaxed);
            limit.Present.store(nullptr != in_value, std::memory_order_relaxed);
        }
    }

    void DSIStatement::SetProperty(DSIStmtPropertyKey in_key, AttributeData* in_value)
    {
        // Wrapped first, so the value is freed even if a later step throws. KeepNumbers has to run
        // before the move, which hands the value to the map and leaves this variable empty.
        AttributeValue value(in_value);
        KeepNumbers(in_key, value);
        m_properties.Set(in_key, std::move(value));
    }

    void DSIStatement::SetDefaultPropertyValuesAndLimitations()
    {
        // Published under one lock of the map.
        const std::vector<DSIPropertyDefinition>& definitions = DSIStmtProperties::GetDefinitions();
        std::vector<std::pair<DSIStmtPropertyKey, AttributeValue>> values;
        values.reserve(definitions.size());
        for (const DSIPropertyDefinition& definition : definitions)
        {
            values.emplace_back(definition.Key, AttributeValue(MakeFixedPropertyValue(definition)));
            KeepNumbers(definition.Key, values.back().second);
        }
        m_properties.Set(values);
    }
}
}
