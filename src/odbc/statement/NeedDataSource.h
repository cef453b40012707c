// How a data-at-execution sequence began, and so the state it returns to
// when it ends without completing.
#ifndef KOLVO_ODBC_NEEDDATASOURCE_H
#define KOLVO_ODBC_NEEDDATASOURCE_H

namespace Kolvo
{
namespace ODBC
{
    enum NeedDataSource
    {
        // SQLExecDirect; back to S1.
        NEED_DATA_SOURCE_EXEC_DIRECT = 1,
        // SQLExecute of a statement with a result set; back to S3.
        NEED_DATA_SOURCE_PREPARED_CURSOR = 2,
        // SQLExecute of a statement without a result set; back to S2.
        NEED_DATA_SOURCE_PREPARED_NO_CURSOR = 3,
        // Positioned operations in S7, S5 and S6; nothing begins them here.
        NEED_DATA_SOURCE_EXTENDED_FETCH = 4,
        NEED_DATA_SOURCE_CURSOR_OPENED = 5,
        NEED_DATA_SOURCE_FETCH = 6
    };
}
}

#endif
