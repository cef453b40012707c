// The kinds of wildcard in a LIKE pattern while it is compiled.
#ifndef KOLVO_DSI_LIKEWILDCARDTYPES_H
#define KOLVO_DSI_LIKEWILDCARDTYPES_H

#include <utility>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    enum LikeWildCardTypes
    {
        LIKE_WILDCARD_NONE = -1,            // no entry: an index outside the list
        LIKE_WILDCARD_PERCENT = 0,
        LIKE_WILDCARD_UNDERSCORE = 1,
        LIKE_WILDCARD_ABSORBED_PERCENT = 3  // a percent followed at once by another
    };

    // The wildcard list (one byte position per wildcard) and the segment list
    // (start, wildcard position, next position, count) of a compiled pattern.
    typedef std::vector<std::pair<std::vector<int>, LikeWildCardTypes>> LikeMetaCharList;
}
}

#endif
