// Columns of several rows through the converters the factory builds, per
// family of source types: each case has a NULL row, a failed retrieval, a
// value that is cut or refused and a value that fits, and is converted
// through both segment kinds, checking each row's written bytes, its length
// entry and what was posted under its row number.
#include "conversion/SqlToCTestSupport.h"
#include "conversion/bulk/BulkTestSupport.h"
#include "dsi/bases/BaseTestDataStore.h"
#include "typeddata/RecordingWarningListener.h"

#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "dsi/interfaces/ISqlToCBulkConverterFactory.h"
#include "typeddata/TDWDate.h"
#include "typeddata/TDWDaySecondInterval.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWGuid.h"
#include "typeddata/TDWSingleFieldInterval.h"
#include "typeddata/TDWTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Changes the two descriptions before the converter is built. A case may pass nullptr, and Run
    // tests for that because calling an empty std::function throws.
    typedef std::function<void(SqlTypeMetadata&, SqlCTypeMetadata&)> Adjust;

    // A column of rows of one SQL type into buffers of one C type, and each
    // row's outcome: the bytes written (rendered as the single-value tests
    // render them), the length entry and the posts of all rows.
    struct ColumnCase
    {
        const char* name;
        short sqlType;
        bool isUnsigned;
        short cType;
        // Room for a character target in bytes, terminator included: with 6, the text abcdefgh is
        // written as abcde and a terminator. Cases with a fixed-size target pass 0.
        long long octetLength;
        Adjust adjust;
        std::vector<Row> rows;
        // One entry per row. An empty string means that the row's buffer was not touched, which
        // differs from empty text, where a terminator is written.
        std::vector<std::string> written;
        // A NULL row has NUL here and a failed retrieval has the target's buffer length, for
        // example 6 for a 6-byte text and 4 for an SLONG. A cut text has its full length.
        std::vector<int64_t> lengths;
        std::string posts;
    };

    // Distance between two rows' buffers, wider than the largest buffer used. The bytes past a
    // buffer are compared too, so a converter that writes beyond its room shows up as extra
    // written bytes.
    constexpr size_t STRIDE = 48;

    struct ColumnOutcome
    {
        std::vector<std::string> written;
        std::vector<int64_t> lengths;
        std::string posts;
    };

    // Builds a converter for a case and runs it over the rows. The connection of a test data store
    // supplies the bulk factory, so the converters come from the same place as for a fetch.
    class ColumnRunner
    {
    public:
        // Members are initialised in the order of their declaration, so m_store has to stay
        // declared before m_factory, which is taken from its connection.
        ColumnRunner() : m_factory(m_store.m_connection->GetSqlToCBulkConverterFactory()) {}

        // Converts twice, into buffers filled with two different bytes: a
        // byte is written when both runs agree on it.
        ColumnOutcome Run(const ColumnCase& in_case, bool in_isFixedRowSize, bool in_withOutput = true)
        {
            // Both descriptions are made anew for each run, so one case's adjustments cannot reach
            // the next.
            AutoPtr<SqlTypeMetadata> sql = m_runner.GetSqlFactory().CreateNewSqlTypeMetadata(in_case.sqlType, in_case.isUnsigned);
            AutoPtr<SqlCTypeMetadata> c = m_runner.GetCFactory().CreateNewSqlCTypeMetadata(in_case.cType);
            c->SetOctetLength(in_case.octetLength);
            // Runs after the defaults and the octet length are set, so an adjustment has the last
            // word, and before the converter is created from the descriptions.
            if (in_case.adjust)
            {
                in_case.adjust(*sql, *c);
            }
            RecordingWarningListener warnings;
            AutoPtr<ISqlToCBulkConverter> converter = m_factory->Create(*sql, *c, warnings);
            EXPECT_FALSE(converter.IsNull());
            if (converter.IsNull())
            {
                // There is nothing to run without a converter. The empty outcome also fails the
                // caller's comparisons, so the case cannot pass unnoticed.
                return ColumnOutcome();
            }
            const int64_t bufferLength = TargetLengthOf(*c);
            // A longer buffer would run into the next row's.
            EXPECT_LE(bufferLength, static_cast<int64_t>(STRIDE));

            const size_t rows = in_case.rows.size();
            // The two fill bytes differ in every bit, so a byte that the converter leaves alone
            // cannot match between the runs, while a written one has the same value in both.
            std::vector<unsigned char> first(rows * STRIDE, 0xEE);
            std::vector<unsigned char> second(rows * STRIDE, 0x11);
            // Without output the converter gets a null pointer and both vectors keep their fill,
            // so the rows come out as empty strings.
            ColumnOutcome outcome = Once(*converter, in_case, in_isFixedRowSize, in_withOutput ? first.data() : nullptr, bufferLength);
            const ColumnOutcome again = Once(*converter, in_case, in_isFixedRowSize, in_withOutput ? second.data() : nullptr, bufferLength);
            // Lengths and posts must not depend on what the buffer held before.
            EXPECT_EQ(outcome.lengths, again.lengths);
            EXPECT_EQ(outcome.posts, again.posts);
            for (size_t row = 0; row < rows; ++row)
            {
                const unsigned char* a = first.data() + row * STRIDE;
                const unsigned char* b = second.data() + row * STRIDE;
                size_t end = STRIDE;
                // Drops the untouched tail. For abc in a 6-byte buffer the first four bytes agree,
                // the last being the terminator, and end stops at 4.
                while (end > 0 && a[end - 1] != b[end - 1])
                {
                    --end;
                }
                std::string written;
                for (size_t i = 0; i < end; ++i)
                {
                    // An untouched byte between written ones is kept as a visible gap, so the
                    // positions of the later bytes stay right.
                    written += (a[i] == b[i]) ? Render(a + i, 1) : "\\--";
                }
                outcome.written.push_back(written);
            }
            return outcome;
        }

    private:
        static ColumnOutcome Once(ISqlToCBulkConverter& in_converter, const ColumnCase& in_case, bool in_isFixedRowSize,
            unsigned char* in_output, int64_t in_bufferLength)
        {
            // Owns the storage that both segments point into, so it must live until Convert has
            // returned.
            Column column(in_case.rows);
            RecordingBulkListener listener;
            ColumnOutcome outcome;
            // No conversion reports -77, so a length entry that was skipped stays recognisable.
            outcome.lengths.assign(in_case.rows.size(), -77);
            const FixedRowSizeColumnSegment fixed = column.FixedRowSize();
            const DataLengthColumnSegment entries = column.DataLength();
            // The two segments have different classes, and the conditional operator needs the
            // casts to find a common type.
            const AbstractColumnSegment& segment =
                in_isFixedRowSize ? static_cast<const AbstractColumnSegment&>(fixed) : static_cast<const AbstractColumnSegment&>(entries);
            // Buffers are STRIDE bytes apart while the converter is told the real buffer length.
            // The length entries lie next to each other.
            const int64_t done = in_converter.Convert(
                segment, in_output, in_bufferLength, STRIDE, outcome.lengths.data(), sizeof(int64_t), listener);
            // NULL, refused and failed rows count as done too; a bad row does not stop the column.
            EXPECT_EQ(static_cast<int64_t>(in_case.rows.size()), done);
            // The listener's counter starts at 1 and has to end one past the last row. The
            // converter advances it, and each post is recorded under the number it holds at that
            // moment.
            EXPECT_EQ(1 + in_case.rows.size(), listener.m_row);
            outcome.posts = listener.m_posts;
            return outcome;
        }

        SqlToCRunner m_runner;
        BaseTestDataStore m_store;
        ISqlToCBulkConverterFactory* m_factory;
    };

    // Expects the same outcome from both segment kinds, since they describe the same rows in
    // different layouts.
    void CheckColumns(const std::vector<ColumnCase>& in_cases, bool in_withOutput = true)
    {
        ColumnRunner runner;
        for (const ColumnCase& c : in_cases)
        {
            for (bool fixed : {true, false})
            {
                SCOPED_TRACE(std::string(c.name) + (fixed ? ", fixed row size" : ", data length"));
                const ColumnOutcome outcome = runner.Run(c, fixed, in_withOutput);
                EXPECT_EQ(c.written, outcome.written);
                EXPECT_EQ(c.lengths, outcome.lengths);
                EXPECT_EQ(c.posts, outcome.posts);
            }
        }
    }

    // Length entry of a NULL row, the same number that Row::Null() uses as its marker in the
    // source.
    constexpr int64_t NUL = INT64_MIN;

    // The encoding is captured by value, because the function returned here is called long after
    // this one has ended.
    Adjust CEncoding(EncodingType in_encoding)
    {
        return [in_encoding](SqlTypeMetadata&, SqlCTypeMetadata& io_c) { io_c.SetEncoding(in_encoding); };
    }

    // Sets how many digits the leading interval field may have: with 2, a value of 99 fits and 100
    // does not.
    Adjust LeadingPrecision(unsigned long long in_leading)
    {
        return [in_leading](SqlTypeMetadata&, SqlCTypeMetadata& io_c) { io_c.SetLengthOrIntervalPrecision(in_leading); };
    }

    // UTF-16LE bytes of ASCII text.
    std::string Utf16(const std::string& in_text)
    {
        return WideSource(SQL_WVARCHAR, in_text).bytes;
    }

    // A row holds the number object's own bytes, not its text, because that is the form in which
    // the converter reads an exact number.
    std::string Exact(const char* in_text)
    {
        return Raw(TDWExactNumericType(in_text, true));
    }

    // The fields are not checked here, which lets a case hand the converter an impossible time
    // such as hour 25.
    std::string TimeValue(unsigned short in_hour, unsigned short in_minute, unsigned short in_second, unsigned int in_fraction)
    {
        TDWTime time;
        time.hour = in_hour;
        time.minute = in_minute;
        time.second = in_second;
        time.fraction = in_fraction;
        return Raw(time);
    }

    // Unchecked as well, so 30 February can reach the converter and be refused there.
    std::string DateValue(short in_year, unsigned short in_month, unsigned short in_day)
    {
        TDWDate date;
        date.year = in_year;
        date.month = in_month;
        date.day = in_day;
        return Raw(date);
    }
}

// The re-encoding case has 12 bytes, or three UTF-32 units: two characters and the terminator. Its
// row abcd is cut to ab and reports 16, the length of the whole text in the target encoding.
TEST(SqlToCBulkColumns, CharacterSources)
{
    // Text sources are parsed for numeric targets: 12.5 keeps 12 and warns, abc is no number and
    // gives 22018, and 1e999 is beyond a double and gives 22003(0).
    CheckColumns({
        {"VARCHAR into a copy of its encoding", SQL_VARCHAR, false, SQL_C_CHAR, 6, nullptr,
            {Row::Value("abc"), Row::Null(), Row::Value("abcdefgh"), Row::Failed(2)},
            {Text("abc"), "", Text("abcde"), ""},
            {3, NUL, 8, 6},
            "3:01004 4:retrieval"},
        {"CHAR into integers", SQL_CHAR, false, SQL_C_SLONG, 0, nullptr,
            {Row::Value("42"), Row::Value("12.5"), Row::Null(), Row::Value("abc"), Row::Failed(1)},
            {Bytes(42), Bytes(12), "", "", ""},
            {4, 4, NUL, 4, 4},
            "2:01S07(1) 4:22018 5:retrieval"},
        {"WVARCHAR re-encoded", SQL_WVARCHAR, false, SQL_C_WCHAR, 12, CEncoding(ENC_UTF32_LE),
            {Row::Value(Utf16("ab")), Row::Value(Utf16("abcd")), Row::Null(), Row::Failed(3)},
            {Wide("ab", 4), Wide("ab", 4), "", ""},
            {8, 16, NUL, 12},
            "2:01004 4:retrieval"},
        {"WCHAR into DOUBLE", SQL_WCHAR, false, SQL_C_DOUBLE, 0, nullptr,
            {Row::Value(Utf16("2.5")), Row::Null(), Row::Value(Utf16("1e999")), Row::Failed(1)},
            {Bytes(2.5), "", "", ""},
            {8, NUL, 8, 8},
            "3:22003(0) 4:retrieval"},
    });
}

// A single digit cannot be cut, so a BIT with one byte of room is refused and not truncated.
// Hexadecimal text takes two characters per source byte: of three bytes, five bytes of room hold
// two, and the length entry says 6.
TEST(SqlToCBulkColumns, BitAndBinarySources)
{
    // The zero bit is built with a count, because a string made from a literal would end at its
    // first zero byte and be empty.
    CheckColumns({
        {"BIT into text", SQL_BIT, false, SQL_C_CHAR, 2, nullptr,
            {Row::Value(std::string(1, '\1')), Row::Null(), Row::Value(std::string(1, '\0')), Row::Failed(2)},
            {Text("1"), "", Text("0"), ""},
            {1, NUL, 1, 2},
            "4:retrieval"},
        {"BIT into text without room", SQL_BIT, false, SQL_C_CHAR, 1, nullptr,
            {Row::Value(std::string(1, '\1')), Row::Null(), Row::Failed(1)},
            {"", "", ""},
            {1, NUL, 1},
            "1:22003(2) 3:retrieval"},
        {"BINARY into hexadecimal text", SQL_VARBINARY, false, SQL_C_CHAR, 5, nullptr,
            {Row::Value("\x01\xab"), Row::Value("\x01\x02\x03"), Row::Null(), Row::Value(""), Row::Failed(3)},
            {Text("01AB"), Text("0102"), "", Text(""), ""},
            {4, 6, NUL, 0, 5},
            "2:01004 5:retrieval"},
    });
}

// Fraction digits may be cut and integer digits may not: 3.14159 becomes 3.141 with 01004, while
// 1234567 does not fit into 6 bytes and is refused. The refused row's length entry is the buffer
// length 6, not the 7 digits of the text.
TEST(SqlToCBulkColumns, ExactNumericSources)
{
    // The integer case separates the two kinds of loss: 2.5 is written as 2 with a warning, and
    // -3000000000 lies below the range of an SLONG, so nothing is written.
    CheckColumns({
        {"NUMERIC into text", SQL_NUMERIC, false, SQL_C_CHAR, 6, nullptr,
            {Row::Value(Exact("12.5")), Row::Value(Exact("3.14159")), Row::Null(), Row::Value(Exact("1234567")), Row::Failed(1)},
            {Text("12.5"), Text("3.141"), "", "", ""},
            {4, 7, NUL, 6, 6},
            "2:01004 4:22003(2) 5:retrieval"},
        {"DECIMAL into integers", SQL_DECIMAL, false, SQL_C_SLONG, 0, nullptr,
            {Row::Value(Exact("2.5")), Row::Null(), Row::Value(Exact("-3000000000")), Row::Failed(2)},
            {Bytes(2), "", "", ""},
            {4, NUL, 4, 4},
            "1:01S07(1) 3:22003(1) 4:retrieval"},
    });
}

// A value above the target's range gives 22003(0), one below it 22003(1), and text without room
// for its digits 22003(2). So 300 and -200 into STINYINT differ only in that number.
TEST(SqlToCBulkColumns, IntegerSources)
{
    // The expected d is the byte 100 as a character. For INTEGER into text, 1234 and its
    // terminator fill the 5 bytes exactly, and 123456 is refused with the buffer length 5 as its
    // length entry.
    CheckColumns({
        {"SMALLINT into STINYINT", SQL_SMALLINT, false, SQL_C_STINYINT, 0, nullptr,
            {Row::Value(Raw(short(100))), Row::Value(Raw(short(300))), Row::Value(Raw(short(-200))), Row::Null(), Row::Failed(1)},
            {"d", "", "", "", ""},
            {1, 1, 1, NUL, 1},
            "2:22003(0) 3:22003(1) 5:retrieval"},
        {"unsigned TINYINT into text", SQL_TINYINT, true, SQL_C_CHAR, 3, nullptr,
            {Row::Value(Raw(static_cast<unsigned char>(42))), Row::Value(Raw(static_cast<unsigned char>(255))), Row::Null(), Row::Failed(3)},
            {Text("42"), "", "", ""},
            {2, 3, NUL, 3},
            "2:22003(2) 4:retrieval"},
        {"INTEGER into text", SQL_INTEGER, false, SQL_C_CHAR, 5, nullptr,
            {Row::Value(Raw(1234)), Row::Value(Raw(123456)), Row::Value(Raw(-5)), Row::Null(), Row::Failed(2)},
            {Text("1234"), "", Text("-5"), "", ""},
            {4, 5, 2, NUL, 5},
            "2:22003(2) 5:retrieval"},
        {"unsigned INTEGER into INTERVAL YEAR", SQL_INTEGER, true, SQL_C_INTERVAL_YEAR, 0, LeadingPrecision(2),
            {Row::Value(Raw(99u)), Row::Null(), Row::Value(Raw(100u)), Row::Failed(1)},
            {IntervalBytes(SQL_IS_YEAR, false, {{YEAR_FIELD, 99}}), "", IntervalBytes(SQL_IS_YEAR, false), ""},
            {28, NUL, 28, 28},
            "3:22015(0) 4:retrieval"},
        {"BIGINT into SLONG", SQL_BIGINT, false, SQL_C_SLONG, 0, nullptr,
            {Row::Value(Raw(5LL)), Row::Value(Raw(3000000000LL)), Row::Null(), Row::Value(Raw(-3000000000LL)), Row::Failed(3)},
            {Bytes(5), "", "", "", ""},
            {4, 4, NUL, 4, 4},
            "2:22003(0) 4:22003(1) 5:retrieval"},
    });
}

// A REAL text that loses fraction digits gives 01S07(1), where an exact number gives 01004. A
// refused one reports its text length, so 123456 has 6 with only 5 bytes of room.
TEST(SqlToCBulkColumns, ApproximateSources)
{
    // NaN has no integer value and is refused with 22003(2). The row after it converts normally,
    // so one refusal does not affect the next row.
    CheckColumns({
        {"REAL into text", SQL_REAL, false, SQL_C_CHAR, 5, nullptr,
            {Row::Value(Raw(1.5f)), Row::Value(Raw(3.14159f)), Row::Null(), Row::Value(Raw(123456.0f)), Row::Failed(1)},
            {Text("1.5"), Text("3.14"), "", "", ""},
            {3, 7, NUL, 6, 5},
            "2:01S07(1) 4:22003(2) 5:retrieval"},
        {"DOUBLE into SLONG", SQL_DOUBLE, false, SQL_C_SLONG, 0, nullptr,
            {Row::Value(Raw(2.75)), Row::Null(), Row::Value(Raw(-1e10)), Row::Failed(2),
                Row::Value(Raw(std::numeric_limits<double>::quiet_NaN())), Row::Value(Raw(7.0))},
            {Bytes(2), "", "", "", "", Bytes(7)},
            {4, NUL, 4, 4, 4, 4},
            "1:01S07(1) 3:22003(1) 4:retrieval 5:22003(2)"},
        {"FLOAT into REAL", SQL_FLOAT, false, SQL_C_FLOAT, 0, nullptr,
            {Row::Value(Raw(0.5)), Row::Value(Raw(1e300)), Row::Null(), Row::Failed(3)},
            {Bytes(0.5f), "", "", ""},
            {4, 4, NUL, 4},
            "2:22003(0) 4:retrieval"},
    });
}

// With 22 bytes there is room for 21 characters: the 19 up to the seconds, the point and one
// fraction digit. The full length 26 is still reported. The second value has a zero fraction,
// which is left out, so its text has 19 characters and fits.
TEST(SqlToCBulkColumns, DateAndTimeSources)
{
    // Expected for two rows, since the half second of the second one is dropped with 01S07(1).
    // Hour 25 and 30 February are refused with 22008.
    SQL_TIME_STRUCT time = {1, 2, 3};
    CheckColumns({
        {"TIMESTAMP into text", SQL_TYPE_TIMESTAMP, false, SQL_C_CHAR, 22,
            [](SqlTypeMetadata& io_sql, SqlCTypeMetadata&) { io_sql.SetPrecision(6); },
            {Row::Value(Timestamp(2024, 1, 2, 3, 4, 5, 123456789).bytes), Row::Null(),
                Row::Value(Timestamp(2024, 1, 2, 3, 4, 5, 0).bytes), Row::Failed(1)},
            {Text("2024-01-02 03:04:05.1"), "", Text("2024-01-02 03:04:05"), ""},
            {26, NUL, 19, 22},
            "1:01004 4:retrieval"},
        {"DATE into text", SQL_TYPE_DATE, false, SQL_C_CHAR, 11, nullptr,
            {Row::Value(DateValue(2024, 2, 29)), Row::Value(DateValue(2023, 2, 30)), Row::Null(), Row::Failed(2)},
            {Text("2024-02-29"), "", "", ""},
            {10, 10, NUL, 11},
            "2:22008 4:retrieval"},
        {"TIME into a time structure", SQL_TYPE_TIME, false, SQL_C_TYPE_TIME, 0, nullptr,
            {Row::Value(TimeValue(1, 2, 3, 0)), Row::Value(TimeValue(1, 2, 3, 500000000)), Row::Null(),
                Row::Value(TimeValue(25, 0, 0, 0)), Row::Failed(3)},
            {Bytes(time), Bytes(time), "", "", ""},
            {6, 6, NUL, 6, 6},
            "2:01S07(1) 4:22008 5:retrieval"},
    });
}

TEST(SqlToCBulkColumns, IntervalAndGuidSources)
{
    // Zeroed first, because the expected value is compared as bytes and the members not set here
    // have to be zero.
    SQL_INTERVAL_STRUCT days = {};
    days.interval_type = SQL_IS_DAY;
    days.intval.day_second.day = 5;
    // A day count of 150 exceeds the leading precision of 2, yet the structure is expected with
    // the 150 in it, next to the post 22015(0).
    SQL_INTERVAL_STRUCT tooManyDays = days;
    tooManyDays.intval.day_second.day = 150;
    // The last eight bytes of the GUID. In the text they follow the three leading fields as 89AB
    // and CDEF01234567.
    const unsigned char bytes[8] = {0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67};
    const std::string guid = Raw(TDWGuid(0x01234567, 0x89ab, 0xcdef, bytes));
    // The interval 1 02:03:04.500 has 14 characters and fits into 15 bytes with its terminator.
    // The minus sign makes it 15, so the last fraction digit is dropped with 01S07(0). A GUID is
    // never shortened: its 36 characters need 37 bytes, and with 36 nothing is written.
    CheckColumns({
        {"INTERVAL DAY TO SECOND into text", SQL_INTERVAL_DAY_TO_SECOND, false, SQL_C_CHAR, 15,
            [](SqlTypeMetadata& io_sql, SqlCTypeMetadata&) {
                // Two digits for the days and three for the fraction, which is why the fraction
                // 500 appears as .500.
                io_sql.SetLengthOrIntervalPrecision(2);
                io_sql.SetPrecision(3);
            },
            {Row::Value(Raw(TDWDaySecondInterval(1, 2, 3, 4, 500, false))), Row::Null(),
                Row::Value(Raw(TDWDaySecondInterval(1, 2, 3, 4, 500, true))), Row::Failed(1)},
            {Text("1 02:03:04.500"), "", Text("-1 02:03:04.50"), ""},
            {14, NUL, 15, 15},
            "3:01S07(0) 4:retrieval"},
        {"INTERVAL DAY into INTERVAL DAY", SQL_INTERVAL_DAY, false, SQL_C_INTERVAL_DAY, 0, LeadingPrecision(2),
            {Row::Value(Raw(TDWSingleFieldInterval(5, false))), Row::Value(Raw(TDWSingleFieldInterval(150, false))), Row::Null(),
                Row::Failed(2)},
            {Bytes(days), Bytes(tooManyDays), "", ""},
            {28, 28, NUL, 28},
            "2:22015(0) 4:retrieval"},
        {"GUID into text", SQL_GUID, false, SQL_C_CHAR, 37, nullptr,
            {Row::Value(guid), Row::Null(), Row::Failed(3)},
            {Text("01234567-89AB-CDEF-89AB-CDEF01234567"), "", ""},
            {36, NUL, 37},
            "3:retrieval"},
        {"GUID into text without room", SQL_GUID, false, SQL_C_CHAR, 36, nullptr,
            {Row::Value(guid), Row::Null()},
            {"", ""},
            {36, NUL},
            "1:22003(2)"},
    });
}

// Without buffers the kernels only measure: the text kernels report the
// text's length and post nothing for a room they do not use, the others
// make their checks and posts as with buffers.
TEST(SqlToCBulkColumns, NoBuffers)
{
    // 4294967295 measures 10 bytes as narrow text and 20 as UTF-16 with no room given, and
    // abcdefgh reports 8 without the 01004 that 4 bytes would otherwise cause. For UTINYINT, 300
    // is still out of range and is posted although nothing could be written.
    CheckColumns(
        {
            {"unsigned INTEGER into text", SQL_INTEGER, true, SQL_C_CHAR, 0, nullptr,
                {Row::Value(Raw(4294967295u)), Row::Null(), Row::Failed(1)},
                {"", "", ""},
                {10, NUL, 0},
                "3:retrieval"},
            {"unsigned INTEGER into wide text", SQL_INTEGER, true, SQL_C_WCHAR, 0, CEncoding(ENC_UTF16_LE),
                {Row::Value(Raw(4294967295u))},
                {""},
                {20},
                ""},
            {"unsigned INTEGER into UTINYINT", SQL_INTEGER, true, SQL_C_UTINYINT, 0, nullptr,
                {Row::Value(Raw(300u)), Row::Value(Raw(255u))},
                {"", ""},
                {1, 1},
                "1:22003(0)"},
            {"VARCHAR into a copy of its encoding", SQL_VARCHAR, false, SQL_C_CHAR, 4, nullptr,
                {Row::Value("abcdefgh"), Row::Null()},
                {"", ""},
                {8, NUL},
                ""},
        },
        false);
}
