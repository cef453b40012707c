// Numbers and BIT to and from text, narrow and wide: integer, exact and
// approximate text, the text parsers into each number type and BIT, and the
// application-buffer side of the approximate-to-text converters.
#include "SqlToSqlTestSupport.h"

#include "conversion/ICToSqlConverter.h"
#include "conversion/sqltosql/ApproxNumToCharCvt.h"
#include "conversion/sqltosql/ApproxNumToWCharCvt.h"

#include <cstdint>
#include <limits>

using namespace KolvoTest;

namespace
{
    // Runs Kolvo's number-to-text and text-to-number conversions and checks the rendered value,
    // the length and the diagnostic of each. The first test is a table: each row gives a source
    // value, a target type with its description, and the three expected results, and RunTable
    // works through them. The second test drives two approximate-to-text converters by hand,
    // because their input is an application buffer wrapped in SqlCData and not a SQL value. It
    // shares m_dataFactory and m_cFactory, which come from the fixture base, and fills each target
    // before rendering it.
    class NumberTextCvtTest : public SqlToSqlTest
    {
    };

    // Builds an exact numeric from decimal text, so a row starts from precisely the digits written
    // and not from a binary approximation. Exponent form is accepted too: "12e3" is expected to
    // come out as 12000.
    TDWExactNumericType Exact(const char* in_text)
    {
        return TDWExactNumericType(in_text, true);
    }

    // Lengths count bytes: "-42" is 3 in CHAR, 6 in UTF-16 and 12 in UTF-32. A digit after 22003
    // tells the failures apart: 0 above the range, 1 below it, 2 for empty text going to BIT,
    // while empty text going to a double gives 22018. Underflow is silent: 1e-400 gives 0 with no
    // diagnostic, and so does 1e-39 to REAL, though a float could hold that as a subnormal. 123456
    // overflows NUMERIC(5,0) but DECIMAL(5,0) takes it, and both keep all six digits.
    TEST_F(NumberTextCvtTest, EveryFamily)
    {
        // The default description, for rows where encoding, precision and scale don't matter. Wide
        // targets using it are expected in UTF-16, at two bytes per character.
        const Describe none;
        // Negated in its row to give "-INFINITY". Text made from an infinity is upper case, while
        // a double parsed from "inf" is rendered by the test as "inf".
        const double inf = std::numeric_limits<double>::infinity();
        // clang-format off
        const SqlToSqlCase cases[] = {
            // NumToCharCvt, UNumToCharCvt, NumToWCharCvt, UNumToWCharCvt.
            {"bigint min", Value(SQL_BIGINT, INT64_MIN), {SQL_CHAR, none}, "-9223372036854775808", 20, ""},
            {"ubigint max", Value(Unsigned(SQL_BIGINT), UINT64_MAX), {SQL_VARCHAR, none}, "18446744073709551615", 20, ""},
            {"zero", Value(SQL_TINYINT, int8_t(0)), {SQL_LONGVARCHAR, none}, "0", 1, ""},
            {"int -42 UTF-16", Value(SQL_INTEGER, int32_t(-42)), {SQL_WCHAR, none}, "-42", 6, ""},
            {"int -42 UTF-32", Value(SQL_INTEGER, int32_t(-42)), {SQL_WCHAR, Encoding(ENC_UTF32_LE)}, "-42", 12, ""},
            {"usmallint wide", Value(Unsigned(SQL_SMALLINT), uint16_t(65535)), {SQL_WVARCHAR, none}, "65535", 10, ""},
            // ApproxNumToCharCvt, ApproxNumToWCharCvt.
            {"real 0.1", Value(SQL_REAL, 0.1f), {SQL_CHAR, none}, "0.1", 3, ""},
            {"double 0.1", Value(SQL_DOUBLE, 0.1), {SQL_CHAR, none}, "0.1", 3, ""},
            {"double third", Value(SQL_DOUBLE, 1.0 / 3), {SQL_CHAR, none}, "0.333333333333333", 17, ""},
            {"real 123.456", Value(SQL_REAL, 123.456f), {SQL_CHAR, none}, "123.456", 7, ""},
            {"double 3e9", Value(SQL_DOUBLE, 3000000000.0), {SQL_CHAR, none}, "3000000000", 10, ""},
            {"real 3e9", Value(SQL_REAL, 3000000000.0f), {SQL_CHAR, none}, "3e+009", 6, ""},
            {"double 1e20", Value(SQL_FLOAT, 1e20), {SQL_CHAR, none}, "1e+020", 6, ""},
            {"double 1e-20", Value(SQL_DOUBLE, 1e-20), {SQL_CHAR, none}, "1e-020", 6, ""},
            {"double 1e100", Value(SQL_DOUBLE, 1e100), {SQL_CHAR, none}, "1e+100", 6, ""},
            {"double -0", Value(SQL_DOUBLE, -0.0), {SQL_CHAR, none}, "0", 1, ""},
            {"double -2.5", Value(SQL_DOUBLE, -2.5), {SQL_CHAR, none}, "-2.5", 4, ""},
            {"double NaN", Value(SQL_DOUBLE, std::numeric_limits<double>::quiet_NaN()), {SQL_CHAR, none}, "NaN", 3, ""},
            {"double -infinity", Value(SQL_DOUBLE, -inf), {SQL_CHAR, none}, "-INFINITY", 9, ""},
            {"double wide", Value(SQL_DOUBLE, -2.5), {SQL_WCHAR, none}, "-2.5", 8, ""},
            {"real infinity wide", Value(SQL_REAL, std::numeric_limits<float>::infinity()), {SQL_WCHAR, none}, "INFINITY", 16, ""},
            // DORVExactNumToCharCvt, DORVExactNumToWCharCvt.
            {"numeric text", Value(SQL_NUMERIC, Exact("-123.450"), Precision(10, 3)), {SQL_VARCHAR, none}, "-123.450", 8, ""},
            {"numeric large exponent", Value(SQL_DECIMAL, Exact("12e3")), {SQL_CHAR, none}, "12000", 5, ""},
            {"numeric wide", Value(SQL_NUMERIC, Exact("7.5")), {SQL_WCHAR, none}, "7.5", 6, ""},
            // CharToNumCvt, WCharToNumCvt.
            {"text 12", Text(SQL_CHAR, " 12 "), {SQL_INTEGER, none}, "12", 4, ""},
            {"text 12.7", Text(SQL_VARCHAR, "12.7"), {SQL_INTEGER, none}, "12", 4, "01S07(1)"},
            {"text abc", Text(SQL_VARCHAR, "abc"), {SQL_INTEGER, none}, "0", 4, "22018"},
            {"text too large", Text(SQL_CHAR, "128"), {SQL_TINYINT, none}, "0", 1, "22003(0)"},
            {"text bigint min", Text(SQL_CHAR, "-9223372036854775808"), {SQL_BIGINT, none}, "-9223372036854775808", 8, ""},
            {"wide text ubigint", WideText(SQL_WCHAR, u"18446744073709551615"), {Unsigned(SQL_BIGINT), none}, "18446744073709551615", 8, ""},
            {"wide full-width digits", WideText(SQL_WCHAR, u"\uFF11\uFF12"), {SQL_INTEGER, none}, "0", 4, "22018"},
            // CharToApproxNumCvt, WCharToApproxNumCvt.
            {"text 1.5e3", Text(SQL_CHAR, "  1.5e3 "), {SQL_DOUBLE, none}, "1500", 8, ""},
            {"text inf", Text(SQL_CHAR, "inf"), {SQL_DOUBLE, none}, "inf", 8, ""},
            {"text 1e400", Text(SQL_CHAR, "1e400"), {SQL_FLOAT, none}, "0", 8, "22003(0)"},
            {"text -1e400", Text(SQL_CHAR, "-1e400"), {SQL_DOUBLE, none}, "0", 8, "22003(1)"},
            {"text 1e-400", Text(SQL_CHAR, "1e-400"), {SQL_DOUBLE, none}, "0", 8, ""},
            {"text empty", Text(SQL_CHAR, ""), {SQL_DOUBLE, none}, "0", 8, "22018"},
            {"text 4e38 to real", Text(SQL_CHAR, "4e38"), {SQL_REAL, none}, "0", 4, "22003(0)"},
            {"text -4e38 to real", Text(SQL_CHAR, "-4e38"), {SQL_REAL, none}, "0", 4, "22003(1)"},
            {"text 1e-39 to real", Text(SQL_CHAR, "1e-39"), {SQL_REAL, none}, "0", 4, ""},
            {"wide text to real", WideText(SQL_WVARCHAR, u"-0.25"), {SQL_REAL, none}, "-0.25", 4, ""},
            // CharToBitCvt.
            {"text 1 to bit", Text(SQL_CHAR, "1"), {SQL_BIT, none}, "1", 1, ""},
            {"text 0 to bit", Text(SQL_CHAR, " 0 "), {SQL_BIT, none}, "0", 1, ""},
            {"text 0.5 to bit", Text(SQL_CHAR, "0.5"), {SQL_BIT, none}, "0", 1, "01S07(0)"},
            {"text 2 to bit", Text(SQL_CHAR, "2"), {SQL_BIT, none}, "0", 1, "22003(0)"},
            {"text -1 to bit", Text(SQL_CHAR, "-1"), {SQL_BIT, none}, "0", 1, "22003(1)"},
            {"empty text to bit", Text(SQL_CHAR, ""), {SQL_BIT, none}, "0", 1, "22003(2)"},
            {"text x to bit", Text(SQL_CHAR, "x"), {SQL_BIT, none}, "0", 1, "22018"},
            {"wide text to bit", WideText(SQL_WCHAR, u"1"), {SQL_BIT, none}, "1", 1, ""},
            // CharToExactNumCvt.
            {"text to numeric(5,2)", Text(SQL_CHAR, "123.456"), {SQL_NUMERIC, Precision(5, 2)}, "123.45", 68, "01S07(1)"},
            {"text to numeric(5,0)", Text(SQL_CHAR, "123456"), {SQL_NUMERIC, Precision(5, 0)}, "123456", 68, "22003(0)"},
            {"text to decimal(5,0)", Text(SQL_CHAR, "123456"), {SQL_DECIMAL, Precision(5, 0)}, "123456", 68, ""},
            {"bad text to numeric", Text(SQL_CHAR, "1.2.3"), {SQL_NUMERIC, none}, "0", 68, "22018"},
            {"wide text to numeric", WideText(SQL_WCHAR, u"-0.5"), {SQL_NUMERIC, Precision(10, 1)}, "-0.5", 68, ""},
        };
        // clang-format on
        RunTable(cases);
    }

    // The same converter classes also implement ICToSqlConverter, whose Convert takes an SqlCData.
    // Both calls go through that interface, one by pointer and one by reference, so the overload
    // for application data is the one that runs.
    TEST_F(NumberTextCvtTest, ApproximateTextFromAnApplicationValueThroughEitherInterface)
    {
        // Locals are destroyed in reverse order, so the two targets go before the metadata they
        // were created from. Keep the metadata declared first.
        AutoPtr<SqlTypeMetadata> narrow = MakeMetadata(SQL_VARCHAR, Describe());
        AutoPtr<SqlTypeMetadata> wide = MakeMetadata(SQL_WVARCHAR, Describe());
        AutoPtr<SqlData> narrowTarget = m_dataFactory.CreateNewSqlData(narrow.Get());
        AutoPtr<SqlData> wideTarget = m_dataFactory.CreateNewSqlData(wide.Get());

        double value = 2.5;
        SqlCData c(m_cFactory, SQL_C_DOUBLE);
        c.SetData(reinterpret_cast<unsigned char*>(&value));
        // The length is the size of the C type, 8 bytes here and 4 for the float below, and has to
        // agree with the SQL_C type given to the constructor.
        c.SetDataLength(sizeof(value));

        ICToSqlConverter* toChar = new ApproxNumToCharCvt<double>();
        // A null return means the conversion had nothing to report, neither truncation nor error.
        EXPECT_TRUE(toChar->Convert(c, *narrowTarget).IsNull());
        EXPECT_EQ("2.5", Render(*narrowTarget));
        // Deleting through the interface pointer relies on a virtual destructor in
        // ICToSqlConverter; without one this would be undefined behaviour.
        delete toChar;

        float single = -0.25f;
        SqlCData f(m_cFactory, SQL_C_FLOAT);
        f.SetData(reinterpret_cast<unsigned char*>(&single));
        f.SetDataLength(sizeof(single));
        ApproxNumToWCharCvt<float> toWChar;
        ICToSqlConverter& asCToSql = toWChar;
        EXPECT_TRUE(asCToSql.Convert(f, *wideTarget).IsNull());
        EXPECT_EQ("-0.25", Render(*wideTarget));
        // Five characters, "-0.25", at two bytes each in UTF-16.
        EXPECT_EQ(10, wideTarget->GetConvertedLength());

        // Reuses the target that still holds "-0.25", so this also checks that a null source
        // replaces an earlier value. Null is not an error: the return stays null and only the
        // target is marked.
        f.SetNull(true);
        EXPECT_TRUE(asCToSql.Convert(f, *wideTarget).IsNull());
        EXPECT_TRUE(wideTarget->IsNull());

        // Deleting through the SQL-to-SQL interface destroys the whole object too.
        ISqlToSqlConverter* sqlSide = new ApproxNumToWCharCvt<double>();
        delete sqlSide;
    }
}
