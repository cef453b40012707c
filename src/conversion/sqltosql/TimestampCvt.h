// TIMESTAMP into text (its seconds precision's fraction digits; dropped
// non-zero digits are 01S07), into DATE (a time part that is not midnight
// is 01S07), into TIME or TIMESTAMP (the fraction cut to the target's
// seconds precision, 01S07 when digits drop).
#ifndef KOLVO_CONVERSION_SQLTOSQL_TIMESTAMPCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_TIMESTAMPCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/DateTimeCvtSupport.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // Converts a TIMESTAMP value, with the branch for the target type D chosen at compile time.
    // Null is settled first, because the source record is read only for a real value. Text takes
    // the seconds precision from the source's metadata; TIME and TIMESTAMP targets get the whole
    // fraction first and have it cut afterwards to what the target allows.
    template <typename D>
    class TimestampCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const TDWTimestamp& value = SqlToSqlDetail::Record<TDWTimestamp>(in_source);
            if constexpr (std::is_same<D, char*>::value || std::is_same<D, wchar_t*>::value)
            {
                return SqlToSqlDetail::StoreTimestampText(
                    value, in_source.GetMetadata()->GetPrecision(), io_target, SqlToSqlDetail::IS_WIDE<D>);
            }
            else if constexpr (std::is_same<D, TDWDate>::value)
            {
                TDWDate& target = SqlToSqlDetail::TargetRecord<TDWDate>(io_target);
                target.year = value.year;
                target.month = value.month;
                target.day = value.day;
                // The date is already stored here, so the warning comes with a usable value. For
                // example, 2024-03-05 00:00:00 gives the date and an empty result, while
                // 2024-03-05 00:00:00.5 gives the same date with the fraction-lost result. The day
                // is never rounded up.
                if (0 != value.hour || 0 != value.minute || 0 != value.second || 0 != value.fraction)
                {
                    return SqlToSqlDetail::FractionLost(CONV_FRACTION_ROUNDED_DOWN);
                }
                return AutoPtr<ConversionResult>();
            }
            else if constexpr (std::is_same<D, TDWTime>::value)
            {
                TDWTime& target = SqlToSqlDetail::TargetRecord<TDWTime>(io_target);
                // The date part is dropped without a warning; only digits lost from the fraction
                // can produce one. So 2024-03-05 10:20:30 becomes 10:20:30 with nothing to report.
                target.hour = value.hour;
                target.minute = value.minute;
                target.second = value.second;
                target.fraction = value.fraction;
                return SqlToSqlDetail::CutTargetFraction(target.fraction, io_target);
            }
            else if constexpr (std::is_same<D, TDWTimestamp>::value)
            {
                TDWTimestamp& target = SqlToSqlDetail::TargetRecord<TDWTimestamp>(io_target);
                // The full value is copied before the cut, which then changes only the target's
                // fraction and leaves the source as it was.
                target = value;
                return SqlToSqlDetail::CutTargetFraction(target.fraction, io_target);
            }
            else
            {
                // A D outside the listed types still compiles and is refused only when a value
                // that is not null is converted.
                SqlToSqlDetail::ThrowNotConvertible("conversion/sqltosql/TimestampCvt", __LINE__);
            }
        }
    };
}
}

#endif
