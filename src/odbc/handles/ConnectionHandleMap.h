// Connection handles.
#ifndef KOLVO_ODBC_CONNECTIONHANDLEMAP_H
#define KOLVO_ODBC_CONNECTIONHANDLEMAP_H

#include "odbc/handles/HandleMap.h"

namespace Kolvo
{
namespace ODBC
{
    class Connection;

    class ConnectionHandleMap : public HandleMap<Connection*>
    {
    public:
        using HandleMap<Connection*>::HandleMap;

        // Draws a handle and enters the object under it.
        void* AddConnection(Connection* in_object) { return AddObject(in_object); }
        // Null for a handle the map does not hold. Unlike Use, this counts no call and does not
        // wait on a seal.
        Connection* MapConnectionHandle(void* in_handle) { return MapObject(in_handle); }
        // Only the entry goes; the connection itself is not deleted.
        void RemoveConnection(void* in_handle) { RemoveObject(in_handle); }
    };
}
}

#endif
