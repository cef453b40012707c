// The procedures schema rowset: PROCEDURE_TYPE counted from 1, as OLE DB does.
#ifndef KOLVO_CATALOG_PROCEDURESRESULTADAPTER_H
#define KOLVO_CATALOG_PROCEDURESRESULTADAPTER_H

#include "catalog/oledb/ConvertingSchemaResultAdapter.h"

namespace Kolvo
{
namespace DSI
{
    class ProceduresResultAdapter : public ConvertingSchemaResultAdapter
    {
    public:
        ProceduresResultAdapter();
        ~ProceduresResultAdapter() override {}
    };
}
}

#endif
