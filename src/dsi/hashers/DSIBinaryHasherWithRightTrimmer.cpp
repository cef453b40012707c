/*
 * Cuts the value with the trimmer made for its encoding, then leaves the hashing and the seed to
 * the base class.
 */
#include "dsi/hashers/DSIBinaryHasherWithRightTrimmer.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/hashers/DSIBinaryHasherWithRightTrimmer");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    DSIBinaryHasherWithRightTrimmer::DSIBinaryHasherWithRightTrimmer(EncodingType in_encoding) :
        m_trimmer(RightTrimmer::CreateRightTrimmer(in_encoding))
    {
    }

    DSIBinaryHasherWithRightTrimmer::~DSIBinaryHasherWithRightTrimmer()
    {
    }

    uint64_t DSIBinaryHasherWithRightTrimmer::Hash(const unsigned char* in_data, unsigned int in_length)
    {
        // Null bypasses the trimmer and reaches the base hash with its length unchanged.
        if (nullptr == in_data)
        {
            return DSIBinaryHasher::Hash(in_data, in_length);
        }
        // The second member is the byte count left: in a one-byte encoding, "ab" followed by two
        // blanks goes in as 4 and comes out as 2.
        const std::pair<const unsigned char*, uint32_t> trimmed = m_trimmer->RightTrim(in_data, in_length);
        // An all-blank value trims to nothing; hash it as the empty value, not as null.
        static const unsigned char empty = 0;
        return DSIBinaryHasher::Hash((nullptr == trimmed.first) ? &empty : trimmed.first, trimmed.second);
    }
}
}
