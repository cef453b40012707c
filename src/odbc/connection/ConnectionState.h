// The base of the stateless connection-state objects, one process-wide
// instance per ODBC connection state, which the driver creates at start-up
// and deletes at unload.
#ifndef KOLVO_ODBC_CONNECTIONSTATE_H
#define KOLVO_ODBC_CONNECTIONSTATE_H

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState
    {
    public:
        ConnectionState() = default;
        virtual ~ConnectionState() = default;

        ConnectionState(const ConnectionState&) = delete;
        ConnectionState& operator=(const ConnectionState&) = delete;
    };
}
}

#endif
