// Statement attributes set on a connection round after round, without
// holds, while two other threads use the connection's statements: one makes
// a statement, reads its query timeout and frees it, then makes one it
// keeps; the other executes on a statement of its own and fetches every
// row. Over any set of ODBC functions (the driver loaded directly, or a
// driver manager). No call touches a freed statement or value
// (AddressSanitizer would report it), every fetch gives all the rows, and
// the statement kept holds the values the connection ended the round with.
#ifndef KOLVO_TESTS_E2E_CONNECTIONSETROUNDS_H
#define KOLVO_TESTS_E2E_CONNECTIONSETROUNDS_H

#include "ApiSession.h"

#include <future>
#include <string>
#include <utility>

namespace KolvoE2E
{
    // Empty, or what went wrong first.
    template <typename Api>
    std::string SetsBesideStatementCalls(ApiSession<Api>& io_session, int in_rounds)
    {
        // The regions of the sample database.
        const int rows = 8;
        const SQLINTEGER attributes[] = { SQL_ATTR_QUERY_TIMEOUT, SQL_ATTR_MAX_ROWS };
        Api& api = io_session.m_api;
        const auto valueOf = [&io_session](SQLHSTMT in_statement, SQLINTEGER in_attribute) {
            SQLULEN value = 0;
            const SQLRETURN code = io_session.m_api.SQLGetStmtAttr(in_statement, in_attribute, &value, 0, nullptr);
            return (code == SQL_SUCCESS) ? std::to_string(value)
                                         : std::to_string(code) + " " + io_session.Records(SQL_HANDLE_STMT, in_statement);
        };
        const SQLHSTMT fetching = io_session.Statement();
        if (fetching == SQL_NULL_HSTMT)
        {
            return "no statement: " + io_session.Records(SQL_HANDLE_DBC, io_session.m_connection);
        }
        std::string failure;
        for (int round = 1; round <= in_rounds && failure.empty(); ++round)
        {
            // Row limits beyond the rows, timeouts that never pass.
            const SQLULEN value = 1000 + static_cast<SQLULEN>(round);
            // The statement kept, or null and what went wrong.
            std::future<std::pair<SQLHSTMT, std::string>> making = std::async(std::launch::async, [&]() -> std::pair<SQLHSTMT, std::string> {
                const SQLHSTMT statement = io_session.Statement();
                if (statement == SQL_NULL_HSTMT)
                {
                    return { SQL_NULL_HSTMT, "no statement" };
                }
                const std::string timeout = valueOf(statement, SQL_ATTR_QUERY_TIMEOUT);
                if (api.SQLFreeHandle(SQL_HANDLE_STMT, statement) != SQL_SUCCESS)
                {
                    return { SQL_NULL_HSTMT, "free: " + io_session.Records(SQL_HANDLE_STMT, statement) };
                }
                if (timeout.find(' ') != std::string::npos)
                {
                    return { SQL_NULL_HSTMT, "query timeout: " + timeout };
                }
                const SQLHSTMT kept = io_session.Statement();
                return { kept, (kept == SQL_NULL_HSTMT) ? "no statement kept" : "" };
            });
            std::future<std::string> query = std::async(std::launch::async, [&]() -> std::string {
                if (io_session.Execute(fetching, "SELECT region_id FROM regions") != SQL_SUCCESS)
                {
                    return "execute: " + io_session.Records(SQL_HANDLE_STMT, fetching);
                }
                int fetched = 0;
                SQLRETURN code = SQL_SUCCESS;
                while ((code = api.SQLFetch(fetching)) == SQL_SUCCESS)
                {
                    ++fetched;
                }
                if (code != SQL_NO_DATA || fetched != rows)
                {
                    return "fetch " + std::to_string(code) + " after " + std::to_string(fetched) + " rows: " +
                        io_session.Records(SQL_HANDLE_STMT, fetching);
                }
                return (api.SQLCloseCursor(fetching) == SQL_SUCCESS) ? std::string()
                                                                     : "close: " + io_session.Records(SQL_HANDLE_STMT, fetching);
            });
            for (SQLINTEGER attribute : attributes)
            {
                if (api.SQLSetConnectAttr(io_session.m_connection, attribute, reinterpret_cast<SQLPOINTER>(value), 0) != SQL_SUCCESS)
                {
                    failure = "set " + std::to_string(attribute) + ": " + io_session.Records(SQL_HANDLE_DBC, io_session.m_connection);
                }
            }
            const std::pair<SQLHSTMT, std::string> made = making.get();
            const std::string queried = query.get();
            failure += made.second + queried;
            for (SQLINTEGER attribute : attributes)
            {
                const std::string held = (made.first == SQL_NULL_HSTMT) ? std::to_string(value) : valueOf(made.first, attribute);
                if (held != std::to_string(value))
                {
                    failure += "statement made in round " + std::to_string(round) + ": attribute " + std::to_string(attribute) +
                        " is " + held + ", not " + std::to_string(value) + "; ";
                }
            }
            if (made.first != SQL_NULL_HSTMT && api.SQLFreeHandle(SQL_HANDLE_STMT, made.first) != SQL_SUCCESS)
            {
                failure += "free of the statement kept: " + io_session.Records(SQL_HANDLE_STMT, made.first);
            }
        }
        api.SQLFreeHandle(SQL_HANDLE_STMT, fetching);
        return failure;
    }
}

#endif
