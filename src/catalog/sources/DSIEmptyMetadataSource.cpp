/*
 * Serves a result without rows: a read marks the holder NULL and reports nothing left.
 */
#include "catalog/sources/DSIEmptyMetadataSource.h"

#include "typeddata/SqlData.h"

namespace Kolvo
{
namespace DSI
{
    bool DSIEmptyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag, Support::SqlData* io_data, long long, long long)
    {
        io_data->SetNull(true);
        return false;
    }
}
}
