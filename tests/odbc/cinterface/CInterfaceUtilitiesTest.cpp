// The C interface's helpers: the value types of the information types, the
// moves of text between SQLCHAR and SQLWCHAR buffers, and the catalog
// argument of the catalog functions.
#include "odbc/cinterface/CInterfaceTestSupport.h"
#include "odbc/OdbcTestSupport.h"
#include "platform/ExceptionMatchers.h"

#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/CatalogTask.h"
#include "support/ErrorException.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;

namespace
{
    // The application encoding for one test.
    class ApplicationEncoding
    {
    public:
        // The encoding is a setting of the whole process, so the old value is saved before the new
        // one is stored. Everything that converts application text while this object lives sees
        // the new encoding.
        explicit ApplicationEncoding(EncodingType in_encoding) : m_saved(kolvo_wstring::s_appCharEncoding.load())
        {
            kolvo_wstring::s_appCharEncoding = in_encoding;
        }
        // Restoring in the destructor also covers a test body left early by a failed ASSERT or an
        // exception, so the next test starts with the former encoding.
        ~ApplicationEncoding() { kolvo_wstring::s_appCharEncoding = m_saved; }

    private:
        EncodingType m_saved;
    };

    // Converts a terminated wide text into a buffer of the given number of bytes and returns what
    // was written up to the terminator. The truncation flag and the full length go back to the
    // caller for its own checks.
    std::string Narrow(const std::vector<unsigned char>& in_wide, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length, bool& out_truncated)
    {
        // Four bytes more than the call is told about, all 0x7f, so that a write past the stated
        // length shows.
        std::vector<SQLCHAR> buffer(in_bufferLength + 4, 0x7f);
        CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(reinterpret_cast<const SQLWCHAR*>(in_wide.data()), SQL_NTS, buffer.data(),
            in_bufferLength, out_length, false, out_truncated);
        // The first byte past the stated length must still hold the filler. With a length of 0
        // this is the very first byte, so nothing at all may be written.
        EXPECT_EQ(0x7f, buffer[in_bufferLength]);
        // At length 0 there is no room for a terminator, so the buffer cannot be read as a C
        // string.
        return (in_bufferLength == 0) ? std::string() : std::string(reinterpret_cast<char*>(buffer.data()));
    }

    // Keeps a null argument apart from an empty one, since the catalog rules treat the two
    // differently.
    std::vector<std::string> Texts(const std::vector<Variant>& in_arguments)
    {
        std::vector<std::string> texts;
        for (const Variant& argument : in_arguments)
        {
            const kolvo_wstring value = argument.GetWStringValue();
            texts.push_back(value.IsNull() ? std::string("<null>") : KolvoTest::Utf8(value));
        }
        return texts;
    }

    class CInterfaceUtilitiesTest : public KolvoTest::CInterfaceFixture
    {
    };
}

TEST(GetInfoSqlTypeTest, EveryInformationTypeHasItsValueType)
{
    std::map<AttributeType, int> counts;
    // The counter is an int because a 16-bit one would wrap from 65535 to 0 and the loop would not
    // end.
    for (int type = 0; type <= 65535; ++type)
    {
        try
        {
            // The call is evaluated before the map is indexed, so a type that throws adds no entry
            // and the map holds only the types that were returned.
            ++counts[CInterfaceUtilities::GetInfoSqlType(static_cast<SQLUSMALLINT>(type))];
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(kolvo_wstring(L"InvalidGetInfoField"), e.GetMessageKeyOrText());
        }
    }
    // The counts add up to 185 known information types; the other 65351 values must have thrown
    // the error checked above. A newly supported type has to raise one of these counts.
    const std::map<AttributeType, int> expected = {
        { ATTR_WSTRING, 39 }, { ATTR_INT32, 7 }, { ATTR_INT16, 3 }, { ATTR_UINT16, 29 }, { ATTR_UINT_NATIVE, 5 }, { ATTR_UINT32, 102 },
    };
    EXPECT_EQ(expected, counts);
    // Totals alone would not notice two information types that swapped their value types, so some
    // are also checked one by one.
    const std::vector<std::pair<SQLUSMALLINT, AttributeType>> samples = {
        { SQL_DATA_SOURCE_NAME, ATTR_WSTRING }, { SQL_XOPEN_CLI_YEAR, ATTR_WSTRING }, { SQL_MAX_IDENTIFIER_LEN, ATTR_UINT16 },
        { SQL_DRIVER_HDESC, ATTR_UINT_NATIVE }, { SQL_CONVERT_GUID, ATTR_UINT32 }, { SQL_ASYNC_NOTIFICATION, ATTR_UINT32 },
        { SQL_ODBC_API_CONFORMANCE, ATTR_INT16 }, { SQL_ALTER_TABLE, ATTR_INT32 }, { SQL_CURSOR_SENSITIVITY, ATTR_UINT32 },
    };
    for (const std::pair<SQLUSMALLINT, AttributeType>& sample : samples)
    {
        EXPECT_EQ(sample.second, CInterfaceUtilities::GetInfoSqlType(sample.first)) << sample.first;
    }
    for (SQLUSMALLINT unknown : { 174, 10006, 10020, 10026 })
    {
        EXPECT_THROW(CInterfaceUtilities::GetInfoSqlType(unknown), ErrorException) << unknown;
    }
}

TEST_F(CInterfaceUtilitiesTest, WideTextIntoAnApplicationBuffer)
{
    const std::vector<unsigned char> text = KolvoTest::ToSqlWchar("0123456789");
    SQLSMALLINT length = 0;
    bool truncated = false;
    // Room for 4 bytes holds three characters and the terminator. The length reported is that of
    // the whole text, 10, so an application can tell how large a buffer it needs.
    EXPECT_EQ("012", Narrow(text, 4, &length, truncated));
    EXPECT_EQ(10, length);
    EXPECT_TRUE(truncated);
    // The exact fit: ten characters and the terminator take 11 bytes.
    EXPECT_EQ("0123456789", Narrow(text, 11, &length, truncated));
    EXPECT_FALSE(truncated);
    // A buffer of length 0 counts as truncated, unlike the missing buffer below, which is not
    // processed at all.
    EXPECT_EQ("", Narrow(text, 0, &length, truncated));
    EXPECT_TRUE(truncated);
    // No buffer: nothing at all.
    length = 77;
    truncated = true;
    CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(
        reinterpret_cast<const SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 4, &length, false, truncated);
    // A ten-character text cannot yield 77, so finding it again shows that the length was left
    // alone.
    EXPECT_EQ(77, length);
    EXPECT_TRUE(truncated);
}

TEST_F(CInterfaceUtilitiesTest, AnsiTextIsCutBetweenCharactersInEncodingsOfSeveralBytes)
{
    // m_room is the buffer's size in bytes, terminator included, and m_expected holds bytes in
    // m_encoding, not UTF-8.
    struct Case
    {
        EncodingType m_encoding;
        const char* m_utf8;
        SQLSMALLINT m_room;
        std::string m_expected;
    };
    // One byte of the room goes to the terminator. In Shift-JIS the first text takes 1 + 2 + 2
    // bytes: room 5 leaves 4, enough for "a" and one kana, and the fourth byte stays unused rather
    // than take half a character. In the ISO-2022 case the kana needs 3 bytes to shift in, 2 for
    // itself and 3 to shift back, so with "a" it takes 9 and does not fit the 8 left.
    const std::vector<Case> cases = {
        // One byte, then two for each kana.
        { ENC_SJIS, "a\xE3\x81\x82\xE3\x81\x84", 5, std::string("a\x82\xA0") },
        { ENC_SJIS, "a\xE3\x81\x82\xE3\x81\x84", 3, std::string("a") },
        // The shift sequences go with the characters they shift.
        { ENC_ISO_2022_LOCALE_JA_VERSION_0, "a\xE3\x81\x82", 9, std::string("a") },
        { ENC_LATIN1, "a\xC3\xA9z", 3, std::string("a\xE9") },
        { ENC_UTF8, "a\xE2\x82\xAC", 4, std::string("a") },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_utf8) + " into " + std::to_string(c.m_room));
        // Must be in place before Narrow converts. ToSqlWchar is not affected, as it encodes for
        // the driver manager.
        ApplicationEncoding encoding(c.m_encoding);
        SQLSMALLINT length = 0;
        bool truncated = false;
        EXPECT_EQ(c.m_expected, Narrow(KolvoTest::ToSqlWchar(c.m_utf8), c.m_room, &length, truncated));
        EXPECT_TRUE(truncated);
    }
}

TEST_F(CInterfaceUtilitiesTest, ApplicationTextIntoAWideBuffer)
{
    const int unit = KolvoTest::UnitSize();
    std::vector<unsigned char> buffer = KolvoTest::SqlWcharBuffer(16);
    bool truncated = true;
    SQLCHAR text[] = "abcdef";
    // With the flag false, both the buffer size and the result count code units: 16 and 6.
    EXPECT_EQ(6, CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(
                     text, SQL_NTS, reinterpret_cast<SQLWCHAR*>(buffer.data()), 16, false, truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ("abcdef", KolvoTest::ReadSqlWchar(buffer.data()));
    // With the flag true, both count bytes, so three characters give 6 with 2-byte units and 12
    // with 4-byte units. The source length stays 3 either way, as the source is SQLCHAR text.
    EXPECT_EQ(3 * unit, CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(
                            text, 3, reinterpret_cast<SQLWCHAR*>(buffer.data()), 16 * unit, true, truncated));
    // The buffer still held "abcdef", so reading "abc" shows that a terminator was written over
    // the "d".
    EXPECT_EQ("abc", KolvoTest::ReadSqlWchar(buffer.data()));
    // No text: nothing written, nothing reported.
    truncated = true;
    EXPECT_EQ(0, CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(
                     nullptr, 5, reinterpret_cast<SQLWCHAR*>(buffer.data()), 16, false, truncated));
    // The conversions above set the flag to false, so a flag that is still true was not touched.
    EXPECT_TRUE(truncated);
    EXPECT_EQ("abc", KolvoTest::ReadSqlWchar(buffer.data()));
    // A negative length other than SQL_NTS says nothing of the text.
    EXPECT_THROW(CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(
                     text, -2, reinterpret_cast<SQLWCHAR*>(buffer.data()), 16, false, truncated),
        ErrorException);
}

TEST_F(CInterfaceUtilitiesTest, CopiesOfDriverManagerText)
{
    const int unit = KolvoTest::UnitSize();
    AutoArrayPtr<unsigned char> copy;
    std::vector<unsigned char> empty = KolvoTest::ToSqlWchar("");
    EXPECT_EQ(0, CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<SQLWCHAR*>(empty.data()), SQL_NTS, copy));
    // Empty text still yields an array, of length 0, so that it differs from no text at all.
    ASSERT_NE(nullptr, copy.Get());
    EXPECT_EQ(0u, copy.GetLength());
    const unsigned char* storage = copy.Get();
    EXPECT_EQ(0, CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<SQLWCHAR*>(empty.data()), 0, copy));
    // An unchanged pointer is taken as the sign that a second empty copy keeps the array it was
    // given.
    EXPECT_EQ(storage, copy.Get());

    std::vector<unsigned char> five = KolvoTest::ToSqlWchar("ABCDE");
    // The result counts code units, while the array's length counts bytes without a terminator: 5
    // and 10 with 2-byte units.
    EXPECT_EQ(5, CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<SQLWCHAR*>(five.data()), SQL_NTS, copy));
    EXPECT_EQ(static_cast<size_t>(5 * unit), copy.GetLength());

    // Back, with a terminator: cut to what fits less the terminator.
    bool truncated = false;
    // A fresh zeroed buffer before each copy keeps the text of an earlier one from passing for the
    // result.
    std::vector<unsigned char> out = KolvoTest::SqlWcharBuffer(8);
    // Four units hold three characters and the terminator, so "DE" is lost.
    CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(copy, 5, reinterpret_cast<SQLWCHAR*>(out.data()), 4, false, truncated, true);
    EXPECT_TRUE(truncated);
    EXPECT_EQ("ABC", KolvoTest::ReadSqlWchar(out.data()));
    out = KolvoTest::SqlWcharBuffer(8);
    // Six units are the exact fit for five characters and the terminator.
    CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(copy, 5, reinterpret_cast<SQLWCHAR*>(out.data()), 6, false, truncated, true);
    EXPECT_FALSE(truncated);
    EXPECT_EQ("ABCDE", KolvoTest::ReadSqlWchar(out.data()));
    // Lengths in bytes: the cut may fall inside a code unit, the terminator
    // takes the last unit's room.
    out = KolvoTest::SqlWcharBuffer(8);
    // With 2-byte units the room is 7 bytes. The terminator takes 2, which leaves 5 for text: "AB"
    // and the first byte of "C".
    CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(
        copy, 5 * unit, reinterpret_cast<SQLWCHAR*>(out.data()), 3 * unit + 1, true, truncated, true);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(0, memcmp(out.data(), five.data(), 2 * unit + 1));
    // The bytes left for the terminator, 5 and 6 with 2-byte units, must hold no text, even though
    // they do not start on a unit boundary.
    for (int i = 2 * unit + 1; i < 3 * unit + 1; ++i)
    {
        EXPECT_EQ(0, out[i]) << i;
    }
    // A negative length other than SQL_NTS says nothing of the text.
    EXPECT_THROW(CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(reinterpret_cast<SQLWCHAR*>(five.data()), -4, copy),
        ErrorException);
}

TEST_F(CInterfaceUtilitiesTest, CatalogArgumentIsTheCurrentCatalogOnlyWhereTheRulesAskForIt)
{
    // The underscore is a wildcard in a catalog pattern, so this name shows whether it was
    // escaped.
    SQLCHAR catalog[] = "sales_db";
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS));
    Statement& statement = StatementObject();
    SQLCHAR table[] = "orders";
    SQLCHAR empty[] = "";

    // SQLTables: escaped for a pattern; SQLColumns: as it is; an empty name
    // (not a null one) is kept; SQLForeignKeys takes nothing of it.
    SQLTablesTask<false>::TaskParameters tables = { { nullptr, nullptr, table, nullptr }, { 0, 0, SQL_NTS, 0 }, {} };
    // CacheParameters fills this from the raw pointers and lengths, so it has to run before
    // BuildArguments uses it.
    SQLTablesTask<false>::CachedParameters tablesCached;
    SQLTablesTask<false>::CacheParameters(tables, tablesCached);
    // Only the null catalog is replaced; the null schema and table type stay null.
    EXPECT_EQ((std::vector<std::string>{ "sales\\_db", "<null>", "orders", "<null>" }),
        Texts(SQLTablesTask<false>::BuildArguments(statement, tables, tablesCached)));

    SQLColumnsTask<false>::TaskParameters columns = { { nullptr, nullptr, table, nullptr }, { 0, 0, SQL_NTS, 0 }, {} };
    SQLColumnsTask<false>::CachedParameters columnsCached;
    SQLColumnsTask<false>::CacheParameters(columns, columnsCached);
    EXPECT_EQ((std::vector<std::string>{ "sales_db", "<null>", "orders", "<null>" }),
        Texts(SQLColumnsTask<false>::BuildArguments(statement, columns, columnsCached)));
    columns.Texts[0] = empty;
    columns.Lengths[0] = SQL_NTS;
    // The catalog was changed after the first caching, so the texts have to be cached again to
    // take it in.
    SQLColumnsTask<false>::CacheParameters(columns, columnsCached);
    EXPECT_EQ("", Texts(SQLColumnsTask<false>::BuildArguments(statement, columns, columnsCached))[0]);

    SQLForeignKeysTask<false>::TaskParameters keys = { { nullptr, nullptr, table, nullptr, nullptr, nullptr }, {}, {} };
    keys.Lengths = { 0, 0, SQL_NTS, 0, 0, 0 };
    SQLForeignKeysTask<false>::CachedParameters keysCached;
    SQLForeignKeysTask<false>::CacheParameters(keys, keysCached);
    // SQLForeignKeys has two catalog arguments, at positions 0 and 3. Both stay null although a
    // current catalog is set.
    EXPECT_EQ((std::vector<std::string>{ "<null>", "<null>", "orders", "<null>", "<null>", "<null>" }),
        Texts(SQLForeignKeysTask<false>::BuildArguments(statement, keys, keysCached)));

    // Metadata identifiers on: no substitution.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_statement, SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0));
    // The parameters and the cache are those of the first SQLTables check, so the different result
    // comes from the statement's attribute, which is read as the arguments are built.
    EXPECT_EQ("<null>", Texts(SQLTablesTask<false>::BuildArguments(statement, tables, tablesCached))[0]);
}

TEST_F(CInterfaceUtilitiesTest, CatalogArgumentsInTheOrderOfTheCatalogLayer)
{
    Statement& statement = StatementObject();
    SQLCHAR table[] = "orders";
    SQLSpecialColumnsTask<false>::TaskParameters special = { { nullptr, nullptr, table }, { 0, 0, SQL_NTS }, { 1, 0, 1 } };
    SQLSpecialColumnsTask<false>::CachedParameters specialCached;
    SQLSpecialColumnsTask<false>::CacheParameters(special, specialCached);
    // The numbers 1, 0, 1 do not stay together: the first goes ahead of the three names and the
    // other two follow them, which puts the table name at index 3.
    const std::vector<Variant> arguments = SQLSpecialColumnsTask<false>::BuildArguments(statement, special, specialCached);
    ASSERT_EQ(6u, arguments.size());
    EXPECT_EQ(Variant::TYPE_UINT16, arguments[0].GetValueType());
    EXPECT_EQ(1u, arguments[0].GetUInt16Value());
    EXPECT_EQ("orders", KolvoTest::Utf8(arguments[3].GetWStringValue()));
    // The middle number is the only 0, so finding it here shows that the last two keep their
    // order.
    EXPECT_EQ(0u, arguments[4].GetUInt16Value());
    EXPECT_EQ(1u, arguments[5].GetUInt16Value());

    // A wide table-type list ends at an embedded terminator; the ANSI one does not.
    std::vector<unsigned char> types = KolvoTest::ToSqlWchar("TABLE");
    std::vector<unsigned char> more = KolvoTest::ToSqlWchar(",VIEW");
    // ToSqlWchar ends each part with a terminator, so the first one now lies inside the list: 5 +
    // 1 + 5 = 11 units, the length passed below.
    types.insert(types.end(), more.begin(), more.end());
    SQLTablesTask<true>::TaskParameters wide = { { nullptr, nullptr, nullptr, reinterpret_cast<SQLWCHAR*>(types.data()) }, { 0, 0, 0, 11 }, {} };
    SQLTablesTask<true>::CachedParameters wideCached;
    SQLTablesTask<true>::CacheParameters(wide, wideCached);
    // The explicit length of 11 does not carry the wide text past the embedded terminator.
    EXPECT_EQ("TABLE", KolvoTest::Utf8(wideCached.Texts[3]));
    SQLCHAR ansiTypes[] = "TABLE\0,VIEW";
    SQLTablesTask<false>::TaskParameters ansi = { { nullptr, nullptr, nullptr, ansiTypes }, { 0, 0, 0, 11 }, {} };
    SQLTablesTask<false>::CachedParameters ansiCached;
    SQLTablesTask<false>::CacheParameters(ansi, ansiCached);
    // All 11 characters are kept, the zero in the middle included, so a change that treats both
    // variants alike would break one of these two checks.
    EXPECT_EQ(11, ansiCached.Texts[3].GetLength());
}
