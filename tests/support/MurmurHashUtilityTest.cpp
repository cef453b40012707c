#include "support/MurmurHashUtility.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Kolvo::Support::MurmurHashUtility;

namespace
{
    void AppendLittleEndian(std::vector<unsigned char>& io_bytes, uint64_t in_word)
    {
        for (int i = 0; i < 8; ++i)
        {
            io_bytes.push_back(static_cast<unsigned char>(in_word >> (8 * i)));
        }
    }
}

// The published verification of the x64 128-bit form: keys 0, 0 1, 0 1 2 ...
// of lengths 0 to 255 hashed with seeds 256 down to 1, their outputs hashed
// again with seed 0; the first four bytes of that are 0x6384BA69. It covers
// every tail length and block count up to 255 bytes.
TEST(MurmurHashUtility, PublishedVerificationValue)
{
    unsigned char key[256];
    std::vector<unsigned char> outputs;
    for (unsigned int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<unsigned char>(i);
        uint64_t hash[2];
        MurmurHashUtility::Hash128(key, i, 256 - i, hash);
        AppendLittleEndian(outputs, hash[0]);
        AppendLittleEndian(outputs, hash[1]);
    }
    uint64_t final[2];
    MurmurHashUtility::Hash128(outputs.data(), static_cast<unsigned int>(outputs.size()), 0, final);
    EXPECT_EQ(0x6384BA69u, static_cast<uint32_t>(final[0]));
}

TEST(MurmurHashUtility, FirstHalfAndEdgeCases)
{
    const unsigned char bytes[40] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 };
    for (unsigned int length : { 0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u })
    {
        uint64_t both[2];
        MurmurHashUtility::Hash128(bytes, length, 42, both);
        EXPECT_EQ(both[0], MurmurHashUtility::Hash(bytes, length, 42)) << length;
        // Reads are bytewise: an odd address hashes the same bytes alike.
        unsigned char shifted[41];
        for (unsigned int i = 0; i < length; ++i)
        {
            shifted[i + 1] = bytes[i];
        }
        EXPECT_EQ(both[0], MurmurHashUtility::Hash(shifted + 1, length, 42)) << length;
    }
    // 15, 16 and 17 bytes: tail alone, one block alone, a block and one byte.
    EXPECT_NE(MurmurHashUtility::Hash(bytes, 15, 0), MurmurHashUtility::Hash(bytes, 16, 0));
    EXPECT_NE(MurmurHashUtility::Hash(bytes, 16, 0), MurmurHashUtility::Hash(bytes, 17, 0));

    EXPECT_EQ(0u, MurmurHashUtility::Hash(bytes, 0, 0));
    EXPECT_NE(0u, MurmurHashUtility::Hash(bytes, 0, 1));
    EXPECT_EQ(77u, MurmurHashUtility::Hash(nullptr, 0, 77));
    EXPECT_EQ(0xFFFFFFFFu, MurmurHashUtility::Hash(nullptr, 123, 0xFFFFFFFFu));
}
