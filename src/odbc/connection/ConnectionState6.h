// Connection state C6: connected, transaction in progress.
#ifndef KOLVO_ODBC_CONNECTIONSTATE6_H
#define KOLVO_ODBC_CONNECTIONSTATE6_H

#include "odbc/connection/ConnectionState.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState6 : public ConnectionState
    {
    };
}
}

#endif
