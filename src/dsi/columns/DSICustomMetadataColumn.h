// A driver-defined extra column of a catalog result; its tag tells the
// metadata source which value to give for it.
#ifndef KOLVO_DSI_DSICUSTOMMETADATACOLUMN_H
#define KOLVO_DSI_DSICUSTOMMETADATACOLUMN_H

#include "dsi/columns/DSIColumn.h"

namespace Kolvo
{
namespace DSI
{
    class DSICustomMetadataColumn : public DSIColumn
    {
    public:
        DSICustomMetadataColumn(
            Support::SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata, unsigned short in_tag) :
            DSIColumn(in_metadata, in_columnMetadata), m_customMetadataColumnTag(in_tag)
        {
        }

        ~DSICustomMetadataColumn() override {}

        unsigned short GetCustomMetadataColumnTag() const { return m_customMetadataColumnTag; }

    private:
        unsigned short m_customMetadataColumnTag;
    };
}
}

#endif
