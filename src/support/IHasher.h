// Turns one value into a 64-bit hash under a seed, so that equal values hash
// equally.
#ifndef KOLVO_SUPPORT_IHASHER_H
#define KOLVO_SUPPORT_IHASHER_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IHasher
    {
    public:
        virtual ~IHasher() {}

        virtual uint64_t Hash(const unsigned char* in_data, unsigned int in_length) = 0;
        virtual void Seed(unsigned int in_seed) = 0;
    };
}
}

#endif
