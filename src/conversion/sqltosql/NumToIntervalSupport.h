// A number as the one field of INTERVAL YEAR, MONTH, DAY, HOUR or MINUTE
// (in_isSecond false) or as the seconds of INTERVAL SECOND (true). The
// magnitude goes into the field, the sign into the negative flag; more
// digits than the target's leading precision, or a magnitude of 10^9 or
// more, is 22015 by sign and the field is not written. Dropped fraction
// digits are 01S07 by sign. The converted length is the record's.
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTOINTERVALSUPPORT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTOINTERVALSUPPORT_H

#include "support/AutoPtr.h"
#include "typeddata/ConversionResult.h"

namespace Kolvo
{
namespace Support
{
    class SqlData;
    class TDWExactNumericType;

namespace SqlToSqlDetail
{
    // The record's size into the target's converted length.
    void SetIntervalLength(SqlData& io_target, bool in_isSecond);

    // An integer's magnitude and sign (the fraction of SECOND is 0).
    AutoPtr<ConversionResult> StoreIntegerInterval(
        unsigned long long in_magnitude, bool in_isNegative, SqlData& io_target, bool in_isSecond);

    // The magnitude of an integer, the minimum of a signed type included.
    template <typename S>
    unsigned long long MagnitudeOf(S in_value)
    {
        return (in_value < 0) ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(in_value))
                              : static_cast<unsigned long long>(in_value);
    }

    // An integer (BIT as unsigned char) as the one field of a single-field
    // interval.
    template <typename S>
    AutoPtr<ConversionResult> ConvertNumToSingleFieldInterval(S in_value, SqlData& io_target)
    {
        return StoreIntegerInterval(MagnitudeOf(in_value), in_value < 0, io_target, false);
    }

    // An integer as INTERVAL SECOND.
    template <typename S>
    AutoPtr<ConversionResult> ConvertNumToSecondInterval(S in_value, SqlData& io_target)
    {
        return StoreIntegerInterval(MagnitudeOf(in_value), in_value < 0, io_target, true);
    }

    // The integer part of an exact number; SECOND takes the first fraction
    // digits of its seconds precision (01S07 when the number has more
    // digits after the point, unless the precision is 0 and they are all
    // zero).
    AutoPtr<ConversionResult> StoreExactInterval(const TDWExactNumericType& in_value, SqlData& io_target, bool in_isSecond);

    // A REAL (float) or FLOAT and DOUBLE (double) value in its own
    // precision, truncated toward zero; SECOND takes the fraction digits of
    // its seconds precision without a result. NaN is 22015 (invalid).
    template <typename F>
    AutoPtr<ConversionResult> ConvertToInterval(F in_value, SqlData& io_target, bool in_isSecond);
}
}
}

#endif
