// Every ANSI getter that hands back a text, over any set of ODBC functions
// (the driver loaded directly, or a driver manager), with a text of its
// own: into a buffer that holds it, the whole text and SQL_SUCCESS; with no
// buffer, its whole length; into a buffer of half its length, its first
// whole characters, its whole length and one 01004. Lengths count bytes of
// the application's encoding (UTF-8). The getters carry the text in a
// column's name, the text of its expression (SQLColAttribute,
// SQLDescribeCol, the row descriptor's SQLGetDescField and SQLGetDescRec),
// as the current catalog (SQLGetInfo of SQL_DATABASE_NAME,
// SQLGetConnectAttr), in a statement's text (SQLNativeSql), as a cursor's
// name (SQLGetCursorName), in the message of a table name refused
// (SQLGetDiagRec, SQLGetDiagField) and in a setting of a connection string
// (SQLDriverConnect, SQLBrowseConnect). No statement attribute is text, so
// SQLGetStmtAttr has none to carry.
#ifndef KOLVO_TESTS_E2E_ANSIGETTERTEXTS_H
#define KOLVO_TESTS_E2E_ANSIGETTERTEXTS_H

#include "ApiSession.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KolvoE2E
{
    // Longer than the 32,767 bytes of a 16-bit length hold of 2-byte or
    // 4-byte characters (16,383 or 8,191), shorter in UTF-8.
    inline std::string LongText()
    {
        return std::string(20000, 'q');
    }

    // 13 bytes of UTF-8, 7 characters.
    constexpr const char* SEVERAL_BYTES_TEXT = "Gr\xC3\xB6\xC3\x9F" "e\xE6\x9D\xB1\xE4\xBA\xAC";

    template <typename Api>
    class AnsiGetterTexts
    {
    public:
        // A connection of the session's environment is made with
        // in_connection for each call of the connect functions.
        AnsiGetterTexts(ApiSession<Api>& io_session, const std::string& in_connection) :
            m_api(io_session.m_api), m_session(io_session), m_connection(in_connection)
        {
        }

        // Every getter with the text in_text (no double quote, no brace);
        // the connect functions with it when in_connects.
        void Check(const std::string& in_text, bool in_connects)
        {
            Api& api = m_api;
            const SQLHDBC connection = m_session.m_connection;
            // The catalog before any cursor is open.
            ASSERT_EQ(SQL_SUCCESS, api.SQLSetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, Text(in_text), SQL_NTS))
                << m_session.Records(SQL_HANDLE_DBC, connection);
            const SQLHSTMT rows = Statement();
            const std::string select = "SELECT length('" + in_text + "')";
            ASSERT_EQ(SQL_SUCCESS, api.SQLExecDirect(rows, Text(select), SQL_NTS)) << m_session.Records(SQL_HANDLE_STMT, rows);
            SQLHDESC descriptor = SQL_NULL_HDESC;
            ASSERT_EQ(SQL_SUCCESS, api.SQLGetStmtAttr(rows, SQL_ATTR_IMP_ROW_DESC, &descriptor, 0, nullptr));
            const SQLHSTMT named = Statement();
            ASSERT_EQ(SQL_SUCCESS, api.SQLSetCursorName(named, Text(in_text), SQL_NTS)) << m_session.Records(SQL_HANDLE_STMT, named);
            const SQLHSTMT failed = Statement();
            const std::string missing = "SELECT * FROM \"" + in_text + "\"";
            ASSERT_EQ(SQL_ERROR, api.SQLExecDirect(failed, Text(missing), SQL_NTS));
            const std::string native = "SELECT '" + in_text + "'";
            const std::string connect = m_connection + ";UNUSED_SETTING=" + in_text;

            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            SQLSMALLINT subtype = 0;
            SQLLEN octets = 0;
            const auto records = [this](SQLSMALLINT in_type, SQLHANDLE in_handle) {
                return [this, in_type, in_handle]() -> std::optional<std::string> { return DiagStates(m_api, in_type, in_handle); };
            };
            const auto none = []() -> std::optional<std::string> { return std::nullopt; };
            const std::vector<Getter> getters = {
                { "SQLColAttribute(SQL_DESC_NAME)", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLColAttribute(rows, 1, SQL_DESC_NAME, io_text, in_room, out_length, nullptr);
                    }),
                    records(SQL_HANDLE_STMT, rows) },
                { "SQLColAttribute(SQL_DESC_LABEL)", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLColAttribute(rows, 1, SQL_DESC_LABEL, io_text, in_room, out_length, nullptr);
                    }),
                    records(SQL_HANDLE_STMT, rows) },
                { "SQLDescribeCol", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLDescribeCol(rows, 1, io_text, in_room, out_length, &type, &size, &digits, &nullable);
                    }),
                    records(SQL_HANDLE_STMT, rows) },
                { "SQLGetDescField(SQL_DESC_NAME)", SQL_SUCCESS_WITH_INFO,
                    [&](SQLCHAR* io_text, SQLINTEGER in_room, SQLINTEGER* out_length) {
                        return api.SQLGetDescField(descriptor, 1, SQL_DESC_NAME, io_text, in_room, out_length);
                    },
                    records(SQL_HANDLE_DESC, descriptor) },
                { "SQLGetDescRec", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLGetDescRec(descriptor, 1, io_text, in_room, out_length, &type, &subtype, &octets, &digits, &digits, &nullable);
                    }),
                    records(SQL_HANDLE_DESC, descriptor) },
                { "SQLGetInfo(SQL_DATABASE_NAME)", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLGetInfo(connection, SQL_DATABASE_NAME, io_text, in_room, out_length);
                    }),
                    records(SQL_HANDLE_DBC, connection) },
                { "SQLGetConnectAttr(SQL_ATTR_CURRENT_CATALOG)", SQL_SUCCESS_WITH_INFO,
                    [&](SQLCHAR* io_text, SQLINTEGER in_room, SQLINTEGER* out_length) {
                        return api.SQLGetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, io_text, in_room, out_length);
                    },
                    records(SQL_HANDLE_DBC, connection) },
                { "SQLNativeSql", SQL_SUCCESS_WITH_INFO,
                    [&](SQLCHAR* io_text, SQLINTEGER in_room, SQLINTEGER* out_length) {
                        return api.SQLNativeSql(connection, Text(native), SQL_NTS, io_text, in_room, out_length);
                    },
                    records(SQL_HANDLE_DBC, connection) },
                { "SQLGetCursorName", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLGetCursorName(named, io_text, in_room, out_length);
                    }),
                    records(SQL_HANDLE_STMT, named) },
                // Reading diagnostics posts nothing.
                { "SQLGetDiagRec", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLGetDiagRec(SQL_HANDLE_STMT, failed, 1, nullptr, nullptr, io_text, in_room, out_length);
                    }),
                    none },
                { "SQLGetDiagField(SQL_DIAG_MESSAGE_TEXT)", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLGetDiagField(SQL_HANDLE_STMT, failed, 1, SQL_DIAG_MESSAGE_TEXT, io_text, in_room, out_length);
                    }),
                    none },
            };
            const std::vector<Getter> connects = {
                { "SQLDriverConnect", SQL_SUCCESS_WITH_INFO,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLDriverConnect(NewConnection(), nullptr, Text(connect), SQL_NTS, io_text, in_room, out_length,
                            SQL_DRIVER_NOPROMPT);
                    }),
                    [this] { return EndConnection(); } },
                // A browse whose completed string is cut connects not and asks
                // for more.
                { "SQLBrowseConnect", SQL_NEED_DATA,
                    Small([&](SQLCHAR* io_text, SQLSMALLINT in_room, SQLSMALLINT* out_length) {
                        return api.SQLBrowseConnect(NewConnection(), Text(connect), SQL_NTS, io_text, in_room, out_length);
                    }),
                    [this] { return EndConnection(); } },
            };
            for (const Getter& getter : getters)
            {
                Run(getter, in_text);
            }
            for (const Getter& getter : in_connects ? connects : std::vector<Getter>())
            {
                Run(getter, in_text);
            }
            for (SQLHSTMT statement : { rows, named, failed })
            {
                api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
            }
        }

    private:
        // A call with room for in_room bytes; it reports the text's length.
        using Call = std::function<SQLRETURN(SQLCHAR*, SQLINTEGER, SQLINTEGER*)>;

        struct Getter
        {
            const char* m_name;
            // The answer for a cut text.
            SQLRETURN m_cutAnswer;
            Call m_call;
            // After each call: the SQLSTATEs of its records, once the call's
            // connection, if it made one, is closed; none where they are
            // not to be counted.
            std::function<std::optional<std::string>()> m_end;
        };

        // A getter whose lengths are 16-bit.
        template <typename SmallCall>
        static Call Small(SmallCall in_call)
        {
            return [in_call](SQLCHAR* io_text, SQLINTEGER in_room, SQLINTEGER* out_length) {
                SQLSMALLINT length = -1;
                const SQLRETURN result = in_call(io_text, static_cast<SQLSMALLINT>(in_room), &length);
                *out_length = length;
                return result;
            };
        }

        static SQLCHAR* Text(const std::string& in_text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text.c_str())); }

        // The first bytes of UTF-8 text that fit in_limit bytes in whole
        // characters.
        static std::string Prefix(const std::string& in_text, size_t in_limit)
        {
            size_t cut = in_limit;
            while (cut > 0 && cut < in_text.size() && (static_cast<unsigned char>(in_text[cut]) & 0xC0) == 0x80)
            {
                --cut;
            }
            return in_text.substr(0, cut);
        }

        static int Count(const std::string& in_states, const std::string& in_state)
        {
            int count = 0;
            for (size_t at = in_states.find(in_state); at != std::string::npos; at = in_states.find(in_state, at + 1))
            {
                ++count;
            }
            return count;
        }

        SQLHSTMT Statement()
        {
            const SQLHSTMT statement = m_session.Statement();
            EXPECT_TRUE(statement != SQL_NULL_HSTMT) << m_session.Records(SQL_HANDLE_DBC, m_session.m_connection);
            return statement;
        }

        SQLHDBC NewConnection()
        {
            EXPECT_EQ(SQL_SUCCESS, m_api.SQLAllocHandle(SQL_HANDLE_DBC, m_session.m_environment, &m_second));
            return m_second;
        }

        std::optional<std::string> EndConnection()
        {
            const std::string states = DiagStates(m_api, SQL_HANDLE_DBC, m_second);
            m_api.SQLDisconnect(m_second);
            m_api.SQLFreeHandle(SQL_HANDLE_DBC, m_second);
            m_second = SQL_NULL_HDBC;
            return states;
        }

        void Run(const Getter& in_getter, const std::string& in_text)
        {
            SCOPED_TRACE(in_getter.m_name);
            // Room for the whole text within a 16-bit length, and a byte
            // beyond to see.
            const SQLINTEGER most = 32766;
            std::vector<SQLCHAR> buffer(most + 1, 0x7f);
            SQLINTEGER length = -1;
            SQLRETURN result = in_getter.m_call(buffer.data(), most, &length);
            std::optional<std::string> states = in_getter.m_end();
            const std::string whole(reinterpret_cast<char*>(buffer.data()), strnlen(reinterpret_cast<char*>(buffer.data()), most));
            EXPECT_EQ(SQL_SUCCESS, result) << states.value_or("");
            EXPECT_NE(std::string::npos, whole.find(in_text)) << whole.size() << " bytes: " << whole.substr(0, 80);
            EXPECT_EQ(static_cast<SQLINTEGER>(whole.size()), length);

            length = -1;
            result = in_getter.m_call(nullptr, 0, &length);
            in_getter.m_end();
            EXPECT_EQ(SQL_SUCCESS, result);
            EXPECT_EQ(static_cast<SQLINTEGER>(whole.size()), length) << "without a buffer";

            const SQLINTEGER room = static_cast<SQLINTEGER>(whole.size() / 2);
            buffer.assign(most + 1, 0x7f);
            length = -1;
            result = in_getter.m_call(buffer.data(), room, &length);
            states = in_getter.m_end();
            EXPECT_EQ(in_getter.m_cutAnswer, result) << "cut";
            EXPECT_EQ(Prefix(whole, room - 1), reinterpret_cast<char*>(buffer.data())) << "cut";
            EXPECT_EQ(0x7f, buffer[room]) << "written past the buffer";
            EXPECT_EQ(static_cast<SQLINTEGER>(whole.size()), length) << "cut";
            if (states)
            {
                EXPECT_EQ(1, Count(*states, "01004")) << *states;
            }
        }

        Api& m_api;
        ApiSession<Api>& m_session;
        std::string m_connection;
        SQLHDBC m_second = SQL_NULL_HDBC;
    };
}

#endif
