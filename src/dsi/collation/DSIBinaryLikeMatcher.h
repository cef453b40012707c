// A LIKE pattern compiled under the BINARY collation. It owns the unescaped
// pattern that its nodes point into. Matching keeps its state in locals, so
// a matcher may serve several threads when its encoding trims in place.
#ifndef KOLVO_DSI_DSIBINARYLIKEMATCHER_H
#define KOLVO_DSI_DSIBINARYLIKEMATCHER_H

#include "dsi/collation/DSIBinaryLikeHelper.h"
#include "dsi/collation/DSILikeMatcher.h"
#include "support/AutoPtr.h"

#include <string>

namespace Kolvo
{
namespace DSI
{
    class DSIBinaryLikeMatcher : public DSILikeMatcher<DSIBinaryLikeMatcher>, private DSIBinaryLikeHelper
    {
    public:
        DSIBinaryLikeMatcher(
            Support::AutoPtr<std::string> in_unescapedPattern,
            const LikeMetaCharList& in_segments,
            Support::EncodingType in_encoding,
            const std::string& in_percent,
            const std::string& in_underscore,
            const std::string& in_space,
            int in_codeUnitSize);
        ~DSIBinaryLikeMatcher() override;

        DSIBinaryLikeMatcher(const DSIBinaryLikeMatcher&) = delete;
        DSIBinaryLikeMatcher& operator=(const DSIBinaryLikeMatcher&) = delete;

        bool MatchImpl(const void* in_value, unsigned int in_length) const;

        bool ConvertAndMatch(const void* in_value, unsigned int in_length) const { return MatchImpl(in_value, in_length); }

    private:
        Support::AutoPtr<std::string> m_unescapedPattern;
    };
}
}

#endif
