// Environment handles.
#ifndef KOLVO_ODBC_ENVIRONMENTHANDLEMAP_H
#define KOLVO_ODBC_ENVIRONMENTHANDLEMAP_H

#include "odbc/handles/HandleMap.h"

namespace Kolvo
{
namespace ODBC
{
    class Environment;

    class EnvironmentHandleMap : public HandleMap<Environment*>
    {
    public:
        using HandleMap<Environment*>::HandleMap;

        // Draws a handle and enters the object under it.
        void* AddEnvironment(Environment* in_object) { return AddObject(in_object); }
        // Enters the object under a value of a forked child's parent.
        void AdoptEnvironment(void* in_handle, Environment* in_object) { AddObject(in_handle, in_object); }
        Environment* MapEnvironmentHandle(void* in_handle) { return MapObject(in_handle); }
        void RemoveEnvironment(void* in_handle) { RemoveObject(in_handle); }
    };
}
}

#endif
