// Connection state C4: connected, no statement.
#ifndef KOLVO_ODBC_CONNECTIONSTATE4_H
#define KOLVO_ODBC_CONNECTIONSTATE4_H

#include "odbc/connection/ConnectionState.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState4 : public ConnectionState
    {
    };
}
}

#endif
