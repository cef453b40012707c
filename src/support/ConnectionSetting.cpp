/*
 * Filters what enters a setting's value list, dropping rejected input silently. Both methods test
 * the status at the time of the call; SetValues replaces the whole list, while InsertValue appends
 * to it.
 */
#include "support/ConnectionSetting.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    ConnectionSetting::ConnectionSetting() : m_status(SETTING_OPTIONAL)
    {
    }

    ConnectionSetting::ConnectionSetting(ConnectionSettingStatus in_status) : m_status(in_status)
    {
    }

    void ConnectionSetting::SetValues(const std::vector<Variant>& in_values)
    {
        if (in_values.empty() || (IsProcessed() && in_values.size() != 1) || &in_values == &m_values)
        {
            return;
        }
        // One null anywhere rejects the whole list, so the earlier values stay untouched rather
        // than being partly replaced.
        const bool hasNull = std::any_of(in_values.begin(), in_values.end(), [](const Variant& in_value) {
            return in_value.GetValueType() == Variant::TYPE_NULL;
        });
        if (!hasNull)
        {
            m_values = in_values;
        }
    }

    void ConnectionSetting::InsertValue(const Variant& in_value)
    {
        if (in_value.GetValueType() == Variant::TYPE_NULL || (IsProcessed() && !m_values.empty()))
        {
            return;
        }
        m_values.push_back(in_value);
    }
}
}
