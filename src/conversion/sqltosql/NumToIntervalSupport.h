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

    // The integer part of an exact number; SECOND takes the first fraction
    // digits of its seconds precision (01S07 when the number has more
    // digits after the point, unless the precision is 0 and they are all
    // zero).
    AutoPtr<ConversionResult> StoreExactInterval(const TDWExactNumericType& in_value, SqlData& io_target, bool in_isSecond);

    // A REAL (float) or FLOAT and DOUBLE (double) value in its own
    // precision, truncated toward zero; SECOND takes the fraction digits of
    // its seconds precision without a result. NaN is 22015 (invalid).
    template <typename F>
    AutoPtr<ConversionResult> StoreApproxInterval(F in_value, SqlData& io_target, bool in_isSecond);
}
}
}

#endif
