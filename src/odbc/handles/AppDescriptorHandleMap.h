// Application descriptor handles, implicit and explicit.
#ifndef KOLVO_ODBC_APPDESCRIPTORHANDLEMAP_H
#define KOLVO_ODBC_APPDESCRIPTORHANDLEMAP_H

#include "odbc/handles/HandleMap.h"

namespace Kolvo
{
namespace ODBC
{
    class AppDescriptor;

    class AppDescriptorHandleMap : public HandleMap<AppDescriptor*>
    {
    public:
        using HandleMap<AppDescriptor*>::HandleMap;

        // A new handle, entered in no map yet; the object is built with it.
        void* GenerateDescriptorHandle() { return GenerateHandle(); }
        void AddDescriptor(void* in_handle, AppDescriptor* in_object) { AddObject(in_handle, in_object); }
        AppDescriptor* MapDescriptorHandle(void* in_handle) { return MapObject(in_handle); }
        void RemoveDescriptor(void* in_handle) { RemoveObject(in_handle); }
    };
}
}

#endif
