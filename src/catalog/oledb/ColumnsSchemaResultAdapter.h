// The columns schema rowset: IS_NULLABLE as a boolean, DATA_TYPE as an OLE DB
// type code, unsigned ordinals and lengths.
#ifndef KOLVO_CATALOG_COLUMNSSCHEMARESULTADAPTER_H
#define KOLVO_CATALOG_COLUMNSSCHEMARESULTADAPTER_H

#include "catalog/oledb/ConvertingSchemaResultAdapter.h"

namespace Kolvo
{
namespace DSI
{
    class ColumnsSchemaResultAdapter : public ConvertingSchemaResultAdapter
    {
    public:
        ColumnsSchemaResultAdapter();
        ~ColumnsSchemaResultAdapter() override {}
    };
}
}

#endif
