// A converter of whole column segments of one SQL type into an array of
// application buffers of one C type. The caller owns it and deletes it
// through this interface.
#ifndef KOLVO_CONVERSION_BULK_ISQLTOCBULKCONVERTER_H
#define KOLVO_CONVERSION_BULK_ISQLTOCBULKCONVERTER_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class AbstractColumnSegment;
    class IBulkConversionListener;

    class ISqlToCBulkConverter
    {
    public:
        virtual ~ISqlToCBulkConverter() {}

        // Converts every row of the segment: row i into the buffer at
        // io_output + i * in_outputStride (nothing is written when
        // io_output is null) of in_bufferLength bytes, its length or
        // indicator into the entry at io_lengths + i * in_lengthStride
        // (required; INT64_MIN for a NULL row). The results of a row go to
        // the listener while its row counter holds the row's number; the
        // counter advances by one per row. Returns the counter's advance,
        // the rows handled.
        virtual int64_t Convert(
            const AbstractColumnSegment& in_segment,
            void* io_output,
            int64_t in_bufferLength,
            int64_t in_outputStride,
            int64_t* io_lengths,
            int64_t in_lengthStride,
            IBulkConversionListener& in_listener) = 0;

        // The same for a segment of a custom kind (0x8000 and above), which
        // Convert hands on unchanged.
        virtual int64_t ConvertCustom(
            const AbstractColumnSegment& in_segment,
            void* io_output,
            int64_t in_bufferLength,
            int64_t in_outputStride,
            int64_t* io_lengths,
            int64_t in_lengthStride,
            IBulkConversionListener& in_listener) = 0;
    };
}
}

#endif
