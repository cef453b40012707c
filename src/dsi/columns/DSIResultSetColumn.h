// A column of a query's result.
#ifndef KOLVO_DSI_DSIRESULTSETCOLUMN_H
#define KOLVO_DSI_DSIRESULTSETCOLUMN_H

#include "dsi/columns/DSIColumn.h"

namespace Kolvo
{
namespace DSI
{
    // Adds no state or behavior to DSIColumn: ownership of both arguments and the collation check
    // come from the base.
    class DSIResultSetColumn : public DSIColumn
    {
    public:
        DSIResultSetColumn(Support::SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata) :
            DSIColumn(in_metadata, in_columnMetadata)
        {
        }

        // The pointers are moved on to the base, which leaves the caller's arguments empty even if
        // construction then fails.
        DSIResultSetColumn(
            Support::AutoPtr<Support::SqlTypeMetadata> in_metadata, Support::AutoPtr<DSIColumnMetadata> in_columnMetadata) :
            DSIColumn(std::move(in_metadata), std::move(in_columnMetadata))
        {
        }

        ~DSIResultSetColumn() override {}
    };
}
}

#endif
