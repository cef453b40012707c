/*
 * Ties together three views of the same encoding table: the enum numbers, the converter names held
 * in ICUUtils::s_encodings, and what ICU itself does with those names. Names are looked up first
 * in the table's own map and then through ICU's aliases, and the tests compare the two stages to
 * show which one gave the answer. Unknown names and out-of-range numbers must end in an
 * ErrorException with the same message key. The last tests cover the size facts used for buffers,
 * first against fixed values and then against bytes ICU writes.
 */
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/ICUUtils.h"
#include "support/NarrowStringUtilities.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

using namespace Kolvo::Support;

namespace
{
    // Gives the message key as UTF-8 bytes so that it can be compared with a narrow literal.
    std::string Key(const ErrorException& in_e)
    {
        return in_e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
    }

    // Lowers the even positions and raises the odd ones, so "UTF-8" becomes "uTf-8"; a lookup that
    // compared case would miss it.
    std::string MixCase(const std::string& in_name)
    {
        std::string mixed(in_name);
        for (size_t i = 0; i < mixed.size(); ++i)
        {
            // toupper and tolower take an int that must be EOF or fit an unsigned char, so a plain
            // char that is negative may not be passed on directly.
            unsigned char c = static_cast<unsigned char>(mixed[i]);
            mixed[i] = static_cast<char>((i % 2) ? toupper(c) : tolower(c));
        }
        return mixed;
    }
}

TEST(EncodingTest, EveryTableNameOpensInTheLibraryAndMapsBack)
{
    // Fatal on a mismatch, because the loop below uses the count to index the table. A new
    // encoding also has to change the number here and in the set check after the loop.
    ASSERT_EQ(117, ENCODING_TYPE_COUNT);
    std::set<std::string> names;
    for (int i = 0; i < ENCODING_TYPE_COUNT; ++i)
    {
        // The enum value is the index into s_encodings, so the order of the two must stay the
        // same.
        const EncodingType encoding = static_cast<EncodingType>(i);
        const char* name = ICUUtils::s_encodings[i];
        SCOPED_TRACE(name);
        names.insert(name);
        EXPECT_STREQ(name, EncodingInfo::GetEncodingName(encoding));
        EXPECT_STREQ(name, kolvo_wstring::GetEncodingName(encoding));

        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name, &status);
        EXPECT_NE(nullptr, converter);
        // ICU gives the alias warning when a name belongs to more than one converter. It still
        // opens one, so the warning is accepted along with plain success.
        EXPECT_TRUE(status == U_ZERO_ERROR || status == U_AMBIGUOUS_ALIAS_WARNING) << u_errorName(status);
        ucnv_close(converter);

        EXPECT_EQ(encoding, ICUUtils::GetEncodingEnum(name));
        EXPECT_EQ(encoding, ICUUtils::GetEncodingEnum(MixCase(name)));
        EXPECT_EQ(encoding, EncodingInfo::GetEncodingEnum(name));
        std::string upper(name);
        StrToUpper(upper);
        // Asks the map alone, so a name that resolves merely because ICU has an alias for it would
        // fail here.
        EXPECT_EQ(i, ICUUtils::GetEncodingEnum_Internal(upper));
    }
    // The set drops duplicates, so 117 entries left in it mean that no two encodings share a name.
    EXPECT_EQ(117u, names.size());
    // Pins enum numbers at the start, the middle and the end of the table. An entry inserted or
    // removed between them shifts the later ones, even if names and enum still agree with each
    // other.
    EXPECT_EQ(ENC_UTF8, 0);
    EXPECT_EQ(ENC_UTF16_LE, 1);
    EXPECT_EQ(ENC_UTF32_LE, 3);
    EXPECT_EQ(ENC_LATIN1, 5);
    EXPECT_EQ(ENC_CP1252, 6);
    EXPECT_EQ(ENC_US_ASCII, 7);
    EXPECT_EQ(ENC_IBM_5348, 96);
    EXPECT_EQ(ENC_IBM_1373, 116);
}

TEST(EncodingTest, NameLookupThroughTheMapAndTheLibraryAliases)
{
    struct Case
    {
        const char* name;
        int internal; // the map alone, -1 for no key
        // Result of the full lookup, which goes on to ICU's aliases when the map has no key.
        EncodingType expected;
    } cases[] = {
        {"utf-8", 0, ENC_UTF8},
        {"uTf-8", 0, ENC_UTF8},
        {"latin1", 5, ENC_LATIN1},
        {"cp1252", 6, ENC_CP1252},
        {"ibm-5348", 96, ENC_IBM_5348},
        {"IBM-1252", 95, ENC_IBM_1252},
        {"Shift-JIS", 18, ENC_SJIS},
        {"jis_encoding", 17, ENC_ISO_2022_LOCALE_JA_VERSION_1},
        {"JIS_ENCODING", 17, ENC_ISO_2022_LOCALE_JA_VERSION_1},
        {"iso-646-irv", 20, ENC_ISO_646_IRV_1991},
        {"ISO-2022-KR", 22, ENC_ISO_2022_LOCALE_KO_VERSION_0},
        {"iso-2022-jp", 24, ENC_ISO_2022_LOCALE_JA_VERSION_0},
        {"ISO-2022-JP-1", 17, ENC_ISO_2022_LOCALE_JA_VERSION_1},
        {"ISO-2022-JP-2", 25, ENC_ISO_2022_LOCALE_JA_VERSION_2},
        {"tis-620", 90, ENC_WINDOWS_874},
        {"Windows-949", 111, ENC_WINDOWS_949_2000},
        {"IBM-1363", 112, ENC_IBM_1363_P11B_1998},
        {"windows-936", 113, ENC_WINDOWS_936_2000},
        {"WINDOWS-950", 115, ENC_WINDOWS_950_2000},
        // No key: the first of the library's names for the converter that is one.
        {"ISO-8859-1", -1, ENC_LATIN1},
        {"ISO_8859-1:1987", -1, ENC_LATIN1},
        {"UTF8", -1, ENC_UTF8},
        {"UTF 8", -1, ENC_UTF8},
        {"latin1 ", -1, ENC_LATIN1},
        {"windows-1252", -1, ENC_IBM_5348},
        {"Shift_JIS", -1, ENC_WINDOWS_31J},
        {"ascii", -1, ENC_US_ASCII},
        {"x-mac-roman", -1, ENC_MACINTOSH},
        {"koi8r", -1, ENC_KOI8_R},
        {"cp936", -1, ENC_WINDOWS_936_2000},
        {"ms949", -1, ENC_WINDOWS_949_2000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pair shows which stage answered. "cp1252" is a key and gives 6 at once, while
        // "windows-1252" gives -1 here and reaches ENC_IBM_5348 through the aliases. Spelling
        // matters too: "Shift-JIS" is key 18, but "Shift_JIS" is no key and ends at
        // ENC_WINDOWS_31J.
        EXPECT_EQ(c.internal, ICUUtils::GetEncodingEnum_Internal(c.name));
        EXPECT_EQ(c.expected, ICUUtils::GetEncodingEnum(c.name));
    }
}

TEST(EncodingTest, UnknownNamesAreNotRecognised)
{
    // GB18030 is a charset ICU knows, which is not enough: one of the converter's names has to be
    // in the table. The empty name is refused in the same way as an invented one.
    const char* names[] = {"", "no-such-charset", "GB18030", "UTF-9"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        try
        {
            ICUUtils::GetEncodingEnum(name);
            ADD_FAILURE() << "no exception";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            EXPECT_EQ("EncodingNotRecog", Key(e));
            // The exception does not carry the rejected name as a parameter, and row and column
            // stay at -1, the value for unknown.
            EXPECT_FALSE(e.HasMessageParams());
            EXPECT_EQ(-1, e.GetRowNumber());
            EXPECT_EQ(-1, e.GetColumnNumber());
        }
    }
}

TEST(EncodingTest, DefaultAnsiEncodingIsTheLibraryDefault)
{
    // ICU's default name depends on the platform and its settings, so the expected value is looked
    // up at run time instead of being written down.
    EXPECT_EQ(ICUUtils::GetEncodingEnum(ucnv_getDefaultName()), ICUUtils::GetDefaultAnsiEncoding());
}

TEST(EncodingTest, CheckEncodingType)
{
    EXPECT_EQ(ENC_UTF8, EncodingInfo::CheckEncodingType(0));
    EXPECT_EQ(ENC_IBM_1373, EncodingInfo::CheckEncodingType(116));
    // 117 is the first number past the table and -1 the last one before it; the other two are the
    // ends of the 16-bit range.
    const int16_t rejected[] = {117, 32767, -1, -32768};
    for (int16_t value : rejected)
    {
        try
        {
            EncodingInfo::CheckEncodingType(value);
            ADD_FAILURE() << value;
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("EncodingNotRecog", Key(e));
        }
    }
}

TEST(EncodingTest, FactsOfTheTable)
{
    struct Case
    {
        // An int, so that rows can also hold -1 and 117, which lie outside the table. Those get an
        // answer instead of an exception: 1 byte, 2 units, not ASCII compatible.
        int encoding;
        int bytesPerUnit;
        int unitsPerCodePoint;
        bool ascii;
    } cases[] = {
        {0, 1, 4, true},    {1, 2, 2, false},  {2, 2, 2, false},   {3, 4, 1, false}, {4, 4, 1, false},
        {5, 1, 1, true},    {6, 1, 1, true},   {7, 1, 1, true},    {16, 1, 2, true}, {20, 1, 2, true},
        {84, 1, 1, false},  {89, 1, 2, true},  {96, 1, 2, false},  {116, 1, 2, false},
        {-1, 1, 2, false},  {117, 1, 2, false},
    };
    for (const Case& c : cases)
    {
        EncodingType encoding = static_cast<EncodingType>(c.encoding);
        EXPECT_EQ(c.bytesPerUnit, EncodingInfo::GetNumBytesInCodeUnit(encoding)) << c.encoding;
        EXPECT_EQ(c.unitsPerCodePoint, EncodingInfo::GetMaxCodeUnitsInCodePoint(encoding)) << c.encoding;
        EXPECT_EQ(c.ascii, EncodingInfo::IsAsciiCompatible(encoding)) << c.encoding;
    }
}

// Buffers are sized as n code points * units * bytes per unit: every table
// encoding must hold any text of n code points in that, closing shift
// sequences included.
TEST(EncodingTest, UnitsPerCodePointBoundWhatTheLibraryWrites)
{
    // Mixes ASCII, accented Latin, Cyrillic, Greek, punctuation, kana, Han, Hangul, a private use
    // character and two characters beyond U+FFFF, so that stateful encodings have to switch
    // character sets between neighbours.
    const UChar32 sample[] = {'a', 0xA1, 0xE9, 0x100, 0x416, 0x3B1, 0x2014, 0x20AC, 0x3042, 0x4E02,
        0x6F22, 0x9ED1, 0xD55C, 0xFF71, 0xE000, 0x1F600, 0x20000};
    const size_t count = sizeof(sample) / sizeof(sample[0]);
    for (int i = 0; i < ENCODING_TYPE_COUNT; ++i)
    {
        const EncodingType encoding = static_cast<EncodingType>(i);
        SCOPED_TRACE(ICUUtils::s_encodings[i]);
        // Bytes allowed for one code point: UTF-8 has 4 units of 1 byte, UTF-16 2 units of 2 bytes
        // and UTF-32 1 unit of 4 bytes, which makes 4 for each of the three.
        const int perCodePoint =
            EncodingInfo::GetMaxCodeUnitsInCodePoint(encoding) * EncodingInfo::GetNumBytesInCodeUnit(encoding);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(ICUUtils::s_encodings[i], &status);
        ASSERT_NE(nullptr, converter);
        for (size_t a = 0; a < count; ++a)
        {
            // Runs one step past the sample on purpose: b == count stands for no second character,
            // so single characters are measured too.
            for (size_t b = 0; b <= count; ++b)
            {
                icu::UnicodeString text;
                text.append(sample[a]);
                if (b < count)
                {
                    text.append(sample[b]);
                }
                // The second pass lengthens the same text by one character. With b == count the
                // index (a + b) % count is a again, so the text becomes the first character twice.
                for (int tail = 0; tail < 2; ++tail)
                {
                    if (tail == 1)
                    {
                        text.append(sample[(a + b) % count]);
                    }
                    // Room for three code points of up to 21 bytes, so that an encoding which
                    // exceeds its bound is reported by the comparison below and not as a full
                    // buffer.
                    char out[64];
                    // ICU calls return at once when the status passed in already holds a failure,
                    // so it is cleared before each conversion.
                    status = U_ZERO_ERROR;
                    ucnv_resetFromUnicode(converter);
                    int32_t bytes = ucnv_fromUChars(converter, out, sizeof(out), text.getBuffer(), text.length(), &status);
                    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
                    // Counts a surrogate pair as one: U+1F600 adds 2 to length() but 1 here, and
                    // the bound is per code point.
                    int points = text.countChar32();
                    EXPECT_LE(bytes, points * perCodePoint) << "code points " << points;
                }
            }
        }
        ucnv_close(converter);
    }
}
