// The ids of the components that raise errors; each names the message file
// that holds the component's keys.
#ifndef KOLVO_SUPPORT_COMPONENTIDS_H
#define KOLVO_SUPPORT_COMPONENTIDS_H

namespace Kolvo
{
namespace Support
{
    constexpr int ODBC_ERROR = 1;
    constexpr int DSI_ERROR = 2;
    constexpr int SUPPORT_ERROR = 3;
    constexpr int SQLENGINE_ERROR = 4;
    constexpr int DATASTORE_ERROR = 101;
}
}

#endif
