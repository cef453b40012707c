// The one hash function under every hasher of the system: the first 64-bit
// half of MurmurHash3 in its x64 128-bit form, both lanes seeded with the
// 32-bit seed. Stateless and safe from any thread.
#ifndef KOLVO_SUPPORT_MURMURHASHUTILITY_H
#define KOLVO_SUPPORT_MURMURHASHUTILITY_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class MurmurHashUtility
    {
    public:
        MurmurHashUtility() = delete;

        // A null pointer gives the seed, whatever the length.
        static uint64_t Hash(const unsigned char* in_data, unsigned int in_length, unsigned int in_seed);

        // Both 64-bit halves; Hash answers the first. A null pointer gives
        // the seed in both.
        static void Hash128(
            const unsigned char* in_data, unsigned int in_length, unsigned int in_seed, uint64_t (&out_hash)[2]);
    };
}
}

#endif
