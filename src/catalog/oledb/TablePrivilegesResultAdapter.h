// The table-privileges schema rowset: IS_GRANTABLE as a boolean.
#ifndef KOLVO_CATALOG_TABLEPRIVILEGESRESULTADAPTER_H
#define KOLVO_CATALOG_TABLEPRIVILEGESRESULTADAPTER_H

#include "catalog/oledb/ConvertingSchemaResultAdapter.h"

namespace Kolvo
{
namespace DSI
{
    // Supplies only the column tables for its base class, which does the converting; the class
    // adds no state of its own.
    class TablePrivilegesResultAdapter : public ConvertingSchemaResultAdapter
    {
    public:
        TablePrivilegesResultAdapter();
        ~TablePrivilegesResultAdapter() override {}
    };
}
}

#endif
