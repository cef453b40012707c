// What the date and time converters share: a fraction cut to a seconds
// precision, and the texts of dates, times and timestamps.
#ifndef KOLVO_CONVERSION_SQLTOSQL_DATETIMECVTSUPPORT_H
#define KOLVO_CONVERSION_SQLTOSQL_DATETIMECVTSUPPORT_H

#include "support/AutoPtr.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/TDWDate.h"
#include "typeddata/TDWTime.h"
#include "typeddata/TDWTimestamp.h"

namespace Kolvo
{
namespace Support
{
    class SqlData;

namespace SqlToSqlDetail
{
    // The nanoseconds cut to in_precision digits (truncated, never
    // rounded); true when non-zero digits were dropped.
    bool CutFraction(unsigned int& io_fraction, short in_precision);

    // 01S07 (rounded down) when the fraction lost digits, else null.
    AutoPtr<ConversionResult> CutTargetFraction(unsigned int& io_fraction, const SqlData& in_target);

    // "[-]YYYY-MM-DD"; an invalid date is 22008 and writes nothing.
    AutoPtr<ConversionResult> StoreDateText(const TDWDate& in_date, SqlData& io_target, bool in_isWide);

    // "HH:MM:SS", then "." and in_precision fraction digits unless the
    // precision is 0 or the fraction 0 (and zero fractions are not kept);
    // fraction digits left out that are not zero give 01004. A field with
    // more digits than its places raises "NumToStrConvFailed".
    AutoPtr<ConversionResult> StoreTimeText(const TDWTime& in_time, short in_precision, SqlData& io_target, bool in_isWide);

    // "[-]YYYY-MM-DD HH:MM:SS" and the fraction as for times, under the
    // timestamp switch; left-out digits that are not zero give 01S07
    // (invalid).
    AutoPtr<ConversionResult> StoreTimestampText(const TDWTimestamp& in_timestamp, short in_precision,
                                                 SqlData& io_target, bool in_isWide);
}
}
}

#endif
