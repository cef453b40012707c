// The catalog functions and SQLGetTypeInfo, each posted to the task pool
// when the statement has asynchronous execution on.
#include "odbc/cinterface/DoTask.h"
#include "odbc/cinterface/exports/Exports.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/CatalogTask.h"
#include "odbc/tasks/SQLGetTypeInfoTask.h"

using namespace Kolvo::ODBC;

// The catalog exports share one shape: gather the arguments in a TaskParameters, choose the task
// by template argument (false for SQLCHAR, true for SQLWCHAR) and return what DoTask returns. No
// argument is checked here, so null names, negative lengths and an unknown statement handle are
// left to the code behind DoTask.
KOLVO_EXPORT SQLRETURN SQL_API SQLTables(SQLHSTMT StatementHandle,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLCHAR* TableType,
    SQLSMALLINT NameLength4)
{
    // Names and lengths are matched by position, so both lists must keep the same order.
    // SQLTables(stmt, NULL, 0, "dbo", SQL_NTS, "T%", 2, NULL, 0) gives the names {null, "dbo",
    // "T%", null} and the lengths {0, -3, 2, 0}: a null name keeps its place, so the ones after it
    // do not shift.
    SQLTablesTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName, TableType },
        { NameLength1, NameLength2, NameLength3, NameLength4 },
        {},
    };
    // With asynchronous execution on, the result may be SQL_STILL_EXECUTING. The application then
    // repeats the call, which runs these lines again, until it gets another code.
    return DoTask<SQLTablesTask<false>>("SQLTables", StatementHandle, parameters);
}

// Differs from the ANSI form in the pointer type, the task's template argument and the name handed
// to DoTask. A change to the argument order has to be made in both.
KOLVO_EXPORT SQLRETURN SQL_API SQLTablesW(SQLHSTMT StatementHandle,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLWCHAR* TableType,
    SQLSMALLINT NameLength4)
{
    // In ODBC these lengths count characters and not bytes, so "dbo" has length 3 in both forms
    // and the lengths are passed on without scaling.
    SQLTablesTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName, TableType },
        { NameLength1, NameLength2, NameLength3, NameLength4 },
        {},
    };
    return DoTask<SQLTablesTask<true>>("SQLTablesW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT StatementHandle,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* TableName,
    SQLSMALLINT NameLength3)
{
    // Three names, at indexes 0 to 2. The third list is empty because this function takes no
    // numeric arguments besides the lengths.
    SQLTablePrivilegesTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName },
        { NameLength1, NameLength2, NameLength3 },
        {},
    };
    return DoTask<SQLTablePrivilegesTask<false>>("SQLTablePrivileges", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT StatementHandle,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* TableName,
    SQLSMALLINT NameLength3)
{
    SQLTablePrivilegesTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName },
        { NameLength1, NameLength2, NameLength3 },
        {},
    };
    return DoTask<SQLTablePrivilegesTask<true>>("SQLTablePrivilegesW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLColumns(SQLHSTMT StatementHandle,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLCHAR* ColumnName,
    SQLSMALLINT NameLength4)
{
    // Index 3 holds the column name here, where SQLTables puts the table type: what a position
    // means depends on the task that receives it.
    SQLColumnsTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName, ColumnName },
        { NameLength1, NameLength2, NameLength3, NameLength4 },
        {},
    };
    return DoTask<SQLColumnsTask<false>>("SQLColumns", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLColumnsW(SQLHSTMT StatementHandle,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLWCHAR* ColumnName,
    SQLSMALLINT NameLength4)
{
    // The four pointers share one type, so swapping two of them would compile and quietly ask for
    // the wrong objects.
    SQLColumnsTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName, ColumnName },
        { NameLength1, NameLength2, NameLength3, NameLength4 },
        {},
    };
    return DoTask<SQLColumnsTask<true>>("SQLColumns", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLColumnPrivileges(SQLHSTMT StatementHandle,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLCHAR* ColumnName,
    SQLSMALLINT NameLength4)
{
    // The same four positions as in SQLColumns, so the task type is what tells the two requests
    // apart.
    SQLColumnPrivilegesTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName, ColumnName },
        { NameLength1, NameLength2, NameLength3, NameLength4 },
        {},
    };
    return DoTask<SQLColumnPrivilegesTask<false>>("SQLColumnPrivileges", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT StatementHandle,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLWCHAR* ColumnName,
    SQLSMALLINT NameLength4)
{
    SQLColumnPrivilegesTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName, ColumnName },
        { NameLength1, NameLength2, NameLength3, NameLength4 },
        {},
    };
    return DoTask<SQLColumnPrivilegesTask<true>>("SQLColumnPrivilegesW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT StatementHandle,
    SQLCHAR* PKCatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* PKSchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* PKTableName,
    SQLSMALLINT NameLength3,
    SQLCHAR* FKCatalogName,
    SQLSMALLINT NameLength4,
    SQLCHAR* FKSchemaName,
    SQLSMALLINT NameLength5,
    SQLCHAR* FKTableName,
    SQLSMALLINT NameLength6)
{
    // The primary key table's parts take indexes 0 to 2 and the foreign key table's 3 to 5, so
    // NameLength4 belongs to FKCatalogName. To ask which tables refer to ORDERS, an application
    // passes "ORDERS" as PKTableName, which lands at index 2, and a null FKTableName, which lands
    // at index 5.
    SQLForeignKeysTask<false>::TaskParameters parameters = {
        { PKCatalogName, PKSchemaName, PKTableName, FKCatalogName, FKSchemaName, FKTableName },
        { NameLength1, NameLength2, NameLength3, NameLength4, NameLength5, NameLength6 },
        {},
    };
    return DoTask<SQLForeignKeysTask<false>>("SQLForeignKeys", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT StatementHandle,
    SQLWCHAR* PKCatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* PKSchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* PKTableName,
    SQLSMALLINT NameLength3,
    SQLWCHAR* FKCatalogName,
    SQLSMALLINT NameLength4,
    SQLWCHAR* FKSchemaName,
    SQLSMALLINT NameLength5,
    SQLWCHAR* FKTableName,
    SQLSMALLINT NameLength6)
{
    // Swapping the two halves would still compile, but would turn "who refers to this table" into
    // "what does this table refer to".
    SQLForeignKeysTask<true>::TaskParameters parameters = {
        { PKCatalogName, PKSchemaName, PKTableName, FKCatalogName, FKSchemaName, FKTableName },
        { NameLength1, NameLength2, NameLength3, NameLength4, NameLength5, NameLength6 },
        {},
    };
    return DoTask<SQLForeignKeysTask<true>>("SQLForeignKeysW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT StatementHandle,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* TableName,
    SQLSMALLINT NameLength3)
{
    // The same shape as in SQLTablePrivileges; the task type alone makes this a request for key
    // columns.
    SQLPrimaryKeysTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName },
        { NameLength1, NameLength2, NameLength3 },
        {},
    };
    return DoTask<SQLPrimaryKeysTask<false>>("SQLPrimaryKeys", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT StatementHandle,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* TableName,
    SQLSMALLINT NameLength3)
{
    // A null pointer and an empty string are different requests in ODBC. Both pass through here
    // unchanged as pointer and length, so the difference is kept.
    SQLPrimaryKeysTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName },
        { NameLength1, NameLength2, NameLength3 },
        {},
    };
    return DoTask<SQLPrimaryKeysTask<true>>("SQLPrimaryKeysW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT StatementHandle,
    SQLUSMALLINT IdentifierType,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLUSMALLINT Scope,
    SQLUSMALLINT Nullable)
{
    // The third list gathers the numeric arguments from both ends of the signature: IdentifierType
    // stands before the names, Scope and Nullable after them. All three are SQLUSMALLINT, so a
    // wrong order would compile. SQL_BEST_ROWID, SQL_SCOPE_SESSION and SQL_NULLABLE give {1, 2,
    // 1}.
    SQLSpecialColumnsTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName },
        { NameLength1, NameLength2, NameLength3 },
        { IdentifierType, Scope, Nullable },
    };
    return DoTask<SQLSpecialColumnsTask<false>>("SQLSpecialColumns", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT StatementHandle,
    SQLUSMALLINT IdentifierType,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLUSMALLINT Scope,
    SQLUSMALLINT Nullable)
{
    // The numeric arguments do not depend on the character width, so this list equals the ANSI
    // form's and just the names change type.
    SQLSpecialColumnsTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName },
        { NameLength1, NameLength2, NameLength3 },
        { IdentifierType, Scope, Nullable },
    };
    return DoTask<SQLSpecialColumnsTask<true>>("SQLSpecialColumns", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLStatistics(SQLHSTMT StatementHandle,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLUSMALLINT Unique,
    SQLUSMALLINT Reserved)
{
    // Unique and Reserved keep their signature order. SQL_INDEX_UNIQUE is 0 and SQL_INDEX_ALL is
    // 1, so a Unique of 0 is a real request and not an omitted argument. Other values are passed
    // on unchecked.
    SQLStatisticsTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName },
        { NameLength1, NameLength2, NameLength3 },
        { Unique, Reserved },
    };
    return DoTask<SQLStatisticsTask<false>>("SQLStatistics", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT StatementHandle,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* TableName,
    SQLSMALLINT NameLength3,
    SQLUSMALLINT Unique,
    SQLUSMALLINT Reserved)
{
    SQLStatisticsTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, TableName },
        { NameLength1, NameLength2, NameLength3 },
        { Unique, Reserved },
    };
    return DoTask<SQLStatisticsTask<true>>("SQLStatisticsW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLProcedures(SQLHSTMT StatementHandle,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* ProcName,
    SQLSMALLINT NameLength3)
{
    // ProcName takes index 2, the place that the table name has in the table functions.
    SQLProceduresTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, ProcName },
        { NameLength1, NameLength2, NameLength3 },
        {},
    };
    return DoTask<SQLProceduresTask<false>>("SQLProcedures", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLProceduresW(SQLHSTMT StatementHandle,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* ProcName,
    SQLSMALLINT NameLength3)
{
    SQLProceduresTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, ProcName },
        { NameLength1, NameLength2, NameLength3 },
        {},
    };
    return DoTask<SQLProceduresTask<true>>("SQLProceduresW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT StatementHandle,
    SQLCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLCHAR* ProcName,
    SQLSMALLINT NameLength3,
    SQLCHAR* ColumnName,
    SQLSMALLINT NameLength4)
{
    // Four pairs as in SQLColumns, with the procedure at index 2 and ColumnName at index 3.
    SQLProcedureColumnsTask<false>::TaskParameters parameters = {
        { CatalogName, SchemaName, ProcName, ColumnName },
        { NameLength1, NameLength2, NameLength3, NameLength4 },
        {},
    };
    return DoTask<SQLProcedureColumnsTask<false>>("SQLProcedureColumns", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT StatementHandle,
    SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* ProcName,
    SQLSMALLINT NameLength3,
    SQLWCHAR* ColumnName,
    SQLSMALLINT NameLength4)
{
    // ProcName and ColumnName are neighbours of the same type: NameLength3 must stay with the
    // first and NameLength4 with the second, or each text would be paired with the other's length.
    SQLProcedureColumnsTask<true>::TaskParameters parameters = {
        { CatalogName, SchemaName, ProcName, ColumnName },
        { NameLength1, NameLength2, NameLength3, NameLength4 },
        {},
    };
    return DoTask<SQLProcedureColumnsTask<true>>("SQLProcedureColumnsW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT StatementHandle, SQLSMALLINT DataType)
{
    // The task has no template argument because there is no text to read, just the type code,
    // passed on unchecked. SQL_ALL_TYPES is 0, so a zero asks for every type.
    SQLGetTypeInfoTask::TaskParameters parameters = { DataType };
    return DoTask<SQLGetTypeInfoTask>("SQLGetTypeInfo", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT StatementHandle, SQLSMALLINT DataType)
{
    SQLGetTypeInfoTask::TaskParameters parameters = { DataType };
    // Both forms run the same task and differ only in the name given to DoTask.
    return DoTask<SQLGetTypeInfoTask>("SQLGetTypeInfoW", StatementHandle, parameters);
}
