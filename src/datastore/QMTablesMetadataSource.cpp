/*
 * Lists tables from the server command "show full tables ", narrowed by the plain schema and table
 * names among the restrictions. The base class sends the command and moves through the answer, and
 * GetMetadata maps each catalog column to a position in the current row.
 */
#include "datastore/QMTablesMetadataSource.h"

#include "datastore/QMConnection.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("datastore/QMTablesMetadataSource");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    // The command is built in the base's argument list because the base sends it during its own
    // construction. The connection is asked for its schema level there, so it must not be null.
    QMTablesMetadataSource::QMTablesMetadataSource(
        ILogger* in_log, const DSIMetadataRestrictions& in_restrictions, QMConnection* in_connection, QMStatement* in_statement) :
        QMServerMetadataSource(
            in_log,
            in_restrictions,
            in_connection,
            NarrowedCommand("show full tables ", " in ", in_restrictions, in_connection->GetSchemaSupportLevel()),
            in_statement)
    {
    }

    bool QMTablesMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        switch (in_column)
        {
            case DSI_TABLE_CAT_COLUMN_TAG:
                return CatalogName(io_data, in_offset, in_maxSize);
            // Positions start at 1 here; column 0 of the answer is not read.
            case DSI_TABLE_SCHEM_COLUMN_TAG:
                return Text(1, io_data, in_offset, in_maxSize);
            case DSI_TABLE_NAME_COLUMN_TAG:
                return Text(2, io_data, in_offset, in_maxSize);
            case DSI_TABLE_TYPE_COLUMN_TAG:
                return Text(3, io_data, in_offset, in_maxSize);
            case DSI_REMARKS_COLUMN_TAG:
                return Text(4, io_data, in_offset, in_maxSize);
            default:
                // Does not return, so this path needs no return value.
                ThrowColumnNotFound();
        }
    }
}
}
