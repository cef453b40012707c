// A column segment with one entry per row: the row's value and its length.
#ifndef KOLVO_CONVERSION_BULK_DATALENGTHCOLUMNSEGMENT_H
#define KOLVO_CONVERSION_BULK_DATALENGTHCOLUMNSEGMENT_H

#include "conversion/bulk/AbstractColumnSegment.h"

namespace Kolvo
{
namespace Support
{
    class DataLengthColumnSegment : public AbstractColumnSegment
    {
    public:
        struct Row
        {
            const void* m_data;
            int64_t m_length;
        };

        // m_rowCount consecutive entries.
        const Row* m_rows;
    };
}
}

#endif
