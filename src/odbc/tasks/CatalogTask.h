// The task kinds of the ten catalog functions, in their ANSI and wide forms.
// Every text argument is decoded into a wide string when the call is made
// (so a task never reads the application's buffers on the worker): a null
// pointer stays the null string, a length of 0 gives the empty string. The
// arguments are then handed to the connection's catalog execution as a list
// of values in the order the catalog layer expects, the catalog name
// replaced by the current catalog where the rules ask for it.
//
// Each kind is described by a Spec: its text and number arguments, whether
// and how its catalog argument is substituted, its ids and names.
#ifndef KOLVO_ODBC_CATALOGTASK_H
#define KOLVO_ODBC_CATALOGTASK_H

#include "odbc/catalog/CatalogFunctionId.h"
#include "odbc/tasks/ODBCTask.h"
#include "support/Variant.h"
#include "support/kolvo_wstring.h"

#include <array>
#include <type_traits>
#include <vector>

namespace Kolvo
{
namespace ODBC
{
    enum CatalogNameRule
    {
        // Passed on as given.
        CATALOG_AS_GIVEN,
        // A null catalog name becomes the current catalog.
        CATALOG_CURRENT,
        // The same, escaped for a search pattern except under ODBC 2.
        CATALOG_CURRENT_AS_PATTERN
    };

    template <typename Spec, bool WIDE>
    class CatalogTask : public StatementTask<CatalogTask<Spec, WIDE>>
    {
    public:
        typedef typename std::conditional<WIDE, SQLWCHAR, SQLCHAR>::type CharType;

        // The call's arguments: the texts with their lengths, in ODBC order,
        // and the numbers (the leading ones before the texts in ODBC order).
        struct TaskParameters
        {
            std::array<CharType*, Spec::TEXT_COUNT> Texts;
            std::array<SQLSMALLINT, Spec::TEXT_COUNT> Lengths;
            std::array<SQLUSMALLINT, Spec::NUMBER_COUNT> Numbers;
        };

        struct CachedParameters
        {
            Support::kolvo_wstring Texts[Spec::TEXT_COUNT];
        };

        static constexpr TaskKind KIND = Spec::KIND;
        static constexpr uint64_t FUNCTION_ID = Spec::FUNCTION_ID;
        static constexpr const char* CLASS_NAME = Spec::CLASS_NAME;
        static constexpr bool NEVER_ASYNC = false;
        static constexpr bool REPLACES_TEXT = true;

        CatalogTask(Statement& in_statement, const TaskParameters& in_parameters);

        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters);

        // The texts as wide strings; HY090 for a negative length other than
        // SQL_NTS, before anything is decoded.
        static void CacheParameters(const TaskParameters& in_parameters, CachedParameters& out_cached);

        // The catalog function with the cached texts.
        static SQLRETURN DoCatalog(Statement& in_statement, const TaskParameters& in_parameters, const CachedParameters& in_cached);

        // The argument list of the catalog execution: the leading numbers,
        // the texts (the catalog name substituted by the kind's rule), the
        // other numbers.
        static std::vector<Support::Variant> BuildArguments(
            Statement& in_statement, const TaskParameters& in_parameters, const CachedParameters& in_cached);

        SQLRETURN RunTask() { return DoCatalog(this->GetHandle(), m_parameters, m_cached); }

    private:
        TaskParameters m_parameters;
        CachedParameters m_cached;
    };

#define KOLVO_CATALOG_SPEC(NAME, TEXTS, LEADING, NUMBERS, RULE, FUNCTION, KIND_ID, API) \
    struct NAME##Spec \
    { \
        static constexpr int TEXT_COUNT = TEXTS; \
        static constexpr int LEADING_NUMBERS = LEADING; \
        static constexpr int NUMBER_COUNT = NUMBERS; \
        static constexpr CatalogNameRule CATALOG_RULE = RULE; \
        static constexpr CatalogFunctionId CATALOG_FUNCTION = FUNCTION; \
        static constexpr TaskKind KIND = KIND_ID; \
        static constexpr uint64_t FUNCTION_ID = API; \
        static constexpr const char* CLASS_NAME = #NAME "Task"; \
    }; \
    template <bool WIDE> \
    using NAME##Task = CatalogTask<NAME##Spec, WIDE>

    KOLVO_CATALOG_SPEC(SQLTables, 4, 0, 0, CATALOG_CURRENT_AS_PATTERN, CATALOG_FUNCTION_TABLES, TASK_TABLES, SQL_API_SQLTABLES);
    KOLVO_CATALOG_SPEC(SQLTablePrivileges, 3, 0, 0, CATALOG_CURRENT, CATALOG_FUNCTION_TABLE_PRIVILEGES, TASK_TABLE_PRIVILEGES,
        SQL_API_SQLTABLEPRIVILEGES);
    KOLVO_CATALOG_SPEC(SQLColumns, 4, 0, 0, CATALOG_CURRENT, CATALOG_FUNCTION_COLUMNS, TASK_COLUMNS, SQL_API_SQLCOLUMNS);
    KOLVO_CATALOG_SPEC(SQLColumnPrivileges, 4, 0, 0, CATALOG_CURRENT, CATALOG_FUNCTION_COLUMN_PRIVILEGES, TASK_COLUMN_PRIVILEGES,
        SQL_API_SQLCOLUMNPRIVILEGES);
    KOLVO_CATALOG_SPEC(SQLForeignKeys, 6, 0, 0, CATALOG_AS_GIVEN, CATALOG_FUNCTION_FOREIGN_KEYS, TASK_FOREIGN_KEYS, SQL_API_SQLFOREIGNKEYS);
    KOLVO_CATALOG_SPEC(SQLPrimaryKeys, 3, 0, 0, CATALOG_CURRENT, CATALOG_FUNCTION_PRIMARY_KEYS, TASK_PRIMARY_KEYS, SQL_API_SQLPRIMARYKEYS);
    // IdentifierType first; Scope and Nullable after the texts.
    KOLVO_CATALOG_SPEC(SQLSpecialColumns, 3, 1, 3, CATALOG_CURRENT, CATALOG_FUNCTION_SPECIAL_COLUMNS, TASK_SPECIAL_COLUMNS,
        SQL_API_SQLSPECIALCOLUMNS);
    // Unique and Reserved after the texts.
    KOLVO_CATALOG_SPEC(SQLStatistics, 3, 0, 2, CATALOG_CURRENT, CATALOG_FUNCTION_STATISTICS, TASK_STATISTICS, SQL_API_SQLSTATISTICS);
    KOLVO_CATALOG_SPEC(SQLProcedures, 3, 0, 0, CATALOG_CURRENT, CATALOG_FUNCTION_PROCEDURES, TASK_PROCEDURES, SQL_API_SQLPROCEDURES);
    KOLVO_CATALOG_SPEC(SQLProcedureColumns, 4, 0, 0, CATALOG_CURRENT, CATALOG_FUNCTION_PROCEDURE_COLUMNS, TASK_PROCEDURE_COLUMNS,
        SQL_API_SQLPROCEDURECOLUMNS);

#undef KOLVO_CATALOG_SPEC
}
}

#endif
