// One compiled LIKE pattern.
#ifndef KOLVO_DSI_ILIKEMATCHER_H
#define KOLVO_DSI_ILIKEMATCHER_H

namespace Kolvo
{
namespace DSI
{
    class ILikeMatcher
    {
    public:
        virtual ~ILikeMatcher() {}

        // Whether the value (its length in bytes) matches the pattern.
        virtual bool Match(const void* in_value, unsigned int in_length) const = 0;
    };
}
}

#endif
