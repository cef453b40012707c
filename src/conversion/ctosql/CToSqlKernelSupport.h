// Small pieces that the C-to-SQL kernels share: reading application values
// and writing value records byte-wise (application buffers need not be
// aligned), the process's text converters, widening text into a code-unit
// encoding, and the results that follow the sign of a value.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLKERNELSUPPORT_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLKERNELSUPPORT_H

#include "support/EncodingType.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/IConversionListener.h"

#include <cstddef>
#include <cstring>

namespace Kolvo
{
namespace Support
{
    class SqlCData;

namespace CToSqlDetail
{
    template <typename T>
    T Load(const void* in_source)
    {
        T value;
        std::memcpy(static_cast<void*>(&value), in_source, sizeof(T));
        return value;
    }

    template <typename T>
    void Store(void* out_target, const T& in_value)
    {
        std::memcpy(out_target, static_cast<const void*>(&in_value), sizeof(T));
    }

    // The application's value: data plus offset. A value without a buffer
    // is refused with "InvalidArgumentParam".
    const unsigned char* SourceAddress(const SqlCData& in_source);

    // A reported length as the adapter stores it: a negative one by its
    // magnitude, the four lowest values as 0.
    long long Magnitude(long long in_length);

    unsigned int CodeUnitBytes(EncodingType in_encoding);

    // A byte count for the 32-bit string-converter calls: never negative,
    // at most the largest 32-bit count (a smaller room is always safe).
    int ClampRoom(long long in_room);

    // Writes each of the n characters as one code unit of the encoding
    // (character in the low-order byte, other bytes zero), with a zero unit
    // after them when asked, into in_room bytes; false when they do not fit.
    bool Widen(const char* in_text, size_t in_count, void* out_target, long long in_room,
               EncodingType in_encoding, bool in_terminate);

    // The side of a value: too small for a negative one, else too large.
    inline TypeConversionOverflowSpecifier SideOf(bool in_isNegative)
    {
        return in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE;
    }

    // The direction of a dropped fraction: rounded up (toward zero from
    // below) for a negative value, else rounded down.
    inline TypeConversionFractionalTruncationSpecifier DirectionOf(bool in_isNegative)
    {
        return in_isNegative ? CONV_FRACTION_ROUNDED_UP : CONV_FRACTION_ROUNDED_DOWN;
    }

    inline void PostOutOfRange(IConversionListener& in_listener, TypeConversionOverflowSpecifier in_side)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_side));
    }

    inline void PostIntervalOverflow(IConversionListener& in_listener, TypeConversionOverflowSpecifier in_side)
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(in_side));
    }

    inline void PostFractionalTruncation(
        IConversionListener& in_listener, TypeConversionFractionalTruncationSpecifier in_direction)
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(in_direction));
    }

    // HY104: a precision of the application's description that no value
    // can be converted with (a leading precision outside 1 to 9, a seconds
    // precision outside 0 to 9).
    const ConversionResult& MakeInvalidPrecision();

    inline bool IsLeadingPrecisionValid(unsigned long long in_precision)
    {
        return in_precision >= 1 && in_precision <= 9;
    }

    inline bool IsSecondsPrecisionValid(long long in_precision)
    {
        return in_precision >= 0 && in_precision <= 9;
    }

    // 10 to the power 0 .. 19.
    unsigned long long PowerOfTen(unsigned int in_exponent);

    // Decimal digits of a magnitude, 1 for 0.
    unsigned int DigitCount(unsigned long long in_value);
}
}
}

#endif
