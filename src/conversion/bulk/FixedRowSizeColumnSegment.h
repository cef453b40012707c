// A column segment whose values and lengths each lie at a fixed stride in
// bytes: row i's value at m_data + i * m_dataStride, its signed 64-bit
// length at m_lengths + i * m_lengthStride.
#ifndef KOLVO_CONVERSION_BULK_FIXEDROWSIZECOLUMNSEGMENT_H
#define KOLVO_CONVERSION_BULK_FIXEDROWSIZECOLUMNSEGMENT_H

#include "conversion/bulk/AbstractColumnSegment.h"

namespace Kolvo
{
namespace Support
{
    class FixedRowSizeColumnSegment : public AbstractColumnSegment
    {
    public:
        const void* m_data;
        int64_t m_dataStride;
        const int64_t* m_lengths;
        int64_t m_lengthStride;
    };
}
}

#endif
