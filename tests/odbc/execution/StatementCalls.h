// The statement's calls as the execution tests make them over a query
// manager, the way the statement's states make them: SQLBindCol through
// the ARD's fields, an execution, a fetch and SQLGetData, each failure
// posted to the statement and answered with SQL_ERROR.
#ifndef KOLVO_TESTS_ODBC_EXECUTION_STATEMENTCALLS_H
#define KOLVO_TESTS_ODBC_EXECUTION_STATEMENTCALLS_H

#include <sql.h>

namespace Kolvo
{
namespace ODBC
{
    class AppDescriptor;
    class QueryManager;
    class Statement;
}
}

namespace KolvoTest
{
    // The C type, buffer length (also as the length of character types),
    // the two length pointers and, last, the data pointer.
    void BindColumn(Kolvo::ODBC::AppDescriptor& io_descriptor, unsigned short in_column, short in_cType, void* in_data,
        SQLLEN in_bufferLength, SQLLEN* in_lengthPtr, SQLLEN* in_indicatorPtr);

    // Reset, the checks, the bind offset, then the execution.
    SQLRETURN ExecuteStatement(Kolvo::ODBC::Statement& io_statement, Kolvo::ODBC::QueryManager& io_manager);

    // SQL_SUCCESS_WITH_INFO when warnings were posted.
    SQLRETURN FetchRowset(Kolvo::ODBC::Statement& io_statement, Kolvo::ODBC::QueryManager& io_manager, SQLULEN in_rowsetSize,
        SQLUSMALLINT* out_statuses, SQLULEN* out_fetched, SQLSMALLINT in_orientation);

    // A holder of the C type over the buffer, as the cursor state types
    // its own; SQL_NO_DATA at the end of the column's data.
    SQLRETURN GetColumnData(Kolvo::ODBC::Statement& io_statement, Kolvo::ODBC::QueryManager& io_manager, unsigned short in_column,
        short in_cType, void* out_buffer, SQLLEN in_bufferLength, SQLLEN* out_lengthOrIndicator);
}

#endif
