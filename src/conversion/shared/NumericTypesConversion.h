// Exact numbers into decimal text, shared by the conversions of NUMERIC and
// DECIMAL values into C character buffers and of C numbers into SQL text.
#ifndef KOLVO_CONVERSION_SHARED_NUMERICTYPESCONVERSION_H
#define KOLVO_CONVERSION_SHARED_NUMERICTYPESCONVERSION_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IConversionListener;
    class TDWExactNumericType;

    class NumericTypesConversion
    {
    public:
        NumericTypesConversion() = delete;

        // Writes the value as "-", the integer digits, "." and the scale's
        // fraction digits (a "0" before the point of a value below 1 only
        // with ConversionUtilities::s_keepNumstringLeadingZero; a zero of
        // positive scale as "0" alone with s_numstringTruncateZero, else as
        // "." and its zeros), then a NUL with in_addNul.
        //
        // io_length is the room in bytes on entry. When the characters
        // before the point (every digit of a value without fraction) and the
        // NUL do not fit, 22003 (invalid) is posted, nothing is written and
        // io_length stays. When only fraction digits do not fit, as many
        // characters as fit are written (never ending in the point) with the
        // NUL, 01004 is posted, and io_length becomes the full length of the
        // text; otherwise the text's length. A null target is written
        // nothing but checked and measured alike. in_unused is not read.
        static void ConvertExactNumericToChar(
            const TDWExactNumericType* in_value,
            int64_t in_unused,
            char* out_target,
            int64_t& io_length,
            IConversionListener& in_listener,
            bool in_addNul);
    };
}
}

#endif
