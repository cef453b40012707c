// The kind of SQL statement that produced a result: the dynamic-function code
// and text that the ODBC layer copies into the statement's diagnostic header.
// Results hand out references to the constants below, which are built at
// their first use and never destroyed.
#ifndef KOLVO_DSI_EXECUTEDSQLINFO_H
#define KOLVO_DSI_EXECUTEDSQLINFO_H

#include "support/Immortal.h"
#include "support/kolvo_wstring.h"

// X(constant, code, text); the codes are ODBC's SQL_DIAG_DYNAMIC_FUNCTION_CODE values.
#define KOLVO_EXECUTED_SQL_KINDS(X) \
    X(ALTER_DOMAIN, 3, L"ALTER DOMAIN") \
    X(ALTER_TABLE, 4, L"ALTER TABLE") \
    X(CREATE_ASSERTION, 6, L"CREATE ASSERTION") \
    X(CALL, 7, L"CALL") \
    X(CREATE_CHARACTER_SET, 8, L"CREATE CHARACTER SET") \
    X(CREATE_COLLATION, 10, L"CREATE COLLATION") \
    X(DELETE_WHERE, 19, L"DELETE WHERE") \
    X(CREATE_DOMAIN, 23, L"CREATE DOMAIN") \
    X(DROP_ASSERTION, 24, L"DROP ASSERTION") \
    X(DROP_CHARACTER_SET, 25, L"DROP CHARACTER SET") \
    X(DROP_COLLATION, 26, L"DROP COLLATION") \
    X(DROP_DOMAIN, 27, L"DROP DOMAIN") \
    X(DROP_SCHEMA, 31, L"DROP SCHEMA") \
    X(DROP_TABLE, 32, L"DROP TABLE") \
    X(DROP_TRANSLATION, 33, L"DROP TRANSLATION") \
    X(DROP_VIEW, 36, L"DROP VIEW") \
    X(DYNAMIC_DELETE_CURSOR, 38, L"DYNAMIC DELETE CURSOR") \
    X(GRANT, 48, L"GRANT") \
    X(INSERT, 50, L"INSERT") \
    X(REVOKE, 59, L"REVOKE") \
    X(CREATE_SCHEMA, 64, L"CREATE SCHEMA") \
    X(CREATE_TABLE, 77, L"CREATE TABLE") \
    X(CREATE_TRANSLATION, 79, L"CREATE TRANSLATION") \
    X(DYNAMIC_UPDATE_CURSOR, 81, L"DYNAMIC UPDATE CURSOR") \
    X(UPDATE_WHERE, 82, L"UPDATE WHERE") \
    X(CREATE_VIEW, 84, L"CREATE VIEW") \
    X(SELECT_CURSOR, 85, L"SELECT CURSOR") \
    X(CREATE_INDEX, -1, L"CREATE INDEX") \
    X(DROP_INDEX, -2, L"DROP INDEX")

namespace Kolvo
{
namespace DSI
{
    class ExecutedSQLInfo
    {
    public:
        // Code 0 and the null string.
        ExecutedSQLInfo();
        ExecutedSQLInfo(short in_code, Support::kolvo_wstring in_description);

        short GetCode() const { return m_code; }
        const Support::kolvo_wstring& GetDescription() const { return m_description; }

        // The statement of unknown kind: code 0, the null string.
        static const Support::Immortal<ExecutedSQLInfo> UNKNOWN_STATEMENT;
#define KOLVO_EXECUTED_SQL_DECLARE(name, code, text) static const Support::Immortal<ExecutedSQLInfo> name;
        KOLVO_EXECUTED_SQL_KINDS(KOLVO_EXECUTED_SQL_DECLARE)
#undef KOLVO_EXECUTED_SQL_DECLARE

    private:
        short m_code;
        Support::kolvo_wstring m_description;
    };
}
}

#endif
