// The tables of SQLTables, from the server command "show full tables ": the
// answer's columns 1 to 4 give the schema, name, type and remarks; the
// catalog is the process catalog name.
#ifndef KOLVO_QUILLMARSH_QMTABLESMETADATASOURCE_H
#define KOLVO_QUILLMARSH_QMTABLESMETADATASOURCE_H

#include "datastore/QMServerMetadataSource.h"

namespace Kolvo
{
namespace Quillmarsh
{
    class QMTablesMetadataSource : public QMServerMetadataSource
    {
    public:
        QMTablesMetadataSource(
            Support::ILogger* in_log,
            const DSI::DSIMetadataRestrictions& in_restrictions,
            QMConnection* in_connection,
            QMStatement* in_statement = nullptr);

        bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
    };
}
}

#endif
