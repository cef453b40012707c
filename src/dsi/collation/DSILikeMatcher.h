// The common part of LIKE matchers: the node list built from a compiled
// pattern. The concrete matcher T supplies MatchImpl.
#ifndef KOLVO_DSI_DSILIKEMATCHER_H
#define KOLVO_DSI_DSILIKEMATCHER_H

#include "dsi/interfaces/ILikeMatcher.h"
#include "dsi/collation/LikeNode.h"
#include "dsi/collation/LikeWildCardTypes.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    // A concrete matcher names itself as T, so Match reaches T::MatchImpl through a cast instead
    // of a second virtual call. The node builder is static because its result is what the
    // constructor takes. Node literals point into the pattern buffer passed to the builder, which
    // must outlive the nodes and stay at the same address.
    template <typename T>
    class DSILikeMatcher : public ILikeMatcher
    {
    public:
        bool Match(const void* in_value, unsigned int in_length) const override
        {
            return static_cast<const T*>(this)->MatchImpl(in_value, in_length);
        }

        // The nodes over the unescaped pattern: an anchored literal before the
        // first wildcard, then per segment a skip (with the literal that
        // follows it) or a search. Failing nodes resume at the most recent
        // search node.
        static std::vector<LikeNode> InitializeLikeNodeTree(
            const unsigned char* in_unescapedPattern,
            int in_length,
            const LikeMetaCharList& in_segments,
            int in_codeUnitSize)
        {
            std::vector<LikeNode> nodes;
            // Without wildcards the whole pattern is one literal with nothing to resume at. An
            // empty pattern still yields a node, with a null literal and length 0.
            if (in_segments.empty())
            {
                nodes.push_back(Anchored(in_unescapedPattern, 0, in_length, -1));
                return nodes;
            }
            const int firstStart = in_segments.front().first[0];
            if (0 != firstStart)
            {
                nodes.push_back(Anchored(in_unescapedPattern, 0, firstStart, -1));
            }
            // An index, because push_back may move the nodes. With one-byte units, "a%b_c" gives
            // the literal a at 0, the search for b at 1, then the skip and the literal c, both
            // with backtrack 1.
            int lastSearch = -1;
            for (const std::pair<std::vector<int>, LikeWildCardTypes>& segment : in_segments)
            {
                if (LIKE_WILDCARD_UNDERSCORE == segment.second)
                {
                    const int start = segment.first[0];
                    const int next = segment.first[2];
                    const int count = segment.first[3];
                    nodes.push_back(LikeNode{LIKE_NODE_SKIP, nullptr, 0, count, lastSearch});
                    // Positions are in bytes but count is in code units: with two-byte units,
                    // start 4 and count 3 put the literal at byte 10.
                    const int literalStart = start + count * in_codeUnitSize;
                    // A next of -2 means no literal node after the skip; -1 lets the literal run
                    // to the end of the pattern.
                    if ((-2 != next) && (literalStart != in_length))
                    {
                        const int end = (-1 == next) ? in_length : next;
                        nodes.push_back(Anchored(in_unescapedPattern, literalStart, end, lastSearch));
                    }
                }
                else
                {
                    // The literal starts one code unit after the wildcard. For "a%" in one-byte
                    // units that is byte 2, the pattern's end, so the node gets a null literal and
                    // length 0.
                    const int literalStart = segment.first[1] + in_codeUnitSize;
                    const int end = (-1 == segment.first[2]) ? in_length : segment.first[2];
                    const int length = end - literalStart;
                    // A search has no backtrack index: if its literal is not found from here on,
                    // moving an earlier percent further right only leaves less text to look in.
                    nodes.push_back(LikeNode{LIKE_NODE_SEARCH,
                        (0 < length) ? in_unescapedPattern + literalStart : nullptr,
                        (0 < length) ? length : 0,
                        0,
                        -1});
                    lastSearch = static_cast<int>(nodes.size()) - 1;
                }
            }
            return nodes;
        }

    protected:
        DSILikeMatcher(std::vector<LikeNode> in_nodes, int in_codeUnitSize) :
            m_nodes(std::move(in_nodes)), m_codeUnitSize(in_codeUnitSize)
        {
        }

        const std::vector<LikeNode>& GetNodes() const { return m_nodes; }

    private:
        static LikeNode Anchored(const unsigned char* in_pattern, int in_start, int in_end, int in_backtrack)
        {
            const int length = in_end - in_start;
            return LikeNode{
                LIKE_NODE_ANCHORED, (0 < length) ? in_pattern + in_start : nullptr, (0 < length) ? length : 0, 0, in_backtrack};
        }

        std::vector<LikeNode> m_nodes;
        int m_codeUnitSize;
    };
}
}

#endif
