/*
 * Ties the generic fixed-width output converter to one result column by giving its base a
 * ResultSetAdaptor over that column as the source of the data.
 */
#include "odbc/cursor/FixedWidthCellConverter.h"

#include "odbc/dataprocessing/ResultSetAdaptor.h"

namespace Kolvo
{
namespace ODBC
{
    FixedWidthCellConverter::FixedWidthCellConverter(
        DSI::IConnection* in_connection, DSI::IResult* in_result, DiagManager* in_diagnostics, unsigned short in_column) :
        OutputDataFixedWidthConverter(in_connection,
            Support::AutoPtr<OutputDataSourceAdaptor>(new ResultSetAdaptor(*in_connection, in_result, in_column)),
            in_diagnostics,
            in_column)
    {
    }
}
}
