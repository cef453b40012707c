// The column-privileges schema rowset: IS_GRANTABLE as a boolean.
#ifndef KOLVO_CATALOG_COLUMNPRIVILEGESRESULTADAPTER_H
#define KOLVO_CATALOG_COLUMNPRIVILEGESRESULTADAPTER_H

#include "catalog/oledb/ConvertingSchemaResultAdapter.h"

namespace Kolvo
{
namespace DSI
{
    // Adds no behaviour of its own: the constructor hands two tables to the base class, which does
    // the mapping and converting.
    class ColumnPrivilegesResultAdapter : public ConvertingSchemaResultAdapter
    {
    public:
        ColumnPrivilegesResultAdapter();
        ~ColumnPrivilegesResultAdapter() override {}
    };
}
}

#endif
