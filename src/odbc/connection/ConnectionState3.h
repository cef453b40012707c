// Connection state C3: browse connect in progress.
#ifndef KOLVO_ODBC_CONNECTIONSTATE3_H
#define KOLVO_ODBC_CONNECTIONSTATE3_H

#include "odbc/connection/ConnectionState.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState3 : public ConnectionState
    {
    };
}
}

#endif
