// The procedure-columns schema rowset: IS_NULLABLE as a boolean, DATA_TYPE as
// an OLE DB type code, unsigned ordinals and lengths.
#ifndef KOLVO_CATALOG_PROCEDURECOLUMNSRESULTADAPTER_H
#define KOLVO_CATALOG_PROCEDURECOLUMNSRESULTADAPTER_H

#include "catalog/oledb/ConvertingSchemaResultAdapter.h"

namespace Kolvo
{
namespace DSI
{
    class ProcedureColumnsResultAdapter : public ConvertingSchemaResultAdapter
    {
    public:
        ProcedureColumnsResultAdapter();
        ~ProcedureColumnsResultAdapter() override {}
    };
}
}

#endif
