// One step of a compiled LIKE pattern. Literals point into the matcher's own
// unescaped pattern.
#ifndef KOLVO_DSI_LIKENODE_H
#define KOLVO_DSI_LIKENODE_H

namespace Kolvo
{
namespace DSI
{
    enum LikeNodeKind
    {
        LIKE_NODE_ANCHORED = 0, // the literal must stand at the current position
        LIKE_NODE_SEARCH = 1,   // a percent and the literal after it, looked for at or after it
        LIKE_NODE_SKIP = 2      // a run of underscores
    };

    struct LikeNode
    {
        LikeNodeKind Kind;
        const unsigned char* Literal; // null when the literal is empty, and for a skip
        int LiteralLength;            // bytes
        int SkipCount;                // code units, for a skip
        int BacktrackIndex;           // the search node to resume at on failure; -1 none
    };
}
}

#endif
