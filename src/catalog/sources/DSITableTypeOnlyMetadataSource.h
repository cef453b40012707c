// The table types a data store offers, one per row in TABLE_TYPE; by
// default "TABLE", "SYSTEM TABLE" and "VIEW". Neither restrictions nor
// filters apply.
#ifndef KOLVO_CATALOG_DSITABLETYPEONLYMETADATASOURCE_H
#define KOLVO_CATALOG_DSITABLETYPEONLYMETADATASOURCE_H

#include "catalog/sources/DSIMetadataSource.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSITableTypeOnlyMetadataSource : public DSIMetadataSource
    {
    public:
        explicit DSITableTypeOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions);
        DSITableTypeOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions, const std::vector<Support::kolvo_wstring>& in_tableTypes);

        // The next Move starts again at the first type.
        void CloseCursor() override;
        // TABLE_TYPE only; any other tag raises "InvalidColumnNum".
        bool GetMetadata(DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        // The next row only; any other direction raises
        // "ResultSetTraverseDirNotSupported".
        bool Move(DSIDirection in_direction, long long in_offset) override;

    private:
        std::vector<Support::kolvo_wstring> m_tableTypes;
        bool m_isStarted;
        size_t m_position;
    };
}
}

#endif
