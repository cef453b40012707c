// The schemas of SQLTables, from the server command "show full schemas":
// the answer's column 0 gives the schema.
#ifndef KOLVO_QUILLMARSH_QMSCHEMAONLYMETADATASOURCE_H
#define KOLVO_QUILLMARSH_QMSCHEMAONLYMETADATASOURCE_H

#include "datastore/QMServerMetadataSource.h"

namespace Kolvo
{
namespace Quillmarsh
{
    class QMSchemaOnlyMetadataSource : public QMServerMetadataSource
    {
    public:
        QMSchemaOnlyMetadataSource(
            Support::ILogger* in_log,
            const DSI::DSIMetadataRestrictions& in_restrictions,
            QMConnection* in_connection,
            QMStatement* in_statement = nullptr);

        bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
    };
}
}

#endif
