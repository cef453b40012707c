// One entry of the connection setting information a data store may keep
// about the settings it was connected with.
#ifndef KOLVO_DSI_CONNECTIONSETTINGINFO_H
#define KOLVO_DSI_CONNECTIONSETTINGINFO_H

#include "support/Variant.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace DSI
{
    class ConnectionSettingInfo
    {
    public:
        Support::kolvo_wstring m_key;
        Support::Variant m_value;
    };
}
}

#endif
