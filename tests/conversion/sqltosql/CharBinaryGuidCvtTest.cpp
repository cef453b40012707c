// Text copied and re-encoded, value records copied and written as binary
// images, binary data to and from hexadecimal text, GUIDs to and from text
// (also from an application buffer).
#include "SqlToSqlTestSupport.h"

#include "conversion/ICToSqlConverter.h"
#include "conversion/sqltosql/CharToGuidCvt.h"

using namespace KolvoTest;

namespace
{
    // Checks conversions among text, binary data, fixed-size records and GUIDs. The main table
    // pairs a source value and a target description with the expected text, the length in bytes
    // and the result, and runs them through the shared fixture. Two further tests bypass the
    // table: one feeds the GUID converter from application buffers, the other keeps a single
    // re-encoding converter for several values. In both, a null result means that the conversion
    // succeeded without a diagnostic.
    class CharBinaryGuidCvtTest : public SqlToSqlTest
    {
    };

    // The source for the GUID rows; it must denote the same GUID as the expected text in the
    // table.
    TDWGuid Guid()
    {
        return TDWGuid("C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB", true);
    }

    // Lengths count bytes, not characters: two characters take 4 bytes in UTF-16, and the 36
    // characters of a GUID take 72. The first row shows that copying in the same encoding ignores
    // the target's declared length, since three bytes arrive whole at length 1. Hexadecimal text
    // yields one byte a pair, so three digits give one byte and the last digit is dropped without
    // a diagnostic. A bad pair still counts in the length: "0AZZ" reports 2 bytes, of which only
    // 0A is pinned.
    TEST_F(CharBinaryGuidCvtTest, EveryFamily)
    {
        // Leaves a description at its defaults. Binary images show the fields in little-endian
        // order: year 2024 is 0x07E8 and appears as E807, followed by month 0200 and day 1D00. The
        // time image takes 10 bytes, three 16-bit fields and a 32-bit fraction. For the interval,
        // only the first five of the eight bytes are spelled out, the number and the sign.
        const Describe none;
        // Expected in upper case even where the source text is in lower case. Plain, braced and
        // escaped spellings give this value, while missing dashes, a missing closing brace or
        // blanks alone leave an all-zero GUID marked invalid.
        const std::string guid = "C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB";
        // clang-format off
        const SqlToSqlCase cases[] = {
            // IdentVarLenCvt and the re-encoding converters.
            {"same encoding copied", Text(SQL_VARCHAR, "abc"), {SQL_CHAR, Length(1)}, "abc", 3, ""},
            {"UTF-8 into UTF-16", Text(SQL_CHAR, "a\xC3\xA9"), {SQL_WCHAR, none}, "a\\u{E9}", 4, ""},
            {"UTF-8 into latin1", Text(SQL_VARCHAR, "a\xC3\xA9"), {SQL_VARCHAR, Encoding(ENC_LATIN1)}, "a\\u{E9}", 2, ""},
            {"UTF-16 into UTF-8", WideText(SQL_WVARCHAR, u"\u00E9x"), {SQL_CHAR, none}, "\\u{C3}\\u{A9}x", 3, ""},
            {"empty text", Text(SQL_CHAR, ""), {SQL_WCHAR, none}, "", 0, ""},
            {"binary copied", Text(SQL_BINARY, "\x0A\xFF"), {SQL_LONGVARBINARY, none}, "0AFF", 2, ""},
            // IdentFixedLenCvt.
            {"date copied", Value(SQL_TYPE_DATE, TDWDate(2024, 2, 29)), {SQL_TYPE_DATE, none}, "2024-02-29", 6, ""},
            {"guid copied", Value(SQL_GUID, Guid()), {SQL_GUID, none}, guid, 20, ""},
            // FixedToBinaryCvt.
            {"int image", Value(SQL_INTEGER, int32_t(0x01020304)), {SQL_BINARY, none}, "04030201", 4, ""},
            {"double image", Value(SQL_DOUBLE, 1.0), {SQL_VARBINARY, none}, "000000000000F03F", 8, ""},
            {"date image", Value(SQL_TYPE_DATE, TDWDate(2024, 2, 29)), {SQL_BINARY, none}, "E80702001D00", 6, ""},
            {"time image", Value(SQL_TYPE_TIME, TDWTime(12, 34, 56, 7)), {SQL_BINARY, none}, "0C0022003800" "07000000", 10, ""},
            {"interval image", Value(SQL_INTERVAL_DAY, TDWSingleFieldInterval{5, true}), {SQL_BINARY, none}, "0500000001*", 8, ""},
            // BinaryCvt.
            {"empty binary", Text(SQL_BINARY, ""), {SQL_CHAR, none}, "", 0, ""},
            {"binary to hex", Text(SQL_VARBINARY, "\x0A\xFF"), {SQL_CHAR, none}, "0AFF", 4, ""},
            {"binary to wide hex", Text(SQL_VARBINARY, "\x0A\xFF"), {SQL_WCHAR, none}, "0AFF", 8, ""},
            // VarLenToBinCvt.
            {"hex lower", Text(SQL_CHAR, "0aff"), {SQL_BINARY, none}, "0AFF", 2, ""},
            {"hex mixed", Text(SQL_CHAR, "0aFf"), {SQL_BINARY, none}, "0AFF", 2, ""},
            {"odd digit ignored", Text(SQL_CHAR, "0AF"), {SQL_BINARY, none}, "0A", 1, ""},
            {"bad digit", Text(SQL_CHAR, "0G"), {SQL_BINARY, none}, "*", 1, "22018"},
            {"blanks are no digits", Text(SQL_CHAR, "  0A"), {SQL_BINARY, none}, "*", 2, "22018"},
            {"bytes before a bad pair stay", Text(SQL_CHAR, "0AZZ"), {SQL_BINARY, none}, "0A*", 2, "22018"},
            {"empty text to binary", Text(SQL_CHAR, ""), {SQL_BINARY, none}, "", 0, ""},
            {"wide hex", WideText(SQL_WCHAR, u"0aff"), {SQL_BINARY, none}, "0AFF", 2, ""},
            {"wide above latin1", WideText(SQL_WCHAR, u"0\u0100"), {SQL_BINARY, none}, "", 0, "22018"},
            // GuidToCharCvt.
            {"guid to text", Value(SQL_GUID, Guid()), {SQL_CHAR, none}, guid, 36, ""},
            {"guid to wide text", Value(SQL_GUID, Guid()), {SQL_WCHAR, none}, guid, 72, ""},
            // CharToGuidCvt.
            {"guid escape", Text(SQL_CHAR, "  {guid 'C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB'}  "), {SQL_GUID, none}, guid, 20, ""},
            {"guid lower case", Text(SQL_VARCHAR, "c2c5e1e2-7f3a-4b1d-9a8e-0123456789ab"), {SQL_GUID, none}, guid, 20, ""},
            {"guid braces", Text(SQL_VARCHAR, "{C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB}"), {SQL_GUID, none}, guid, 20, ""},
            {"guid open escape", Text(SQL_CHAR, "{guid 'C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB'"), {SQL_GUID, none}, "00000000-0000-0000-0000-000000000000 invalid", 20, "22003(2)"},
            {"guid without dashes", Text(SQL_CHAR, "C2C5E1E27F3A4B1D9A8E0123456789AB"), {SQL_GUID, none}, "00000000-0000-0000-0000-000000000000 invalid", 20, "22003(2)"},
            {"guid blank", Text(SQL_CHAR, "   "), {SQL_GUID, none}, "00000000-0000-0000-0000-000000000000 invalid", 20, "22003(2)"},
            {"wide guid", WideText(SQL_WCHAR, u"C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB"), {SQL_GUID, none}, guid, 20, ""},
            {"wide guid above latin1", WideText(SQL_WCHAR, u"\u0100"), {SQL_GUID, none}, "00000000-0000-0000-0000-000000000000 invalid", 20, "22018"},
        };
        // clang-format on
        RunTable(cases);
    }

    // The same unclosed escape that gives 22003(2) from a SQL value gives 22018 from an
    // application buffer, as does empty text.
    TEST_F(CharBinaryGuidCvtTest, GuidTextFromAnApplicationBufferRefusesWith22018)
    {
        // Declared before the holder that is created from it, so it is destroyed after that
        // holder.
        AutoPtr<SqlTypeMetadata> metadata = MakeMetadata(SQL_GUID, Describe());
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(metadata.Get());
        struct BufferCase
        {
            const char* text;
            std::string result;
        };
        const BufferCase cases[] = {
            {" {C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB} ", ""},
            {"{guid 'C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB'", "22018"},
            {"", "22018"},
        };
        for (const BufferCase& c : cases)
        {
            // SetData takes a pointer to non-const bytes, so the literal is copied first. For the
            // empty case &text[0] is still valid and points at the terminator, while the length
            // passed is 0.
            std::string text = c.text;
            SqlCData source(m_cFactory, SQL_C_CHAR);
            source.SetData(reinterpret_cast<unsigned char*>(&text[0]));
            source.SetDataLength(static_cast<long long>(text.size()));
            CharToGuidCvt<char*> converter;
            // The call goes through the interface for application buffers, which this converter
            // implements as well.
            ICToSqlConverter& cToSql = converter;
            EXPECT_EQ(c.result, DescribeResult(cToSql.Convert(source, *target).Get())) << c.text;
        }
        // Wide text in the driver manager's encoding (UTF-16LE here).
        std::u16string wide = u"C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB";
        SqlCData source(m_cFactory, SQL_C_WCHAR);
        source.SetData(reinterpret_cast<unsigned char*>(&wide[0]));
        // The length is in bytes: 36 UTF-16 units make 72.
        source.SetDataLength(static_cast<long long>(wide.size() * 2));
        // Held and deleted through the interface, which needs a virtual destructor there.
        ICToSqlConverter* converter = new CharToGuidCvt<wchar_t*>();
        EXPECT_TRUE(converter->Convert(source, *target).IsNull());
        // The last narrow case failed on this same holder, so the text here must come from the
        // wide conversion.
        EXPECT_EQ("C2C5E1E2-7F3A-4B1D-9A8E-0123456789AB", Render(*target));
        delete converter;
    }

    TEST_F(CharBinaryGuidCvtTest, ReEncodingKeepsItsStreamConverterAcrossValues)
    {
        AutoPtr<SqlTypeMetadata> sourceMetadata = MakeMetadata(SQL_VARCHAR, Describe());
        AutoPtr<SqlTypeMetadata> targetMetadata = MakeMetadata(SQL_WVARCHAR, Describe());
        AutoPtr<SqlData> source = m_dataFactory.CreateNewSqlData(sourceMetadata.Get());
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(targetMetadata.Get());
        AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, nullptr);
        // The order matters: an empty value follows a filled one, and the shortest text follows
        // the longest, so anything left over from an earlier value would show. The third text has
        // 17 bytes in UTF-8 and becomes 16 UTF-16 units, or 32 bytes.
        const char* const texts[] = {"first", "", "a longer value \xC3\xA9", "x"};
        for (const char* text : texts)
        {
            // The length is set before the buffer is fetched, so the copy goes to the buffer as it
            // stands after sizing. No terminator is copied; the length alone ends the text.
            source->SetLength(static_cast<unsigned int>(std::strlen(text)));
            std::memcpy(source->GetBuffer(), text, std::strlen(text));
            EXPECT_TRUE(converter->Convert(*source, *target).IsNull());
            const AutoPtr<SqlData>& back = target;
            // Equal lengths mean that the whole converted value was stored and nothing was cut.
            EXPECT_EQ(static_cast<long long>(back->GetLength()), back->GetConvertedLength());
        }
        EXPECT_EQ("x", Render(*target));
    }
}
