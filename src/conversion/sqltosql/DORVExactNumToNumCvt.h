// NUMERIC or DECIMAL into an integer type (truncated toward zero, a dropped
// fraction is 01S07) or into REAL, FLOAT or DOUBLE; beyond the target's
// range is 22003 by sign, the stored value then meaningless.
#ifndef KOLVO_CONVERSION_SQLTOSQL_DORVEXACTNUMTONUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_DORVEXACTNUMTONUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "typeddata/TDWExactNumericType.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // Reads the exact number through the getter that matches D, stores what it returns and then
    // decides what to report. Overflow is looked at before a lost fraction, so a value with both
    // problems gives only the out-of-range result. The sign of the source picks the side or
    // direction in either report.
    template <typename D>
    class DORVExactNumToNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const TDWExactNumericType& value = SqlToSqlDetail::Record<TDWExactNumericType>(in_source);
            bool overflow = false;
            // Get fills the overflow flag during this assignment, so the flag means nothing
            // earlier, and the record is written even when the value does not fit.
            SqlToSqlDetail::TargetRecord<D>(io_target) = Get(value, overflow);
            const bool isNegative = !value.IsPositive();
            // For D signed char, 300.5 ends here and its fraction is never reported.
            if (overflow)
            {
                return SqlToSqlDetail::OutOfRange(SqlToSqlDetail::SideOf(isNegative));
            }
            // Applies to integer targets only: 12.75 into int stores 12 and reports the loss,
            // while into double it reports nothing here.
            if (std::is_integral<D>::value && value.HasFraction())
            {
                // Cutting toward zero lowers 12.75 to 12 but raises -12.75 to -12, which is why
                // the direction follows the sign.
                return SqlToSqlDetail::FractionLost(SqlToSqlDetail::DirectionOf(isNegative));
            }
            return AutoPtr<ConversionResult>();
        }

    private:
        // Selects the getter by exact type, not by width, and passes the overflow flag through to
        // it.
        static D Get(const TDWExactNumericType& in_value, bool& out_overflow)
        {
            // A 64-bit D has to be long long or unsigned long long. A plain long matches none of
            // the tests and would reach the last branch, going through double, which cannot hold
            // every integer above 2^53.
            if constexpr (std::is_same<D, signed char>::value)
                return in_value.GetInt8(out_overflow);
            else if constexpr (std::is_same<D, unsigned char>::value)
                return in_value.GetUInt8(out_overflow);
            else if constexpr (std::is_same<D, short>::value)
                return in_value.GetInt16(out_overflow);
            else if constexpr (std::is_same<D, unsigned short>::value)
                return in_value.GetUInt16(out_overflow);
            else if constexpr (std::is_same<D, int>::value)
                return in_value.GetInt32(out_overflow);
            else if constexpr (std::is_same<D, unsigned int>::value)
                return in_value.GetUInt32(out_overflow);
            else if constexpr (std::is_same<D, long long>::value)
                return in_value.GetInt64(out_overflow);
            else if constexpr (std::is_same<D, unsigned long long>::value)
                return in_value.GetUInt64(out_overflow);
            else if constexpr (std::is_same<D, float>::value)
                return in_value.GetSingle(out_overflow);
            else
                return in_value.GetDouble(out_overflow);
        }
    };
}
}

#endif
