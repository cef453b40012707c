/*
 * Decides whether a value matches a compiled LIKE pattern by walking the node list with one index
 * and one byte position. Skips and anchored literals advance the position, a search jumps to the
 * first occurrence of its literal, and the last node must also account for the end of the value.
 * When an anchored node fails, the walk returns to the node named by its BacktrackIndex, if it has
 * one. Anchored literals use the collator's trimmers, so the collator's limit to one thread at a
 * time applies to a matcher too.
 */
#include "dsi/collation/DSIBinaryLikeMatcher.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/collation/DSIBinaryLikeMatcher");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    // Base classes are built before members, so the nodes are made while the parameter still owns
    // the string. The move into m_unescapedPattern then hands over the pointer and leaves the
    // bytes in place.
    DSIBinaryLikeMatcher::DSIBinaryLikeMatcher(
        AutoPtr<std::string> in_unescapedPattern,
        const LikeMetaCharList& in_segments,
        EncodingType in_encoding,
        const std::string& in_percent,
        const std::string& in_underscore,
        const std::string& in_space,
        int in_codeUnitSize) :
        // The nodes point into the heap string, which the member below keeps.
        DSILikeMatcher<DSIBinaryLikeMatcher>(InitializeLikeNodeTree(
                                                 reinterpret_cast<const unsigned char*>(in_unescapedPattern->data()),
                                                 static_cast<int>(in_unescapedPattern->size()),
                                                 in_segments,
                                                 in_codeUnitSize),
            in_codeUnitSize),
        DSIBinaryLikeHelper(in_encoding, in_percent, in_underscore, in_space, in_codeUnitSize),
        m_unescapedPattern(std::move(in_unescapedPattern))
    {
    }

    DSIBinaryLikeMatcher::~DSIBinaryLikeMatcher()
    {
    }

    bool DSIBinaryLikeMatcher::MatchImpl(const void* in_value, unsigned int in_length) const
    {
        const std::vector<LikeNode>& nodes = GetNodes();
        if (nodes.empty())
        {
            return false;
        }
        // A null value is matched as an empty string, with a real byte to point at.
        static const unsigned char empty = 0;
        const unsigned char* value = (nullptr == in_value) ? &empty : static_cast<const unsigned char*>(in_value);
        const int64_t length = (nullptr == in_value) ? 0 : in_length;
        const int64_t unit = GetCodeUnitSize();

        int64_t position = 0;
        // Just one start is kept, that of the latest search, so a BacktrackIndex must name the
        // latest search node passed.
        int64_t searchStart = 0;
        bool retry = false;
        size_t index = 0;
        while (true)
        {
            const LikeNode& node = nodes[index];
            int64_t consumed = 0;
            if (index + 1 == nodes.size())
            {
                if (EndsWith(node, value, length, position, consumed))
                {
                    return true;
                }
                // A final search has already tried its last occurrence, and moving an earlier
                // search forward would only shrink the range it looks in.
                if ((LIKE_NODE_SEARCH != node.Kind) && (-1 != node.BacktrackIndex))
                {
                    index = static_cast<size_t>(node.BacktrackIndex);
                    retry = true;
                    continue;
                }
                return false;
            }
            switch (node.Kind)
            {
                case LIKE_NODE_SKIP:
                    // Going back could only begin this skip further along, with less of the value
                    // left, so failure is final.
                    if (!SkipN(value, length, position, node.SkipCount, consumed))
                    {
                        return false;
                    }
                    position += consumed;
                    ++index;
                    break;

                case LIKE_NODE_SEARCH:
                {
                    // On a retry position is stale, so searchStart is used. With the nodes search
                    // "a", skip 1, anchored "c" and the value "abbaxc", the first try finds 0 and
                    // fails at 2; the retry from 1 finds 3 and ends at 6.
                    const int64_t start = retry ? searchStart : position;
                    retry = false;
                    int64_t found = 0;
                    if (!Search(start, node.Literal, node.LiteralLength, value, length, consumed, found))
                    {
                        return false;
                    }
                    // A later retry starts one code unit after this occurrence:
                    // every start up to it would find the same one again.
                    searchStart = found + unit;
                    position = found + consumed;
                    ++index;
                    break;
                }

                case LIKE_NODE_ANCHORED:
                    if (StartsWith(node.Literal, node.LiteralLength, value, length, position, consumed))
                    {
                        position += consumed;
                        ++index;
                    }
                    else if (-1 != node.BacktrackIndex)
                    {
                        index = static_cast<size_t>(node.BacktrackIndex);
                        retry = true;
                    }
                    else
                    {
                        return false;
                    }
                    break;
            }
        }
    }
}
}
