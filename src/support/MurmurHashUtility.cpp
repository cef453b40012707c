/*
 * Hashes a byte range in two 64-bit lanes that start from the seed. Whole 16-byte blocks go in
 * first, then the up to 15 bytes left over, then the length, and a last mixing joins the lanes.
 * Each lane feeds the other, so the order of the steps is part of the result, and a change to it
 * changes the hashes.
 */
#include "support/MurmurHashUtility.h"

#include <cstring>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        constexpr uint64_t C1 = 0x87c37b91114253d5ULL;
        constexpr uint64_t C2 = 0x4cf5ad432745937fULL;

        inline uint64_t RotateLeft(uint64_t in_value, int in_bits)
        {
            // in_bits must lie between 1 and 63, as a shift by 64 is undefined.
            return (in_value << in_bits) | (in_value >> (64 - in_bits));
        }

        // Blocks are little-endian words whatever the host's order.
        inline uint64_t ReadWord(const unsigned char* in_bytes)
        {
            uint64_t word = 0;
            // From the last byte down, so that the first ends lowest: 01 02 and six zeros give
            // 0x0201.
            for (int i = 7; i >= 0; --i)
            {
                word = (word << 8) | in_bytes[i];
            }
            return word;
        }

        inline uint64_t MixK1(uint64_t in_k)
        {
            in_k *= C1;
            in_k = RotateLeft(in_k, 31);
            return in_k * C2;
        }

        inline uint64_t MixK2(uint64_t in_k)
        {
            in_k *= C2;
            in_k = RotateLeft(in_k, 33);
            return in_k * C1;
        }

        inline uint64_t Finalize(uint64_t in_k)
        {
            in_k ^= in_k >> 33;
            in_k *= 0xff51afd7ed558ccdULL;
            in_k ^= in_k >> 33;
            in_k *= 0xc4ceb9fe1a85ec53ULL;
            in_k ^= in_k >> 33;
            return in_k;
        }
    }

    uint64_t MurmurHashUtility::Hash(const unsigned char* in_data, unsigned int in_length, unsigned int in_seed)
    {
        uint64_t hash[2];
        Hash128(in_data, in_length, in_seed, hash);
        return hash[0];
    }

    void MurmurHashUtility::Hash128(
        const unsigned char* in_data, unsigned int in_length, unsigned int in_seed, uint64_t (&out_hash)[2])
    {
        uint64_t h1 = in_seed;
        uint64_t h2 = in_seed;
        // Leaves before the length is mixed in. An empty input with a pointer goes on through the
        // final steps instead.
        if (in_data == nullptr)
        {
            out_hash[0] = h1;
            out_hash[1] = h2;
            return;
        }
        const unsigned int blockCount = in_length / 16;

        for (unsigned int i = 0; i < blockCount; ++i)
        {
            const unsigned char* block = in_data + static_cast<size_t>(i) * 16;
            h1 ^= MixK1(ReadWord(block));
            h1 = RotateLeft(h1, 27);
            h1 += h2;
            h1 = h1 * 5 + 0x52dce729;

            // The second lane takes in h1 as this round has already changed it, so the two halves
            // cannot trade places.
            h2 ^= MixK2(ReadWord(block + 8));
            h2 = RotateLeft(h2, 31);
            h2 += h1;
            h2 = h2 * 5 + 0x38495ab5;
        }

        const unsigned char* tail = in_data + static_cast<size_t>(blockCount) * 16;
        const unsigned int tailLength = in_length & 15;
        uint64_t k1 = 0;
        uint64_t k2 = 0;
        // Bytes 9 to 15 of the tail. For 27 bytes the tail is 11 long, and its bytes 11, 10 and 9
        // are shifted by 16, 8 and 0.
        for (unsigned int i = tailLength; i > 8; --i)
        {
            k2 ^= static_cast<uint64_t>(tail[i - 1]) << ((i - 9) * 8);
        }
        if (tailLength > 8)
        {
            h2 ^= MixK2(k2);
        }
        for (unsigned int i = (tailLength < 8 ? tailLength : 8); i > 0; --i)
        {
            k1 ^= static_cast<uint64_t>(tail[i - 1]) << ((i - 1) * 8);
        }
        if (tailLength > 0)
        {
            h1 ^= MixK1(k1);
        }

        // Zero bytes at the end leave k1 and k2 as they were; the length tells one zero byte from
        // two.
        h1 ^= in_length;
        h2 ^= in_length;
        h1 += h2;
        h2 += h1;
        h1 = Finalize(h1);
        h2 = Finalize(h2);
        h1 += h2;
        h2 += h1;
        out_hash[0] = h1;
        out_hash[1] = h2;
    }
}
}
