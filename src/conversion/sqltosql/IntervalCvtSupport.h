// What the converters from interval values share: the conversions into
// text, exact numbers and other interval types, each driven by the shapes of
// the two types.
#ifndef KOLVO_CONVERSION_SQLTOSQL_INTERVALCVTSUPPORT_H
#define KOLVO_CONVERSION_SQLTOSQL_INTERVALCVTSUPPORT_H

#include "conversion/shared/IntervalFields.h"
#include "support/AutoArrayPtr.h"
#include "support/AutoPtr.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/TDWDayHourInterval.h"
#include "typeddata/TDWDayMinuteInterval.h"
#include "typeddata/TDWDaySecondInterval.h"
#include "typeddata/TDWHourMinuteInterval.h"
#include "typeddata/TDWHourSecondInterval.h"
#include "typeddata/TDWMinuteSecondInterval.h"
#include "typeddata/TDWSecondInterval.h"
#include "typeddata/TDWYearMonthInterval.h"

namespace Kolvo
{
namespace Support
{
    class SqlData;

namespace SqlToSqlDetail
{
    // The interval's text (its leading field within the source's leading
    // precision, else 22015 "InvalidLeadingPrecision"; an invalid value is
    // 22015). A fraction with more digits than the seconds precision raises
    // "NumToStrConvFailed".
    AutoPtr<ConversionResult> StoreIntervalText(SqlData& in_source, SqlData& io_target, bool in_isWide);

    // The text of a value of several fields or of SECOND, at the leading
    // precision (and the seconds precision) of its type: the array holds the
    // text and its NUL, out_text points at the text's first character. A
    // fraction with more digits than the seconds precision raises
    // "NumToStrConvFailed". A single field's text is written by its shape.
    AutoArrayPtr<char> STSIntervalYearMonthCvt_ConvertToChar(
        const TDWYearMonthInterval& in_value, unsigned long long in_leadingPrecision, const char*& out_text);
    AutoArrayPtr<char> STSIntervalDayHourCvt_ConvertToChar(
        const TDWDayHourInterval& in_value, unsigned long long in_leadingPrecision, const char*& out_text);
    AutoArrayPtr<char> STSIntervalDayMinuteCvt_ConvertToChar(
        const TDWDayMinuteInterval& in_value, unsigned long long in_leadingPrecision, const char*& out_text);
    AutoArrayPtr<char> STSIntervalDaySecondCvt_ConvertToChar(const TDWDaySecondInterval& in_value,
        unsigned long long in_leadingPrecision, short in_secondsPrecision, const char*& out_text);
    AutoArrayPtr<char> STSIntervalHourMinuteCvt_ConvertToChar(
        const TDWHourMinuteInterval& in_value, unsigned long long in_leadingPrecision, const char*& out_text);
    AutoArrayPtr<char> STSIntervalHourSecondCvt_ConvertToChar(const TDWHourSecondInterval& in_value,
        unsigned long long in_leadingPrecision, short in_secondsPrecision, const char*& out_text);
    AutoArrayPtr<char> STSIntervalMinuteSecondCvt_ConvertToChar(const TDWMinuteSecondInterval& in_value,
        unsigned long long in_leadingPrecision, short in_secondsPrecision, const char*& out_text);
    AutoArrayPtr<char> STSIntervalSecondCvt_ConvertToChar(const TDWSecondInterval& in_value,
        unsigned long long in_leadingPrecision, short in_secondsPrecision, const char*& out_text);

    // A single-field interval as an exact number at scale 0; more digits
    // than the target's precision minus its scale is 22003 by sign.
    AutoPtr<ConversionResult> StoreSingleFieldExact(SqlData& in_source, SqlData& io_target);

    // INTERVAL SECOND as seconds and fraction exactly, at the target's scale
    // (dropped digits are 01S07 by sign); a fraction of a second or more at
    // the source's precision, or seconds of ten digits, is 22015; more
    // whole digits than the target's precision minus its scale is 22003.
    AutoPtr<ConversionResult> StoreSecondExact(SqlData& in_source, SqlData& io_target);

    // The value moved field by field into the interval type of the target
    // (the same ladder): coarser parts carry into the target's leading
    // field, a leading field finer than the target's splits into its
    // levels, parts finer than the target's last level are dropped (22015,
    // invalid, when not zero). Between types with seconds the fraction is
    // rescaled (01S07 by sign for cut digits). A leading field with more
    // digits than the target's leading precision is 22015 by sign.
    AutoPtr<ConversionResult> MoveInterval(SqlData& in_source, SqlData& io_target);
}
}
}

#endif
