// An ODBC 3 (or ODBC 2) environment with one connection, over any set of ODBC functions
// bound by name (the driver loaded directly, DirectDriver, or a driver
// manager, DriverManager), with the statement calls the held-call tests make.
#ifndef KOLVO_TESTS_E2E_APISESSION_H
#define KOLVO_TESTS_E2E_APISESSION_H

#include <sql.h>
#include <sqlext.h>

#include <sched.h>

#include <string>

namespace KolvoE2E
{
    // Statements of the environment server (see waits.script).
    namespace Sql
    {
        // Gives 8.
        constexpr const char* COUNT_REGIONS = "SELECT COUNT(*) FROM regions";
        // Rows without end, at full speed.
        constexpr const char* ENDLESS_ROWS = "SELECT * FROM endless_probe";
        // One batch of rows, then nothing.
        constexpr const char* STALLED_ROWS = "SELECT * FROM stall_probe";
        // Five batches of BATCH_ROWS rows, then the end.
        constexpr const char* FIVE_BATCHES = "SELECT * FROM cancel_probe";
        constexpr int BATCH_ROWS = 1000;
        // Never answered.
        constexpr const char* NO_ANSWER = "SELECT * FROM mute_probe";
    }

    // The handle's records, each as "SQLSTATE message" (in_withMessages) or
    // as its SQLSTATE alone, joined by in_separator.
    template <typename Api>
    std::string JoinedDiagRecords(const Api& in_api, SQLSMALLINT in_type, SQLHANDLE in_handle, bool in_withMessages, const char* in_separator)
    {
        std::string text;
        SQLCHAR state[6];
        SQLCHAR message[512];
        for (SQLSMALLINT record = 1;
             in_api.SQLGetDiagRec(in_type, in_handle, record, state, nullptr, message, sizeof(message), nullptr) == SQL_SUCCESS;
             ++record)
        {
            text += std::string(record == 1 ? "" : in_separator) + reinterpret_cast<char*>(state);
            if (in_withMessages)
            {
                text += std::string(" ") + reinterpret_cast<char*>(message);
            }
        }
        return text;
    }

    // "SQLSTATE message" of each record of the handle.
    template <typename Api>
    std::string DiagRecords(const Api& in_api, SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        return JoinedDiagRecords(in_api, in_type, in_handle, true, "; ");
    }

    // The SQLSTATE of each record of the handle, separated by blanks.
    template <typename Api>
    std::string DiagStates(const Api& in_api, SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        return JoinedDiagRecords(in_api, in_type, in_handle, false, " ");
    }

    // The first record's SQLSTATE and native number, "no record" for none.
    template <typename Api>
    std::string FirstStateAndNative(const Api& in_api, SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        if (in_api.SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), nullptr) != SQL_SUCCESS)
        {
            return "no record";
        }
        return std::string(reinterpret_cast<char*>(state)) + " " + std::to_string(native);
    }

    template <typename Api>
    struct ApiSession
    {
        Api& m_api;
        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;

        explicit ApiSession(Api& in_api) : m_api(in_api) {}

        // Empty once connected, else what failed.
        std::string Open(const std::string& in_connection, SQLULEN in_version = SQL_OV_ODBC3)
        {
            if (m_api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment) != SQL_SUCCESS ||
                !SQL_SUCCEEDED(m_api.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(in_version), 0)))
            {
                return "no environment";
            }
            return OpenOn(m_environment, in_connection);
        }

        // A connection on an environment allocated before (Close frees it).
        std::string OpenOn(SQLHENV in_environment, const std::string& in_connection)
        {
            std::string text = in_connection;
            m_environment = in_environment;
            if (m_api.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection) != SQL_SUCCESS)
            {
                return "no connection handle";
            }
            if (!SQL_SUCCEEDED(m_api.SQLDriverConnect(
                    m_connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            {
                return "connect: " + Records(SQL_HANDLE_DBC, m_connection);
            }
            return std::string();
        }

        void Close()
        {
            m_api.SQLDisconnect(m_connection);
            m_api.SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
            m_api.SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        }

        // A statement of the connection, asynchronous or not; null when none
        // could be made.
        SQLHSTMT Statement(bool in_async = false)
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            if (m_api.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement) != SQL_SUCCESS)
            {
                return SQL_NULL_HSTMT;
            }
            if (in_async &&
                !SQL_SUCCEEDED(m_api.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0)))
            {
                return SQL_NULL_HSTMT;
            }
            return statement;
        }

        // The text must outlive the call: an asynchronous one reads it on the
        // task pool (the statements of Sql do).
        SQLRETURN Execute(SQLHSTMT in_statement, const char* in_sql)
        {
            return m_api.SQLExecDirect(in_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_sql)), SQL_NTS);
        }

        // Repeats the call while it answers SQL_STILL_EXECUTING.
        template <typename Call>
        static SQLRETURN UntilDone(Call in_call)
        {
            SQLRETURN result;
            while ((result = in_call()) == SQL_STILL_EXECUTING)
            {
                sched_yield();
            }
            return result;
        }

        // The first column of the statement's next row as text, or the
        // failing call and its records.
        std::string NextValue(SQLHSTMT in_statement)
        {
            SQLCHAR value[64] = {};
            const SQLRETURN fetched = UntilDone([&] { return m_api.SQLFetch(in_statement); });
            if (fetched != SQL_SUCCESS)
            {
                return "fetch " + std::to_string(fetched) + ": " + Records(SQL_HANDLE_STMT, in_statement);
            }
            const SQLRETURN read = UntilDone([&] {
                return m_api.SQLGetData(in_statement, 1, SQL_C_CHAR, value, sizeof(value), nullptr);
            });
            return (read == SQL_SUCCESS) ? std::string(reinterpret_cast<char*>(value))
                                         : "get data " + std::to_string(read) + ": " + Records(SQL_HANDLE_STMT, in_statement);
        }

        // The statement's first value on a new statement, synchronous or
        // asynchronous, which is freed again.
        std::string FirstValue(const char* in_sql, bool in_async = false)
        {
            SQLHSTMT statement = Statement(in_async);
            if (statement == SQL_NULL_HSTMT)
            {
                return "no statement: " + Records(SQL_HANDLE_DBC, m_connection);
            }
            const SQLRETURN executed = UntilDone([&] { return Execute(statement, in_sql); });
            const std::string value = (executed == SQL_SUCCESS) ? NextValue(statement)
                                                                : "execute " + std::to_string(executed) + ": " +
                                                                      Records(SQL_HANDLE_STMT, statement);
            m_api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
            return value;
        }

        std::string Records(SQLSMALLINT in_type, SQLHANDLE in_handle) { return DiagRecords(m_api, in_type, in_handle); }
    };
}

#endif
