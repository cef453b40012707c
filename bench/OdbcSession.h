// An environment, a connection and a statement of the driver manager, for
// the benchmarks that go through it; a failed call throws with the handle's
// diagnostics.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace PelloxBench {

// Throws with the diagnostics of the handle when the call failed.
inline void checkHandle(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what)
{
    if (SQL_SUCCEEDED(rc)) {
        return;
    }
    std::string text = std::string(what) + " failed (" + std::to_string(rc) + ")";
    SQLCHAR state[6];
    SQLCHAR message[512];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1;
         SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length)); ++i) {
        text += std::string(": ") + reinterpret_cast<char*>(state) + " " + reinterpret_cast<char*>(message);
    }
    throw std::runtime_error(text);
}

// An environment of the driver manager for ODBC 3.
inline SQLHENV newEnvironment()
{
    SQLHENV env = SQL_NULL_HENV;
    checkHandle(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_HANDLE_ENV, env, "SQLAllocHandle(ENV)");
    checkHandle(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                SQL_HANDLE_ENV, env, "SQLSetEnvAttr");
    return env;
}

// SQLDriverConnect without prompting; the return code is the caller's.
inline SQLRETURN driverConnect(SQLHDBC dbc, const std::string& connection)
{
    std::vector<SQLCHAR> text(connection.begin(), connection.end());
    text.push_back(0);
    return SQLDriverConnect(dbc, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
}

class OdbcSession {
public:
    explicit OdbcSession(const std::string& connection)
    {
        m_env = newEnvironment();
        checkHandle(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc), SQL_HANDLE_ENV, m_env, "SQLAllocHandle(DBC)");
        checkHandle(driverConnect(m_dbc, connection), SQL_HANDLE_DBC, m_dbc, "SQLDriverConnect");
        checkHandle(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt), SQL_HANDLE_DBC, m_dbc, "SQLAllocHandle(STMT)");
    }
    ~OdbcSession()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    SQLHSTMT statement() const { return m_stmt; }
    void check(SQLRETURN rc, const char* what) const { checkHandle(rc, SQL_HANDLE_STMT, m_stmt, what); }

private:
    SQLHENV m_env = SQL_NULL_HANDLE;
    SQLHDBC m_dbc = SQL_NULL_HANDLE;
    SQLHSTMT m_stmt = SQL_NULL_HANDLE;
};

// Reads the command line's "--name value" pairs, each value given to the
// setter of its name.
inline void readOptions(int argc, char** argv, const std::map<std::string, std::function<void(const std::string&)>>& setters)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            throw std::invalid_argument(arg + " needs a value");
        }
        const auto setter = setters.find(arg);
        if (setter == setters.end()) {
            throw std::invalid_argument("unknown option " + arg);
        }
        setter->second(argv[++i]);
    }
}

} // namespace PelloxBench
