// One connection setting that the data store asks for or has processed: its
// status, the label the connection-string builder shows, and its values.
// Null values are never added, and a processed setting holds one value.
#ifndef KOLVO_SUPPORT_CONNECTIONSETTING_H
#define KOLVO_SUPPORT_CONNECTIONSETTING_H

#include "support/Variant.h"
#include "support/kolvo_wstring.h"

#include <vector>

namespace Kolvo
{
namespace Support
{
    enum ConnectionSettingStatus
    {
        SETTING_OPTIONAL = 0,
        SETTING_REQUIRED = 1,
        SETTING_PROCESSED = 2
    };

    class ConnectionSetting
    {
    public:
        ConnectionSetting();
        explicit ConnectionSetting(ConnectionSettingStatus in_status);
        ConnectionSetting(const ConnectionSetting& in_other) = default;
        ConnectionSetting& operator=(const ConnectionSetting& in_other) = default;

        bool IsOptional() const { return m_status == SETTING_OPTIONAL; }
        bool IsRequired() const { return m_status == SETTING_REQUIRED; }
        bool IsProcessed() const { return m_status == SETTING_PROCESSED; }
        ConnectionSettingStatus GetStatus() const { return m_status; }
        void SetStatus(ConnectionSettingStatus in_status) { m_status = in_status; }

        kolvo_wstring& GetLabel() { return m_label; }
        const kolvo_wstring& GetLabel() const { return m_label; }
        void SetLabel(const kolvo_wstring& in_label) { m_label = in_label; }

        std::vector<Variant>& GetValues() { return m_values; }
        const std::vector<Variant>& GetValues() const { return m_values; }

        // Ignored when the list is empty, holds a null value, or (for a
        // processed setting) does not hold exactly one value.
        void SetValues(const std::vector<Variant>& in_values);
        // A null value is ignored; a processed setting takes only a first value.
        void InsertValue(const Variant& in_value);

    private:
        kolvo_wstring m_label;
        std::vector<Variant> m_values;
        ConnectionSettingStatus m_status;
    };
}
}

#endif
