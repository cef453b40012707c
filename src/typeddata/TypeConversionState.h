// The kinds of conversion outcome, and the refinements that say which way a
// value overflowed or a fraction was rounded.
#ifndef KOLVO_TYPEDDATA_TYPECONVERSIONSTATE_H
#define KOLVO_TYPEDDATA_TYPECONVERSIONSTATE_H

namespace Kolvo
{
namespace Support
{
    enum TypeConversionState
    {
        CONV_LOGIC_ERROR = 0,
        CONV_INVALID_DATETIME_FORMAT = 1,
        CONV_INVALID_DATETIME_VALUE = 2,
        CONV_DATETIME_FIELD_OVERFLOW = 3,
        CONV_INVALID_DATA = 4,
        CONV_NUMERIC_OUT_OF_RANGE = 5,
        CONV_INVALID_MULTI_FIELD_INTERVAL_CONVERSION = 6,
        CONV_STRING_TRUNCATION = 7,           // a warning
        CONV_STRING_TRUNCATION_ERROR = 8,
        CONV_FRACTIONAL_TRUNCATION = 9,       // a warning
        CONV_INTERVAL_FIELD_OVERFLOW = 10,    // also an invalid leading precision
        CONV_INVALID_CHAR_VALUE_FOR_CAST = 11,
        CONV_OUT_OF_MEMORY = 12,
        CONV_INDICATOR_VARIABLE_NOT_SUPPLIED = 13,
        CONV_RETRIEVAL_ERROR = 14,            // always raised
        CONV_CUSTOM_STATE = 15                // an error with the result's own SQLSTATE
    };

    enum TypeConversionOverflowSpecifier
    {
        CONV_OVERFLOW_TOO_LARGE = 0,
        CONV_OVERFLOW_TOO_SMALL = 1,
        CONV_OVERFLOW_UNSPECIFIED = 2
    };

    enum TypeConversionFractionalTruncationSpecifier
    {
        CONV_FRACTION_ROUNDED_UP = 0,
        CONV_FRACTION_ROUNDED_DOWN = 1,
        CONV_FRACTION_UNSPECIFIED = 2
    };
}
}

#endif
