// An interval value (R its value record) into text (T char* or wchar_t*), an
// exact number (T TDWExactNumericType) or an integer type: the nine families
// STSIntervalSingleFieldCvt to STSIntervalMinuteSecondCvt below. A
// single-field or SECOND value becomes its signed leading field (22003
// outside the target; SECOND drops its fraction with 01S07); a value of
// several fields is no number (07006).
#ifndef KOLVO_CONVERSION_SQLTOSQL_STSINTERVALCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_STSINTERVALCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/IntervalCvtSupport.h"
#include "typeddata/TDWDayHourInterval.h"
#include "typeddata/TDWDayMinuteInterval.h"
#include "typeddata/TDWDaySecondInterval.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWHourMinuteInterval.h"
#include "typeddata/TDWHourSecondInterval.h"
#include "typeddata/TDWMinuteSecondInterval.h"
#include "typeddata/TDWSecondInterval.h"
#include "typeddata/TDWSingleFieldInterval.h"
#include "typeddata/TDWYearMonthInterval.h"

#include <limits>
#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // The route is settled at compile time from R and T, so each instance holds only the body its
    // cell needs, and the class adds no fields of its own. A T that is neither text nor
    // TDWExactNumericType is taken for an integer type, one that std::numeric_limits and
    // std::is_signed describe.
    template <typename R, typename T>
    class STSIntervalCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            // These are constants so that the if constexpr tests below can drop the bodies that do
            // not fit R.
            constexpr bool isSingle = std::is_same<R, TDWSingleFieldInterval>::value;
            constexpr bool isSecond = std::is_same<R, TDWSecondInterval>::value;
            // This comes first because it also clears a null flag the target still has from an
            // earlier value.
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            if constexpr (std::is_same<T, char*>::value || std::is_same<T, wchar_t*>::value)
            {
                return SqlToSqlDetail::StoreIntervalText(in_source, io_target, SqlToSqlDetail::IS_WIDE<T>);
            }
            else if constexpr (!isSingle && !isSecond)
            {
                // The converted length is set although the conversion is refused; the target's
                // record is not touched.
                io_target.SetConvertedLength(static_cast<long long>(sizeof(T)));
                return ConversionResult::INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
            }
            else if constexpr (std::is_same<T, TDWExactNumericType>::value)
            {
                // Several fields were refused above, so not single means SECOND here. Both calls
                // compile for either R because they take the holders and not the record.
                return isSingle ? SqlToSqlDetail::StoreSingleFieldExact(in_source, io_target)
                                : SqlToSqlDetail::StoreSecondExact(in_source, io_target);
            }
            else
            {
                const R& value = SqlToSqlDetail::Record<R>(in_source);
                unsigned int field = 0;
                // Stays 0 for a single-field value, so StoreInteger reports a lost fraction for
                // SECOND only.
                unsigned int fraction = 0;
                // This must be if constexpr: the two records name their leading field differently,
                // Value or Second, and a plain if would have to compile both.
                if constexpr (isSingle)
                {
                    field = value.Value;
                }
                else
                {
                    field = value.Second;
                    fraction = value.Fraction;
                }
                return StoreInteger(field, value.IsNegative, fraction, io_target);
            }
        }

    private:
        // The signed field cut to T (stored also when out of range), then
        // the range test on the magnitude and the sign.
        static AutoPtr<ConversionResult> StoreInteger(
            unsigned int in_field, bool in_isNegative, unsigned int in_fraction, SqlData& io_target)
        {
            const unsigned long long magnitude = in_field;
            // Negating in 64 unsigned bits wraps without overflow, and the cast keeps the low
            // bits: a negative 5 becomes -5 in a signed char. A positive 300 leaves 44 in an
            // unsigned char and is then reported as too large.
            const unsigned long long bits = in_isNegative ? 0ULL - magnitude : magnitude;
            SqlToSqlDetail::TargetRecord<T>(io_target) = static_cast<T>(bits);
            if (in_isNegative)
            {
                // The magnitude of the lowest T, computed unsigned because negating the minimum of
                // long long would overflow. For a signed char it is 128, so -128 fits and -129 is
                // too small.
                const unsigned long long limit =
                    std::is_signed<T>::value ? 0ULL - static_cast<unsigned long long>(std::numeric_limits<T>::min()) : 0;
                // For an unsigned target the sign flag alone decides.
                if (!std::is_signed<T>::value || magnitude > limit)
                {
                    return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_TOO_SMALL);
                }
            }
            else if (magnitude > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
            {
                return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_TOO_LARGE);
            }
            // Tested after the range, so a value outside the target reports 22003 and not the lost
            // fraction. Dropping the fraction of -5.5 gives -5, which is a rounding up; 5.5 to 5
            // is a rounding down.
            if (0 != in_fraction)
            {
                return SqlToSqlDetail::FractionLost(SqlToSqlDetail::DirectionOf(in_isNegative));
            }
            return AutoPtr<ConversionResult>();
        }
    };

    template <typename T>
    using STSIntervalSingleFieldCvt = STSIntervalCvt<TDWSingleFieldInterval, T>;
    template <typename T>
    using STSIntervalSecondCvt = STSIntervalCvt<TDWSecondInterval, T>;
    template <typename T>
    using STSIntervalYearMonthCvt = STSIntervalCvt<TDWYearMonthInterval, T>;
    template <typename T>
    using STSIntervalDayHourCvt = STSIntervalCvt<TDWDayHourInterval, T>;
    template <typename T>
    using STSIntervalDayMinuteCvt = STSIntervalCvt<TDWDayMinuteInterval, T>;
    template <typename T>
    using STSIntervalDaySecondCvt = STSIntervalCvt<TDWDaySecondInterval, T>;
    template <typename T>
    using STSIntervalHourMinuteCvt = STSIntervalCvt<TDWHourMinuteInterval, T>;
    template <typename T>
    using STSIntervalHourSecondCvt = STSIntervalCvt<TDWHourSecondInterval, T>;
    template <typename T>
    using STSIntervalMinuteSecondCvt = STSIntervalCvt<TDWMinuteSecondInterval, T>;
}
}

#endif
