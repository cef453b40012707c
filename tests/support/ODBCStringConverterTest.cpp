/*
 * Checks the conversion of wide strings to and from the encodings an ODBC driver manager may use
 * for SQLWCHAR, along with the length and buffer size calculations. The parameterized tests run
 * once each for UTF-16, UTF-32 and UTF-8. For output, Check asks Model for the expected result,
 * runs the converter into a buffer filled with sentinels, and compares the truncation flag, the
 * returned length and the bytes. A last test pins a few results as literal bytes, independent of
 * Model.
 */
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/ODBCStringConverter.h"
#include "support/WideStringConverter.h"
#include "support/kolvo_wstring.h"

#include "TextSamples.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Differs from zero, so an untouched byte can be told from a terminator or a cleared byte.
    const unsigned char SENTINEL = 0xEE;

    std::string Key(const ErrorException& in_e)
    {
        return in_e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
    }

    // Copies the UTF-16 units in unchanged, so surrogates arrive exactly as the test wrote them.
    kolvo_wstring Wide(const std::u16string& in_units)
    {
        kolvo_wstring text;
        text.SetFromUTF8("");
        // The buffer calls take bytes, two per unit: "hello" asks for 10.
        UChar* buffer = text.GetWritableBuffer(static_cast<int>(in_units.size() * 2));
        std::copy(in_units.begin(), in_units.end(), buffer);
        text.ReleaseWritableBuffer(static_cast<int>(in_units.size() * 2));
        return text;
    }

    // The inverse of Wide. GetLength counts UTF-16 units here, not bytes.
    std::u16string Units(const kolvo_wstring& in_text)
    {
        return std::u16string(reinterpret_cast<const char16_t*>(in_text.GetConstBuffer()),
            static_cast<size_t>(in_text.GetLength()));
    }

    // The copy rules written out: the longest run of whole code points that
    // leaves room for a terminator, in a capacity of whole bytes.
    struct Expected
    {
        bool m_writes;       // something (at least a terminator) is written
        Bytes m_text;        // the code points kept, encoded
        // Also true when not even a terminator fits and nothing is written.
        bool m_truncated;
    };

    // Works out the result one code point at a time. For "hello" in UTF-16 with 7 bytes, "he"
    // takes 4 bytes and 2 more for the terminator; a third letter would need 8, so the text stops
    // at "he" and is truncated. A null in_text stands for a null string.
    Expected Model(const std::u16string* in_text, int32_t in_length, bool in_inBytes, EncodingType in_encoding)
    {
        const int unit = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        // Widened before the multiplication so that a large unit count cannot overflow. A byte
        // capacity need not be a multiple of the unit size.
        const int64_t capacity = in_inBytes ? in_length : static_cast<int64_t>(in_length) * unit;
        Expected expected = {false, {}, true};
        // With less than one code unit of room there is no place for a terminator, so this case
        // comes before the null text: even a null string then reports truncation.
        if (capacity < unit)
        {
            return expected;
        }
        expected.m_writes = true;
        expected.m_truncated = false;
        // A null string yields a lone terminator and is not truncated.
        if (in_text == nullptr)
        {
            return expected;
        }
        const char* name = EncodingInfo::GetEncodingName(in_encoding);
        size_t i = 0;
        while (i < in_text->size())
        {
            // A lead surrogate is taken together with the unit after it, so a pair is kept or
            // dropped as a whole. At the end of the text it stands alone.
            const size_t width = (U16_IS_LEAD((*in_text)[i]) && i + 1 < in_text->size()) ? 2 : 1;
            const Bytes next = IcuEncode(in_text->substr(i, width), name);
            // The room for the terminator is reserved at each step. In UTF-16 the emoji after "ab"
            // needs 4 + 4 + 2 = 10 bytes, so 8 bytes keep just "ab".
            if (static_cast<int64_t>(expected.m_text.size() + next.size()) + unit > capacity)
            {
                expected.m_truncated = true;
                break;
            }
            expected.m_text.insert(expected.m_text.end(), next.begin(), next.end());
            i += width;
        }
        return expected;
    }

    class ODBCStringConverterTest : public ::testing::TestWithParam<EncodingType>
    {
    protected:
        ODBCStringConverterTest() : m_converter(GetParam(), m_decoder) {}

        int Unit() const { return m_converter.GetCodeUnitSize(); }

        // Converts into a buffer with sentinels after it and checks the
        // outcome against the rules.
        void Check(const std::u16string* in_text, int32_t in_length, bool in_inBytes)
        {
            const kolvo_wstring text = (in_text == nullptr) ? kolvo_wstring() : Wide(*in_text);
            const Expected expected = Model(in_text, in_length, in_inBytes, GetParam());
            const size_t capacity = static_cast<size_t>(in_inBytes ? in_length : in_length * Unit());
            // Eight bytes beyond the stated capacity make an overrun visible.
            Bytes buffer(capacity + 8, SENTINEL);
            // Starts as the opposite of the expected value, so a converter that leaves the flag
            // unset fails.
            bool truncated = !expected.m_truncated;
            const int32_t result =
                m_converter.ConvertWStringToSQLWCHARString(text, buffer.data(), in_length, in_inBytes, truncated);

            EXPECT_EQ(expected.m_truncated, truncated);
            const int32_t bytes = static_cast<int32_t>(expected.m_text.size());
            // The result uses the same measure as the length passed in, bytes or code units, and
            // leaves out the terminator.
            EXPECT_EQ(in_inBytes ? bytes : bytes / Unit(), result);
            // The first position after the terminator, or 0 when nothing may be written; the loop
            // below then covers the whole buffer.
            const size_t end = expected.m_writes ? expected.m_text.size() + static_cast<size_t>(Unit()) : 0;
            Bytes image(expected.m_text);
            if (expected.m_writes)
            {
                // The terminator is one whole code unit of zeros: one, two or four bytes.
                image.resize(end, 0);
            }
            // Compared as hex text so that a failure shows the bytes.
            EXPECT_EQ(Hex(image), Hex(Bytes(buffer.begin(), buffer.begin() + end)));
            // Past the terminator, bytes of a code point that did not fit may
            // have been zeroed again; nothing else is touched, and nothing at
            // all past the capacity.
            for (size_t i = end; i < buffer.size(); ++i)
            {
                ASSERT_TRUE(buffer[i] == SENTINEL || (i < capacity && buffer[i] == 0)) << i;
            }
        }

        // Must be declared before m_converter: members are constructed in declaration order, and
        // the converter is constructed with this decoder.
        WideStringConverter m_decoder;
        ODBCStringConverter m_converter;
    };
}

// One table for both widths of SQLWCHAR (and for UTF-8): the expected bytes
// come from the copy rules, computed per encoding.
TEST_P(ODBCStringConverterTest, CopyRules)
{
    const std::u16string hello = u"hello";
    const std::u16string empty;
    const std::u16string smile = u"ab\U0001F600";
    const std::u16string lastOutsideBmp = std::u16string(30, u'x') + u"\U0001F600";
    const std::u16string longText = std::u16string(100, u'y') + u"\u00E9\U0001F600z";
    // The lengths cluster around the point where a text just fits. In UTF-16 longText has 104
    // units, so 104 units of room truncate it and 105 hold it with its terminator; in UTF-32 it
    // needs 416 bytes, which the 420-byte row provides.
    const struct
    {
        const std::u16string* m_text;
        int32_t m_length;
        bool m_inBytes;
    } CASES[] = {
        {&hello, 0, true}, {&hello, 1, true}, {&hello, 2, true}, {&hello, 3, true}, {&hello, 7, true},
        {&hello, 12, true}, {&hello, 24, true}, {&hello, 1000, true}, {&hello, 0, false}, {&hello, 1, false},
        {&hello, 5, false}, {&hello, 6, false}, {&empty, 1, true}, {&empty, 2, true}, {&empty, 4, true},
        {&empty, 1, false}, {nullptr, 1, true}, {nullptr, 2, true}, {nullptr, 4, true}, {nullptr, 1, false},
        {&smile, 6, true}, {&smile, 8, true}, {&smile, 9, true}, {&smile, 10, true}, {&smile, 12, true},
        {&smile, 16, true}, {&smile, 3, false}, {&smile, 4, false}, {&smile, 5, false},
        // Room for everything but one unit of the last, non-BMP, character.
        {&lastOutsideBmp, 64, true}, {&lastOutsideBmp, 63, true}, {&lastOutsideBmp, 31, false},
        {&lastOutsideBmp, 32, false}, {&lastOutsideBmp, 33, false},
        {&longText, 150, true}, {&longText, 205, true}, {&longText, 206, true}, {&longText, 207, true},
        {&longText, 208, true}, {&longText, 102, false}, {&longText, 103, false}, {&longText, 104, false},
        {&longText, 105, false}, {&longText, 106, false}, {&longText, 420, true},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.m_length << (c.m_inBytes ? " bytes " : " units ")
                                        << (c.m_text ? c.m_text->size() : 0) << " text units");
        Check(c.m_text, c.m_length, c.m_inBytes);
    }
}

TEST_P(ODBCStringConverterTest, RandomTextsAndBuffersFollowTheRules)
{
    // One converter through many calls: a truncated call must leave nothing
    // behind for the next.
    std::mt19937 random(static_cast<unsigned>(GetParam()) + 3);
    // The seed depends only on the encoding, so a failing round comes up again on the next run.
    for (int round = 0; round < 300; ++round)
    {
        const std::u16string text = ToUtf16(RandomCodePoints(random, random() % 40, Repertoire::Unicode));
        const bool inBytes = (random() % 2) == 0;
        // Up to 119 bytes or 39 units against texts of up to 39 code points, so both full and
        // truncated copies occur, as do lengths of zero.
        const int32_t length = static_cast<int32_t>(random() % (inBytes ? 120 : 40));
        SCOPED_TRACE(testing::Message() << "round " << round << " length " << length << (inBytes ? " bytes" : " units"));
        Check(&text, length, inBytes);
        // Stops at the first failing round, which keeps the log to one trace.
        if (HasFatalFailure() || HasNonfatalFailure())
        {
            break;
        }
    }
}

TEST_P(ODBCStringConverterTest, ReportedLengths)
{
    const char* name = EncodingInfo::GetEncodingName(GetParam());
    for (const std::u16string& text : {std::u16string(u"hello"), std::u16string(u"ab\U0001F600\u00E9"),
             std::u16string(500, u'\u4E00')})
    {
        // The reported lengths leave out the terminator. The 500 ideographs take 1000 bytes in
        // UTF-16, 2000 in UTF-32 and 1500 in UTF-8.
        const int32_t bytes = static_cast<int32_t>(IcuEncode(text, name).size());
        EXPECT_EQ(bytes, m_converter.GetLengthAsSQLWCHARString(Wide(text), true));
        EXPECT_EQ(bytes / Unit(), m_converter.GetLengthAsSQLWCHARString(Wide(text), false));
    }
    // A null string and an empty one both measure 0.
    EXPECT_EQ(0, m_converter.GetLengthAsSQLWCHARString(kolvo_wstring(), true));
    EXPECT_EQ(0, m_converter.GetLengthAsSQLWCHARString(Wide(u""), false));
}

TEST_P(ODBCStringConverterTest, NegativeOutputLengthsAreRefused)
{
    // SQL_NTS as an output length would measure whatever the buffer holds.
    Bytes buffer(16, 'x');
    for (int32_t length : {-3, -1, -100})
    {
        bool truncated = false;
        try
        {
            m_converter.ConvertWStringToSQLWCHARString(Wide(u"abc"), buffer.data(), length, true, truncated);
            // Reached only if the call did not throw.
            ADD_FAILURE() << length;
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("ICUConvErrNotRecog", Key(e));
        }
    }
    // The refusal must come before any write, so the buffer still holds its filler.
    EXPECT_EQ(Bytes(16, 'x'), buffer);
}

TEST_P(ODBCStringConverterTest, ReadsSQLWCHARAndSQLCHARArguments)
{
    const char* name = EncodingInfo::GetEncodingName(GetParam());
    const std::u16string units = u"Gr\u00FC\u00DFe \U0001F600!";
    Bytes encoded = IcuEncode(units, name);
    const int32_t bytes = static_cast<int32_t>(encoded.size());
    // One zero code unit ends the text, and the stray x after it shows whether a read by
    // terminator goes too far.
    encoded.resize(encoded.size() + static_cast<size_t>(Unit()), 0);
    encoded.push_back('x');

    kolvo_wstring text("old");
    // The old content must be replaced, not appended to.
    m_converter.ConvertSQLWCHARCharsToWString(encoded.data(), bytes, true, text);
    EXPECT_EQ(units, Units(text));
    // -3 is SQL_NTS: the text runs up to its terminator, and the measure flag makes no difference.
    m_converter.ConvertSQLWCHARCharsToWString(encoded.data(), -3, false, text);
    EXPECT_EQ(units, Units(text));
    m_converter.ConvertSQLWCHARCharsToWString(encoded.data(), bytes / Unit(), false, text);
    EXPECT_EQ(units, Units(text));
    // A length of zero gives an empty string that is not null, whereas a null pointer gives a null
    // string even with a length of 5.
    m_converter.ConvertSQLWCHARCharsToWString(encoded.data(), 0, false, text);
    EXPECT_FALSE(text.IsNull());
    EXPECT_EQ(0, text.GetLength());
    m_converter.ConvertSQLWCHARCharsToWString(nullptr, 5, false, text);
    EXPECT_TRUE(text.IsNull());
    // This length is in bytes, without the terminator.
    EXPECT_EQ(bytes, m_converter.GetSQLWCHARStringLength(encoded.data()));

    // Narrow text is in the application's encoding, lengths in bytes.
    ASSERT_EQ(ENC_UTF8, kolvo_wstring::s_appCharEncoding.load());
    const std::string narrow = "caf\xC3\xA9";
    m_converter.ConvertSQLCHARCharsToWString(narrow.c_str(), -3, false, text);
    EXPECT_EQ(u"caf\u00E9", Units(text));
    // Three bytes end just before the two-byte last character.
    m_converter.ConvertSQLCHARCharsToWString(narrow.c_str(), 3, false, text);
    EXPECT_EQ(u"caf", Units(text));
    m_converter.ConvertSQLCHARCharsToWString(nullptr, 3, false, text);
    EXPECT_TRUE(text.IsNull());
}

TEST_P(ODBCStringConverterTest, BufferSizeForNarrowText)
{
    const int unitsPerCodePoint = EncodingInfo::GetMaxCodeUnitsInCodePoint(GetParam());
    const int perCodePoint = Unit() * unitsPerCodePoint;
    // The size is a worst case: each input byte may become a code point of maximum width, and the
    // last argument adds one more for the terminator, so 10 characters count as 11.
    EXPECT_EQ(11 * perCodePoint, m_converter.GetSQLCHARToSQLWCHARMaxBufferLength("0123456789", 10, true, true));
    EXPECT_EQ(10 * perCodePoint, m_converter.GetSQLCHARToSQLWCHARMaxBufferLength("0123456789", -3, true, false));
    // The same bound in code units, with the text measured up to its terminator.
    EXPECT_EQ(11 * unitsPerCodePoint, m_converter.GetSQLCHARToSQLWCHARMaxBufferLength("0123456789", -3, false, true));
    try
    {
        m_converter.GetSQLCHARToSQLWCHARMaxBufferLength(nullptr, 3, true, true);
        ADD_FAILURE();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("InvalidNullParam", Key(e));
    }
}

INSTANTIATE_TEST_SUITE_P(DriverManagerEncodings,
    ODBCStringConverterTest,
    ::testing::Values(ENC_UTF16_LE, ENC_UTF32_LE, ENC_UTF8),
    [](const ::testing::TestParamInfo<EncodingType>& in_info) {
        return (in_info.param == ENC_UTF16_LE) ? std::string("UTF16LE")
            : (in_info.param == ENC_UTF32_LE) ? std::string("UTF32LE")
                                               : std::string("UTF8");
    });

TEST(ODBCStringConverterLiteralTest, TheSpecifiedExamples)
{
    WideStringConverter decoder;
    ODBCStringConverter utf32(ENC_UTF32_LE, decoder);
    ODBCStringConverter utf16(ENC_UTF16_LE, decoder);
    unsigned char buffer[32];
    bool truncated = false;
    const kolvo_wstring hello("hello");

    memset(buffer, 'x', sizeof(buffer));
    // Twelve bytes hold three UTF-32 units: two letters and the terminator. The result counts the
    // letters' 8 bytes, and the thirteenth byte stays untouched.
    EXPECT_EQ(8, utf32.ConvertWStringToSQLWCHARString(hello, buffer, 12, true, truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(Hex(Bytes{'h', 0, 0, 0, 'e', 0, 0, 0, 0, 0, 0, 0, 'x'}), Hex(Bytes(buffer, buffer + 13)));
    EXPECT_EQ(20, utf32.ConvertWStringToSQLWCHARString(hello, buffer, 24, true, truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(5, utf32.ConvertWStringToSQLWCHARString(hello, buffer, 6, false, truncated));
    EXPECT_FALSE(truncated);

    memset(buffer, 'x', sizeof(buffer));
    // One byte is less than a UTF-16 unit, so not even a terminator is written.
    EXPECT_EQ(0, utf16.ConvertWStringToSQLWCHARString(hello, buffer, 1, true, truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ('x', buffer[0]);
    EXPECT_EQ(0, utf16.ConvertWStringToSQLWCHARString(kolvo_wstring(), buffer, 2, true, truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(0, buffer[1]);
    // Eleven code points of at most two units of two bytes: 11 * 2 * 2 = 44.
    EXPECT_EQ(44, utf16.GetSQLCHARToSQLWCHARMaxBufferLength("0123456789", 10, true, true));
}
