// The byte-level work of LIKE matching under the BINARY collation: the
// compilation of a pattern into segments, and the steps a matcher takes
// over a value. Positions and lengths are in bytes and always fall on code
// units of the encoding: every scan and search tries only offsets that are
// whole code units from the start of the string it examines.
#ifndef KOLVO_DSI_DSIBINARYLIKEHELPER_H
#define KOLVO_DSI_DSIBINARYLIKEHELPER_H

#include "dsi/collation/DSIBinaryCollator.h"
#include "dsi/collation/LikeNode.h"
#include "dsi/collation/LikeWildCardTypes.h"
#include "support/EncodingType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    // Anchored literals compare through the collator, so trailing blanks and
    // tabs of both sides are insignificant there.
    class DSIBinaryLikeHelper : private DSIBinaryCollator
    {
    public:
        DSIBinaryLikeHelper(
            Support::EncodingType in_encoding,
            const std::string& in_percent,
            const std::string& in_underscore,
            const std::string& in_space,
            int in_codeUnitSize);

        // The percent, underscore and space of the encoding, one code unit each.
        static void IntializeEncoding(
            const Support::EncodingType& in_encoding,
            std::string& out_percent,
            std::string& out_underscore,
            std::string& out_space,
            int& out_codeUnitSize);

        // Checks and removes the escapes and builds the segment list. A
        // refused escape throws "InvalidEscapeChar" or "InvalidEscapeSequence".
        static void ParsePatternAndEscapeStrings(
            const unsigned char* in_pattern,
            unsigned int in_patternLength,
            const unsigned char* in_escape,
            unsigned int in_escapeLength,
            LikeMetaCharList& out_segments,
            std::string& out_unescapedPattern,
            const std::string& in_percent,
            const std::string& in_underscore,
            int in_codeUnitSize);

        // Unescapes io_pattern and lists its wildcards in position order.
        static void FindIndexesInString(
            std::string& io_pattern,
            const std::string& in_escape,
            LikeMetaCharList& out_wildcards,
            const std::string& in_percent,
            const std::string& in_underscore,
            int in_codeUnitSize);

        // A copy of the entry at the index, or ({-1}, LIKE_WILDCARD_NONE).
        static std::pair<std::vector<int>, LikeWildCardTypes> GetMetaCharPair(int in_index, const LikeMetaCharList& in_list);

        // Removes the escape code units at the positions and turns each
        // position into that of the code unit it protected.
        static void RemoveEscapeCharsFromString(std::string& io_pattern, std::vector<int>& io_positions, int in_codeUnitSize);

    protected:
        bool StartsWith(
            const unsigned char* in_literal,
            int64_t in_literalLength,
            const unsigned char* in_value,
            int64_t in_length,
            int64_t in_position,
            int64_t& out_matchedLength) const;

        // The first occurrence at or after in_start that ends within the value.
        bool Search(
            int64_t in_start,
            const unsigned char* in_literal,
            int64_t in_literalLength,
            const unsigned char* in_value,
            int64_t in_length,
            int64_t& out_matchedLength,
            int64_t& out_foundPosition) const;

        bool SkipN(
            const unsigned char* in_value,
            int64_t in_length,
            int64_t in_position,
            int64_t in_count,
            int64_t& out_skippedLength) const;

        // The last node, followed by the end test: the rest of the value must
        // be empty or blanks (a tab is not a blank here).
        bool EndsWith(
            const LikeNode& in_node,
            const unsigned char* in_value,
            int64_t in_length,
            int64_t in_position,
            int64_t& out_matchedLength) const;

        // The forward search of Search: the position found, or -1.
        int64_t SearchHelper(
            int64_t in_start,
            const unsigned char* in_literal,
            int64_t in_literalLength,
            const unsigned char* in_value,
            int64_t in_length) const;

        // True when everything from the position to the end is blank code
        // units (or nothing); false past the end or on a partial code unit.
        bool CheckForTrailingSpaces(const unsigned char* in_value, int64_t in_length, int64_t in_position) const;

        int GetCodeUnitSize() const { return m_codeUnitSize; }

    private:
        std::string m_percent;
        std::string m_underscore;
        std::string m_space;
        int m_codeUnitSize;
    };
}
}

#endif
