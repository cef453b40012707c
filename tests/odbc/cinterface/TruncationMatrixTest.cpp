// ANSI and wide forms agree: every text getter run with every buffer length
// around its text's length, in both forms, gives the same return code, the
// same text and the same length (characters of the one, bytes of the other),
// with one 01004 exactly when the text was cut. The binary runs once with
// 2-byte and once with 4-byte SQLWCHAR text. The ANSI form never cuts inside
// a character of the application's encoding.
#include "odbc/cinterface/CInterfaceTestSupport.h"
#include "odbc/OdbcTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
    // One text getter: the ANSI call takes a byte buffer and its length, the
    // wide call a buffer of SQLWCHAR units and its length in the function's
    // own unit; both report the whole text's length.
    struct TextGetter
    {
        const char* m_name;
        std::function<SQLRETURN(SQLCHAR*, SQLINTEGER, SQLINTEGER*)> m_ansi;
        std::function<SQLRETURN(void*, SQLINTEGER, SQLINTEGER*)> m_wide;
        // The wide lengths count bytes, not code units.
        bool m_wideInBytes;
        // The handle that gets the truncation warning; none for the
        // diagnostic functions, which never post.
        SQLSMALLINT m_handleType;
        SQLHANDLE m_handle;
    };

    struct Outcome
    {
        SQLRETURN m_result;
        std::string m_text;
        SQLINTEGER m_length;
        // The call's records, and how many of them are 01004.
        std::string m_records;
        int m_warnings;
    };

    class TruncationMatrixTest : public KolvoTest::CInterfaceFixture
    {
    protected:
        std::string Records(const TextGetter& in_getter)
        {
            return (in_getter.m_handleType == 0) ? std::string() : RecordsOf(in_getter.m_handleType, in_getter.m_handle);
        }

        void ReadRecords(const TextGetter& in_getter, Outcome& io_outcome)
        {
            io_outcome.m_records = Records(in_getter);
            io_outcome.m_warnings = 0;
            for (size_t at = io_outcome.m_records.find("01004"); at != std::string::npos; at = io_outcome.m_records.find("01004", at + 1))
            {
                ++io_outcome.m_warnings;
            }
        }

        Outcome Ansi(const TextGetter& in_getter, SQLINTEGER in_bytes)
        {
            std::vector<SQLCHAR> buffer(in_bytes + 8, 0x7f);
            SQLINTEGER length = -99;
            Outcome outcome;
            outcome.m_result = in_getter.m_ansi(buffer.data(), in_bytes, &length);
            outcome.m_text = (in_bytes == 0) ? std::string() : std::string(reinterpret_cast<char*>(buffer.data()));
            EXPECT_EQ(0x7f, buffer[in_bytes]) << "written past the buffer";
            outcome.m_length = length;
            ReadRecords(in_getter, outcome);
            return outcome;
        }

        Outcome Wide(const TextGetter& in_getter, SQLINTEGER in_characters)
        {
            const int unit = KolvoTest::UnitSize();
            std::vector<unsigned char> buffer = KolvoTest::SqlWcharBuffer(in_characters + 2);
            SQLINTEGER length = -99;
            Outcome outcome;
            outcome.m_result = in_getter.m_wide(buffer.data(), in_getter.m_wideInBytes ? in_characters * unit : in_characters, &length);
            outcome.m_text = (in_characters == 0) ? std::string() : KolvoTest::ReadSqlWchar(buffer.data());
            outcome.m_length = in_getter.m_wideInBytes ? length / unit : length;
            ReadRecords(in_getter, outcome);
            return outcome;
        }

        // Both forms for every buffer length from 0 to beyond the text.
        void RunMatrix(const TextGetter& in_getter, const std::string& in_text)
        {
            const SQLINTEGER length = static_cast<SQLINTEGER>(in_text.size());
            for (SQLINTEGER size = 0; size <= length + 2; ++size)
            {
                SCOPED_TRACE(std::string(in_getter.m_name) + " with room for " + std::to_string(size));
                const Outcome ansi = Ansi(in_getter, size);
                const Outcome wide = Wide(in_getter, size);
                const bool cut = size <= length;
                const SQLRETURN expected = cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
                EXPECT_EQ(expected, ansi.m_result);
                EXPECT_EQ(expected, wide.m_result);
                EXPECT_EQ(in_text.substr(0, size == 0 ? 0 : size - 1), ansi.m_text);
                EXPECT_EQ(ansi.m_text, wide.m_text);
                EXPECT_EQ(length, ansi.m_length);
                EXPECT_EQ(length, wide.m_length);
                if (in_getter.m_handleType != 0)
                {
                    EXPECT_EQ(cut ? 1 : 0, ansi.m_warnings) << ansi.m_records;
                    EXPECT_EQ(cut ? 1 : 0, wide.m_warnings) << wide.m_records;
                }
            }
        }

        TextGetter Information(SQLUSMALLINT in_type)
        {
            const SQLHDBC connection = m_connection;
            return { "SQLGetInfo",
                [connection, in_type](SQLCHAR* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result = SQLGetInfo(connection, in_type, io_buffer, static_cast<SQLSMALLINT>(in_length), &length);
                    *out_length = length;
                    return result;
                },
                [connection, in_type](void* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result = SQLGetInfoW(connection, in_type, io_buffer, static_cast<SQLSMALLINT>(in_length), &length);
                    *out_length = length;
                    return result;
                },
                true, SQL_HANDLE_DBC, connection };
        }

        TextGetter CurrentCatalog()
        {
            const SQLHDBC connection = m_connection;
            return { "SQLGetConnectAttr",
                [connection](SQLCHAR* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    return SQLGetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, io_buffer, in_length, out_length);
                },
                [connection](void* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    return SQLGetConnectAttrW(connection, SQL_ATTR_CURRENT_CATALOG, io_buffer, in_length, out_length);
                },
                true, SQL_HANDLE_DBC, connection };
        }

        TextGetter CursorName()
        {
            const SQLHSTMT statement = m_statement;
            return { "SQLGetCursorName",
                [statement](SQLCHAR* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result = SQLGetCursorName(statement, io_buffer, static_cast<SQLSMALLINT>(in_length), &length);
                    *out_length = length;
                    return result;
                },
                [statement](void* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result =
                        SQLGetCursorNameW(statement, static_cast<SQLWCHAR*>(io_buffer), static_cast<SQLSMALLINT>(in_length), &length);
                    *out_length = length;
                    return result;
                },
                false, SQL_HANDLE_STMT, statement };
        }

        TextGetter NativeSql(const std::string& in_text)
        {
            const SQLHDBC connection = m_connection;
            return { "SQLNativeSql",
                [connection, in_text](SQLCHAR* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    std::string text = in_text;
                    return SQLNativeSql(connection, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, io_buffer, in_length, out_length);
                },
                [connection, in_text](void* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    std::vector<unsigned char> text = KolvoTest::ToSqlWchar(in_text);
                    return SQLNativeSqlW(connection, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, static_cast<SQLWCHAR*>(io_buffer),
                        in_length, out_length);
                },
                false, SQL_HANDLE_DBC, connection };
        }

        // The message of the statement's first record.
        TextGetter DiagnosticMessage()
        {
            const SQLHSTMT statement = m_statement;
            return { "SQLGetDiagRec",
                [statement](SQLCHAR* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result =
                        SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, nullptr, nullptr, io_buffer, static_cast<SQLSMALLINT>(in_length), &length);
                    *out_length = length;
                    return result;
                },
                [statement](void* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result = SQLGetDiagRecW(SQL_HANDLE_STMT, statement, 1, nullptr, nullptr,
                        static_cast<SQLWCHAR*>(io_buffer), static_cast<SQLSMALLINT>(in_length), &length);
                    *out_length = length;
                    return result;
                },
                false, 0, SQL_NULL_HANDLE };
        }

        TextGetter DiagnosticField()
        {
            const SQLHSTMT statement = m_statement;
            return { "SQLGetDiagField",
                [statement](SQLCHAR* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result = SQLGetDiagField(
                        SQL_HANDLE_STMT, statement, 1, SQL_DIAG_MESSAGE_TEXT, io_buffer, static_cast<SQLSMALLINT>(in_length), &length);
                    *out_length = length;
                    return result;
                },
                [statement](void* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result = SQLGetDiagFieldW(
                        SQL_HANDLE_STMT, statement, 1, SQL_DIAG_MESSAGE_TEXT, io_buffer, static_cast<SQLSMALLINT>(in_length), &length);
                    *out_length = length;
                    return result;
                },
                true, 0, SQL_NULL_HANDLE };
        }

        // SQL_DESC_NAME of the first record of a descriptor, as a field
        // (lengths in bytes) and in its record (lengths in characters).
        TextGetter DescriptorField(SQLHDESC in_descriptor)
        {
            return { "SQLGetDescField",
                [in_descriptor](SQLCHAR* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    return SQLGetDescField(in_descriptor, 1, SQL_DESC_NAME, io_buffer, in_length, out_length);
                },
                [in_descriptor](void* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    return SQLGetDescFieldW(in_descriptor, 1, SQL_DESC_NAME, io_buffer, in_length, out_length);
                },
                true, SQL_HANDLE_DESC, in_descriptor };
        }

        TextGetter DescriptorRecord(SQLHDESC in_descriptor)
        {
            return { "SQLGetDescRec",
                [in_descriptor](SQLCHAR* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result = SQLGetDescRec(in_descriptor, 1, io_buffer, static_cast<SQLSMALLINT>(in_length), &length,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                    *out_length = length;
                    return result;
                },
                [in_descriptor](void* io_buffer, SQLINTEGER in_length, SQLINTEGER* out_length) {
                    SQLSMALLINT length = 0;
                    const SQLRETURN result = SQLGetDescRecW(in_descriptor, 1, static_cast<SQLWCHAR*>(io_buffer),
                        static_cast<SQLSMALLINT>(in_length), &length, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                    *out_length = length;
                    return result;
                },
                false, SQL_HANDLE_DESC, in_descriptor };
        }

        std::string FirstMessage()
        {
            SQLCHAR text[512] = {};
            EXPECT_EQ(SQL_SUCCESS, SQLGetDiagRec(SQL_HANDLE_STMT, m_statement, 1, nullptr, nullptr, text, sizeof(text), nullptr));
            return reinterpret_cast<char*>(text);
        }
    };
}

TEST_F(TruncationMatrixTest, TextGettersAgreeInBothFormsForEveryBufferLength)
{
    SQLCHAR catalog[] = "sales_db";
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS));
    RunMatrix(CurrentCatalog(), "sales_db");

    SQLCHAR cursor[] = "orders_cursor";
    ASSERT_EQ(SQL_SUCCESS, SQLSetCursorName(m_statement, cursor, SQL_NTS));
    RunMatrix(CursorName(), "orders_cursor");

    RunMatrix(NativeSql("SELECT a FROM t"), "SELECT a FROM t");

    SQLCHAR name[64] = {};
    ASSERT_EQ(SQL_SUCCESS, SQLGetInfo(m_connection, SQL_DBMS_NAME, name, sizeof(name), nullptr));
    RunMatrix(Information(SQL_DBMS_NAME), reinterpret_cast<char*>(name));

    // A parameter's name, set through the ANSI form: the wide side gets the
    // converted text and its byte length, never SQL_NTS.
    SQLHDESC parameters = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_statement, SQL_ATTR_IMP_PARAM_DESC, &parameters, 0, nullptr));
    SQLCHAR parameter[] = "region_name";
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescField(parameters, 1, SQL_DESC_NAME, parameter, SQL_NTS)) << RecordsOf(SQL_HANDLE_DESC, parameters);
    RunMatrix(DescriptorField(parameters), "region_name");
    RunMatrix(DescriptorRecord(parameters), "region_name");

    // A record on the statement to read; reading never changes it.
    SQLINTEGER value = 0;
    ASSERT_EQ(SQL_ERROR, SQLGetStmtAttr(m_statement, 99999, &value, 0, nullptr));
    const std::string message = FirstMessage();
    ASSERT_FALSE(message.empty());
    RunMatrix(DiagnosticMessage(), message);
    RunMatrix(DiagnosticField(), message);
    EXPECT_EQ("HY092 InvalidAttrIdent", RecordsOf(SQL_HANDLE_STMT, m_statement));
}

// Each ANSI getter whose text it can be given through the wide setters:
// with a text longer than a 16-bit length holds of 2-byte or 4-byte
// characters, longer than a 16-bit length holds at all, and of characters
// of several bytes. A buffer that holds the text gets it whole with
// SQL_SUCCESS; no buffer, and one of half the text's bytes, get its length
// in bytes, as far as the length's type holds it; the cut has one 01004.
TEST_F(TruncationMatrixTest, AnsiGettersGiveWholeTextsAndTheirLengthsInBytes)
{
    SQLHDESC parameters = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_statement, SQL_ATTR_IMP_PARAM_DESC, &parameters, 0, nullptr));
    const auto wide = [](const std::string& in_text) { return KolvoTest::ToSqlWchar(in_text); };
    struct Case
    {
        // The getter, once it has the text to hand back.
        std::function<TextGetter(const std::string&)> m_getter;
        // Its lengths are 16-bit.
        bool m_small;
    };
    const Case cases[] = {
        { [&](const std::string& in_text) {
             std::vector<unsigned char> text = wide(in_text);
             EXPECT_EQ(SQL_SUCCESS, SQLSetConnectAttrW(m_connection, SQL_ATTR_CURRENT_CATALOG, text.data(), SQL_NTS));
             return CurrentCatalog();
         },
            false },
        { [&](const std::string& in_text) {
             std::vector<unsigned char> text = wide(in_text);
             EXPECT_EQ(SQL_SUCCESS, SQLSetConnectAttrW(m_connection, SQL_ATTR_CURRENT_CATALOG, text.data(), SQL_NTS));
             return Information(SQL_DATABASE_NAME);
         },
            true },
        { [&](const std::string& in_text) {
             std::vector<unsigned char> text = wide(in_text);
             EXPECT_EQ(SQL_SUCCESS, SQLSetCursorNameW(m_statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS));
             return CursorName();
         },
            true },
        { [&](const std::string& in_text) { return NativeSql(in_text); }, false },
        { [&](const std::string& in_text) {
             std::vector<unsigned char> text = wide(in_text);
             EXPECT_EQ(SQL_SUCCESS, SQLSetDescFieldW(parameters, 1, SQL_DESC_NAME, text.data(), SQL_NTS));
             return DescriptorField(parameters);
         },
            false },
        { [&](const std::string& in_text) {
             std::vector<unsigned char> text = wide(in_text);
             EXPECT_EQ(SQL_SUCCESS, SQLSetDescFieldW(parameters, 1, SQL_DESC_NAME, text.data(), SQL_NTS));
             return DescriptorRecord(parameters);
         },
            true },
    };
    // 13 bytes of UTF-8, 7 characters.
    const std::string severalBytes = "Gr\xC3\xB6\xC3\x9F" "e\xE6\x9D\xB1\xE4\xBA\xAC";
    for (const std::string& text : { std::string(20000, 'q'), std::string(40000, 'q'), severalBytes })
    {
        for (const Case& c : cases)
        {
            const TextGetter getter = c.m_getter(text);
            SCOPED_TRACE(std::string(getter.m_name) + " of " + std::to_string(text.size()) + " bytes");
            const SQLINTEGER length = static_cast<SQLINTEGER>(std::min<size_t>(text.size(), c.m_small ? INT16_MAX : INT32_MAX));
            // The most a 16-bit buffer length gives.
            const SQLINTEGER most = static_cast<SQLINTEGER>(std::min<size_t>(text.size(), INT16_MAX - 1));
            if (text.size() <= static_cast<size_t>(most))
            {
                const Outcome whole = Ansi(getter, most + 1);
                EXPECT_EQ(SQL_SUCCESS, whole.m_result);
                EXPECT_EQ(text, whole.m_text);
                EXPECT_EQ(length, whole.m_length);
            }
            SQLINTEGER reported = -1;
            EXPECT_EQ(SQL_SUCCESS, getter.m_ansi(nullptr, 0, &reported));
            EXPECT_EQ(length, reported) << "without a buffer";
            const Outcome cut = Ansi(getter, most / 2);
            EXPECT_EQ(SQL_SUCCESS_WITH_INFO, cut.m_result);
            // Whole characters: of the several-byte text the first three
            // (4 bytes), since the fourth ends at its sixth byte.
            EXPECT_EQ(text.substr(0, (text == severalBytes) ? 4 : most / 2 - 1), cut.m_text);
            EXPECT_EQ(length, cut.m_length);
            EXPECT_EQ(1, cut.m_warnings) << cut.m_records;
        }
    }
}

TEST_F(TruncationMatrixTest, AnsiTextIsCutBetweenCharactersOfTheApplicationEncoding)
{
    // "a", then three characters of two, three and four bytes in UTF-8.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::vector<unsigned char> wide = KolvoTest::ToSqlWchar(text);
    ASSERT_EQ(SQL_SUCCESS, SQLSetCursorNameW(m_statement, reinterpret_cast<SQLWCHAR*>(const_cast<unsigned char*>(wide.data())), SQL_NTS));
    const TextGetter getter = CursorName();
    // Buffer size: what fits of the text, whole characters only.
    const std::vector<std::pair<SQLINTEGER, std::string>> cuts = {
        { 1, "" },
        { 2, "a" },
        { 3, "a" },
        { 4, "a\xC3\xA9" },
        { 5, "a\xC3\xA9" },
        { 6, "a\xC3\xA9" },
        { 7, "a\xC3\xA9\xE2\x82\xAC" },
        { 10, "a\xC3\xA9\xE2\x82\xAC" },
        { 11, text },
    };
    for (const std::pair<SQLINTEGER, std::string>& cut : cuts)
    {
        SCOPED_TRACE("room for " + std::to_string(cut.first));
        const Outcome outcome = Ansi(getter, cut.first);
        EXPECT_EQ(cut.second, outcome.m_text);
        // The whole text's byte length, whatever the room.
        EXPECT_EQ(10, outcome.m_length);
        EXPECT_EQ(cut.first <= 10 ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS, outcome.m_result);
    }
}
