// The columns of SQLColumns, from the server command "show full columns ",
// whose answer has the columns of the SQLColumns result in their order; the
// catalog is the process catalog name, NUM_PREC_RADIX follows the data type
// and COLUMN_DEF, SQL_DATETIME_SUB and CHAR_OCTET_LENGTH are NULL.
#ifndef KOLVO_QUILLMARSH_QMCOLUMNSMETADATASOURCE_H
#define KOLVO_QUILLMARSH_QMCOLUMNSMETADATASOURCE_H

#include "datastore/QMServerMetadataSource.h"

namespace Kolvo
{
namespace Quillmarsh
{
    class QMColumnsMetadataSource : public QMServerMetadataSource
    {
    public:
        QMColumnsMetadataSource(
            Support::ILogger* in_log,
            const DSI::DSIMetadataRestrictions& in_restrictions,
            QMConnection* in_connection,
            QMStatement* in_statement = nullptr);

        bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
    };
}
}

#endif
