// The converter around every kernel (NULL, sizing, lengths, the outcome),
// the pre-sizes of the cells, the character-cell builder and the two
// character functors.
#include "CToSqlTestSupport.h"

#include "conversion/ctosql/CToSqlDiffEncodingFunctor.h"
#include "conversion/ctosql/CToSqlIdentEncodingFunctor.h"
#include "conversion/ctosql/DorvCToSqlConverter.h"
#include "support/ErrorException.h"
#include "typeddata/SqlFixedLengthType.h"
#include "support/kolvo_wstring.h"

#include <sqlext.h>

#include "typeddata/SingleRowConversionListener.h"

#include <climits>
#include <functional>
#include <string>

using namespace KolvoTest;

namespace
{
    // A kernel that records what it was given and does what it is told.
    struct Probe
    {
        // The probe's state is static because Run builds the converter, and with it the probe,
        // anew on each call, so a test can reach the kernel only through the class.
        static unsigned long long s_room;
        static long long s_report;
        static std::vector<const ConversionResult*> s_posts;
        static int s_calls;
        static const void* s_source;
        static long long s_capacity;

        Probe(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}

        unsigned long long GetMaxSqlLength(long long) const { return s_room; }

        // io_length carries the capacity in and the reported length out, so the capacity is saved
        // before it is overwritten. Results are posted last, in the order listed, which lets a
        // test check how a warning and an error combine.
        void operator()(const void* in_source, long long, void*, int64_t& io_length, IConversionListener& in_listener)
        {
            ++s_calls;
            s_source = in_source;
            s_capacity = io_length;
            io_length = s_report;
            for (const ConversionResult* result : s_posts)
            {
                in_listener.Post(*result);
            }
        }
    };
    unsigned long long Probe::s_room = 0;
    long long Probe::s_report = 0;
    std::vector<const ConversionResult*> Probe::s_posts;
    int Probe::s_calls = 0;
    const void* Probe::s_source = nullptr;
    long long Probe::s_capacity = 0;

    class CToSqlConverterTest : public CToSqlTest
    {
    protected:
        // Static probe settings outlive a fixture, so those a test steers or counts with are set
        // again here. The offset of 16 makes the value start inside m_buffer, which shows whether
        // the converter adds the offset before it calls the kernel.
        void SetUp() override
        {
            m_sql = Sql(SQL_VARCHAR);
            m_data = m_dataFactory.CreateNewSqlData(m_sql.Get());
            m_c.reset(new SqlCData(m_cFactory, SQL_C_CHAR));
            m_c->SetData(m_buffer);
            m_c->SetOffset(16);
            m_c->SetDataLength(4);
            Probe::s_room = 10;
            Probe::s_report = 3;
            Probe::s_posts.clear();
            Probe::s_calls = 0;
        }

        // Each call makes a new converter but writes to the same m_data, so the NULL flag and
        // lengths of one run are still there when the next one starts.
        AutoPtr<ConversionResult> Run()
        {
            DorvCToSqlConverter<Probe> converter(*m_c->GetMetadata(), *m_sql);
            return converter.Convert(*m_c, *m_data);
        }

        // Members are destroyed in reverse order, so the holder created from this metadata goes
        // before the metadata does.
        AutoPtr<SqlTypeMetadata> m_sql;
        AutoPtr<SqlData> m_data;
        std::unique_ptr<SqlCData> m_c;
        unsigned char m_buffer[32] = {};
    };

    TEST_F(CToSqlConverterTest, NullValues)
    {
        // 42 is a marker: a NULL source must set the flag without calling the kernel or touching
        // the converted length.
        m_data->SetConvertedLength(42);
        m_c->SetNull(true);
        EXPECT_TRUE(Run().IsNull());
        EXPECT_TRUE(m_data->IsNull());
        EXPECT_EQ(0, Probe::s_calls);
        EXPECT_EQ(42, m_data->GetConvertedLength());

        // The holder is still NULL from the first run, so this run also proves that a real value
        // clears the flag.
        m_c->SetNull(false);
        EXPECT_TRUE(Run().IsNull());
        EXPECT_FALSE(m_data->IsNull());
        EXPECT_EQ(1, Probe::s_calls);
        EXPECT_EQ(m_buffer + 16, Probe::s_source);
        // The kernel is offered the whole room of 10, and the holder is then shortened to the 3
        // bytes it reports.
        EXPECT_EQ(10, Probe::s_capacity);
        EXPECT_EQ(3, m_data->GetConvertedLength());
        EXPECT_EQ(3u, m_data->GetLength());
    }

    TEST_F(CToSqlConverterTest, ReportedLengths)
    {
        // A negative report counts by its magnitude, so -5 becomes 5. LLONG_MIN has no positive
        // counterpart in long long and yields 0, as does LLONG_MIN + 3, while LLONG_MIN + 4
        // negates to LLONG_MAX - 3. The held length is the converted length capped at the room of
        // 10.
        struct Case
        {
            long long reported;
            long long converted;
            unsigned int held;
        };
        const Case cases[] = {
            {-5, 5, 5},
            {LLONG_MIN, 0, 0},
            {LLONG_MIN + 3, 0, 0},
            {LLONG_MIN + 4, LLONG_MAX - 3, 10},
            // More than the room: the holder keeps its room, the count is whole.
            {25, 25, 10},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.reported);
            Probe::s_report = c.reported;
            Run();
            EXPECT_EQ(c.converted, m_data->GetConvertedLength());
            EXPECT_EQ(c.held, m_data->GetLength());
        }
    }

    TEST_F(CToSqlConverterTest, OutcomesAndOversizedValues)
    {
        // The warning comes first here, so the error has to replace a result that is already
        // recorded. The 1 in parentheses is the overflow specifier that DescribeResult appends to
        // the state.
        Probe::s_posts = {&ConversionResult::MAKE_STRING_TRUNCATION(),
                          &ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL)};
        EXPECT_EQ("22003(1)", DescribeResult(Run().Get()));
        // A later warning never hides an error: the value failed.
        Probe::s_posts = {&ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW(), &ConversionResult::MAKE_STRING_TRUNCATION()};
        EXPECT_EQ("22008", DescribeResult(Run().Get()));

        // A room beyond the holder's 32-bit count is refused before the kernel.
        Probe::s_posts.clear();
        // 1ULL << 32 is one more than the largest 32-bit unsigned value and would wrap to 0 as a
        // holder length. The call count is cleared because the two runs above did reach the
        // kernel.
        Probe::s_room = 1ULL << 32;
        Probe::s_calls = 0;
        EXPECT_EQ("22001", DescribeResult(Run().Get()));
        EXPECT_EQ(0, Probe::s_calls);

        // A holder smaller than the room is not written.
        Probe::s_room = 10;
        // The room is back at 10 so that the refusal comes from the four-byte holder and not from
        // the 32-bit limit, which gives the same state. The call count is still 0 from the check
        // above.
        AutoPtr<SqlTypeMetadata> integer = Sql(SQL_INTEGER);
        SqlFixedLengthType<int32_t> small(integer.Get());
        DorvCToSqlConverter<Probe> converter(*m_c->GetMetadata(), *m_sql);
        EXPECT_EQ("22001", DescribeResult(converter.Convert(*m_c, small).Get()));
        EXPECT_EQ(0, Probe::s_calls);

        // A value without a buffer is refused.
        m_c->SetData(nullptr);
        // The value is not marked NULL and still has its offset and length, so the missing buffer
        // alone causes the exception. It is thrown, not returned as a conversion result.
        EXPECT_THROW(Run(), ErrorException);
        EXPECT_EQ(0, Probe::s_calls);
    }

    // The room each cell gives its kernel.
    TEST_F(CToSqlConverterTest, PreSizes)
    {
        struct Case
        {
            const char* name;
            short cType;
            short sqlType;
            Adjust adjust;
            // Byte length given to the C value, which also sizes its zero-filled buffer.
            long long sourceLength;
            // Expected room in bytes, not characters. An SLONG needs 11 characters for
            // -2147483648; the wide rows hold 12 units, one more for the terminator, giving 12 * 2
            // = 24 in UTF-16 and 12 * 4 = 48 in UTF-32. Not every wide row has that extra unit: a
            // GUID takes 36 * 2 = 72.
            unsigned long long room;
        };
        // A default-constructed Adjust tests false, and the loop then leaves the metadata as the
        // factories made it.
        const Adjust none;
        const Adjust utf16 = SqlEncoding(ENC_UTF16_LE);
        const Adjust utf32 = SqlEncoding(ENC_UTF32_LE);
        // Three fractional digits lengthen the time text from 8 characters to 8 + 1 + 3 = 12, the
        // extra one being the decimal point.
        const Adjust timeP3 = [](SqlCTypeMetadata& c, SqlTypeMetadata&) { c.SetLengthOrIntervalPrecision(3); };
        // clang-format off
        const Case cases[] = {
            {"SLONG to VARCHAR", SQL_C_SLONG, SQL_VARCHAR, none, 4, 11},
            {"SLONG to WVARCHAR UTF-16", SQL_C_SLONG, SQL_WVARCHAR, utf16, 4, 24},
            {"SLONG to WVARCHAR UTF-32", SQL_C_SLONG, SQL_WVARCHAR, utf32, 4, 48},
            {"UTINYINT to CHAR", SQL_C_UTINYINT, SQL_CHAR, none, 1, 3},
            {"SBIGINT to WCHAR", SQL_C_SBIGINT, SQL_WCHAR, utf16, 8, 42},
            {"SSHORT to INTEGER", SQL_C_SSHORT, SQL_INTEGER, none, 2, 4},
            {"DOUBLE to CHAR", SQL_C_DOUBLE, SQL_CHAR, none, 8, 24},
            {"FLOAT to CHAR", SQL_C_FLOAT, SQL_CHAR, none, 4, 14},
            {"FLOAT to WCHAR: the whole text and its terminator", SQL_C_FLOAT, SQL_WCHAR, utf16, 4, 30},
            {"BIT to WCHAR", SQL_C_BIT, SQL_WCHAR, utf32, 1, 4},
            {"DATE to WCHAR", SQL_C_TYPE_DATE, SQL_WCHAR, utf16, 6, 22},
            {"TIME to CHAR", SQL_C_TYPE_TIME, SQL_CHAR, none, 6, 8},
            {"TIME(3) to CHAR", SQL_C_TYPE_TIME, SQL_CHAR, timeP3, 6, 12},
            {"TIMESTAMP to CHAR", SQL_C_TYPE_TIMESTAMP, SQL_CHAR, none, 16, 30},
            {"TIMESTAMP to WCHAR", SQL_C_TYPE_TIMESTAMP, SQL_WCHAR, utf16, 16, 60},
            {"GUID to WCHAR", SQL_C_GUID, SQL_WCHAR, utf16, 16, 72},
            {"DAY TO SECOND to CHAR", SQL_C_INTERVAL_DAY_TO_SECOND, SQL_CHAR, none, 28, 20},
            {"YEAR(9) to CHAR", SQL_C_INTERVAL_YEAR, SQL_CHAR, CLeadingPrecision(9), 28, 11},
            {"SECOND(2,0) to CHAR", SQL_C_INTERVAL_SECOND, SQL_CHAR, CLeadingPrecision(2, 0), 28, 5},
            {"HOUR(10) to CHAR: refused", SQL_C_INTERVAL_HOUR, SQL_CHAR, CLeadingPrecision(10), 28, 0},
            {"BINARY to VARBINARY", SQL_C_BINARY, SQL_VARBINARY, none, 100, 100},
            {"empty BINARY", SQL_C_BINARY, SQL_VARBINARY, none, 0, 0},
            {"BINARY to WVARCHAR UTF-16", SQL_C_BINARY, SQL_WVARCHAR, Both(SqlLength(7), utf16), 3, 14},
            {"BINARY to WVARCHAR UTF-8", SQL_C_BINARY, SQL_WVARCHAR, Both(SqlLength(7), SqlEncoding(ENC_UTF8)), 3, 7},
            {"BINARY to DECIMAL", SQL_C_BINARY, SQL_DECIMAL, none, 5, 68},
            {"NUMERIC to REAL", SQL_C_NUMERIC, SQL_REAL, none, 19, 4},
            {"interval to DAY TO SECOND", SQL_C_INTERVAL_HOUR, SQL_INTERVAL_DAY_TO_SECOND, none, 28, 24},
            {"interval to MINUTE TO SECOND", SQL_C_INTERVAL_HOUR, SQL_INTERVAL_MINUTE_TO_SECOND, none, 28, 16},
        };
        // clang-format on
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            AutoPtr<SqlTypeMetadata> sql = Sql(c.sqlType);
            SqlCData cData(m_cFactory, c.cType);
            if (c.adjust)
            {
                // The adjustment has to come before the holder and the converter are created,
                // since both are made from this metadata.
                c.adjust(*cData.GetMetadata(), *sql);
            }
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(sql.Get());
            // The room reaches the kernel as the holder's length; a probe
            // holder would do, the real one shows it directly.
            AutoPtr<ICToSqlConverter> converter = m_converterFactory.CreateNewCToSqlConverter(cData, *data, nullptr);
            // The extra byte keeps data() non-null for the empty BINARY row, as an empty vector
            // may return null and a value without a buffer is refused.
            std::vector<unsigned char> value(static_cast<size_t>(c.sourceLength) + 1, 0);
            cData.SetData(value.data());
            cData.SetDataLength(c.sourceLength);
            // Wraps the real holder and remembers the first length requested, which is the room.
            // The converter sets the length again once the kernel has reported, so reading the
            // inner holder afterwards would show the result's length. m_first stays 0 if no length
            // is set, so a room of 0 covers both a request for 0 and no request.
            struct Watch : SqlData
            {
                // Held by reference, so the wrapped holder must outlive the wrapper; both live for
                // one pass of the loop.
                SqlData& m_inner;
                unsigned long long m_first;
                bool m_set;
                explicit Watch(SqlData& in_inner) : SqlData(in_inner.GetMetadata()), m_inner(in_inner), m_first(0), m_set(false) {}
                void* GetBuffer() override { return m_inner.GetBuffer(); }
                void SetLength(unsigned int in_length) override
                {
                    if (!m_set)
                    {
                        m_first = in_length;
                        m_set = true;
                    }
                    m_inner.SetLength(in_length);
                    // The base class keeps its own length, so it is copied from the inner holder,
                    // which may have settled on a different value from the one requested.
                    StoreLength(m_inner.GetLength());
                }
            } watch(*data);
            // The converter was chosen for *data but is given the wrapper, which passes on the
            // same metadata. The outcome is ignored, because the zero-filled source only serves to
            // reach the sizing step.
            converter->Convert(cData, watch);
            EXPECT_EQ(c.room, watch.m_first);
        }
    }

    // UTF-16LE bytes of ASCII text.
    std::string Utf16(const std::string& in_text)
    {
        std::string bytes;
        for (char c : in_text)
        {
            // The byte is copied as the low half of the unit without decoding, so \xE9 becomes
            // U+00E9, which the wide-to-narrow case relies on. UTF-8 sequences would come out as
            // separate units.
            bytes += c;
            // This must be a character: appending the string literal "\0" would add nothing.
            bytes += '\0';
        }
        return bytes;
    }

    struct CharCase
    {
        const char* name;
        short cType;
        // Source bytes in the encoding of the C type. UTF-16 text contains zero bytes, which
        // std::string keeps.
        std::string text;
        short sqlType;
        Adjust adjust;
        std::string expected;
        // Converted length in bytes: the five characters of the re-encoded row take 10 in UTF-16.
        long long length;
        std::string result;
    };

    TEST_F(CToSqlConverterTest, CharacterCells)
    {
        // These encodings give four bytes of room per character, so a column of 10 has 40. The
        // same-encoding copy keeps one unit back for its terminator, leaving 39 bytes in UTF-8 and
        // 38 in UTF-16. Re-encoding fills the room: a column of 1 has 4 bytes and takes "ab"
        // whole.
        const Adjust utf8 = SqlEncoding(ENC_UTF8);
        const Adjust utf16 = SqlEncoding(ENC_UTF16_LE);
        // clang-format off
        const CharCase cases[] = {
            // Same encoding: a bounded copy that keeps room for the terminator.
            {"empty", SQL_C_CHAR, "", SQL_VARCHAR, Both(SqlLength(10), utf8), "", 0, ""},
            {"39 of 40", SQL_C_CHAR, std::string(39, 'x'), SQL_VARCHAR, Both(SqlLength(10), utf8), std::string(39, 'x'), 39, ""},
            {"40 of 40", SQL_C_CHAR, std::string(40, 'x'), SQL_VARCHAR, Both(SqlLength(10), utf8), std::string(39, 'x'), 39, "01004"},
            {"column size 0", SQL_C_CHAR, "abc", SQL_CHAR, Both(SqlLength(0), utf8), "", 0, "01004"},
            {"UTF-16 38 of 40", SQL_C_WCHAR, Utf16(std::string(19, 'y')), SQL_WVARCHAR, Both(SqlLength(10), utf16), std::string(19, 'y'), 38, ""},
            {"UTF-16 39 of 40", SQL_C_WCHAR, Utf16(std::string(19, 'y')) + "y", SQL_WVARCHAR, Both(SqlLength(10), utf16), std::string(19, 'y'), 38, "01004"},
            {"UTF-16 40 of 40", SQL_C_WCHAR, Utf16(std::string(20, 'y')), SQL_WCHAR, Both(SqlLength(10), utf16), std::string(19, 'y'), 38, "01004"},
            // Another encoding: re-encoded, cut to the room.
            {"re-encoded", SQL_C_CHAR, "h\xC3\xA9llo", SQL_WVARCHAR, Both(SqlLength(10), utf16), "h\\u{E9}llo", 10, ""},
            {"re-encoded and cut", SQL_C_CHAR, "abcdef", SQL_WCHAR, Both(SqlLength(1), utf16), "ab", 4, "01004"},
            {"wide to narrow", SQL_C_WCHAR, Utf16("ab\xE9"), SQL_VARCHAR, Both(SqlLength(5), SqlEncoding(ENC_LATIN1)), "ab\\u{E9}", 3, ""},
            {"default C type, wide column", SQL_C_DEFAULT, Utf16("hi"), SQL_WVARCHAR, Both(SqlLength(5), utf16), "hi", 4, ""},
            {"default C type, narrow column", SQL_C_DEFAULT, "h\xC3\xA9", SQL_VARCHAR, Both(SqlLength(5), SqlEncoding(ENC_LATIN1)), "h\\u{E9}", 2, ""},
        };
        // clang-format on
        for (const CharCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The expected values depend on the encodings pinned by the fixture: UTF-8 for narrow
            // C text and UTF-16LE for wide.
            const CToSqlOutcome outcome = ConvertText(c.cType, c.text, c.sqlType, c.adjust);
            EXPECT_EQ(c.expected, outcome.value);
            EXPECT_EQ(c.length, outcome.length);
            EXPECT_EQ(c.result, outcome.result);
        }
        // The terminator of the same-encoding copy.
        const CToSqlOutcome terminated = ConvertText(SQL_C_WCHAR, Utf16("ab"), SQL_WCHAR, Both(SqlLength(2), utf16), 2);
        // The last argument asks for two bytes beyond the value's four. They lie within the room
        // of 2 * 4 = 8 and must be the zero unit.
        EXPECT_EQ("610062000000", Hex(terminated.bytes.data(), terminated.bytes.size()));
    }

    // Which functor the character-cell builder picks, and its maximum.
    TEST_F(CToSqlConverterTest, CharacterCellBuilder)
    {
        struct Case
        {
            const char* name;
            short cType;
            short sqlType;
            // Encoding of wide C text. Narrow C text stays UTF-8 for every row, so a row gets a
            // plain copy only when its column has the encoding of its C type.
            EncodingType driverManager;
            EncodingType sql;
            int unit; // 0: re-encoding
            // Bytes for a column of 7: 7 * 4 = 28 for the UTF encodings whatever their unit width,
            // and 7 * 1 = 7 for Latin-1.
            long long maximum;
        };
        // clang-format off
        const Case cases[] = {
            {"CHAR, UTF-8", SQL_C_CHAR, SQL_VARCHAR, ENC_UTF16_LE, ENC_UTF8, 1, 28},
            {"WCHAR, UTF-16LE", SQL_C_WCHAR, SQL_WVARCHAR, ENC_UTF16_LE, ENC_UTF16_LE, 2, 28},
            {"WCHAR, UTF-32LE", SQL_C_WCHAR, SQL_WVARCHAR, ENC_UTF32_LE, ENC_UTF32_LE, 4, 28},
            {"CHAR into UTF-16", SQL_C_CHAR, SQL_WCHAR, ENC_UTF16_LE, ENC_UTF16_LE, 0, 28},
            {"WCHAR into UTF-8", SQL_C_WCHAR, SQL_CHAR, ENC_UTF16_LE, ENC_UTF8, 0, 28},
            {"default over WVARCHAR", SQL_C_DEFAULT, SQL_WVARCHAR, ENC_UTF16_LE, ENC_UTF16_LE, 2, 28},
            {"default over VARCHAR", SQL_C_DEFAULT, SQL_VARCHAR, ENC_UTF16_LE, ENC_UTF8, 1, 28},
            {"default over VARCHAR in UTF-16", SQL_C_DEFAULT, SQL_VARCHAR, ENC_UTF16_LE, ENC_UTF16_LE, 0, 28},
            {"latin1", SQL_C_CHAR, SQL_LONGVARCHAR, ENC_UTF16_LE, ENC_LATIN1, 0, 7},
        };
        // clang-format on
        const EncodingType saved = kolvo_wstring::s_driverManagerEncoding;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // This setting is process-wide and has to be in place before the converter is created,
            // because it decides between copying and re-encoding.
            kolvo_wstring::s_driverManagerEncoding = c.driverManager;
            AutoPtr<SqlTypeMetadata> sql = Sql(c.sqlType);
            sql->SetLengthOrIntervalPrecision(7);
            sql->SetEncoding(c.sql);
            SqlCData cData(m_cFactory, c.cType);
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(sql.Get());
            AutoPtr<ICToSqlConverter> converter = m_converterFactory.CreateNewCToSqlConverter(cData, *data, nullptr);
            // -1 matches no row, so a converter of some other type fails both checks below.
            long long maximum = -1;
            int unit = -1;
            // Each functor gives a distinct converter class, so the cast that succeeds identifies
            // the builder's choice.
            if (auto* one = dynamic_cast<DorvCToSqlConverter<CToSqlIdentEncodingFunctor<1>>*>(converter.Get()))
            {
                unit = 1;
                maximum = one->GetFunctor().GetMaxSqlLength();
            }
            else if (auto* two = dynamic_cast<DorvCToSqlConverter<CToSqlIdentEncodingFunctor<2>>*>(converter.Get()))
            {
                unit = 2;
                maximum = two->GetFunctor().GetMaxSqlLength();
            }
            else if (auto* four = dynamic_cast<DorvCToSqlConverter<CToSqlIdentEncodingFunctor<4>>*>(converter.Get()))
            {
                unit = 4;
                maximum = four->GetFunctor().GetMaxSqlLength();
            }
            else if (auto* diff = dynamic_cast<DorvCToSqlConverter<CToSqlDiffEncodingFunctor>*>(converter.Get()))
            {
                unit = 0;
                maximum = diff->GetFunctor().GetMaxSqlLength();
                EXPECT_EQ(c.sql, diff->GetFunctor().GetTargetEncoding());
            }
            EXPECT_EQ(c.unit, unit);
            EXPECT_EQ(c.maximum, maximum);
        }
        // Failed EXPECT checks do not leave the loop, so this line is still reached. It puts back
        // the fixture's value; the fixture's destructor then restores the one from before the
        // test.
        kolvo_wstring::s_driverManagerEncoding = saved;
    }

    // The re-encoding functor keeps its stream converter and counts without
    // a target.
    TEST_F(CToSqlConverterTest, ReEncodingFunctor)
    {
        AutoPtr<SqlTypeMetadata> sql = Sql(SQL_WVARCHAR);
        sql->SetEncoding(ENC_UTF16_LE);
        sql->SetLengthOrIntervalPrecision(4);
        CToSqlDiffEncodingFunctor functor(ENC_UTF8, *sql);
        SingleRowConversionListener listener;
        unsigned char target[16] = {};

        int64_t length = 16;
        const std::string first = "abcdefghij";
        // Ten characters need 20 bytes in UTF-16 but the room is 16, so eight are written and a
        // truncation is posted.
        functor(first.data(), 10, target, length, listener);
        EXPECT_EQ(16, length);
        EXPECT_TRUE(listener.HasResult());
        // Empties the listener, otherwise the check after the next call would still see this
        // truncation.
        listener.TakeResult();

        // The call above replaced the capacity with its output length, so it is set again before
        // reuse.
        length = 16;
        // The same functor runs again after a cut conversion. Exactly "xy" in the target shows
        // that nothing left over from the first text leaks into the second.
        functor("xy", 2, target, length, listener);
        EXPECT_EQ(4, length);
        EXPECT_EQ("78007900", Hex(target, 4));
        EXPECT_FALSE(listener.HasResult());

        const std::string large(5000, 'z');
        // With a null target the capacity of 0 is not a limit: the functor reports the full 5000 *
        // 2 = 10000 bytes, far above the column's 16.
        length = 0;
        functor(large.data(), static_cast<long long>(large.size()), nullptr, length, listener);
        EXPECT_EQ(10000, length);
    }
}
