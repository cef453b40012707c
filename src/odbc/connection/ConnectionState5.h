// Connection state C5: connected, statements, no transaction.
#ifndef KOLVO_ODBC_CONNECTIONSTATE5_H
#define KOLVO_ODBC_CONNECTIONSTATE5_H

#include "odbc/connection/ConnectionState.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState5 : public ConnectionState
    {
    };
}
}

#endif
