// Connection state C2: allocated, not connected.
#ifndef KOLVO_ODBC_CONNECTIONSTATE2_H
#define KOLVO_ODBC_CONNECTIONSTATE2_H

#include "odbc/connection/ConnectionState.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState2 : public ConnectionState
    {
    };
}
}

#endif
