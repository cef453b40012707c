// Character data into C buffers: VARCHAR text parsed into numbers, bits,
// dates, times and GUIDs; wide text narrowed first; text into text through
// a copy or a re-encoding.
#include "SqlToCTestSupport.h"

#include "typeddata/TDWGuid.h"

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    const char GUID_TEXT[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

    // The same GUID as GUID_TEXT in binary form, so the two must be changed together. The first
    // three groups are integers in the machine's byte order, while the last eight bytes stand in
    // the order of the text.
    SQLGUID Guid()
    {
        return SQLGUID{0x6F9619FF, 0x8B86, 0xD011, {0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF}};
    }

    // Builds the expected bytes of a date or time structure from three numbers, given as year,
    // month, day or hour, minute, second. The list must hold at least three values, since the
    // iterator is not checked against its end. A type other than SQL_DATE_STRUCT is filled as a
    // time.
    template <typename T>
    std::string Struct(std::initializer_list<int> in_fields)
    {
        T value;
        auto field = in_fields.begin();
        // It has to be if constexpr: the branch not taken names members that T lacks and would not
        // compile.
        if constexpr (std::is_same_v<T, SQL_DATE_STRUCT>)
        {
            value.year = static_cast<SQLSMALLINT>(*field++);
            value.month = static_cast<SQLUSMALLINT>(*field++);
            value.day = static_cast<SQLUSMALLINT>(*field++);
        }
        else
        {
            value.hour = static_cast<SQLUSMALLINT>(*field++);
            value.minute = static_cast<SQLUSMALLINT>(*field++);
            value.second = static_cast<SQLUSMALLINT>(*field++);
        }
        // Three 2-byte fields leave no padding, so the bytes are fully determined and can be
        // compared as a whole.
        return Bytes(value);
    }

    // The text is parsed first, and the failure depends on where it stops. "abc" is no number and
    // gives 22018, while 99999999999 and "-Inf" are numbers out of range and give 22003. Empty
    // text is 22018 for SQL_C_SLONG but 22003(2) for BIT, DATE and GUID. Blanks around a number
    // are ignored.
    TEST(CharToCTest, VarcharIntoTheTypesThatAreNotText)
    {
        SqlToCRunner runner;
        // The fraction counts billionths of a second, so .123456 is 123456000. Two rows share this
        // value: six digits arrive whole, while the seventh digit of .1234567 is dropped with
        // 01S07(1).
        SQL_TIMESTAMP_STRUCT stamp = {2020, 1, 2, 3, 4, 5, 123456000};
        // Too large and too small differ for SQL_C_DOUBLE: 1e400 is an error, but -1e-400 quietly
        // becomes positive zero. A date takes the day out of a longer timestamp and reports the
        // lost time, whereas February 30 is refused. The braced forms must be complete: "{ts '"
        // without its closing part gives 22003(2), and "{uuid '" is not accepted where "{guid '"
        // is.
        CheckKernelCases(runner, {
            {Varchar(" 42 "), SQL_C_SLONG, 0, Bytes(42), 4, "", SAME, SAME_POSTS},
            {Varchar("4.5"), SQL_C_SLONG, 0, Bytes(4), 4, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("-4.5"), SQL_C_SSHORT, 0, Bytes(short(-4)), 2, "01S07(0)", SAME, SAME_POSTS},
            {Varchar("abc"), SQL_C_SLONG, 0, "", 4, "22018", SAME, SAME_POSTS},
            {Varchar(""), SQL_C_SLONG, 0, "", 4, "22018", SAME, SAME_POSTS},
            {Varchar("99999999999"), SQL_C_SLONG, 0, "", 4, "22003(0)", SAME, SAME_POSTS},
            {Varchar("-Inf"), SQL_C_SBIGINT, 0, "", 8, "22003(1)", SAME, SAME_POSTS},
            {Varchar("-9223372036854775808"), SQL_C_SBIGINT, 0, Bytes(std::numeric_limits<long long>::min()), 8, "", SAME, SAME_POSTS},
            {Varchar("18446744073709551615"), SQL_C_UBIGINT, 0, Bytes(18446744073709551615ULL), 8, "", SAME, SAME_POSTS},
            {Varchar("-1"), SQL_C_UTINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Varchar("-128"), SQL_C_TINYINT, 0, "\\x80", 1, "", SAME, SAME_POSTS},
            {Varchar("65535"), SQL_C_USHORT, 0, Bytes(static_cast<unsigned short>(65535)), 2, "", SAME, SAME_POSTS},
            {Varchar("4294967295"), SQL_C_ULONG, 0, Bytes(4294967295u), 4, "", SAME, SAME_POSTS},
            {Varchar("0.1"), SQL_C_FLOAT, 0, Bytes(0.1f), 4, "", SAME, SAME_POSTS},
            {Varchar("1e400"), SQL_C_DOUBLE, 0, "", 8, "22003(0)", SAME, SAME_POSTS},
            {Varchar("-1e-400"), SQL_C_DOUBLE, 0, Bytes(0.0), 8, "", SAME, SAME_POSTS},
            {Varchar("x1"), SQL_C_DOUBLE, 0, "", 8, "22018", SAME, SAME_POSTS},
            {Varchar("1"), SQL_C_BIT, 0, "\\x01", 1, "", SAME, SAME_POSTS},
            {Varchar("0.5"), SQL_C_BIT, 0, "\\x00", 1, "01S07(0)", SAME, SAME_POSTS},
            {Varchar(""), SQL_C_BIT, 0, "", 1, "22003(2)", SAME, SAME_POSTS},
            {Varchar("12.5"), SQL_C_NUMERIC, 0, NumericBytes(38, 0, true, 12), 19, "01S07(1)", SAME, SAME_POSTS},
            {Varchar(" -3 "), SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 3), 19, "", SAME, SAME_POSTS},
            {Varchar("x"), SQL_C_NUMERIC, 0, "", 19, "22018", SAME, SAME_POSTS},
            // The text's bytes, no terminator.
            {Varchar("abc"), SQL_C_BINARY, 10, "abc", 3, "", SAME, SAME_POSTS},
            {Varchar("abc"), SQL_C_BINARY, 2, "ab", 3, "01004", 3, ""},
            {Varchar("2020-02-29"), SQL_C_TYPE_DATE, 0, Struct<SQL_DATE_STRUCT>({2020, 2, 29}), 6, "", SAME, SAME_POSTS},
            {Varchar("2020-02-29 10:00:00"), SQL_C_TYPE_DATE, 0, Struct<SQL_DATE_STRUCT>({2020, 2, 29}), 6, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("{d '2020-02-29'}"), SQL_C_TYPE_DATE, 0, Struct<SQL_DATE_STRUCT>({2020, 2, 29}), 6, "", SAME, SAME_POSTS},
            {Varchar(""), SQL_C_TYPE_DATE, 0, "", 6, "22003(2)", SAME, SAME_POSTS},
            {Varchar("2020-02-30"), SQL_C_TYPE_DATE, 0, "", 6, "22018", SAME, SAME_POSTS},
            {Varchar("12:30:45.5"), SQL_C_TYPE_TIME, 0, Struct<SQL_TIME_STRUCT>({12, 30, 45}), 6, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("2020-01-01"), SQL_C_TYPE_TIME, 0, "", 6, "22018", SAME, SAME_POSTS},
            {Varchar("2020-01-02 03:04:05.1234567"), SQL_C_TYPE_TIMESTAMP, 0, Bytes(stamp), 16, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("2020-01-02 03:04:05.123456"), SQL_C_TYPE_TIMESTAMP, 0, Bytes(stamp), 16, "", SAME, SAME_POSTS},
            {Varchar("{ts '2020-01-02 03:04:05.5"), SQL_C_TYPE_TIMESTAMP, 0, "", 16, "22003(2)", SAME, SAME_POSTS},
            {Varchar(GUID_TEXT), SQL_C_GUID, 0, Bytes(Guid()), 16, "", SAME, SAME_POSTS},
            {Varchar(std::string(" {") + GUID_TEXT + "} "), SQL_C_GUID, 0, Bytes(Guid()), 16, "", SAME, SAME_POSTS},
            {Varchar(std::string("{guid '") + GUID_TEXT + "'}"), SQL_C_GUID, 0, Bytes(Guid()), 16, "", SAME, SAME_POSTS},
            {Varchar(std::string("{uuid '") + GUID_TEXT + "'}"), SQL_C_GUID, 0, "", 16, "22003(2)", SAME, SAME_POSTS},
            {Varchar("6F9619FF"), SQL_C_GUID, 0, "", 16, "22003(2)", SAME, SAME_POSTS},
            {Varchar(""), SQL_C_GUID, 0, "", 16, "22003(2)", SAME, SAME_POSTS},
        });
    }

    // Numbers, dates and GUIDs in wide text should come out as they do from narrow text. Binary is
    // the exception: it receives the wide bytes unconverted, so "ab" is 4 bytes.
    TEST(CharToCTest, WideTextIsNarrowedFirst)
    {
        SqlToCRunner runner;
        // The explicit length is needed because the second byte is zero and would end a plain
        // literal. The four bytes are the little-endian units for "4" and U+0101; dropping the
        // high byte of the latter must not turn the text into something that parses.
        const Source notNarrow{SQL_WVARCHAR, false, std::string("4\0\x01\x01", 4)};
        // The 200 blanks before "5" check that a long text is narrowed completely and not cut
        // before its digit. The 3-byte binary row splits the second unit, since binary cuts by
        // bytes and not by characters.
        CheckKernelCases(runner, {
            {WideSource(SQL_WVARCHAR, " 42 "), SQL_C_SLONG, 0, Bytes(42), 4, "", SAME, SAME_POSTS},
            {WideSource(SQL_WVARCHAR, "4.5"), SQL_C_UBIGINT, 0, Bytes(4ULL), 8, "01S07(1)", SAME, SAME_POSTS},
            {WideSource(SQL_WCHAR, "2020-02-29"), SQL_C_TYPE_DATE, 0, Struct<SQL_DATE_STRUCT>({2020, 2, 29}), 6, "", SAME, SAME_POSTS},
            {WideSource(SQL_WCHAR, "1"), SQL_C_BIT, 0, "\\x01", 1, "", SAME, SAME_POSTS},
            {WideSource(SQL_WVARCHAR, "-7.25"), SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 7), 19, "01S07(0)", SAME, SAME_POSTS},
            {WideSource(SQL_WVARCHAR, GUID_TEXT), SQL_C_GUID, 0, Bytes(Guid()), 16, "", SAME, SAME_POSTS},
            {WideSource(SQL_WVARCHAR, std::string(200, ' ') + "5"), SQL_C_DOUBLE, 0, Bytes(5.0), 8, "", SAME, SAME_POSTS},
            // A character above U+00FF is no digit.
            {notNarrow, SQL_C_SLONG, 0, "", 4, "22018", SAME, SAME_POSTS},
            {notNarrow, SQL_C_TYPE_TIMESTAMP, 0, "", 16, "22018", SAME, SAME_POSTS},
            // Bytes as they are.
            {WideSource(SQL_WVARCHAR, "ab"), SQL_C_BINARY, 10, "a\\x00b\\x00", 4, "", SAME, SAME_POSTS},
            {notNarrow, SQL_C_BINARY, 3, "4\\x00\\x01", 4, "01004", 4, ""},
        });
    }

    // Text into text: a copy when the data is in the buffer's encoding
    // already, a re-encoding otherwise; cut to whole characters or units
    // with a terminator and 01004, the length always the whole text's.
    TEST(CharToCTest, TextIntoText)
    {
        SqlToCRunner runner;
        // Five characters but 6 bytes in UTF-8, as the second takes two; in 2-byte units the same
        // text is 10 bytes. The lengths below are therefore those of the target encoding, not of
        // the source.
        const std::string hello = "h\xc3\xa9llo"; // UTF-8
        // Four narrow bytes hold "h", the 2-byte character and the terminator exactly. Wide cuts
        // go by units: "aa", the emoji and "z" make five units, 10 bytes, and an 8-byte buffer
        // keeps three and the terminator. The third is the high half of the pair, 0xD83D, rendered
        // as "=" and \xd8.
        CheckKernelCases(runner, {
            {Varchar(hello), SQL_C_CHAR, 10, Render(reinterpret_cast<const unsigned char*>(hello.c_str()), 7), 6, "", SAME, SAME_POSTS},
            {Varchar(hello), SQL_C_CHAR, 4, "h\\xc3\\xa9\\x00", 6, "01004", 6, ""},
            {Varchar(hello), SQL_C_CHAR, 0, "", 6, "01004", 6, ""},
            {Varchar(hello), SQL_C_DEFAULT, 7, Render(reinterpret_cast<const unsigned char*>(hello.c_str()), 7), 6, "", SAME, SAME_POSTS},
            {Varchar(hello), SQL_C_WCHAR, 12, "h\\x00\\xe9\\x00l\\x00l\\x00o\\x00\\x00\\x00", 10, "", SAME, SAME_POSTS},
            {Varchar(hello), SQL_C_WCHAR, 6, "h\\x00\\xe9\\x00\\x00\\x00", 10, "01004", 10, ""},
            // Cut between the halves of a surrogate pair: the buffer full.
            {Varchar("aa\xf0\x9f\x98\x80z"), SQL_C_WCHAR, 8, "a\\x00a\\x00=\\xd8\\x00\\x00", 10, "01004", 10, ""},
            {WideSource(SQL_WVARCHAR, "ab"), SQL_C_WCHAR, 6, Wide("ab"), 4, "", SAME, SAME_POSTS},
            {WideSource(SQL_WVARCHAR, "ab"), SQL_C_WCHAR, 5, Wide("a"), 4, "01004", 4, ""},
            {WideSource(SQL_WVARCHAR, "ab"), SQL_C_WCHAR, 1, "", 4, "01004", 4, ""},
            {WideSource(SQL_WVARCHAR, "ab"), SQL_C_DEFAULT, 6, Wide("ab"), 4, "", SAME, SAME_POSTS},
            {WideSource(SQL_WCHAR, "\xe9"), SQL_C_CHAR, 3, "\\xc3\\xa9\\x00", 2, "", SAME, SAME_POSTS},
        });
    }

    // CHAR and LONGVARCHAR convert as VARCHAR, WLONGVARCHAR as WVARCHAR,
    // in every cell, the character ones included.
    TEST(CharToCTest, EveryCharacterType)
    {
        SqlToCRunner runner;
        // The trailing blanks are ignored when a number is read but belong to the text: cutting
        // "42  " to a 3-byte buffer loses only blanks and still posts 01004 with length 4.
        const Source character{SQL_CHAR, false, "42  "};
        const Source longText{SQL_LONGVARCHAR, false, "-7.5"};
        // The type picks the reading, not the content: "-7.5" becomes -7 with a lost fraction as a
        // number, and its first two bytes with 01004 as binary.
        CheckKernelCases(runner, {
            {character, SQL_C_SLONG, 0, Bytes(42), 4, "", SAME, SAME_POSTS},
            {character, SQL_C_CHAR, 3, Text("42"), 4, "01004", 4, ""},
            {character, SQL_C_WCHAR, 10, Wide("42  "), 8, "", SAME, SAME_POSTS},
            {longText, SQL_C_SSHORT, 0, Bytes(short(-7)), 2, "01S07(0)", SAME, SAME_POSTS},
            {longText, SQL_C_BINARY, 2, "-7", 4, "01004", 4, ""},
            {longText, SQL_C_CHAR, 5, Text("-7.5"), 4, "", SAME, SAME_POSTS},
            {WideSource(SQL_WLONGVARCHAR, "2.5"), SQL_C_DOUBLE, 0, Bytes(2.5), 8, "", SAME, SAME_POSTS},
            {WideSource(SQL_WLONGVARCHAR, "ab"), SQL_C_CHAR, 2, Text("a"), 2, "01004", 2, ""},
            {WideSource(SQL_WLONGVARCHAR, "ab"), SQL_C_WCHAR, 6, Wide("ab"), 4, "", SAME, SAME_POSTS},
        });
    }

    TEST(CharToCTest, TextIntoFourByteUnits)
    {
        // With 4-byte units on the target side, wide data held in 2-byte units can no longer be
        // copied as it is and has to be re-encoded.
        SqlToCRunner runner(ENC_UTF32_LE);
        // Two characters and the terminator fill the 12 bytes exactly.
        Converted converted = runner.Run(WideSource(SQL_WVARCHAR, "ab"), SQL_C_WCHAR, 12);
        EXPECT_EQ(Wide("ab", 4), converted.written);
        // Counted in target bytes, 2 times 4, although the source data is only 4 bytes long.
        EXPECT_EQ(8, converted.length);
        // Eleven bytes are two whole units and 3 bytes over, so one character and the terminator
        // fit.
        converted = runner.Run(Varchar("ab"), SQL_C_WCHAR, 11);
        EXPECT_EQ(Wide("a", 4), converted.written);
        // The length remains that of the whole text after the cut, which together with 01004 tells
        // the caller how much is missing.
        EXPECT_EQ(8, converted.length);
        EXPECT_EQ("01004", converted.posts);
    }
}
