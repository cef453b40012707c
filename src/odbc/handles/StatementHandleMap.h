// Statement handles.
#ifndef KOLVO_ODBC_STATEMENTHANDLEMAP_H
#define KOLVO_ODBC_STATEMENTHANDLEMAP_H

#include "odbc/handles/HandleMap.h"

namespace Kolvo
{
namespace ODBC
{
    class Statement;

    class StatementHandleMap : public HandleMap<Statement*>
    {
    public:
        using HandleMap<Statement*>::HandleMap;

        // A new handle, entered in no map yet; the object is built with it.
        void* GenerateStatementHandle() { return GenerateHandle(); }
        void AddStatement(void* in_handle, Statement* in_object) { AddObject(in_handle, in_object); }
        Statement* MapStatementHandle(void* in_handle) { return MapObject(in_handle); }
        void RemoveStatement(void* in_handle) { RemoveObject(in_handle); }
    };
}
}

#endif
