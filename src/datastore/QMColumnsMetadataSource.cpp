/*
 * Lists columns by sending a "show full columns" command and translating its answer. The
 * constructor builds the command from the restrictions, and the base class is given it to work
 * with. For each requested column, GetMetadata maps the tag to a position in the current answer
 * row, or supplies a value that does not come from that position: the catalog name, a radix worked
 * out from the type, a constant or null.
 */
#include "datastore/QMColumnsMetadataSource.h"

#include "datastore/QMCells.h"
#include "datastore/QMConnection.h"
#include "datastore/QXResult.h"
#include "support/Trace.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataTypeUtilities.h"

KOLVO_TRACE_FILE("datastore/QMColumnsMetadataSource");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        // Positions in the server's answer.
        enum AnswerColumn : unsigned short
        {
            // These numbers must follow the column order of the server's answer; a shift there
            // would put values under the wrong tags without a compile error. Positions 9, 12, 14
            // and 15 are not read here.
            SCHEMA = 1,
            TABLE = 2,
            COLUMN = 3,
            DATA_TYPE = 4,
            TYPE_NAME = 5,
            COLUMN_SIZE = 6,
            BUFFER_LENGTH = 7,
            DECIMAL_DIGITS = 8,
            NULLABLE = 10,
            REMARKS = 11,
            SQL_DATA_TYPE = 13,
            ORDINAL_POSITION = 16,
            IS_NULLABLE = 17
        };

        // Returns false so that a case can set the cell to null and leave in one statement.
        bool Null(SqlData* io_data)
        {
            io_data->SetNull(true);
            return false;
        }
    }

    // The command is built before the base class is constructed, so building it can't rely on this
    // object's state. The connection is dereferenced for its schema support level and must not be
    // null.
    QMColumnsMetadataSource::QMColumnsMetadataSource(
        ILogger* in_log, const DSIMetadataRestrictions& in_restrictions, QMConnection* in_connection, QMStatement* in_statement) :
        QMServerMetadataSource(
            in_log,
            in_restrictions,
            in_connection,
            NarrowedCommand("show full columns ", "in ", in_restrictions, in_connection->GetSchemaSupportLevel()),
            in_statement)
    {
    }

    bool QMColumnsMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        // Read at every call, even for tags that don't need it, so the answer must stand on a row
        // whichever column is asked for. Only the radix case uses the value.
        const short dataType = static_cast<short>(Answer().RetrieveDataAsInteger(DATA_TYPE));
        switch (in_column)
        {
            case DSI_TABLE_CAT_COLUMN_TAG:
                return CatalogName(io_data, in_offset, in_maxSize);
            case DSI_TABLE_SCHEM_COLUMN_TAG:
                return Text(SCHEMA, io_data, in_offset, in_maxSize);
            case DSI_TABLE_NAME_COLUMN_TAG:
                return Text(TABLE, io_data, in_offset, in_maxSize);
            case DSI_COLUMN_NAME_COLUMN_TAG:
                return Text(COLUMN, io_data, in_offset, in_maxSize);
            case DSI_DATA_TYPE_COLUMN_TAG:
                return SmallInt(DATA_TYPE, io_data);
            case DSI_TYPE_NAME_COLUMN_TAG:
                return Text(TYPE_NAME, io_data, in_offset, in_maxSize);
            case DSI_COLUMN_SIZE_COLUMN_TAG:
                return Typed(COLUMN_SIZE, io_data, in_offset, in_maxSize);
            case DSI_BUFFER_LENGTH_COLUMN_TAG:
                return Typed(BUFFER_LENGTH, io_data, in_offset, in_maxSize);
            case DSI_DECIMAL_DIGITS_COLUMN_TAG:
                return SmallInt(DECIMAL_DIGITS, io_data);
            case DSI_NUM_PREC_RADIX_COLUMN_TAG:
            {
                const SqlDataTypeUtilities& types = ProcessSingleton<SqlDataTypeUtilities>();
                // The radix is derived from the row's type code rather than taken from the answer.
                // An INTEGER, DECIMAL or DOUBLE column gives 10, while a VARCHAR or DATE column
                // gives null.
                if (types.IsApproximateNumericType(dataType) || types.IsIntegerType(dataType) || types.IsExactNumericType(dataType))
                {
                    // The constant is written at the holder's own width, so a 2-byte and a 4-byte
                    // integer holder both work; a holder that is not of an integer type raises.
                    QMWriteInteger(io_data, 10);
                    return false;
                }
                return Null(io_data);
            }
            case DSI_NULLABLE_COLUMN_TAG:
                return SmallInt(NULLABLE, io_data);
            case DSI_REMARKS_COLUMN_TAG:
                return Text(REMARKS, io_data, in_offset, in_maxSize);
            // These three are null for every row, whatever the column's type, so an application
            // can't learn a default value or an octet length from this source.
            case DSI_COLUMN_DEF_COLUMN_TAG:
            case DSI_SQL_DATETIME_SUB_COLUMN_TAG:
            case DSI_CHAR_OCTET_LENGTH_COLUMN_TAG:
                return Null(io_data);
            case DSI_SQL_DATA_TYPE_COLUMN_TAG:
                return SmallInt(SQL_DATA_TYPE, io_data);
            case DSI_ORDINAL_POSITION_COLUMN_TAG:
                return Typed(ORDINAL_POSITION, io_data, in_offset, in_maxSize);
            case DSI_IS_NULLABLE_COLUMN_TAG:
                return Text(IS_NULLABLE, io_data, in_offset, in_maxSize);
            case DSI_USER_DATA_TYPE_COLUMN_TAG:
                // A fixed 0 for every row, not a value from the server.
                QMWriteInteger(io_data, 0);
                return false;
            default:
                // No return follows, so this call must not come back; it has to leave by an
                // exception.
                ThrowColumnNotFound();
        }
    }
}
}
