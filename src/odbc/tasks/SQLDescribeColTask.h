// SQLDescribeCol and SQLDescribeColW. The ANSI form returns the column name
// in the application's encoding; the wide form, as a task, writes every
// output into fields of its own, which the collecting call copies out.
#ifndef KOLVO_ODBC_SQLDESCRIBECOLTASK_H
#define KOLVO_ODBC_SQLDESCRIBECOLTASK_H

#include "odbc/tasks/ODBCTask.h"
#include "support/AutoArrayPtr.h"

#include <type_traits>

namespace Kolvo
{
namespace ODBC
{
    // Holds a describe-column call between the moment it is made and the moment its results are
    // collected. The constructor stores the parameters, RunTask passes them to the static
    // DoSynchronously, and GetResults takes the pointers of the collecting call. In the wide form
    // the private fields are the worker's targets, so they must not be read before RunTask has
    // ended.
    template <bool WIDE>
    class SQLDescribeColTask : public StatementTask<SQLDescribeColTask<WIDE>>
    {
    public:
        typedef typename std::conditional<WIDE, SQLWCHAR, SQLCHAR>::type CharType;
        struct TaskParameters
        {
            SQLUSMALLINT ColumnNumber;
            CharType* ColumnName;
            // Counted in characters, not bytes; the task multiplies by the code unit size when it
            // allocates.
            SQLSMALLINT BufferLength;
            SQLSMALLINT* NameLengthPtr;
            SQLSMALLINT* DataTypePtr;
            SQLULEN* ColumnSizePtr;
            SQLSMALLINT* DecimalDigitsPtr;
            SQLSMALLINT* NullablePtr;
        };

        static constexpr TaskKind KIND = TASK_DESCRIBE_COL;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLDESCRIBECOL;
        static constexpr const char* CLASS_NAME = "SQLDescribeColTask";
        static constexpr bool NEVER_ASYNC = false;

        SQLDescribeColTask(Statement& in_statement, const TaskParameters& in_parameters);

        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);

        SQLRETURN RunTask() { return DoSynchronously(this->GetHandle(), m_parameters); }

        SQLRETURN GetResults(TaskParameters& io_parameters);

    private:
        TaskParameters m_parameters;
        // Stays null when the call gave no name pointer or a size that is not positive; GetResults
        // then copies no name.
        Support::AutoArrayPtr<unsigned char> m_name;
        // The size given at creation, kept because the collecting call may pass another;
        // GetResults compares the two to decide on a truncation warning.
        SQLSMALLINT m_bufferLength;
        SQLSMALLINT m_nameLength;
        SQLSMALLINT m_dataType;
        SQLULEN m_columnSize;
        SQLSMALLINT m_decimalDigits;
        SQLSMALLINT m_nullable;
    };

    extern template class SQLDescribeColTask<false>;
    extern template class SQLDescribeColTask<true>;
}
}

#endif
