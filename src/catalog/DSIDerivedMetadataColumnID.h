// Where the cell of a catalog result column comes from.
#ifndef KOLVO_CATALOG_DSIDERIVEDMETADATACOLUMNID_H
#define KOLVO_CATALOG_DSIDERIVEDMETADATACOLUMNID_H

namespace Kolvo
{
namespace DSI
{
    enum DSIDerivedMetadataColumnID : int
    {
        // The metadata source delivers it, asked by the column's tag.
        DSI_SOURCE_METADATA_COLUMN = 200,
        // Always NULL; the source is never asked.
        DSI_NULL_METADATA_COLUMN = 201
    };
}
}

#endif
