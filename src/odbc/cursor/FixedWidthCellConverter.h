// The cursor's converter of one result column that is not served in
// pieces: the current row's whole cell through the SQL-to-C converter of
// the pair, into a bound buffer or an SQLGetData buffer.
#ifndef KOLVO_ODBC_FIXEDWIDTHCELLCONVERTER_H
#define KOLVO_ODBC_FIXEDWIDTHCELLCONVERTER_H

#include "odbc/dataprocessing/OutputDataFixedWidthConverter.h"

namespace Kolvo
{
namespace DSI
{
    class IResult;
}

namespace ODBC
{
    class FixedWidthCellConverter : public OutputDataFixedWidthConverter
    {
    public:
        // The column is 1-based; its holder comes from the connection's
        // data factory for the column's type.
        FixedWidthCellConverter(
            DSI::IConnection* in_connection, DSI::IResult* in_result, DiagManager* in_diagnostics, unsigned short in_column);
    };
}
}

#endif
