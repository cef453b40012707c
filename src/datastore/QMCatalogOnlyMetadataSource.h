// The catalogs of SQLTables: one row, the process catalog name.
#ifndef KOLVO_QUILLMARSH_QMCATALOGONLYMETADATASOURCE_H
#define KOLVO_QUILLMARSH_QMCATALOGONLYMETADATASOURCE_H

#include "catalog/sources/DSIMetadataSource.h"

namespace Kolvo
{
namespace Quillmarsh
{
    class QMCatalogOnlyMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        explicit QMCatalogOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions);

        // The next move starts again at the row.
        void CloseCursor() override { m_rowDelivered = false; }
        bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        bool Move(DSI::DSIDirection in_direction, long long in_offset) override;

    private:
        bool m_rowDelivered;
    };
}
}

#endif
