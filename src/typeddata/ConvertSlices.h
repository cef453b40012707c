// The field splitter of interval text: cuts a text at separator positions and
// converts each piece as a strict unsigned 32-bit decimal number.
#ifndef KOLVO_TYPEDDATA_CONVERTSLICES_H
#define KOLVO_TYPEDDATA_CONVERTSLICES_H

#include "support/NumberConverter.h"

#include <cstddef>

namespace Kolvo
{
namespace Support
{
    // Piece 0 runs up to the first separator, piece i from after separator
    // i-1 to separator i, the last piece from after the last separator to
    // the end; piece i goes into *in_fields[i], and the fields after the last
    // piece become 0. The positions ascend within the length and there are
    // fewer than N of them. A piece that is empty, not digits after an
    // optional '+', or above 4294967295 throws the number converter's error;
    // the fields converted before it keep their values.
    template <size_t N>
    void ConvertSlices(
        const char* in_text,
        size_t in_length,
        const size_t* in_separators,
        size_t in_separatorCount,
        unsigned int* const (&in_fields)[N])
    {
        size_t start = 0;
        for (size_t i = 0; i < N; ++i)
        {
            if (i > in_separatorCount)
            {
                *in_fields[i] = 0;
                continue;
            }
            const size_t end = (i < in_separatorCount) ? in_separators[i] : in_length;
            *in_fields[i] = NumberConverter::ConvertStringToUInt32(in_text + start, end - start, true);
            start = end + 1;
        }
    }
}
}

#endif
