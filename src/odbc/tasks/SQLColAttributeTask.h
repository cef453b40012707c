// SQLColAttribute and SQLColAttributeW. Only the text fields are converted
// by the ANSI form (lengths in bytes); every other field passes through.
#ifndef KOLVO_ODBC_SQLCOLATTRIBUTETASK_H
#define KOLVO_ODBC_SQLCOLATTRIBUTETASK_H

#include "odbc/tasks/ODBCTask.h"
#include "support/AutoArrayPtr.h"

namespace Kolvo
{
namespace ODBC
{
    // Runs one column-attribute call on a statement, either at once through the static
    // DoSynchronously or as a task that holds its parameters in m_parameters. RunTask hands those
    // held parameters to the same DoSynchronously, so a change there reaches both paths.
    // GetResults takes the parameters of the collecting call and belongs after RunTask.
    template <bool WIDE>
    class SQLColAttributeTask : public StatementTask<SQLColAttributeTask<WIDE>>
    {
    public:
        struct TaskParameters
        {
            SQLUSMALLINT ColumnNumber;
            SQLUSMALLINT FieldIdentifier;
            // Untyped, so the struct is laid out alike for both values of WIDE, and the character
            // type has to be chosen where the pointer is used.
            SQLPOINTER CharacterAttributePtr;
            SQLSMALLINT BufferLength;
            SQLSMALLINT* StringLengthPtr;
            SQLLEN* NumericAttributePtr;
        };

        static constexpr TaskKind KIND = TASK_COL_ATTRIBUTE;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLCOLATTRIBUTE;
        static constexpr const char* CLASS_NAME = "SQLColAttributeTask";
        static constexpr bool NEVER_ASYNC = false;

        SQLColAttributeTask(Statement& in_statement, const TaskParameters& in_parameters);

        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);

        SQLRETURN RunTask() { return DoSynchronously(this->GetHandle(), m_parameters); }

        SQLRETURN GetResults(TaskParameters& io_parameters);

    private:
        TaskParameters m_parameters;
        bool m_isStringField;
        Support::AutoArrayPtr<unsigned char> m_text;
        SQLSMALLINT m_bufferLength;
        SQLSMALLINT m_stringLength;
        SQLLEN m_numericAttribute;
    };

    // Keeps including files from instantiating the non-inline members; both forms need an explicit
    // instantiation in one source file, or the link fails.
    extern template class SQLColAttributeTask<false>;
    extern template class SQLColAttributeTask<true>;
}
}

#endif
