// The head of every column segment: a block of rows of one result column
// handed to a bulk converter. The kind says which layout follows the head.
#ifndef KOLVO_CONVERSION_BULK_ABSTRACTCOLUMNSEGMENT_H
#define KOLVO_CONVERSION_BULK_ABSTRACTCOLUMNSEGMENT_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    // Kinds of segment: the two layouts; from CUSTOM on (compared unsigned)
    // a layout of the data store's own; every other kind is invalid.
    constexpr uint32_t FIXED_ROW_SIZE_SEGMENT = 1;
    constexpr uint32_t DATA_LENGTH_SEGMENT = 2;
    constexpr uint32_t CUSTOM_SEGMENT = 0x8000;

    // Row lengths below zero that are not lengths: a NULL value, and the
    // three values of a failed retrieval just above it.
    constexpr int64_t NULL_ROW_LENGTH = INT64_MIN;
    constexpr int64_t LAST_RETRIEVAL_ERROR_LENGTH = INT64_MIN + 3;

    // A plain record, read and never changed by the converters.
    class AbstractColumnSegment
    {
    public:
        uint32_t m_kind;
        uint64_t m_rowCount;
    };
}
}

#endif
