/*
 * Compiles a LIKE pattern into wildcard segments and provides the steps with which a matcher walks
 * a value. Compilation encodes the wildcards, checks and removes the escapes, lists the wildcards
 * by position, then reorders and groups them. The matching steps keep no progress between calls:
 * they take a byte position and report through out parameters, which are set just when a step
 * succeeds. Anchored text compares through the trimming collator, while searched text must match
 * byte for byte.
 */
#include "dsi/collation/DSIBinaryLikeHelper.h"

#include "support/PlatformConverters.h"
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/IWStringConverter.h"
#include "support/Trace.h"

#include <cstring>

KOLVO_TRACE_FILE("dsi/collation/DSIBinaryLikeHelper");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // One ASCII character as one code unit of the encoding.
        std::string AsciiCodeUnit(IWStringConverter& in_converter, char in_char, EncodingType in_encoding, int in_size)
        {
            std::string unit(static_cast<size_t>(in_size), '\0');
            in_converter.ConvertFromASCIIString(&in_char, 1, &unit[0], in_size, in_encoding, false);
            return unit;
        }

        // The bounds test comes first, so a position with less than a whole unit left answers
        // false; compare would throw for a position past the end.
        bool UnitAt(const std::string& in_text, size_t in_position, const std::string& in_unit)
        {
            return (in_position + in_unit.size() <= in_text.size()) &&
                (0 == in_text.compare(in_position, in_unit.size(), in_unit));
        }
    }

    DSIBinaryLikeHelper::DSIBinaryLikeHelper(
        EncodingType in_encoding,
        const std::string& in_percent,
        const std::string& in_underscore,
        const std::string& in_space,
        int in_codeUnitSize) :
        DSIBinaryCollator(in_encoding),
        m_percent(in_percent),
        m_underscore(in_underscore),
        m_space(in_space),
        m_codeUnitSize(in_codeUnitSize)
    {
    }

    void DSIBinaryLikeHelper::IntializeEncoding(
        const EncodingType& in_encoding,
        std::string& out_percent,
        std::string& out_underscore,
        std::string& out_space,
        int& out_codeUnitSize)
    {
        out_codeUnitSize = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        IWStringConverter& converter = GetPlatformWStringConverter();
        out_percent = AsciiCodeUnit(converter, '%', in_encoding, out_codeUnitSize);
        out_underscore = AsciiCodeUnit(converter, '_', in_encoding, out_codeUnitSize);
        out_space = AsciiCodeUnit(converter, ' ', in_encoding, out_codeUnitSize);
    }

    // Each segment holds four numbers: the start of its wildcard group, the position where it
    // closed, the position of the next wildcard, and the underscore count. The third is -1 when no
    // wildcard follows and -2 when the percent segment of the same group does; the fourth of a
    // percent segment repeats the group's start. With one-byte units "a%_b" gives {1, 2, -2, 1} as
    // underscore and {1, 2, -1, 1} as percent.
    void DSIBinaryLikeHelper::ParsePatternAndEscapeStrings(
        const unsigned char* in_pattern,
        unsigned int in_patternLength,
        const unsigned char* in_escape,
        unsigned int in_escapeLength,
        LikeMetaCharList& out_segments,
        std::string& out_unescapedPattern,
        const std::string& in_percent,
        const std::string& in_underscore,
        int in_codeUnitSize)
    {
        KOLVO_ENTRANCE();
        out_unescapedPattern.assign(reinterpret_cast<const char*>(in_pattern), (nullptr == in_pattern) ? 0 : in_patternLength);
        const std::string escape(
            reinterpret_cast<const char*>(in_escape), (nullptr == in_escape) ? 0 : in_escapeLength);
        LikeMetaCharList wildcards;
        FindIndexesInString(out_unescapedPattern, escape, wildcards, in_percent, in_underscore, in_codeUnitSize);

        // A percent moves behind the underscores that follow it at once ("%_"
        // means "_%"), and of adjacent percents only the last remains.
        for (size_t k = 0; k + 1 < wildcards.size(); ++k)
        {
            // Adjacent means exactly one code unit apart in the unescaped pattern. An escaped
            // wildcard is not in the list, so it separates its neighbours as other literal text
            // does.
            if ((LIKE_WILDCARD_PERCENT != wildcards[k].second) ||
                (wildcards[k + 1].first[0] != wildcards[k].first[0] + in_codeUnitSize))
            {
                continue;
            }
            if (LIKE_WILDCARD_PERCENT == wildcards[k + 1].second)
            {
                // The entry stays in the list so that the group still starts at the first percent:
                // "%%" gives one segment {0, 1, -1, 0}.
                wildcards[k].second = LIKE_WILDCARD_ABSORBED_PERCENT;
            }
            else if (LIKE_WILDCARD_UNDERSCORE == wildcards[k + 1].second)
            {
                // Only the types change places, so the positions stay in ascending order. The
                // percent is now at k + 1, where the next round sees it and moves it on: "%__"
                // becomes "_%_" and then "__%".
                std::swap(wildcards[k].second, wildcards[k + 1].second);
            }
        }

        // Groups of adjacent wildcards; each closes at a percent, or at an
        // underscore that the next wildcard does not follow at once.
        out_segments.clear();
        size_t k = 0;
        while (k < wildcards.size())
        {
            const int start = wildcards[k].first[0];
            int underscores = 0;
            for (; k < wildcards.size(); ++k)
            {
                const int position = wildcards[k].first[0];
                const int next = GetMetaCharPair(static_cast<int>(k) + 1, wildcards).first[0];
                const bool adjacentNext = (-1 != next) && (next == position + in_codeUnitSize);
                const LikeWildCardTypes type = wildcards[k].second;
                if (LIKE_WILDCARD_PERCENT == type)
                {
                    if (0 != underscores)
                    {
                        out_segments.push_back({{start, position, -2, underscores}, LIKE_WILDCARD_UNDERSCORE});
                    }
                    out_segments.push_back({{start, position, next, start}, LIKE_WILDCARD_PERCENT});
                    ++k;
                    break;
                }
                if (LIKE_WILDCARD_UNDERSCORE == type)
                {
                    ++underscores;
                    if (!adjacentNext)
                    {
                        out_segments.push_back({{start, position, next, underscores}, LIKE_WILDCARD_UNDERSCORE});
                        ++k;
                        break;
                    }
                }
                else if (!adjacentNext)
                {
                    // An absorbed percent is always followed at once; never left alone.
                    ++k;
                    break;
                }
            }
        }
    }

    // Works in two passes: the first finds the escapes and checks what they protect, the second
    // lists the wildcards of the unescaped text. A refused escape throws before the pattern or the
    // list is changed. With an empty escape the first pass is skipped, and no percent or
    // underscore is protected.
    void DSIBinaryLikeHelper::FindIndexesInString(
        std::string& io_pattern,
        const std::string& in_escape,
        LikeMetaCharList& out_wildcards,
        const std::string& in_percent,
        const std::string& in_underscore,
        int in_codeUnitSize)
    {
        const size_t unit = static_cast<size_t>(in_codeUnitSize);
        std::vector<int> protectedPositions;
        if (!in_escape.empty())
        {
            // An escape is exactly one code unit and neither wildcard, since the pattern could not
            // tell such an escape from the wildcard itself.
            if ((in_escape.size() != unit) || (in_escape == in_percent) || (in_escape == in_underscore))
            {
                std::vector<kolvo_wstring> params(1, kolvo_wstring(in_escape));
                KOLVO_THROW(ErrorException(DIAG_INVALID_ESC_CHAR, DSI_ERROR, kolvo_wstring(L"InvalidEscapeChar"), params));
            }
            size_t position = 0;
            while (position + unit <= io_pattern.size())
            {
                if (!UnitAt(io_pattern, position, in_escape))
                {
                    position += unit;
                    continue;
                }
                const size_t protectedAt = position + unit;
                // An escape at the end of the pattern has no unit behind it, so all three tests
                // are false and it is refused too.
                if (!UnitAt(io_pattern, protectedAt, in_escape) && !UnitAt(io_pattern, protectedAt, in_percent) &&
                    !UnitAt(io_pattern, protectedAt, in_underscore))
                {
                    KOLVO_THROW(ErrorException(DIAG_INVALID_ESC_SQNCE, DSI_ERROR, kolvo_wstring(L"InvalidEscapeSequence")));
                }
                protectedPositions.push_back(static_cast<int>(position));
                // The protected code unit is never taken for an escape.
                position = protectedAt + unit;
            }
            // From here the entries are positions in the unescaped text, which the second pass
            // needs: "50\%" with its escape at 2 becomes "50%" with the percent at 2 protected.
            RemoveEscapeCharsFromString(io_pattern, protectedPositions, in_codeUnitSize);
        }

        out_wildcards.clear();
        size_t cursor = 0;
        for (size_t position = 0; position + unit <= io_pattern.size(); position += unit)
        {
            // Both the positions and the scan ascend, so one cursor is enough. Without this test a
            // protected percent, now stripped of its escape, would be listed as a wildcard.
            if ((cursor < protectedPositions.size()) && (static_cast<size_t>(protectedPositions[cursor]) == position))
            {
                ++cursor;
                continue;
            }
            if (UnitAt(io_pattern, position, in_percent))
            {
                out_wildcards.push_back({{static_cast<int>(position)}, LIKE_WILDCARD_PERCENT});
            }
            else if (UnitAt(io_pattern, position, in_underscore))
            {
                out_wildcards.push_back({{static_cast<int>(position)}, LIKE_WILDCARD_UNDERSCORE});
            }
        }
    }

    std::pair<std::vector<int>, LikeWildCardTypes> DSIBinaryLikeHelper::GetMetaCharPair(
        int in_index, const LikeMetaCharList& in_list)
    {
        if ((in_index < 0) || (static_cast<size_t>(in_index) >= in_list.size()))
        {
            return {{-1}, LIKE_WILDCARD_NONE};
        }
        return in_list[static_cast<size_t>(in_index)];
    }

    // Expects the positions in ascending order, since each copy runs from the end of one escape to
    // the start of the next.
    void DSIBinaryLikeHelper::RemoveEscapeCharsFromString(
        std::string& io_pattern, std::vector<int>& io_positions, int in_codeUnitSize)
    {
        std::string unescaped;
        unescaped.reserve(io_pattern.size());
        size_t from = 0;
        for (size_t k = 0; k < io_positions.size(); ++k)
        {
            const size_t escapeAt = static_cast<size_t>(io_positions[k]);
            unescaped.append(io_pattern, from, escapeAt - from);
            from = escapeAt + static_cast<size_t>(in_codeUnitSize);
            // k escapes were removed before this one, and the protected unit takes the place of
            // its own escape. For "\%a\_" the positions 0 and 3 become 0 and 2 in "%a_".
            io_positions[k] = io_positions[k] - static_cast<int>(k) * in_codeUnitSize;
        }
        unescaped.append(io_pattern, from, std::string::npos);
        io_pattern.swap(unescaped);
    }

    // The window of the value is as long as the literal and is trimmed only afterwards. So "ab"
    // and a tab matches "ab" and a blank, but a value "ab" is too short for that literal. A match
    // counts the full literal length, blanks included.
    bool DSIBinaryLikeHelper::StartsWith(
        const unsigned char* in_literal,
        int64_t in_literalLength,
        const unsigned char* in_value,
        int64_t in_length,
        int64_t in_position,
        int64_t& out_matchedLength) const
    {
        if ((in_literalLength > in_length - in_position) ||
            (0 != Compare(in_value + in_position,
                       static_cast<unsigned int>(in_literalLength),
                       in_literal,
                       static_cast<unsigned int>(in_literalLength))))
        {
            return false;
        }
        out_matchedLength = in_literalLength;
        return true;
    }

    bool DSIBinaryLikeHelper::Search(
        int64_t in_start,
        const unsigned char* in_literal,
        int64_t in_literalLength,
        const unsigned char* in_value,
        int64_t in_length,
        int64_t& out_matchedLength,
        int64_t& out_foundPosition) const
    {
        const int64_t found = SearchHelper(in_start, in_literal, in_literalLength, in_value, in_length);
        if (-1 == found)
        {
            return false;
        }
        out_foundPosition = found;
        out_matchedLength = in_literalLength;
        return true;
    }

    // Compares all bytes of the literal, trailing blanks included, at one code unit after another.
    // An empty literal is found at in_start unless that is past the end. Searching "bc" in
    // "abcabc" gives 1 from 0 and 4 from 2.
    int64_t DSIBinaryLikeHelper::SearchHelper(
        int64_t in_start,
        const unsigned char* in_literal,
        int64_t in_literalLength,
        const unsigned char* in_value,
        int64_t in_length) const
    {
        for (int64_t position = in_start; position + in_literalLength <= in_length; position += m_codeUnitSize)
        {
            if ((0 == in_literalLength) ||
                (0 == std::memcmp(in_value + position, in_literal, static_cast<size_t>(in_literalLength))))
            {
                return position;
            }
        }
        return -1;
    }

    // An underscore stands for one code unit, not one character: a surrogate pair in UTF-16 takes
    // two. Three units of two bytes skip 6 bytes, and a value with fewer left fails.
    bool DSIBinaryLikeHelper::SkipN(
        const unsigned char* /* in_value */,
        int64_t in_length,
        int64_t in_position,
        int64_t in_count,
        int64_t& out_skippedLength) const
    {
        const int64_t bytes = in_count * m_codeUnitSize;
        if (in_position + bytes > in_length)
        {
            return false;
        }
        out_skippedLength = bytes;
        return true;
    }

    bool DSIBinaryLikeHelper::EndsWith(
        const LikeNode& in_node,
        const unsigned char* in_value,
        int64_t in_length,
        int64_t in_position,
        int64_t& out_matchedLength) const
    {
        int64_t consumed = 0;
        switch (in_node.Kind)
        {
            case LIKE_NODE_SKIP:
                if (!SkipN(in_value, in_length, in_position, in_node.SkipCount, consumed))
                {
                    return false;
                }
                break;

            case LIKE_NODE_SEARCH:
            {
                // A closing percent accepts whatever is left, so the end test is skipped.
                if (0 == in_node.LiteralLength)
                {
                    out_matchedLength = in_length - in_position;
                    return true;
                }
                // The last occurrence leaves the least behind it.
                int64_t last = -1;
                // Moving on by one code unit also finds overlapping occurrences, as "aa" at 0 and
                // 1 in "aaa". For "ab" in "abxab " the last is at 3, which consumes 5 bytes and
                // leaves one blank; the first at 0 would leave "xab ".
                for (int64_t found = SearchHelper(in_position, in_node.Literal, in_node.LiteralLength, in_value, in_length);
                     -1 != found;
                     found = SearchHelper(found + m_codeUnitSize, in_node.Literal, in_node.LiteralLength, in_value, in_length))
                {
                    last = found;
                }
                if (-1 == last)
                {
                    return false;
                }
                consumed = last + in_node.LiteralLength - in_position;
                break;
            }

            case LIKE_NODE_ANCHORED:
                // An empty literal consumes nothing, so the end test alone decides, and an empty
                // or all-blank rest matches.
                if ((0 != in_node.LiteralLength) &&
                    !StartsWith(in_node.Literal, in_node.LiteralLength, in_value, in_length, in_position, consumed))
                {
                    return false;
                }
                break;
        }
        if (!CheckForTrailingSpaces(in_value, in_length, in_position + consumed))
        {
            return false;
        }
        out_matchedLength = consumed;
        return true;
    }

    bool DSIBinaryLikeHelper::CheckForTrailingSpaces(const unsigned char* in_value, int64_t in_length, int64_t in_position) const
    {
        if (in_position > in_length)
        {
            return false;
        }
        // Tested before the loop so that each comparison has a whole unit to read: 3 bytes left
        // with two-byte units fail here.
        if (0 != (in_length - in_position) % m_codeUnitSize)
        {
            return false;
        }
        for (int64_t position = in_position; position < in_length; position += m_codeUnitSize)
        {
            if (0 != std::memcmp(in_value + position, m_space.data(), static_cast<size_t>(m_codeUnitSize)))
            {
                return false;
            }
        }
        return true;
    }
}
}
