// TIME into text (its seconds precision's fraction digits; dropped non-zero
// digits are 01004), into TIME (the fraction cut to the target's seconds
// precision, 01S07 when digits drop) or into TIMESTAMP (today's local date).
#ifndef KOLVO_CONVERSION_SQLTOSQL_TIMECVT_H
#define KOLVO_CONVERSION_SQLTOSQL_TIMECVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/DateTimeCvtSupport.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // Converts a TIME value, with the branch for the target type D chosen at compile time, so each
    // instance holds one conversion only. Null is settled before the source record is read. The
    // text branch works with the source's seconds precision, while the TIME and TIMESTAMP branches
    // fill the target record first and then shorten its fraction in place.
    template <typename D>
    class TimeCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const TDWTime& time = SqlToSqlDetail::Record<TDWTime>(in_source);
            if constexpr (std::is_same<D, char*>::value || std::is_same<D, wchar_t*>::value)
            {
                return SqlToSqlDetail::StoreTimeText(
                    time, in_source.GetMetadata()->GetPrecision(), io_target, SqlToSqlDetail::IS_WIDE<D>);
            }
            else if constexpr (std::is_same<D, TDWTime>::value)
            {
                TDWTime& target = SqlToSqlDetail::TargetRecord<TDWTime>(io_target);
                // The copy must come before the cut, which works on the target's own field. For
                // example, 12:30:45.67 into a target of seconds precision 1 leaves 12:30:45.6 with
                // the warning.
                target = time;
                return SqlToSqlDetail::CutTargetFraction(target.fraction, io_target);
            }
            else if constexpr (std::is_same<D, TDWTimestamp>::value)
            {
                TDWTimestamp& target = SqlToSqlDetail::TargetRecord<TDWTimestamp>(io_target);
                // Starts from a fresh record, so nothing left in the target's buffer shows
                // through.
                target = TDWTimestamp();
                target.hour = time.hour;
                target.minute = time.minute;
                target.second = time.second;
                target.fraction = time.fraction;
                AutoPtr<ConversionResult> result = SqlToSqlDetail::CutTargetFraction(target.fraction, io_target);
                // The date comes from the clock at the moment of conversion, so the same TIME
                // gives another TIMESTAMP on another day. The cut's result waits in a local until
                // the date is filled in.
                target.SetToToday();
                return result;
            }
            else
            {
                SqlToSqlDetail::ThrowNotConvertible("conversion/sqltosql/TimeCvt", __LINE__);
            }
        }
    };
}
}

#endif
