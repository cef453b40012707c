// The BINARY collation: comparison with trailing blanks ignored, and LIKE
// matching with escapes in UTF-8, UTF-16 and UTF-32, checked case by case
// and against a plain reference matcher on random patterns.
#include "dsi/bases/TestErrors.h"
#include "dsi/collation/DSIBinaryCollation.h"
#include "dsi/interfaces/ICollator.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "support/ErrorException.h"
#include "support/Platform.h"
#include "typeddata/TDWGuid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace
{
    // Code units of one, two and four bytes, the wider two in both byte orders.
    const EncodingType ALL_ENCODINGS[] = {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE};

    // Text in an encoding; "\t" and "é" included.
    std::string Encode(const std::wstring& in_text, EncodingType in_encoding)
    {
        // The result holds raw bytes, so its size() is a byte count, not a character count; "abc"
        // gives 3 in UTF-8, 6 in UTF-16 and 12 in UTF-32.
        return in_text.empty() ? std::string() : kolvo_wstring(in_text).GetAsAnsiString(in_encoding);
    }

    // The pointer goes into in_text's own buffer, so the string has to outlive its use.
    const unsigned char* Bytes(const std::string& in_text)
    {
        return reinterpret_cast<const unsigned char*>(in_text.data());
    }

    // Errors in the pattern or the escape surface here, before any value is matched. The matcher
    // is used after this function has returned, when both encoded buffers are gone, so it must not
    // depend on them.
    AutoPtr<ILikeMatcher> Compile(const std::wstring& in_pattern, const std::wstring& in_escape, EncodingType in_encoding)
    {
        const std::string pattern = Encode(in_pattern, in_encoding);
        const std::string escape = Encode(in_escape, in_encoding);
        // An empty escape is passed as null with length 0, which stands for a pattern without an
        // escape.
        return DSIBinaryCollation().CreateLikeMatcher(Bytes(pattern),
            static_cast<unsigned int>(pattern.size()),
            escape.empty() ? nullptr : Bytes(escape),
            static_cast<unsigned int>(escape.size()),
            in_encoding);
    }

    bool Like(const std::wstring& in_value, const std::wstring& in_pattern, const std::wstring& in_escape, EncodingType in_encoding)
    {
        const std::string value = Encode(in_value, in_encoding);
        return Compile(in_pattern, in_escape, in_encoding)->Match(value.data(), static_cast<unsigned int>(value.size()));
    }

    // Plain LIKE over code units: '%' any run, '_' one unit, the escape
    // protecting the next unit; trailing blanks of the value are ignored.
    class ReferenceLike
    {
    public:
        // Cuts the pattern into tokens once, so that matching needs no knowledge of escapes. With
        // the escape '!', the pattern "!!_!%" becomes literal '!', one unit, literal '%'. An
        // in_escape of 0 means no escape, and '!' is then a literal like any other.
        ReferenceLike(const std::wstring& in_pattern, wchar_t in_escape)
        {
            for (size_t i = 0; i < in_pattern.size(); ++i)
            {
                if ((in_escape != 0) && (in_pattern[i] == in_escape))
                {
                    // The increment consumes the protected unit, so the loop does not read it
                    // again as a wildcard. The pattern must not end in a lone escape; the random
                    // test builds only whole pairs.
                    m_tokens.push_back({LITERAL, in_pattern[++i]});
                }
                else if (in_pattern[i] == L'%')
                {
                    m_tokens.push_back({ANY_RUN, 0});
                }
                else if (in_pattern[i] == L'_')
                {
                    m_tokens.push_back({ONE_UNIT, 0});
                }
                else
                {
                    m_tokens.push_back({LITERAL, in_pattern[i]});
                }
            }
        }

        // Tries the whole value first, then the value with one more trailing blank cut off each
        // time. Blanks are not simply stripped beforehand, because the pattern may ask for them:
        // "ab_" matches "ab " only while the blank is still there.
        bool Match(const std::wstring& in_value) const
        {
            for (size_t end = in_value.size() + 1; end-- > 0;)
            {
                if (MatchPrefix(in_value.substr(0, end)))
                {
                    return true;
                }
                // The unit just before end is the next to be cut, and only a blank may go. For "ab
                // " the prefixes tried are "ab  ", "ab " and "ab"; an all-blank value is cut down
                // to the empty string.
                if ((end > 0) && (in_value[end - 1] != L' '))
                {
                    break;
                }
            }
            return false;
        }

    private:
        enum Kind
        {
            LITERAL,
            ANY_RUN,
            ONE_UNIT
        };

        struct Token
        {
            Kind m_kind;
            // Compared only for LITERAL tokens; the wildcards carry 0.
            wchar_t m_char;
        };

        // Fills the table from the ends of pattern and value backwards, without recursion or
        // backtracking, so it stays simple enough to judge the real matcher. For "a%" and "ab",
        // '%' matches from position 1 because it can run to the end, and 'a' then matches at
        // position 0, which makes can[0][0] true.
        bool MatchPrefix(const std::wstring& in_value) const
        {
            // can[i][j]: tokens from i match the value from j.
            std::vector<std::vector<char>> can(m_tokens.size() + 1, std::vector<char>(in_value.size() + 1, 0));
            // With no tokens left, only the end of the value matches; the zeros elsewhere in this
            // row keep a pattern from matching when part of the value is left over.
            can[m_tokens.size()][in_value.size()] = 1;
            for (size_t i = m_tokens.size(); i-- > 0;)
            {
                // Runs downwards because a '%' cell reads its right-hand neighbour in the same
                // row, which must be final by then.
                for (size_t j = in_value.size() + 1; j-- > 0;)
                {
                    const Token& token = m_tokens[i];
                    if (token.m_kind == ANY_RUN)
                    {
                        // Either the run ends here and the next token takes over, or it swallows
                        // one unit and the same token goes on.
                        can[i][j] = can[i + 1][j] || ((j < in_value.size()) && can[i][j + 1]);
                    }
                    else
                    {
                        // When j is at the end of the value this is false, which also keeps the
                        // next line from reading column j + 1 outside the table.
                        const bool one = (j < in_value.size()) && ((token.m_kind == ONE_UNIT) || (in_value[j] == token.m_char));
                        can[i][j] = one && can[i + 1][j + 1];
                    }
                }
            }
            return can[0][0];
        }

        std::vector<Token> m_tokens;
    };
}

TEST(BinaryCollation, NameTypeIdAndEquality)
{
    DSIBinaryCollation collation;
    EXPECT_EQ(kolvo_wstring(L"BINARY"), collation.GetCollationName());
    EXPECT_EQ(TDWGuid("2AD49772-9E07-4671-8B5E-957A00EA36C7", true), collation.GetTypeID());
    // Compares with a separate object, so equality cannot rest on object identity.
    EXPECT_TRUE(collation.IsEqual(DSIBinaryCollation()));
    EXPECT_TRUE(DSIColumnMetadata::GetDefaultCollation()->IsEqual(collation));
}

TEST(BinaryCollation, CompareIgnoresTrailingBlanksAndTabsOnly)
{
    struct Case
    {
        const wchar_t* m_left;
        const wchar_t* m_right;
        int m_sign;
    };
    // Blanks count everywhere but at the end: " abc" sorts before "abc", since a blank (0x20) is
    // less than 'a' (0x61). Case counts too, with 'A' (0x41) before 'a'.
    const Case cases[] = {
        {L"abc", L"abc", 0}, {L"abc", L"abc  ", 0}, {L"abc", L"abc\t", 0}, {L"ab", L"ab\t", 0}, {L"", L"   ", 0},
        {L"abc", L"abd", -1}, {L"abc", L"ab", 1}, {L"ab", L"abc", -1}, {L"ABC", L"abc", -1}, {L" abc", L"abc", -1},
        {L"a\xE9", L"a", 1},
    };
    for (EncodingType encoding : ALL_ENCODINGS)
    {
        AutoPtr<ICollator> collator = DSIBinaryCollation().CreateCollator(encoding);
        for (const Case& c : cases)
        {
            const std::string left = Encode(c.m_left, encoding);
            const std::string right = Encode(c.m_right, encoding);
            const int result = collator->Compare(Bytes(left), static_cast<unsigned int>(left.size()), Bytes(right),
                static_cast<unsigned int>(right.size()));
            // Reduces the result to -1, 0 or 1, so that only the sign of Compare matters and not
            // its size.
            EXPECT_EQ(c.m_sign, (result > 0) - (result < 0)) << "encoding " << encoding;
        }
    }
}

TEST(BinaryCollation, LikeCasesInEveryEncoding)
{
    struct Case
    {
        const wchar_t* m_pattern;
        const wchar_t* m_escape;
        const wchar_t* m_value;
        bool m_matches;
    };
    // In "a%b_c" against "abxbyc" the first 'b' leads nowhere, as "_c" would have to match "xb",
    // so the matcher must go on to the second 'b'. "%a_c%d_e" fails on "aadce" because the only
    // 'd' is already used up by '_'. A tab is not dropped from the value as a blank is: "abc" does
    // not match "abc\t", yet "ab " matches "ab\t".
    const Case cases[] = {
        {L"%", L"", L"", true}, {L"%", L"", L"anything", true}, {L"%%", L"", L"ab", true}, {L"%%%", L"", L"", true},
        {L"", L"", L"", true}, {L"", L"", L"   ", true}, {L"", L"", L"a", false}, {L"", L"", L"\t", false},
        {L"abc", L"", L"abc", true}, {L"abc", L"", L"abc  ", true}, {L"abc", L"", L"abcd", false},
        {L"abc", L"", L"ABC", false}, {L"abc", L"", L"abc\t", false}, {L"ab ", L"", L"ab\t", true},
        {L"a_c", L"", L"abc", true}, {L"_%", L"", L"x", true}, {L"_%", L"", L"", false}, {L"%_", L"", L"xyz", true},
        {L"%_", L"", L"", false}, {L"%a_", L"", L"xaab", true}, {L"%a_", L"", L"xab  ", true},
        {L"%a_c%d_e", L"", L"aadce", false}, {L"ab%", L"", L"abz", true}, {L"ab%", L"", L"ab", true},
        {L"%ab", L"", L"xxab", true}, {L"%ab", L"", L"xxab  ", true}, {L"%ab", L"", L"xxabc", false},
        {L"a!%", L"!", L"a%", true}, {L"a!%", L"!", L"ab", false}, {L"a!_b", L"!", L"a_b", true},
        {L"a!_b", L"!", L"axb", false}, {L"!!%", L"!", L"!anything", true}, {L"!!%", L"!", L"x!", false},
        {L"!!!%", L"!", L"!%", true}, {L"!!!%", L"!", L"!x", false}, {L"!!_!%", L"!", L"!x%", true},
        {L"!!_!%", L"!", L"!xy", false}, {L"!%", L"", L"!abc", true}, {L"!%", L"", L"a!", false},
        {L"%b%d", L"", L"abcabd", true}, {L"a%b%c", L"", L"aXbYbZc", true}, {L"a%b_c", L"", L"abxbyc", true},
    };
    for (EncodingType encoding : ALL_ENCODINGS)
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.m_matches, Like(c.m_value, c.m_pattern, c.m_escape, encoding))
                << "'" << kolvo_wstring(c.m_value).GetAsAnsiString(ENC_UTF8) << "' LIKE '"
                << kolvo_wstring(c.m_pattern).GetAsAnsiString(ENC_UTF8) << "' in encoding " << encoding;
        }
    }
}

// '_' is one code unit: a two-byte UTF-8 character needs two, a surrogate
// pair in UTF-16 needs two, and UTF-32 needs one for either.
TEST(BinaryCollation, UnderscoreIsOneCodeUnit)
{
    // The literal is split because a hex escape takes as many hex digits as follow, and 'c' would
    // become part of it.
    const std::wstring accented = L"a\xE9" L"c";
    const std::wstring supplementary = L"a\U0001F600c";
    EXPECT_FALSE(Like(accented, L"a_c", L"", ENC_UTF8));
    EXPECT_TRUE(Like(accented, L"a__c", L"", ENC_UTF8));
    EXPECT_TRUE(Like(accented, L"a_c", L"", ENC_UTF16_LE));
    EXPECT_FALSE(Like(supplementary, L"a_c", L"", ENC_UTF16_LE));
    EXPECT_TRUE(Like(supplementary, L"a__c", L"", ENC_UTF16_BE));
    EXPECT_TRUE(Like(supplementary, L"a_c", L"", ENC_UTF32_LE));
}

// A literal whose bytes straddle two code units of the value is not there.
TEST(BinaryCollation, SearchesOnlyWholeCodeUnits)
{
    // In UTF-16LE "\x6100\x0062" ... the bytes 00 61 00 62 hold "a" (61 00) only across units.
    const std::string value("\x00\x61\x00\x62", 4);
    // Encoded, 'a' is the bytes 61 00, which the value holds at offset 1, half in each of its two
    // units. A plain byte search would find them, so a hit counts only at an even offset.
    const std::string pattern = Encode(L"%a%", ENC_UTF16_LE);
    AutoPtr<ILikeMatcher> matcher = DSIBinaryCollation().CreateLikeMatcher(
        Bytes(pattern), static_cast<unsigned int>(pattern.size()), nullptr, 0, ENC_UTF16_LE);
    EXPECT_FALSE(matcher->Match(value.data(), 4));
    // The explicit lengths keep the zero bytes, at which a plain C string would end. The bytes 61
    // 00 00 00 begin at offset 3 here, not at a multiple of 4.
    const std::string utf32 = std::string("\x00\x00\x00\x61", 4) + std::string("\x00\x00\x00\x00", 4);
    const std::string pattern32 = Encode(L"%a%", ENC_UTF32_LE);
    AutoPtr<ILikeMatcher> matcher32 = DSIBinaryCollation().CreateLikeMatcher(
        Bytes(pattern32), static_cast<unsigned int>(pattern32.size()), nullptr, 0, ENC_UTF32_LE);
    EXPECT_FALSE(matcher32->Match(utf32.data(), 8));
}

TEST(BinaryCollation, RefusedEscapes)
{
    struct Case
    {
        const wchar_t* m_pattern;
        const wchar_t* m_escape;
        const char* m_key;
        DiagState m_state;
    };
    // The escape may only stand before a wildcard or itself, so "a!b" and a trailing "ab!" are bad
    // sequences. A wildcard as the escape, or an escape of two characters, is refused whatever the
    // pattern holds.
    const Case cases[] = {
        {L"a!b", L"!", "InvalidEscapeSequence", DIAG_INVALID_ESC_SQNCE},
        {L"ab!", L"!", "InvalidEscapeSequence", DIAG_INVALID_ESC_SQNCE},
        {L"a%", L"%", "InvalidEscapeChar", DIAG_INVALID_ESC_CHAR},
        {L"a_", L"_", "InvalidEscapeChar", DIAG_INVALID_ESC_CHAR},
        {L"a", L"!!", "InvalidEscapeChar", DIAG_INVALID_ESC_CHAR},
    };
    for (EncodingType encoding : ALL_ENCODINGS)
    {
        for (const Case& c : cases)
        {
            const KolvoTest::RaisedError error = KolvoTest::ErrorOf([&]() { Compile(c.m_pattern, c.m_escape, encoding); });
            EXPECT_EQ(c.m_key, error.m_key) << kolvo_wstring(c.m_pattern).GetAsAnsiString(ENC_UTF8);
            EXPECT_EQ(c.m_state, error.m_state);
            EXPECT_EQ(DSI_ERROR, error.m_component);
        }
    }
    // The error carries the refused escape text as its single parameter.
    EXPECT_EQ(std::vector<std::string>{"!!"}, KolvoTest::ErrorOf([&]() { Compile(L"a", L"!!", ENC_UTF8); }).m_params);
}

// Random patterns of '%', '_', letters, blanks and escapes against random
// values, in every encoding, agree with the reference matcher.
TEST(BinaryCollation, LikeAgreesWithReferenceMatcher)
{
    // The fixed seed makes a failure repeatable. The generator is not reseeded for each encoding,
    // so the encodings get different patterns.
    std::mt19937 random(20240611);
    const std::wstring patternChars = L"ab %_!";
    // These characters take one code unit in each encoding, so a reference that works on wchar_t
    // can judge them all. A tab is left out because the reference knows nothing of "ab " matching
    // "ab\t".
    const std::wstring valueChars = L"ab %_!";
    for (EncodingType encoding : ALL_ENCODINGS)
    {
        for (int round = 0; round < 3000; ++round)
        {
            const bool withEscape = (round % 2) == 1;
            std::wstring pattern;
            const size_t patternLength = random() % 7;
            while (pattern.size() < patternLength)
            {
                const wchar_t c = patternChars[random() % patternChars.size()];
                if (withEscape && (c == L'!'))
                {
                    // Only sequences the escape allows.
                    pattern += L'!';
                    // Any other follower would make Compile raise InvalidEscapeSequence. The pair
                    // can take the pattern one unit past patternLength, to 7 at most.
                    pattern += L"!%_"[random() % 3];
                }
                else
                {
                    pattern += c;
                }
            }
            const ReferenceLike reference(pattern, withEscape ? L'!' : 0);
            AutoPtr<ILikeMatcher> matcher = Compile(pattern, withEscape ? L"!" : L"", encoding);
            for (int v = 0; v < 20; ++v)
            {
                std::wstring value;
                const size_t valueLength = random() % 9;
                while (value.size() < valueLength)
                {
                    value += valueChars[random() % valueChars.size()];
                }
                const std::string bytes = Encode(value, encoding);
                ASSERT_EQ(reference.Match(value), matcher->Match(bytes.data(), static_cast<unsigned int>(bytes.size())))
                    << "'" << kolvo_wstring(value).GetAsAnsiString(ENC_UTF8) << "' LIKE '"
                    << kolvo_wstring(pattern).GetAsAnsiString(ENC_UTF8) << "' escape " << withEscape << " in encoding "
                    << encoding;
            }
        }
    }
}

// The matcher works with the process's converters; outside the platform
// object's life it refuses instead of guessing.
TEST(BinaryCollation, NeedsThePlatformObject)
{
    Platform::UninitializePlatform();
    bool refused = false;
    try
    {
        Compile(L"a%", L"", ENC_UTF8);
    }
    catch (const ErrorException& e)
    {
        // An error with another key leaves the flag false and fails the test as well.
        refused = (e.GetMessageKeyOrText() == kolvo_wstring(L"InvalidOperation"));
    }
    // Must come before the matching below, which needs the platform object again, as do tests that
    // run later in this process.
    Platform::InitializePlatform(false);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(Like(L"abc", L"a%", L"", ENC_UTF8));
}
