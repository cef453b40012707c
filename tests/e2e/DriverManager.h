// An ODBC driver manager bound at run time (KOLVO_E2E_DM names its library)
// over the configuration of the test environment (KOLVO_E2E_DIR), with
// helpers for SQLWCHAR text of its width and for diagnostic records.
#ifndef KOLVO_TESTS_E2E_DRIVERMANAGER_H
#define KOLVO_TESTS_E2E_DRIVERMANAGER_H

#include "ApiSession.h"

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace KolvoE2E
{
    // The manager's functions, bound by name.
    struct DriverManager
    {
#define KOLVO_E2E_FUNCTION(name) decltype(&::name) name = nullptr;
#define KOLVO_E2E_FUNCTIONS(X) \
    X(SQLAllocHandle) X(SQLFreeHandle) X(SQLSetEnvAttr) X(SQLDriverConnect) X(SQLDriverConnectW) X(SQLDisconnect) \
    X(SQLGetInfo) X(SQLGetInfoW) X(SQLGetConnectAttr) X(SQLGetConnectAttrW) X(SQLNativeSql) X(SQLNativeSqlW) \
    X(SQLGetDiagRec) X(SQLGetDiagRecW) X(SQLGetDiagField) X(SQLSetCursorName) X(SQLGetCursorName) X(SQLGetCursorNameW) X(SQLExecDirect) \
    X(SQLTables) X(SQLSetStmtAttr) X(SQLSetConnectAttr) X(SQLExecDirectW) X(SQLPrepare) X(SQLPrepareW) X(SQLExecute) X(SQLFetch) \
    X(SQLFetchScroll) X(SQLBindCol) X(SQLGetData) X(SQLMoreResults) X(SQLCloseCursor) X(SQLCancel) X(SQLNumResultCols) \
    X(SQLRowCount) X(SQLFreeStmt) X(SQLColumns) X(SQLGetTypeInfo) X(SQLPrimaryKeys) X(SQLForeignKeys) X(SQLStatistics) \
    X(SQLSpecialColumns) X(SQLProcedures) X(SQLProcedureColumns) X(SQLTablePrivileges) X(SQLColumnPrivileges) \
    X(SQLGetStmtAttr) X(SQLDescribeCol) X(SQLSetConnectAttrW) X(SQLSetDescField) X(SQLSetDescRec) X(SQLColAttribute) \
    X(SQLGetDescField) X(SQLGetDescRec) X(SQLBrowseConnect) X(SQLBrowseConnectW) X(SQLGetDescRecW)
        KOLVO_E2E_FUNCTIONS(KOLVO_E2E_FUNCTION)
#undef KOLVO_E2E_FUNCTION

        void* m_library = nullptr;
        // Bytes of an SQLWCHAR code unit under this manager.
        int m_unit = 0;
        // The manager makes the application's ANSI calls into wide calls of
        // a driver that has them, and converts the answers itself.
        bool m_convertsAnsi = false;
        // The manager frees its own handles of a connection's explicit
        // descriptors at the disconnect (unixODBC); otherwise they stay
        // until the application frees them (iODBC).
        bool m_freesDescriptorsAtDisconnect = false;

        // The manager over the configuration of the test environment
        // (KOLVO_E2E_DIR).
        static DriverManager& Get()
        {
            static DriverManager manager = [] {
                const std::string directory = (getenv("KOLVO_E2E_DIR") != nullptr) ? getenv("KOLVO_E2E_DIR") : "";
                const bool iodbc = std::string(KOLVO_E2E_DM).find("iodbc") != std::string::npos;
                // As KOLVO_E2E_UNIXODBC_ENV and KOLVO_E2E_IODBC_ENV say: each
                // manager takes other names for them.
                setenv("ODBCINI", (directory + "/odbc.ini").c_str(), 1);
                if (iodbc)
                {
                    setenv("ODBCINSTINI", (directory + "/odbcinst.ini").c_str(), 1);
                }
                else
                {
                    setenv("ODBCSYSINI", directory.c_str(), 1);
                }
                setenv("KOLVOINI", (directory + (iodbc ? "/PelloxODBC-iodbc.ini" : "/PelloxODBC-unixodbc.ini")).c_str(), 1);
                // The installer library keeps what it read for the life of the
                // process: it stays loaded, so that the leak check knows it.
                dlopen(iodbc ? "libiodbcinst.so.2" : "libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
                DriverManager m;
                m.m_library = dlopen(KOLVO_E2E_DM, RTLD_NOW | RTLD_LOCAL);
                if (m.m_library != nullptr)
                {
#define KOLVO_E2E_BIND(name) m.name = reinterpret_cast<decltype(&::name)>(dlsym(m.m_library, #name));
                    KOLVO_E2E_FUNCTIONS(KOLVO_E2E_BIND)
#undef KOLVO_E2E_BIND
                }
                m.m_unit = iodbc ? 4 : 2;
                m.m_convertsAnsi = iodbc;
                m.m_freesDescriptorsAtDisconnect = !iodbc;
                return m;
            }();
            return manager;
        }
    };

    // ASCII text as SQLWCHAR units of the manager, terminated.
    inline std::vector<unsigned char> Wide(const std::string& in_text)
    {
        const int unit = DriverManager::Get().m_unit;
        std::vector<unsigned char> bytes((in_text.size() + 1) * unit, 0);
        for (size_t i = 0; i < in_text.size(); ++i)
        {
            bytes[i * unit] = static_cast<unsigned char>(in_text[i]);
        }
        return bytes;
    }

    inline std::string Narrow(const unsigned char* in_wide)
    {
        const int unit = DriverManager::Get().m_unit;
        std::string text;
        for (const unsigned char* p = in_wide; p[0] != 0 || p[1] != 0 || (unit == 4 && (p[2] != 0 || p[3] != 0)); p += unit)
        {
            text += static_cast<char>(p[0]);
        }
        return text;
    }

    // "SQLSTATE message" of each record.
    inline std::string Records(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        return DiagRecords(DriverManager::Get(), in_type, in_handle);
    }
}

#endif
