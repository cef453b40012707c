// Exact numbers into decimal text, shared by the conversions of NUMERIC and
// DECIMAL values into C character buffers and of C numbers into SQL text.
#ifndef KOLVO_CONVERSION_SHARED_NUMERICTYPESCONVERSION_H
#define KOLVO_CONVERSION_SHARED_NUMERICTYPESCONVERSION_H

#include <sqltypes.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IConversionListener;
    class TDWExactNumericType;
    class TDWSecondInterval;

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

        // The value of an application's SQL_NUMERIC_STRUCT with the given
        // precision and scale: all sixteen magnitude bytes are read, and a
        // magnitude with more digits than the precision is refused (22003 by
        // sign, false). The sign byte 1 is positive, any other negative.
        static bool ReadCNumeric(const SQL_NUMERIC_STRUCT& in_numeric, short in_precision, short in_scale,
                                 TDWExactNumericType& out_value, IConversionListener& in_listener);

        // The same with the structure's own precision and scale.
        static bool ReadCNumeric(const SQL_NUMERIC_STRUCT& in_numeric, TDWExactNumericType& out_value,
                                 IConversionListener& in_listener);

        // The structure read with the C description's precision and scale,
        // at the SQL scale: dropped digits and a rescaling beyond the exact
        // type are 22003 by sign. 68 is reported. Returns whether a result
        // was posted. The SQL precision is not read.
        static bool ConvertCExactNumericToSqlDecimal(
            const SQL_NUMERIC_STRUCT* in_numeric,
            short in_cPrecision,
            short in_cScale,
            TDWExactNumericType* out_target,
            int64_t& io_targetLength,
            short in_sqlScale,
            short in_sqlPrecision,
            IConversionListener& in_listener);

        // The structure as whole seconds (their digits within the leading
        // precision, else 22015 by sign) and a fraction of in_secondsPrecision
        // digits (cut digits are 01S07). 12 is reported.
        static void ConvertCNumToSqlSecondInterval(
            const SQL_NUMERIC_STRUCT* in_numeric,
            TDWSecondInterval* out_target,
            int64_t& io_targetLength,
            short in_secondsPrecision,
            uint64_t in_leadingPrecision,
            IConversionListener& in_listener);
    };
}
}

#endif
