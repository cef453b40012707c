// Implementation descriptor handles (row and parameter).
#ifndef KOLVO_ODBC_IMPLDESCRIPTORHANDLEMAP_H
#define KOLVO_ODBC_IMPLDESCRIPTORHANDLEMAP_H

#include "odbc/handles/HandleMap.h"

namespace Kolvo
{
namespace ODBC
{
    class Descriptor;

    class ImplDescriptorHandleMap : public HandleMap<Descriptor*>
    {
    public:
        using HandleMap<Descriptor*>::HandleMap;

        // A new handle, entered in no map yet; the object is built with it.
        void* GenerateDescriptorHandle() { return GenerateHandle(); }
        void AddDescriptor(void* in_handle, Descriptor* in_object) { AddObject(in_handle, in_object); }
        Descriptor* MapDescriptorHandle(void* in_handle) { return MapObject(in_handle); }
        void RemoveDescriptor(void* in_handle) { RemoveObject(in_handle); }
    };
}
}

#endif
