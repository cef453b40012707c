/*
 * Orders two byte strings by their trimmed bytes first and by their trimmed lengths second.
 */
#include "dsi/collation/DSIBinaryCollator.h"

#include "support/Trace.h"

#include <algorithm>
#include <cstring>

KOLVO_TRACE_FILE("dsi/collation/DSIBinaryCollator");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    DSIBinaryCollator::DSIBinaryCollator(EncodingType in_encoding) :
        m_encoding(in_encoding),
        m_leftTrimmer(RightTrimmer::CreateRightTrimmer(in_encoding)),
        m_rightTrimmer(RightTrimmer::CreateRightTrimmer(in_encoding))
    {
    }

    DSIBinaryCollator::~DSIBinaryCollator()
    {
    }

    int DSIBinaryCollator::Compare(
        const unsigned char* in_left,
        unsigned int in_leftLength,
        const unsigned char* in_right,
        unsigned int in_rightLength) const
    {
        const std::pair<const unsigned char*, uint32_t> left = m_leftTrimmer->RightTrim(in_left, in_leftLength);
        const std::pair<const unsigned char*, uint32_t> right = m_rightTrimmer->RightTrim(in_right, in_rightLength);
        const uint32_t shorter = std::min(left.second, right.second);
        // The order is that of raw bytes, not characters: in little-endian UTF-16, U+0100 (00 01)
        // sorts before 'A' (41 00). With no bytes to compare, memcmp is not called, as a pointer
        // may then be null.
        const int result = (0 == shorter) ? 0 : std::memcmp(left.first, right.first, shorter);
        if ((0 != result) || (left.second == right.second))
        {
            return result;
        }
        // 'ab' against 'abc  ' trims to 2 and 3 bytes, the first 2 agree, and the result is -1.
        return (left.second < right.second) ? -1 : 1;
    }
}
}
