// Compares character data under a collation.
#ifndef KOLVO_DSI_ICOLLATOR_H
#define KOLVO_DSI_ICOLLATOR_H

namespace Kolvo
{
namespace DSI
{
    class ICollator
    {
    public:
        virtual ~ICollator() {}

        // Negative, zero or positive; lengths in bytes.
        virtual int Compare(
            const unsigned char* in_left, unsigned int in_leftLength, const unsigned char* in_right, unsigned int in_rightLength) const = 0;
    };
}
}

#endif
