// A small ODBC application for the tests of a process whose privileges
// changed at exec (a setuid copy of it): it loads the driver by its path, or
// unixODBC, connects by the connection string and counts the sample's
// regions; loaded directly, it then connects by a data source, for which the
// driver opens its installer library, and tells whether the library it was
// given is loaded. One line per step on standard output:
//   e2e_privileged_probe direct|manager DRIVER CONNECTION LIBRARY
#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace
{
    struct Api
    {
#define PROBE_FUNCTIONS(X) \
    X(SQLAllocHandle) X(SQLSetEnvAttr) X(SQLDriverConnect) X(SQLExecDirect) X(SQLFetch) X(SQLGetData) X(SQLGetDiagRec) \
    X(SQLDisconnect) X(SQLFreeHandle)
#define PROBE_FUNCTION(name) decltype(&::name) name = nullptr;
        PROBE_FUNCTIONS(PROBE_FUNCTION)
#undef PROBE_FUNCTION
    };

    std::string Records(const Api& in_api, SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        std::string text;
        SQLCHAR state[6];
        SQLCHAR message[512];
        for (SQLSMALLINT record = 1;
             in_api.SQLGetDiagRec(in_type, in_handle, record, state, nullptr, message, sizeof(message), nullptr) == SQL_SUCCESS; ++record)
        {
            text += std::string(record == 1 ? "" : "; ") + reinterpret_cast<char*>(state) + " " + reinterpret_cast<char*>(message);
        }
        return text;
    }

    // The first value of the statement on a new connection, or what failed.
    std::string FirstValue(const Api& in_api, const std::string& in_connection, const char* in_sql)
    {
        SQLHENV environment = SQL_NULL_HENV;
        SQLHDBC connection = SQL_NULL_HDBC;
        if (in_api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS)
        {
            return "no environment";
        }
        in_api.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        in_api.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
        std::string text = in_connection;
        std::string outcome;
        if (!SQL_SUCCEEDED(in_api.SQLDriverConnect(
                connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        {
            outcome = "connect: " + Records(in_api, SQL_HANDLE_DBC, connection);
        }
        else
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            in_api.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
            std::string sql = in_sql;
            SQLCHAR value[64] = {};
            if (in_api.SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(&sql[0]), SQL_NTS) != SQL_SUCCESS ||
                in_api.SQLFetch(statement) != SQL_SUCCESS ||
                in_api.SQLGetData(statement, 1, SQL_C_CHAR, value, sizeof(value), nullptr) != SQL_SUCCESS)
            {
                outcome = "statement: " + Records(in_api, SQL_HANDLE_STMT, statement);
            }
            else
            {
                outcome = reinterpret_cast<char*>(value);
            }
            in_api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
            in_api.SQLDisconnect(connection);
        }
        in_api.SQLFreeHandle(SQL_HANDLE_DBC, connection);
        in_api.SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return outcome;
    }
}

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s direct|manager DRIVER CONNECTION LIBRARY\n", argv[0]);
        return 2;
    }
    const bool direct = std::string(argv[1]) == "direct";
    std::printf("euid %d, secure %lu\n", static_cast<int>(geteuid()), getauxval(AT_SECURE));
    void* library = dlopen(direct ? argv[2] : "libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::printf("not loaded: %s\n", dlerror());
        return 1;
    }
    Api api;
#define PROBE_BIND(name) api.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));
    PROBE_FUNCTIONS(PROBE_BIND)
#undef PROBE_BIND
    std::printf("regions %s\n", FirstValue(api, argv[3], "SELECT COUNT(*) FROM regions").c_str());
    if (direct)
    {
        // No manager in the process: the driver reads the data source
        // through the installer library its settings name.
        FirstValue(api, "DSN=kolvo-probe-source", "SELECT 1");
        std::printf("library %s\n", (dlopen(argv[4], RTLD_LAZY | RTLD_NOLOAD) != nullptr) ? "loaded" : "not loaded");
    }
    std::fflush(stdout);
    return 0;
}
