/*
 * Checks kolvo_wstring's behaviour with GoogleTest: construction, encoding conversion, comparison,
 * searching, editing, tokenizing, regular expressions and direct buffer access. Many tests hold
 * their cases in a local table, with inputs beside expected results, and a loop reports a failing
 * row by its name or text. Results are mostly turned into text by a helper that keeps null and
 * empty apart, so one string comparison checks both content and nullness. The encodings are
 * process-wide atomics shared by the tests, so a test that changes one does so through a scope
 * object that restores it on exit.
 */
#include "support/ErrorException.h"
#include "support/InvalidArgumentException.h"
#include "support/kolvo_wstring.h"

#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    // A null string shows as <null>, any other as its UTF-8 text in brackets.
    std::string Show(const kolvo_wstring& in_text)
    {
        // The brackets keep the cases apart: null gives <null>, empty gives [], and a string that
        // really holds the text <null> gives [<null>].
        return in_text.IsNull() ? "<null>" : "[" + in_text.GetAsAnsiString(ENC_UTF8) + "]";
    }

    kolvo_wstring Empty()
    {
        // The wide literal gives a string of length zero that is not null. The default constructor
        // gives null, so the two must not be swapped in the tables.
        return kolvo_wstring(L"");
    }

    // Builds a string from UTF-8 whatever s_appCharEncoding holds. The narrow constructor follows
    // that setting, so it would make non-ASCII test data depend on process state.
    kolvo_wstring U8(const char* in_text)
    {
        kolvo_wstring text;
        // The length -3 means the text runs up to its terminating NUL.
        text.SetFromUTF8(in_text, -3);
        return text;
    }

    // Sets one process encoding for a scope and puts the old one back.
    class EncodingScope
    {
    public:
        // Members are initialised in declaration order, and both initialisers run before the body.
        // The old value is therefore loaded before the new one is stored.
        EncodingScope(std::atomic<EncodingType>& io_member, EncodingType in_value) :
            m_member(io_member), m_old(io_member.load())
        {
            m_member = in_value;
        }
        // Runs on early returns from ASSERT macros and on exceptions too, so a failing test does
        // not leave its encoding behind for the next one.
        ~EncodingScope() { m_member = m_old; }

    private:
        // Held by reference, so the atomic must outlive the scope. The static members of
        // kolvo_wstring passed in here do.
        std::atomic<EncodingType>& m_member;
        EncodingType m_old;
    };
}

// Every operation on the null, the empty and a short string: null is never
// quietly turned into empty, and empty never into null.
TEST(kolvo_wstringTest, NullAndEmptyInEveryOperation)
{
    struct Case
    {
        const char* name;
        // Takes the string by value, so rows that edit in place, such as Trim or Clear, work on a
        // copy and leave the shared inputs as they were for the next row.
        std::function<std::string(kolvo_wstring)> apply;
        // Null sorts before empty: Compare with an empty string gives -1. Adding null changes
        // nothing, so null + null stays null, while adding an empty string makes it empty.
        // PadTrailing with length 0 also leaves an empty string, though it returns false.
        const char* onNull;
        // Empty keeps a real buffer, so GetConstBuffer is not nullptr and GetBufferLength is above
        // 0. Tokenize is a special case: with no text left to read it returns null and sets the
        // position to -1, even for an empty string.
        const char* onEmpty;
        // Lengths count UTF-16 code units, so "ab" has length 2 and 4 bytes. Rows that print two
        // results join them: "narrow ==" expects 10, which is equal (1) followed by not unequal
        // (0).
        const char* onAb;
    } cases[] = {
        {"copy", [](kolvo_wstring s) { kolvo_wstring c(s); return Show(c); }, "<null>", "[]", "[ab]"},
        {"assign", [](kolvo_wstring s) { kolvo_wstring c(L"x"); c = s; return Show(c); }, "<null>", "[]", "[ab]"},
        {"IsNull", [](kolvo_wstring s) { return std::to_string(s.IsNull()); }, "1", "0", "0"},
        {"IsEmpty", [](kolvo_wstring s) { return std::to_string(s.IsEmpty()); }, "1", "1", "0"},
        {"GetLength", [](kolvo_wstring s) { return std::to_string(s.GetLength()); }, "0", "0", "2"},
        {"GetLengthInBytes", [](kolvo_wstring s) { return std::to_string(s.GetLengthInBytes()); }, "0", "0", "4"},
        {"GetConstBuffer", [](kolvo_wstring s) { return std::to_string(s.GetConstBuffer() != nullptr); }, "0", "1", "1"},
        {"GetBufferLength>0", [](kolvo_wstring s) { return std::to_string(s.GetBufferLength() > 0); }, "0", "1", "1"},
        {"== null", [](kolvo_wstring s) { return std::to_string(s == kolvo_wstring()); }, "1", "0", "0"},
        {"== empty", [](kolvo_wstring s) { return std::to_string(s == Empty()); }, "0", "1", "0"},
        {"narrow ==", [](kolvo_wstring s) { return std::to_string("ab" == s) + std::to_string(s != L"ab"); }, "01", "01", "10"},
        {"Compare null", [](kolvo_wstring s) { return std::to_string(s.Compare(kolvo_wstring())); }, "0", "1", "1"},
        {"Compare empty", [](kolvo_wstring s) { return std::to_string(s.Compare(Empty())); }, "-1", "0", "1"},
        {"Compare empty nocase", [](kolvo_wstring s) { return std::to_string(s.Compare(Empty(), false)); }, "-1", "0", "1"},
        {"< empty", [](kolvo_wstring s) { return std::to_string(s < Empty()); }, "1", "0", "0"},
        {"null <", [](kolvo_wstring s) { return std::to_string(kolvo_wstring() < s); }, "0", "1", "1"},
        {"GetAsAnsiString", [](kolvo_wstring s) { return "[" + s.GetAsAnsiString(ENC_LATIN1) + "]"; }, "[]", "[]", "[ab]"},
        {"GetAsPlatformWString", [](kolvo_wstring s) { return std::to_string(s.GetAsPlatformWString().size()); }, "0", "0", "2"},
        {"Substr", [](kolvo_wstring s) { return Show(s.Substr(0)); }, "<null>", "[]", "[ab]"},
        {"Substr past end", [](kolvo_wstring s) { return Show(s.Substr(5, 2)); }, "<null>", "[]", "[]"},
        {"+ null", [](kolvo_wstring s) { return Show(s + kolvo_wstring()); }, "<null>", "[]", "[ab]"},
        {"null +", [](kolvo_wstring s) { return Show(kolvo_wstring() + s); }, "<null>", "[]", "[ab]"},
        {"+ empty", [](kolvo_wstring s) { return Show(s + Empty()); }, "[]", "[]", "[ab]"},
        {"+= null", [](kolvo_wstring s) { s += kolvo_wstring(); return Show(s); }, "<null>", "[]", "[ab]"},
        {"+= x", [](kolvo_wstring s) { s += kolvo_wstring(L"x"); return Show(s); }, "[x]", "[x]", "[abx]"},
        {"char* +", [](kolvo_wstring s) { return Show("<" + s); }, "[<]", "[<]", "[<ab]"},
        {"StartsWith empty", [](kolvo_wstring s) { return std::to_string(s.StartsWith(Empty())); }, "0", "1", "1"},
        {"StartsWith null", [](kolvo_wstring s) { return std::to_string(s.StartsWith(kolvo_wstring())); }, "0", "0", "0"},
        {"Find b", [](kolvo_wstring s) { return std::to_string(s.Find(kolvo_wstring(L"b"))); }, "-1", "-1", "1"},
        {"FindFirstNotOf a", [](kolvo_wstring s) { return std::to_string(s.FindFirstNotOf(kolvo_wstring(L"a"))); }, "-1", "-1", "1"},
        {"Replace", [](kolvo_wstring s) { s.Replace(kolvo_wstring(L"a"), kolvo_wstring(L"z")); return Show(s); }, "<null>", "[]", "[zb]"},
        {"Replace range", [](kolvo_wstring s) { s.Replace(0, 1, L'q'); return Show(s); }, "<null>", "[q]", "[qb]"},
        {"Insert", [](kolvo_wstring s) { s.Insert(1, kolvo_wstring(L"-")); return Show(s); }, "<null>", "[-]", "[a-b]"},
        {"Remove", [](kolvo_wstring s) { s.Remove(0, INT_MAX); return Show(s); }, "<null>", "[]", "[]"},
        {"Trim", [](kolvo_wstring s) { s.Trim(); return Show(s); }, "<null>", "[]", "[ab]"},
        {"LTrim", [](kolvo_wstring s) { s.LTrim(); return Show(s); }, "<null>", "[]", "[ab]"},
        {"RTrim", [](kolvo_wstring s) { s.RTrim(); return Show(s); }, "<null>", "[]", "[ab]"},
        {"ToUpper", [](kolvo_wstring s) { s.ToUpper(); return Show(s); }, "<null>", "[]", "[AB]"},
        {"ToLower", [](kolvo_wstring s) { s.ToLower(); return Show(s); }, "<null>", "[]", "[ab]"},
        {"ShrinkToNullChar", [](kolvo_wstring s) { s.ShrinkToNullChar(); return Show(s); }, "<null>", "[]", "[ab]"},
        {"PadTrailing", [](kolvo_wstring s) { bool p = s.PadTrailing(3, L'.'); return Show(s) + std::to_string(p); }, "[...]1", "[...]1", "[ab.]1"},
        {"PadTrailing 0", [](kolvo_wstring s) { bool p = s.PadTrailing(0, L'.'); return Show(s) + std::to_string(p); }, "[]0", "[]0", "[ab]0"},
        {"Repeat 3", [](kolvo_wstring s) { return Show(s.Repeat(3)); }, "<null>", "[]", "[ababab]"},
        {"Repeat 0", [](kolvo_wstring s) { return Show(s.Repeat(0)); }, "<null>", "[]", "[]"},
        {"Tokenize", [](kolvo_wstring s) { int32_t p = 0; kolvo_wstring t = s.Tokenize(p, kolvo_wstring(L",")); return Show(t) + std::to_string(p); }, "<null>-1", "<null>-1", "[ab]-1"},
        {"CharAt 0", [](kolvo_wstring s) { return std::to_string(s.CharAt(0)); }, "65535", "65535", "97"},
        {"CodeUnitAt 0", [](kolvo_wstring s) { return std::to_string(s.CodeUnitAt(0)); }, "65535", "65535", "97"},
        {"IsAlpha 0", [](kolvo_wstring s) { return std::to_string(s.IsAlpha(0)); }, "0", "0", "1"},
        {"GetWritableBuffer()", [](kolvo_wstring s) { int n = s.GetLength(); bool b = s.GetWritableBuffer() != nullptr; s.ReleaseWritableBuffer(n * 2); return std::to_string(b) + Show(s); }, "0<null>", "1[]", "1[ab]"},
        {"Clear", [](kolvo_wstring s) { s.Clear(); return Show(s); }, "<null>", "<null>", "<null>"},
        {"Swap", [](kolvo_wstring s) { kolvo_wstring o(L"z"); s.Swap(o); return Show(s) + Show(o); }, "[z]<null>", "[z][]", "[z][ab]"},
    };
    // The order must match onNull, onEmpty and onAb, because the loop pairs them by index.
    const kolvo_wstring inputs[] = {kolvo_wstring(), Empty(), kolvo_wstring(L"ab")};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.onNull, c.apply(inputs[0]));
        EXPECT_EQ(c.onEmpty, c.apply(inputs[1]));
        EXPECT_EQ(c.onAb, c.apply(inputs[2]));
    }
}

TEST(kolvo_wstringTest, ConstructionFromEachSource)
{
    // These pointers are typed so that each call selects its own constructor overload. A bare
    // nullptr would fit several of them.
    const char* nullChars = nullptr;
    const wchar_t* nullWide = nullptr;
    const unsigned char* nullBytes = nullptr;
    // The text ends in a two-byte NUL because -3 must look for a whole zero code unit. The first
    // byte is already zero, so a search by single bytes would stop before the h.
    const unsigned char utf16be[] = {0x00, 'h', 0x00, 'i', 0x00, 0x00};
    // Five bytes make two whole code units, and the fifth byte, x, is dropped. With a length of 3
    // just the h is left, as the i lacks its second byte.
    const unsigned char utf16le[] = {'h', 0x00, 'i', 0x00, 'x'};
    // A UTF-32 terminator is four zero bytes on a character boundary. The three zero bytes after
    // the o belong to that character and must not end the text.
    const unsigned char utf32le[] = {'o', 0, 0, 0, 'k', 0, 0, 0, 0, 0, 0, 0};
    // The first two bytes form one character, U+3042, which Show prints as the three UTF-8 bytes
    // E3 81 82.
    const unsigned char sjis[] = {0x82, 0xA0, 'a', 0x00};
    struct Case
    {
        const char* name;
        kolvo_wstring text;
        // A std::string rather than a char pointer, because one expected value contains a NUL and
        // needs its explicit length of 5. Literals such as "\x9F" "e" are split because a hex
        // escape would otherwise take in the following e.
        std::string expected;
    } cases[] = {
        {"char null", kolvo_wstring(nullChars), "<null>"},
        {"char null length", kolvo_wstring(nullChars, 4), "<null>"},
        {"char empty", kolvo_wstring(""), "[]"},
        {"char length 0", kolvo_wstring("abc", 0), "[]"},
        {"char length 2", kolvo_wstring("abc", 2), "[ab]"},
        {"char NTS", kolvo_wstring("abc", -3), "[abc]"},
        {"char UTF-8", kolvo_wstring("stra\xC3\x9F" "e"), "[stra\xC3\x9F" "e]"},
        {"std::string empty", kolvo_wstring(std::string()), "[]"},
        {"std::string with NUL", kolvo_wstring(std::string("a\0b", 3)), std::string("[a\0b]", 5)},
        {"wchar_t null", kolvo_wstring(nullWide), "<null>"},
        {"wchar_t null count", kolvo_wstring(nullWide, 3), "<null>"},
        {"wchar_t empty", kolvo_wstring(L""), "[]"},
        {"wchar_t count", kolvo_wstring(L"wide!", 4), "[wide]"},
        {"wchar_t outside BMP", kolvo_wstring(L"\U0001F600"), "[\xF0\x9F\x98\x80]"},
        {"wchar_t above U+10FFFF", kolvo_wstring(std::wstring(1, static_cast<wchar_t>(0x110000))), "[\xEF\xBF\xBD]"},
        {"wchar_t surrogate value", kolvo_wstring(std::wstring(1, static_cast<wchar_t>(0xD800))), "[\xEF\xBF\xBD]"},
        {"std::wstring", kolvo_wstring(std::wstring(L"w")), "[w]"},
        {"bytes null", kolvo_wstring(nullBytes, 4, ENC_UTF8), "<null>"},
        {"bytes length 0", kolvo_wstring(utf16be, 0, ENC_UTF16_BE), "[]"},
        {"bytes UTF-16BE NTS", kolvo_wstring(utf16be, -3, ENC_UTF16_BE), "[hi]"},
        {"bytes UTF-16LE odd byte dropped", kolvo_wstring(utf16le, 5, ENC_UTF16_LE), "[hi]"},
        {"bytes UTF-16LE three bytes", kolvo_wstring(utf16le, 3, ENC_UTF16_LE), "[h]"},
        {"bytes UTF-32LE NTS", kolvo_wstring(utf32le, -3, ENC_UTF32_LE), "[ok]"},
        {"bytes SJIS NTS", kolvo_wstring(sjis, -3, ENC_SJIS), "[\xE3\x81\x82" "a]"},
        {"bytes latin1", kolvo_wstring(reinterpret_cast<const unsigned char*>("\xE9t\xE9"), 3, ENC_LATIN1), "[\xC3\xA9t\xC3\xA9]"},
        {"char count", kolvo_wstring('x', 3), "[xxx]"},
        {"char count 0", kolvo_wstring('x', 0), "[]"},
        {"char count 7-bit", kolvo_wstring(static_cast<char>(0xE9), 1), "[i]"},
    };
    // The strings were already built while the table was filled, so an exception from a
    // constructor ends the test before this loop. The 7-bit row expects i because 0xE9 with its
    // top bit cleared is 0x69. The "char UTF-8" row sets no scope and so relies on the application
    // encoding being UTF-8.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Show(c.text)) << c.name;
    }
}

TEST(kolvo_wstringTest, NarrowTextFollowsTheApplicationEncoding)
{
    EncodingScope app(kolvo_wstring::s_appCharEncoding, ENC_LATIN1);
    // In Latin-1 the single byte E9 is U+00E9, which Show prints as C3 A9. Read as UTF-8, the byte
    // would be an incomplete sequence.
    kolvo_wstring text("caf\xE9");
    EXPECT_EQ("[caf\xC3\xA9]", Show(text));
    EXPECT_EQ("caf\xE9", text.GetAsAnsiString(ENC_LATIN1));
    text = std::string("\xFC");
    EXPECT_EQ("[\xC3\xBC]", Show(text));
    // The narrow left operand of + is converted with the application encoding too, not just text
    // given to a constructor or an assignment.
    EXPECT_EQ("[\xC3\xA9!]", Show("\xE9" + kolvo_wstring(L"!")));
    // UTF-8 stays UTF-8 whatever the application encoding.
    kolvo_wstring utf8;
    utf8.SetFromUTF8(std::string("\xC3\xA9"));
    EXPECT_EQ(1, utf8.GetLength());
    // A null pointer gives an empty string here, unlike the narrow constructor, which gives a null
    // string for a null pointer even with a length.
    utf8.SetFromUTF8(nullptr, 5);
    EXPECT_EQ("[]", Show(utf8));
}

TEST(kolvo_wstringTest, UnsignedBytesDefaultToTheDatabaseWideEncoding)
{
    // The byte constructor without an encoding argument reads this setting. As UTF-16LE the four
    // bytes make two characters; in a one-byte encoding the zeros would become characters of their
    // own.
    EncodingScope database(kolvo_wstring::s_databaseWCharEncoding, ENC_UTF16_LE);
    const unsigned char bytes[] = {'o', 0, 'k', 0};
    EXPECT_EQ("[ok]", Show(kolvo_wstring(bytes, 4)));
}

TEST(kolvo_wstringTest, BadLengthsAreRefused)
{
    // The refused lengths in this test are negative but not -3, which the narrow and byte
    // constructors accept as "up to the NUL".
    EXPECT_THROW(kolvo_wstring("abc", -2), InvalidArgumentException);
    EXPECT_THROW(kolvo_wstring(L"abc", -1), InvalidArgumentException);
    // The array has no terminator, so the bad length must be refused before the bytes are read as
    // NUL-terminated text.
    const unsigned char bytes[] = {'a'};
    EXPECT_THROW(kolvo_wstring(bytes, -5, ENC_LATIN1), InvalidArgumentException);
}

// The Unicode library is the reference for every encoding out of the string.
TEST(kolvo_wstringTest, EncodingOutAgreesWithTheLibrary)
{
    // Mixes characters of one to four UTF-8 bytes and several scripts, so the smaller character
    // sets cannot hold all of it. For those, the comparison also covers what is written in place
    // of a missing character.
    const kolvo_wstring text = U8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xE3\x81\x82 \xF0\x9F\x98\x80 \xD0\x96");
    const icu::UnicodeString reference = icu::UnicodeString::fromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xE3\x81\x82 \xF0\x9F\x98\x80 \xD0\x96");
    const EncodingType encodings[] = {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_LATIN1,
        ENC_CP1252, ENC_US_ASCII, ENC_SJIS, ENC_EUC_JP, ENC_ISO_2022_LOCALE_JA_VERSION_0, ENC_GBK, ENC_IBM037, ENC_KOI8_R};
    for (EncodingType encoding : encodings)
    {
        // The same name is handed to the library below, so it must be one that the library's
        // converters recognise.
        const char* name = kolvo_wstring::GetEncodingName(encoding);
        SCOPED_TRACE(name);
        // extract returns the full length needed even when the buffer is too small, so the
        // std::string built from it would read past the array if the sample text outgrew 256
        // bytes. Today UTF-32 needs 13 * 4 = 52.
        char expected[256];
        int32_t length = reference.extract(0, reference.length(), expected, sizeof(expected), name);
        std::string encoded = text.GetAsAnsiString(encoding);
        // The length is passed explicitly because UTF-16 and UTF-32 output contains zero bytes.
        EXPECT_EQ(std::string(expected, length), encoded);
        // And back, for the encodings that hold every character.
        if (encoding <= ENC_UTF32_BE)
        {
            // The cast selects the constructor that takes bytes with an encoding. The condition
            // above relies on the numeric order of EncodingType, so an enumerator placed before
            // ENC_UTF32_BE would join this round trip.
            kolvo_wstring decoded(reinterpret_cast<const unsigned char*>(encoded.data()),
                static_cast<int>(encoded.size()), encoding);
            EXPECT_EQ(text, decoded);
        }
    }
    EXPECT_EQ(std::wstring(L"Gr\u00FC\u00DFe \u20AC \u3042 \U0001F600 \u0416"), text.GetAsPlatformWString());
    // The emoji is one code point but two UTF-16 code units, hence 13 here and 14 from GetLength.
    EXPECT_EQ(13, text.GetLengthInCodePoints());
    EXPECT_EQ(14, text.GetLength());
}

TEST(kolvo_wstringTest, CompareWithAndWithoutCase)
{
    const kolvo_wstring strasse = U8("Stra\xC3\x9F" "e");
    struct Case
    {
        kolvo_wstring left;
        kolvo_wstring right;
        // Compare is expected to return exactly -1, 0 or 1. Without case folding, B (0x42) sorts
        // before a (0x61), giving -1; folded, b sorts after a, giving 1. U+FF21 follows the emoji
        // because 0xFF21 is above the lead surrogate 0xD83D.
        int sensitive;
        int insensitive;
    } cases[] = {
        {kolvo_wstring(L"Key"), kolvo_wstring(L"KEY"), 1, 0},
        {strasse, kolvo_wstring(L"STRASSE"), 1, 0},
        {kolvo_wstring(L"abc"), kolvo_wstring(L"abd"), -1, -1},
        {kolvo_wstring(L"ab"), kolvo_wstring(L"abc"), -1, -1},
        {kolvo_wstring(L"B"), kolvo_wstring(L"a"), -1, 1},
        // Code-unit order: U+FF21 sorts after a surrogate pair.
        {kolvo_wstring(L"\uFF21"), kolvo_wstring(L"\U0001F600"), 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Show(c.left) + Show(c.right));
        EXPECT_EQ(c.sensitive, c.left.Compare(c.right));
        // Swapping the operands must flip the sign, which sorted containers depend on.
        EXPECT_EQ(-c.sensitive, c.right.Compare(c.left));
        EXPECT_EQ(c.insensitive, c.left.Compare(c.right, false));
        EXPECT_EQ(c.insensitive == 0, c.left.IsEqual(c.right, false));
        EXPECT_EQ(c.sensitive == 0, c.left.IsEqual(c.right));
        EXPECT_EQ(c.sensitive < 0, c.left < c.right);
    }
    kolvo_wstring upper(strasse);
    // Upper-casing can lengthen the text: the sharp s becomes SS, so 6 code units become 7.
    // Lower-casing afterwards gives ss and does not bring the sharp s back.
    upper.ToUpper();
    EXPECT_EQ(kolvo_wstring(L"STRASSE"), upper);
    upper.ToLower();
    EXPECT_EQ(kolvo_wstring(L"strasse"), upper);
    std::wstring wide(L"stra\u00DFe");
    StrToUpper(wide);
    EXPECT_EQ(L"STRASSE", wide);
    StrToLower(wide);
    EXPECT_EQ(L"strasse", wide);
}

TEST(kolvo_wstringTest, PrefixAndRangeComparisons)
{
    const kolvo_wstring text(L"ODBC driver");
    EXPECT_EQ(0, text.Compare(kolvo_wstring(L"ODBC"), 4));
    EXPECT_EQ(1, text.Compare(kolvo_wstring(L"ODB"), 4));
    // With just a count, this text is cut to 4 units but the argument is not, so "ODBC" is
    // compared with all of "ODBCX" and sorts first.
    EXPECT_EQ(-1, text.Compare(kolvo_wstring(L"ODBCX"), 4));
    // With a count and a bool, both sides are cut: "odbcXX" becomes "odbc" and matches when case
    // is ignored.
    EXPECT_EQ(0, text.Compare(kolvo_wstring(L"odbcXX"), 4, false));
    EXPECT_EQ(-1, text.Compare(kolvo_wstring(L"odbcXX"), 4, true));
    // An int as the third argument selects the overload taking a start and a count, while a bool
    // selects the one with the case flag. Changing the argument's type silently changes the
    // meaning.
    EXPECT_EQ(0, text.Compare(kolvo_wstring(L"driver"), 5, 6));
    // Ranges are clamped: a count past the end stops at the end, a start of -3 becomes 0, and a
    // start of 50 gives an empty range.
    EXPECT_EQ(0, text.Compare(kolvo_wstring(L"driver"), 5, 100));
    EXPECT_EQ(0, text.Compare(kolvo_wstring(L"ODBC"), -3, 4));
    EXPECT_EQ(0, text.Compare(Empty(), 50, 2));
    EXPECT_EQ(-1, kolvo_wstring().Compare(kolvo_wstring(L"x"), 0, 1));
    // Null sorts before any non-null text, so even a count of 0 does not make the two equal.
    EXPECT_EQ(1, text.Compare(kolvo_wstring(), 0, false));
    EXPECT_TRUE(text.StartsWith(kolvo_wstring(L"ODBC")));
    EXPECT_FALSE(text.StartsWith(kolvo_wstring(L"odbc")));
    EXPECT_FALSE(kolvo_wstring(L"OD").StartsWith(kolvo_wstring(L"ODBC")));
}

TEST(kolvo_wstringTest, CaseInsensitiveKeysOfASettingsMap)
{
    std::map<kolvo_wstring, int, kolvo_wstring::CaseInsensitiveComparator> settings;
    settings[kolvo_wstring(L"Key")] = 1;
    // Key and KEY are one key to the comparator, so this overwrites the value 1 instead of adding
    // an entry. Null and empty stay separate keys.
    settings[kolvo_wstring(L"KEY")] = 2;
    settings[kolvo_wstring()] = 3;
    settings[Empty()] = 4;
    settings[U8("Stra\xC3\x9F" "e")] = 5;
    settings[kolvo_wstring(L"strasse")] = 6;
    // Checked before the lookups, because operator[] would add a missing key and change the size.
    // The four keys are null, empty, Key and the street word in either spelling.
    ASSERT_EQ(4u, settings.size());
    EXPECT_EQ(2, settings[kolvo_wstring(L"key")]);
    EXPECT_EQ(6, settings[kolvo_wstring(L"STRASSE")]);
    EXPECT_TRUE(settings.begin()->first.IsNull());
}

TEST(kolvo_wstringTest, SearchingAndEditing)
{
    const kolvo_wstring text(L"one,two,one");
    struct Case
    {
        const char* name;
        // Indices in the text are: one at 0, two at 4, one at 8. FindLast takes the lowest index
        // to search from, so starting at 9 misses the match at 8. FindFirstNotOf with an empty set
        // accepts the first unit it looks at, hence 2.
        int32_t actual;
        int32_t expected;
    } cases[] = {
        {"Find", text.Find(kolvo_wstring(L"one")), 0},
        {"Find from 1", text.Find(kolvo_wstring(L"one"), 1), 8},
        {"Find negative start", text.Find(kolvo_wstring(L"two"), -5), 4},
        {"Find start past end", text.Find(kolvo_wstring(L"one"), 99), -1},
        {"Find empty", text.Find(Empty(), 0), -1},
        {"Find null", text.Find(kolvo_wstring(), 0), -1},
        {"Find across the end", text.Find(kolvo_wstring(L"onex")), -1},
        {"FindLast", text.FindLast(kolvo_wstring(L"one")), 8},
        {"FindLast from 9", text.FindLast(kolvo_wstring(L"one"), 9), -1},
        {"FindLast empty", text.FindLast(Empty()), -1},
        {"FindFirstNotOf", text.FindFirstNotOf(kolvo_wstring(L"eno")), 3},
        {"FindFirstNotOf from 4", text.FindFirstNotOf(kolvo_wstring(L"tw"), 4), 6},
        {"FindFirstNotOf none", kolvo_wstring(L"aaa").FindFirstNotOf(kolvo_wstring(L"a")), -1},
        {"FindFirstNotOf empty set", text.FindFirstNotOf(Empty(), 2), 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, c.actual) << c.name;
    }

    kolvo_wstring replaced(L"aaaa");
    // Matches do not overlap and the result is not scanned again: the two pairs each become one a,
    // giving aa rather than a single a.
    replaced.Replace(kolvo_wstring(L"aa"), kolvo_wstring(L"a"));
    EXPECT_EQ("[aa]", Show(replaced));
    replaced = L"a.b.c";
    // The replacement contains the pattern, so the search has to go on after the inserted text or
    // it would never finish.
    replaced.Replace(kolvo_wstring(L"."), kolvo_wstring(L".."));
    EXPECT_EQ("[a..b..c]", Show(replaced));
    // An empty pattern or a null replacement leaves the text alone; null does not mean delete.
    replaced.Replace(Empty(), kolvo_wstring(L"x"));
    replaced.Replace(kolvo_wstring(L"."), kolvo_wstring());
    EXPECT_EQ("[a..b..c]", Show(replaced));
    // Units 1 to 4 of "a..b..c" give way to one unit. The character is cut to 16 bits, so 0x10041
    // becomes 0x41, the letter A, and the result is "aA.c".
    replaced.Replace(1, 4, static_cast<wchar_t>(0x10041));
    EXPECT_EQ("[aA.c]", Show(replaced));
    // Positions outside the text are clamped, so -4 inserts at the front and 99 at the end.
    replaced.Insert(-4, kolvo_wstring(L"<"));
    replaced.Insert(99, kolvo_wstring(L">"));
    EXPECT_EQ("[<aA.c>]", Show(replaced));
    replaced.Remove(2, 2);
    EXPECT_EQ("[<ac>]", Show(replaced));
    EXPECT_EQ("[ac>]", Show(replaced.Substr(1, 3)));
    EXPECT_EQ("[>]", Show(replaced.Substr(3)));
    // Clamping the start to 0 does not shorten the count, so two units are still returned.
    EXPECT_EQ("[<a]", Show(replaced.Substr(-2, 2)));

    kolvo_wstring withNul(std::wstring(L"ab\0cd\0e", 7));
    // The search starts at index 3, past the NUL at 2, and cuts at the NUL at 5. The later call
    // starts at the beginning and cuts at 2.
    withNul.ShrinkToNullChar(3);
    EXPECT_EQ(std::string("[ab\0cd]", 7), Show(withNul));
    withNul.ShrinkToNullChar();
    EXPECT_EQ("[ab]", Show(withNul));
}

TEST(kolvo_wstringTest, TrimmingKeepsWhatItShould)
{
    // No-break space (U+00A0) is not white space to Trim; line feed is.
    const kolvo_wstring text(L" \t\u3000x y\u00A0\n\t ");
    kolvo_wstring trimmed(text);
    trimmed.Trim();
    EXPECT_EQ(kolvo_wstring(L"x y\u00A0"), trimmed);
    kolvo_wstring right(text);
    // RTrim stops at the line feed and LTrim stops at U+3000, though Trim removes both. The
    // one-sided forms strip just spaces and tabs here, so calling both is not the same as calling
    // Trim.
    right.RTrim();
    EXPECT_EQ(kolvo_wstring(L" \t\u3000x y\u00A0\n"), right);
    kolvo_wstring left(text);
    left.LTrim();
    EXPECT_EQ(kolvo_wstring(L"\u3000x y\u00A0\n\t "), left);
    kolvo_wstring blanks(L" \t ");
    blanks.Trim();
    EXPECT_EQ("[]", Show(blanks));
}

TEST(kolvo_wstringTest, Tokenize)
{
    struct Case
    {
        // For "a\,b,c" the comma at 2 is escaped and the one at 4 ends the token, so the position
        // becomes 5. The backslash stays in the token, and quotes have no special meaning.
        const wchar_t* text;
        const wchar_t* delimiter;
        const char* expected; // tokens and positions after each call
    } cases[] = {
        {L"TABLE,VIEW", L",", "[TABLE]6 [VIEW]-1"},
        {L"a,b", L",", "[a]2 [b]-1"},
        {L"a,b,", L",", "[a]2 [b]4 <null>-1"},
        {L",a", L",", "[]1 [a]-1"},
        {L"a\\,b,c", L",", "[a\\,b]5 [c]-1"},
        {L"a\\,b\\,c,d", L",", "[a\\,b\\,c]8 [d]-1"},
        // Only the first backslash after the position counts.
        {L"\\a\\,b", L",", "[\\a\\]4 [b]-1"},
        {L"a\\::b::c", L"::", "[a\\:b]7 [c]-1"},
        {L"a\\,", L",", "[a\\,]-1"},
        {L"\"x,y\"", L",", "[\"x]3 [y\"]-1"},
        {L"abc", L"", "[abc]-1"},
    };
    for (const Case& c : cases)
    {
        kolvo_wstring text(c.text);
        std::string actual;
        // Tokenize reads from this position and moves it past the delimiter, or sets it to -1 when
        // the text is used up. After "a,b," it is 4, the text's length, so one more call gives
        // null and -1, whereas a leading delimiter gives an empty token.
        int32_t position = 0;
        do
        {
            kolvo_wstring token = text.Tokenize(position, kolvo_wstring(c.delimiter));
            actual += (actual.empty() ? "" : " ") + Show(token) + std::to_string(position);
        } while (position != -1);
        EXPECT_EQ(c.expected, actual) << Show(text);
    }
    // A position past the end gives null and -1 instead of an error.
    int32_t position = 7;
    EXPECT_TRUE(kolvo_wstring(L"a,b").Tokenize(position, kolvo_wstring(L",")).IsNull());
    EXPECT_EQ(-1, position);
}

TEST(kolvo_wstringTest, TokenizeSurvivesALongRunOfEscapes)
{
    // Every comma is escaped, so the whole text is one token of 200000 * 3 = 600000 units. Code
    // that called itself once per escaped delimiter would go 200000 levels deep here.
    std::wstring text;
    for (int i = 0; i < 200000; ++i)
    {
        text += L"x\\,";
    }
    int32_t position = 0;
    kolvo_wstring token = kolvo_wstring(text).Tokenize(position, kolvo_wstring(L","));
    EXPECT_EQ(-1, position);
    EXPECT_EQ(600000, token.GetLength());
}

TEST(kolvo_wstringTest, RegexReplace)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* pattern;
        const wchar_t* replacement;
        // With COMMENTS, white space and the text after # are not part of the pattern, so "b # the
        // b" matches just b. An empty but non-null replacement deletes the match. In the last row,
        // x* matches the empty text once and yields y.
        unsigned int flags;
        const char* expected;
    } cases[] = {
        {L"a1b22c", L"[0-9]+", L"#", 0, "[a#b#c]"},
        {L"a1b22c", L"[0-9]+", L"#", kolvo_wstring::KOLVO_REGEX_REPLACE_FIRST_ONLY, "[a#b22c]"},
        {L"Hello hello", L"hello", L"x", kolvo_wstring::KOLVO_REGEX_CASE_INSENSITIVE, "[x x]"},
        {L"Hello hello", L"hello", L"x", 0, "[Hello x]"},
        {L"key=value", L"(\\w+)=(\\w+)", L"$2=$1", 0, "[value=key]"},
        {L"a\nb", L"^b", L"B", kolvo_wstring::KOLVO_REGEX_MULTILINE, "[a\nB]"},
        {L"a\nb", L"a.b", L"-", kolvo_wstring::KOLVO_REGEX_DOTALL, "[-]"},
        {L"abc", L"b # the b", L"", kolvo_wstring::KOLVO_REGEX_COMMENTS, "[ac]"},
        {L"", L"x*", L"y", 0, "[y]"},
    };
    for (const Case& c : cases)
    {
        kolvo_wstring text(c.text);
        text.RegexReplace(kolvo_wstring(c.pattern), kolvo_wstring(c.replacement), c.flags);
        EXPECT_EQ(c.expected, Show(text)) << Show(kolvo_wstring(c.pattern));
    }

    kolvo_wstring kept(L"unchanged");
    try
    {
        kept.RegexReplace(kolvo_wstring(L"(unclosed"), kolvo_wstring(L"x"));
        // Reached if nothing was thrown; without it, a call that wrongly succeeded would skip the
        // checks in the handler.
        ADD_FAILURE() << "no exception";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
        EXPECT_EQ("[ICURegexError]", Show(e.GetMessageKeyOrText()));
        // An ASSERT, because the next check indexes the first parameter, which carries the
        // rejected pattern.
        ASSERT_EQ(1u, e.GetMessageParams().size());
        EXPECT_EQ("[(unclosed]", Show(e.GetMessageParams()[0]));
    }
    // A failed replacement must leave the string as it was.
    EXPECT_EQ("[unchanged]", Show(kept));
    // A null pattern is refused as a bad argument, a different exception type from the one for a
    // pattern that does not compile.
    EXPECT_THROW(kept.RegexReplace(kolvo_wstring(), kolvo_wstring(L"x")), InvalidArgumentException);
}

TEST(kolvo_wstringTest, CodePointsAndClasses)
{
    const kolvo_wstring text(L"a\U0001F600 7\u00E9");
    EXPECT_EQ(6, text.GetLength());
    EXPECT_EQ(5, text.GetLengthInCodePoints());
    // The emoji fills units 1 and 2. CharAt on its first half and Char32At on its second half both
    // return the whole code point, while CodeUnitAt returns the raw half.
    EXPECT_EQ(0x1F600, text.CharAt(1));
    EXPECT_EQ(0x1F600, text.Char32At(2));
    EXPECT_EQ(0xD83D, text.CodeUnitAt(1));
    // 0xFFFF is the result for an index outside the text; the valid ones here are 0 to 5.
    EXPECT_EQ(0xFFFF, text.CodeUnitAt(6));
    EXPECT_EQ(0xFFFF, text.CharAt(-1));
    // Moves by code points but returns a unit index: one unit for the a plus two for the emoji
    // gives 3. Larger moves stop at either end of the text.
    EXPECT_EQ(3, text.MoveIndex32(0, 2));
    EXPECT_EQ(6, text.MoveIndex32(0, 50));
    EXPECT_EQ(0, text.MoveIndex32(3, -50));
    EXPECT_TRUE(text.IsAlpha(0));
    EXPECT_TRUE(text.IsAlpha(5));
    EXPECT_FALSE(text.IsAlpha(1));
    EXPECT_TRUE(text.IsWhitespace(3));
    EXPECT_TRUE(text.IsDigit(4));
    EXPECT_TRUE(text.IsAlphaNumeric(4));
    EXPECT_FALSE(text.IsDigit(0));
    EXPECT_FALSE(text.IsAlphaNumeric(9));
    EXPECT_EQ(3u, kolvo_wstring::WideCharStringLength(L"abc"));
    EXPECT_EQ(2u, kolvo_wstring::WideCharStringLength(L"abc", 2));
}

TEST(kolvo_wstringTest, WritableBuffer)
{
    kolvo_wstring text;
    // Asking for a capacity gives even a null string a buffer, unlike the call without an
    // argument, which returns nullptr for null.
    UChar* buffer = text.GetWritableBuffer(10);
    ASSERT_NE(nullptr, buffer);
    EXPECT_GE(text.GetBufferLength(), 10);
    buffer[0] = u'h';
    buffer[1] = u'i';
    // The terminator is needed because releasing with -3 takes the length from the first NUL.
    buffer[2] = 0;
    text.ReleaseWritableBuffer(-3);
    EXPECT_EQ("[hi]", Show(text));

    // Growing may move the text, so the pointer must be fetched again. The existing content is
    // kept, as the h shows.
    buffer = text.GetWritableBuffer(200);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(u'h', buffer[0]);
    for (int i = 0; i < 100; ++i)
    {
        buffer[i] = u'z';
    }
    // The release length is in bytes, not units: 200 bytes are the 100 units just written, and the
    // 6 below leaves three.
    text.ReleaseWritableBuffer(200);
    EXPECT_EQ(100, text.GetLength());
    text.GetWritableBuffer();
    text.ReleaseWritableBuffer(6);
    EXPECT_EQ("[zzz]", Show(text));
}

TEST(kolvo_wstringTest, JoinAndSetImpl)
{
    std::vector<kolvo_wstring> none;
    // Joining an empty range gives null, not an empty string.
    EXPECT_EQ("<null>", Show(kolvo_wstring::Join(none.begin(), none.end(), kolvo_wstring(L";"))));
    std::vector<kolvo_wstring> one(1, kolvo_wstring(L"ab"));
    EXPECT_EQ("[ab]", Show(kolvo_wstring::Join(one.begin(), one.end(), kolvo_wstring(L";"))));
    // A list checks that Join does not need random-access iterators. The null element adds no text
    // but keeps its place, giving two separators in a row.
    std::list<kolvo_wstring> three = {kolvo_wstring(L"ab"), kolvo_wstring(), kolvo_wstring(L"cd")};
    EXPECT_EQ("[ab;;cd]", Show(kolvo_wstring::Join(three.begin(), three.end(), kolvo_wstring(L";"))));
    EXPECT_EQ("[abcd]", Show(kolvo_wstring::Join(three.begin(), three.end(), kolvo_wstring())));
    std::vector<kolvo_wstring> nulls(2);
    EXPECT_EQ("[,]", Show(kolvo_wstring::Join(nulls.begin(), nulls.end(), kolvo_wstring(L","))));

    kolvo_wstring text(L"old");
    // The test does not delete this object, so the string has to take it over.
    text.SetImpl(new icu::UnicodeString(u"new"));
    EXPECT_EQ("[new]", Show(text));
    text.SetImpl(nullptr);
    EXPECT_TRUE(text.IsNull());
    EXPECT_EQ(nullptr, text.GetImpl());
}

TEST(kolvo_wstringTest, ProcessEncodings)
{
    // The initial UTF-8 differs from the values the three setters store below, so a setter that
    // did nothing would be noticed.
    EncodingScope app(kolvo_wstring::s_appCharEncoding, ENC_UTF8);
    EncodingScope dm(kolvo_wstring::s_driverManagerEncoding, ENC_UTF8);
    EncodingScope wide(kolvo_wstring::s_databaseWCharEncoding, ENC_UTF8);
    EncodingScope narrow(kolvo_wstring::s_databaseCharEncoding, ENC_UTF8);

    kolvo_wstring::SetDriverManagerEncoding(ENC_UTF32_LE);
    kolvo_wstring::SetDatabaseWCharEncoding(ENC_UTF16_LE);
    kolvo_wstring::SetDatabaseCharEncoding(ENC_LATIN1);
    // Set to something other than the expected result first, so the check at the end shows that
    // InitializeAppCharEncoding really replaced it.
    kolvo_wstring::s_appCharEncoding = ENC_CP1252;
    kolvo_wstring::InitializeAppCharEncoding();
    EXPECT_EQ(ENC_UTF32_LE, kolvo_wstring::s_driverManagerEncoding.load());
    EXPECT_EQ(ENC_UTF16_LE, kolvo_wstring::s_databaseWCharEncoding.load());
    EXPECT_EQ(ENC_LATIN1, kolvo_wstring::s_databaseCharEncoding.load());
    // The library's default converter on this platform is UTF-8.
    EXPECT_EQ(ENC_UTF8, kolvo_wstring::s_appCharEncoding.load());
}
