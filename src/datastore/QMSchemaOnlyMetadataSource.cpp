/*
 * Lists the server's schemas by sending the fixed command "show full schemas" when the source is
 * constructed. The base class holds the answer and moves through its rows, and GetMetadata reads
 * the current row. The restrictions reach the base but never narrow the command.
 */
#include "datastore/QMSchemaOnlyMetadataSource.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QMSchemaOnlyMetadataSource");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    QMSchemaOnlyMetadataSource::QMSchemaOnlyMetadataSource(
        ILogger* in_log, const DSIMetadataRestrictions& in_restrictions, QMConnection* in_connection, QMStatement* in_statement) :
        QMServerMetadataSource(in_log, in_restrictions, in_connection, "show full schemas", in_statement)
    {
    }

    bool QMSchemaOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        // Only the schema column is served; a request for another tag, the catalog name included,
        // raises.
        if (DSI_TABLE_SCHEM_COLUMN_TAG != in_column)
        {
            ThrowColumnNotFound();
        }
        return Text(0, io_data, in_offset, in_maxSize);
    }
}
}
