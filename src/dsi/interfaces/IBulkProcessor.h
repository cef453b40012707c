// The sink of one column's block of values in a bulk fetch.
#ifndef KOLVO_DSI_IBULKPROCESSOR_H
#define KOLVO_DSI_IBULKPROCESSOR_H

namespace Kolvo
{
namespace Support
{
    class AbstractColumnSegment;
}

namespace DSI
{
    class IBulkProcessor
    {
    public:
        virtual ~IBulkProcessor() {}

        virtual unsigned short GetColumnIndex() = 0;
        // The number of rows taken from the segment.
        virtual unsigned long long Process(const Support::AbstractColumnSegment& in_segment) = 0;
    };
}
}

#endif
