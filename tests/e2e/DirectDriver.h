// The built driver library (KOLVO_E2E_DRIVER) loaded by the test program
// itself, without a driver manager, with its ODBC functions bound by name;
// and a connection's statement and diagnostics over it.
#ifndef KOLVO_TESTS_E2E_DIRECTDRIVER_H
#define KOLVO_TESTS_E2E_DIRECTDRIVER_H

#include "ApiSession.h"

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <string>

namespace KolvoE2E
{
    struct DirectDriver
    {
#define KOLVO_E2E_FUNCTION(name) decltype(&::name) name = nullptr;
#define KOLVO_E2E_FUNCTIONS(X) \
    X(SQLAllocHandle) X(SQLFreeHandle) X(SQLSetEnvAttr) X(SQLSetConnectAttr) X(SQLDriverConnect) X(SQLDisconnect) \
    X(SQLGetInfo) X(SQLBindCol) X(SQLGetDiagRec) X(SQLExecDirect) X(SQLFetch) X(SQLGetData) X(SQLSetStmtAttr) \
    X(SQLCancel) X(SQLFreeStmt) X(SQLGetConnectAttr) X(SQLGetConnectAttrW) X(SQLGetStmtAttr) X(SQLCloseCursor) \
    X(SQLBrowseConnect) X(SQLGetInfoW) X(SQLColAttribute) X(SQLDescribeCol) X(SQLGetCursorName) \
    X(SQLGetDescField) X(SQLGetDescRec) X(SQLPrepare) X(SQLExecute) X(SQLMoreResults) X(SQLFetchScroll) \
    X(SQLGetCursorNameW) X(SQLGetDescFieldW) X(SQLNativeSql) X(SQLGetDiagField) X(SQLSetCursorName) X(SQLCancelHandle) \
    X(SQLExecDirectW) X(SQLPrepareW) X(SQLNativeSqlW) X(SQLSetCursorNameW) X(SQLDescribeColW) X(SQLColAttributeW) \
    X(SQLGetDescRecW) X(SQLGetDiagFieldW) X(SQLGetDiagRecW) X(SQLDriverConnectW) X(SQLBrowseConnectW) \
    X(SQLBindParameter) X(SQLSetConnectAttrW) X(SQLTables) X(SQLProceduresW) X(SQLNumResultCols) X(SQLTablesW)
        KOLVO_E2E_FUNCTIONS(KOLVO_E2E_FUNCTION)
#undef KOLVO_E2E_FUNCTION

        void* m_library = nullptr;

        // False, with dlerror() telling why, when the library does not load:
        // the built one, or a copy of it by the path or name dlopen takes.
        bool Load(const char* in_library = KOLVO_E2E_DRIVER)
        {
            m_library = dlopen(in_library, RTLD_NOW | RTLD_LOCAL);
            if (m_library == nullptr)
            {
                return false;
            }
#define KOLVO_E2E_BIND(name) name = reinterpret_cast<decltype(&::name)>(dlsym(m_library, #name));
            KOLVO_E2E_FUNCTIONS(KOLVO_E2E_BIND)
#undef KOLVO_E2E_BIND
            return true;
        }

        // As an application (or a driver manager) lets the library go.
        int Unload()
        {
            const int result = dlclose(m_library);
            m_library = nullptr;
            return result;
        }

        // Connects, executes the statement and fetches its first row,
        // disconnects: the first column's value as text, or the failing step
        // and its records.
        std::string FirstValue(const std::string& in_connection, const std::string& in_sql) const
        {
            SQLHENV environment = SQL_NULL_HENV;
            SQLHDBC connection = SQL_NULL_HDBC;
            if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS)
            {
                return "no environment";
            }
            SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
            std::string outcome;
            std::string text = in_connection;
            if (!SQL_SUCCEEDED(SQLDriverConnect(
                    connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            {
                outcome = "connect: " + Records(SQL_HANDLE_DBC, connection);
            }
            else
            {
                SQLHSTMT statement = SQL_NULL_HSTMT;
                SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
                std::string sql = in_sql;
                SQLCHAR value[64] = {};
                if (SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(&sql[0]), SQL_NTS) != SQL_SUCCESS)
                {
                    outcome = "execute: " + Records(SQL_HANDLE_STMT, statement);
                }
                else if (SQLFetch(statement) != SQL_SUCCESS ||
                         SQLGetData(statement, 1, SQL_C_CHAR, value, sizeof(value), nullptr) != SQL_SUCCESS)
                {
                    outcome = "fetch: " + Records(SQL_HANDLE_STMT, statement);
                }
                else
                {
                    outcome = reinterpret_cast<char*>(value);
                }
                SQLFreeHandle(SQL_HANDLE_STMT, statement);
                SQLDisconnect(connection);
            }
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
            return outcome;
        }

        // "SQLSTATE message" of each record.
        std::string Records(SQLSMALLINT in_type, SQLHANDLE in_handle) const { return DiagRecords(*this, in_type, in_handle); }
    };
#undef KOLVO_E2E_FUNCTIONS
}

#endif
