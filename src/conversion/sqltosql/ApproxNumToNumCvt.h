// REAL, FLOAT or DOUBLE into an integer type, truncated toward zero. Values
// beyond the target's range, compared exactly (so a REAL of 2^31 does not fit
// an INTEGER), and NaN are 22003; a dropped fraction is 01S07.
#ifndef KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTONUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTONUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

#include <cmath>
#include <limits>

namespace Kolvo
{
namespace Support
{
    template <typename F, typename D>
    class ApproxNumToNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const F value = SqlToSqlDetail::Record<F>(in_source);
            D& target = SqlToSqlDetail::TargetRecord<D>(io_target);
            if (std::isnan(value))
            {
                return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
            }
            // The maximum in F may round up to 2^digits, which no longer fits.
            if (value > static_cast<F>(std::numeric_limits<D>::max()) ||
                value >= std::ldexp(static_cast<F>(1), std::numeric_limits<D>::digits))
            {
                return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_TOO_LARGE);
            }
            if (value < static_cast<F>(std::numeric_limits<D>::min()))
            {
                return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_TOO_SMALL);
            }
            target = static_cast<D>(std::trunc(value));
            if (value != std::floor(value))
            {
                return SqlToSqlDetail::FractionLost(SqlToSqlDetail::DirectionOf(value < 0));
            }
            return AutoPtr<ConversionResult>();
        }
    };
}
}

#endif
