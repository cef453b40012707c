// A source without rows, for the catalog results a data store does not serve.
#ifndef KOLVO_CATALOG_DSIEMPTYMETADATASOURCE_H
#define KOLVO_CATALOG_DSIEMPTYMETADATASOURCE_H

#include "catalog/sources/DSIMetadataSource.h"

namespace Kolvo
{
namespace DSI
{
    class DSIEmptyMetadataSource : public DSIMetadataSource
    {
    public:
        explicit DSIEmptyMetadataSource(const DSIMetadataRestrictions& in_restrictions) : DSIMetadataSource(in_restrictions) {}

        void CloseCursor() override {}
        // Marks the holder NULL.
        bool GetMetadata(DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        bool Move(DSIDirection, long long) override { return false; }
    };
}
}

#endif
