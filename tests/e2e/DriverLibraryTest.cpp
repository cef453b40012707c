// The built driver library as a file: exactly the 90 ODBC functions
// exported, nothing else; and loaded by itself, without a driver manager,
// it tells handles it does not hold from its own.
#include "DirectDriver.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

namespace
{
    // The functions of the ODBC interface the driver implements.
    const std::set<std::string>& OdbcFunctions()
    {
        // Built on the first call and handed out by reference afterwards. A set drops duplicates,
        // so a name listed twice would show as a lower count, not as an extra entry.
        static const std::set<std::string> names = {
            "SQLAllocHandle", "SQLBindCol", "SQLBindParameter", "SQLBrowseConnect", "SQLBrowseConnectW", "SQLCancel",
            "SQLCancelHandle", "SQLCloseCursor", "SQLColAttribute", "SQLColAttributeW", "SQLColumnPrivileges",
            "SQLColumnPrivilegesW", "SQLColumns", "SQLColumnsW", "SQLConnect", "SQLConnectW", "SQLCopyDesc",
            "SQLDescribeCol", "SQLDescribeColW", "SQLDescribeParam", "SQLDisconnect", "SQLDriverConnect",
            "SQLDriverConnectW", "SQLEndTran", "SQLExecDirect", "SQLExecDirectW", "SQLExecute", "SQLExtendedFetch",
            "SQLFetch", "SQLFetchScroll", "SQLForeignKeys", "SQLForeignKeysW", "SQLFreeHandle", "SQLFreeStmt",
            "SQLGetConnectAttr", "SQLGetConnectAttrW", "SQLGetCursorName", "SQLGetCursorNameW", "SQLGetData",
            "SQLGetDescField", "SQLGetDescFieldW", "SQLGetDescRec", "SQLGetDescRecW", "SQLGetDiagField",
            "SQLGetDiagFieldW", "SQLGetDiagRec", "SQLGetDiagRecW", "SQLGetEnvAttr", "SQLGetFunctions", "SQLGetInfo",
            "SQLGetInfoW", "SQLGetStmtAttr", "SQLGetStmtAttrW", "SQLGetTypeInfo", "SQLGetTypeInfoW", "SQLMoreResults",
            "SQLNativeSql", "SQLNativeSqlW", "SQLNumParams", "SQLNumResultCols", "SQLParamData", "SQLPrepare",
            "SQLPrepareW", "SQLPrimaryKeys", "SQLPrimaryKeysW", "SQLProcedureColumns", "SQLProcedureColumnsW",
            "SQLProcedures", "SQLProceduresW", "SQLPutData", "SQLRowCount", "SQLSetConnectAttr", "SQLSetConnectAttrW",
            "SQLSetCursorName", "SQLSetCursorNameW", "SQLSetDescField", "SQLSetDescFieldW", "SQLSetDescRec",
            "SQLSetEnvAttr", "SQLSetPos", "SQLSetStmtAttr", "SQLSetStmtAttrW", "SQLSpecialColumns", "SQLSpecialColumnsW",
            "SQLStatistics", "SQLStatisticsW", "SQLTablePrivileges", "SQLTablePrivilegesW", "SQLTables", "SQLTablesW",
        };
        return names;
    }

    // The symbols the library defines in its dynamic symbol table.
    std::set<std::string> DefinedDynamicSymbols(const std::string& in_library)
    {
        // Stays empty when the listing can't be had. An empty set differs from the expected names,
        // so a failed listing fails the test.
        std::set<std::string> symbols;
        // -D reads the dynamic table, and --defined-only leaves out what the library merely
        // imports, such as libc's functions. The quotes keep a path with spaces one shell
        // argument.
        FILE* listing = popen(("nm -D --defined-only '" + in_library + "'").c_str(), "r");
        if (listing == nullptr)
        {
            return symbols;
        }
        // fgets takes at most 1,023 characters at a time: a longer line would come in pieces, each
        // entered as a symbol of its own.
        char line[1024];
        while (fgets(line, sizeof(line), listing) != nullptr)
        {
            std::string text(line);
            // For a line of a newline alone the search answers npos, and npos + 1 wraps to 0, so
            // the whole text is erased.
            text.erase(text.find_last_not_of("\n") + 1);
            // The name is what follows the last space: "0000000000004a10 T SQLFetch" gives
            // "SQLFetch". Without a space, npos + 1 is 0 and the whole line is taken.
            symbols.insert(text.substr(text.rfind(' ') + 1));
        }
        pclose(listing);
        return symbols;
    }
}

TEST(DriverLibraryTest, ExportsExactlyTheNinetyOdbcFunctions)
{
    // Checks the list itself first: a name dropped or doubled by an edit gives 89 here, before the
    // library is looked at.
    ASSERT_EQ(90u, OdbcFunctions().size());
    // Equality works both ways: a missing function fails it, and so does a helper symbol that
    // leaks out.
    EXPECT_EQ(OdbcFunctions(), DefinedDynamicSymbols(KOLVO_E2E_DRIVER));
}

TEST(DriverLibraryTest, LoadedWithoutADriverManagerItTellsItsHandlesFromOthers)
{
    KolvoE2E::DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    SQLHENV environment = SQL_NULL_HENV;
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment));
    // ODBC wants the version set before a connection is allocated. The number itself travels in
    // the pointer argument.
    ASSERT_EQ(SQL_SUCCESS, driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    SQLHDBC connection = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection));
    // Handles are numbers the driver gave out, of their own kinds.
    EXPECT_EQ(SQL_INVALID_HANDLE, driver.SQLBindCol(connection, 1, SQL_C_CHAR, nullptr, 0, nullptr));
    EXPECT_EQ(SQL_INVALID_HANDLE, driver.SQLGetInfo(environment, SQL_DRIVER_NAME, nullptr, 0, nullptr));
    // A live connection named as a statement must be refused and not freed: the calls below still
    // use it.
    EXPECT_EQ(SQL_INVALID_HANDLE, driver.SQLFreeHandle(SQL_HANDLE_STMT, connection));
    // SQL_NO_DATA means the handle is known but holds no record: the refused calls left none on
    // it.
    EXPECT_EQ(SQL_NO_DATA, driver.SQLGetDiagRec(SQL_HANDLE_DBC, connection, 1, nullptr, nullptr, nullptr, 0, nullptr));
    SQLCHAR name[32] = {};
    EXPECT_EQ(SQL_SUCCESS, driver.SQLGetInfo(connection, SQL_DRIVER_NAME, name, sizeof(name), nullptr));
    EXPECT_STREQ("PelloxODBC", reinterpret_cast<char*>(name));
    // The connection goes first, since ODBC refuses to free an environment that still has one.
    EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(SQL_HANDLE_DBC, connection));
    EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(SQL_HANDLE_ENV, environment));
    // The driver stays: unloading it is the process's end.
}
