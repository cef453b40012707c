// A column of a catalog result: its description, and the tag by which the
// source delivers its cells, or the mark that it is always NULL.
#ifndef KOLVO_CATALOG_DSIOUTPUTMETADATACOLUMN_H
#define KOLVO_CATALOG_DSIOUTPUTMETADATACOLUMN_H

#include "catalog/DSIDerivedMetadataColumnID.h"
#include "catalog/DSIOutputMetadataColumnTag.h"
#include "dsi/columns/DSIColumn.h"

namespace Kolvo
{
namespace DSI
{
    class DSIOutputMetadataColumn : public DSIColumn
    {
    public:
        // Takes ownership of both descriptions.
        DSIOutputMetadataColumn(
            Support::SqlTypeMetadata* in_metadata,
            DSIColumnMetadata* in_columnMetadata,
            DSIOutputMetadataColumnTag in_tag,
            DSIDerivedMetadataColumnID in_derivedId) :
            DSIColumn(in_metadata, in_columnMetadata),
            m_tag(in_tag),
            m_derivedId(in_derivedId)
        {
        }

        ~DSIOutputMetadataColumn() override {}

        DSIOutputMetadataColumnTag m_tag;
        DSIDerivedMetadataColumnID m_derivedId;
    };
}
}

#endif
