// Two threads on one handle, a fixed number of calls each, without holds:
// one gets a text through the ANSI form into a buffer of 3 bytes, which
// cuts it (01004); the other takes turns with calls on the same handle
// whose output is whole. On the connection: SQLGetInfo of the DBMS version
// cut, beside SQLGetInfo, SQLGetInfoW, SQLGetConnectAttr and
// SQLSetConnectAttr. On a statement with an open cursor: SQLColAttribute of
// the first column's name cut, beside SQLColAttribute, SQLDescribeCol,
// SQLGetCursorName and SQLGetStmtAttr. On its row descriptor:
// SQLGetDescField of the first record's name cut, beside SQLGetDescField
// and SQLGetDescRec. Over any set of ODBC functions (the driver loaded
// directly, or a driver manager). A call's warning is its own: every cut
// answers SQL_SUCCESS_WITH_INFO with its text cut and its whole length, and
// every whole call SQL_SUCCESS.
#ifndef KOLVO_TESTS_E2E_WARNINGROUNDS_H
#define KOLVO_TESTS_E2E_WARNINGROUNDS_H

#include "ApiSession.h"

#include <sched.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace KolvoE2E
{
    // Empty, or for each thread that went wrong how often, and its first
    // wrong answer.
    template <typename Api>
    std::string WarningsOfTwoThreadsOnOneHandle(ApiSession<Api>& io_session, int in_calls)
    {
        Api& api = io_session.m_api;
        const SQLHDBC connection = io_session.m_connection;
        const SQLHSTMT statement = io_session.Statement();
        if (statement == SQL_NULL_HSTMT)
        {
            return "no statement: " + io_session.Records(SQL_HANDLE_DBC, connection);
        }
        if (io_session.Execute(statement, "SELECT region_id, name FROM regions") != SQL_SUCCESS)
        {
            return "no cursor: " + io_session.Records(SQL_HANDLE_STMT, statement);
        }
        // A call's answer, text and length, as "code text length".
        using TextCall = std::function<std::string(SQLCHAR*, SQLSMALLINT)>;
        const auto answer = [](SQLRETURN in_code, const SQLCHAR* in_text, long long in_length) {
            return std::to_string(in_code) + " " + reinterpret_cast<const char*>(in_text) + " " + std::to_string(in_length);
        };
        const TextCall version = [&](SQLCHAR* io_text, SQLSMALLINT in_room) {
            SQLSMALLINT length = -1;
            const SQLRETURN code = api.SQLGetInfo(connection, SQL_DBMS_VER, io_text, in_room, &length);
            return answer(code, io_text, length);
        };
        const TextCall columnName = [&](SQLCHAR* io_text, SQLSMALLINT in_room) {
            SQLSMALLINT length = -1;
            const SQLRETURN code = api.SQLColAttribute(statement, 1, SQL_DESC_NAME, io_text, in_room, &length, nullptr);
            return answer(code, io_text, length);
        };
        SQLHDESC rows = SQL_NULL_HDESC;
        if (api.SQLGetStmtAttr(statement, SQL_ATTR_IMP_ROW_DESC, &rows, 0, nullptr) != SQL_SUCCESS)
        {
            return "no row descriptor: " + io_session.Records(SQL_HANDLE_STMT, statement);
        }
        const TextCall fieldName = [&](SQLCHAR* io_text, SQLSMALLINT in_room) {
            SQLINTEGER length = -1;
            const SQLRETURN code = api.SQLGetDescField(rows, 1, SQL_DESC_NAME, io_text, in_room, &length);
            return answer(code, io_text, length);
        };
        SQLWCHAR wide[64];
        SQLSMALLINT wideLength = 0;
        SQLCHAR text[64];
        SQLINTEGER textLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLULEN timeout = 0;
        struct HandleCase
        {
            const char* m_name;
            SQLSMALLINT m_type;
            SQLHANDLE m_handle;
            TextCall m_cut;
            std::vector<std::pair<const char*, std::function<SQLRETURN()>>> m_whole;
        };
        const std::vector<HandleCase> cases = {
            { "connection", SQL_HANDLE_DBC, connection, version,
                { { "SQLGetInfo", [&] { return api.SQLGetInfo(connection, SQL_DBMS_VER, text, sizeof(text), nullptr); } },
                    { "SQLGetInfoW", [&] { return api.SQLGetInfoW(connection, SQL_DBMS_VER, wide, sizeof(wide), &wideLength); } },
                    { "SQLGetConnectAttr",
                        [&] { return api.SQLGetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, text, sizeof(text), &textLength); } },
                    { "SQLSetConnectAttr",
                        [&] { return api.SQLSetConnectAttr(connection, SQL_ATTR_CONNECTION_TIMEOUT, nullptr, 0); } } } },
            { "statement", SQL_HANDLE_STMT, statement, columnName,
                { { "SQLColAttribute", [&] { return api.SQLColAttribute(statement, 1, SQL_DESC_NAME, text, sizeof(text), nullptr, nullptr); } },
                    { "SQLDescribeCol",
                        [&] { return api.SQLDescribeCol(statement, 1, text, sizeof(text), nullptr, &type, &size, &digits, &nullable); } },
                    { "SQLGetCursorName", [&] { return api.SQLGetCursorName(statement, text, sizeof(text), nullptr); } },
                    { "SQLGetStmtAttr", [&] { return api.SQLGetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr); } } } },
            { "row descriptor", SQL_HANDLE_DESC, rows, fieldName,
                { { "SQLGetDescField", [&] { return api.SQLGetDescField(rows, 1, SQL_DESC_NAME, text, sizeof(text), nullptr); } },
                    { "SQLGetDescRec",
                        [&] {
                            return api.SQLGetDescRec(rows, 1, text, sizeof(text), nullptr, &type, nullptr, nullptr, nullptr, nullptr, &nullable);
                        } } } },
        };
        std::string failure;
        for (const HandleCase& handle : cases)
        {
            // What a cut answers: the whole text's first two bytes.
            SQLCHAR whole[64] = {};
            const std::string alone = handle.m_cut(whole, sizeof(whole));
            const std::string wholeText = reinterpret_cast<char*>(whole);
            if (alone.compare(0, 2, "0 ") != 0 || wholeText.size() < 3)
            {
                return std::string(handle.m_name) + " alone: " + alone + " " + io_session.Records(handle.m_type, handle.m_handle);
            }
            const std::string cutAnswer = answer(SQL_SUCCESS_WITH_INFO, reinterpret_cast<const SQLCHAR*>(wholeText.substr(0, 2).c_str()),
                static_cast<long long>(wholeText.size()));
            // Both threads begin their calls together.
            std::atomic<int> ready(0);
            const auto begin = [&ready] {
                ready.fetch_add(1);
                while (ready.load() < 2)
                {
                    sched_yield();
                }
            };
            std::future<std::string> cutting = std::async(std::launch::async, [&]() {
                begin();
                int wrong = 0;
                std::string first;
                for (int call = 0; call < in_calls; ++call)
                {
                    SQLCHAR cut[3];
                    const std::string got = handle.m_cut(cut, sizeof(cut));
                    if (got != cutAnswer && wrong++ == 0)
                    {
                        first = got;
                    }
                }
                return (wrong == 0) ? std::string()
                                    : std::to_string(wrong) + " cuts answered other than " + cutAnswer + ", first " + first + "; ";
            });
            begin();
            int wrong = 0;
            std::string first;
            for (int call = 0; call < in_calls; ++call)
            {
                const auto& [name, wholeCall] = handle.m_whole[static_cast<size_t>(call) % handle.m_whole.size()];
                const SQLRETURN code = wholeCall();
                if (code != SQL_SUCCESS && wrong++ == 0)
                {
                    first = std::string(name) + " " + std::to_string(code) + " (" + io_session.Records(handle.m_type, handle.m_handle) + ")";
                }
            }
            const std::string cuts = cutting.get();
            if (!cuts.empty() || wrong != 0)
            {
                failure += std::string(handle.m_name) + ": " + cuts +
                    (wrong == 0 ? std::string() : std::to_string(wrong) + " whole calls answered other than 0, first " + first) + "\n";
            }
        }
        api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return failure;
    }
}

#endif
