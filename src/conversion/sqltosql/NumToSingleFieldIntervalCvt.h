// BIT, an integer, NUMERIC or DECIMAL (S) as the one field of INTERVAL YEAR,
// MONTH, DAY, HOUR or MINUTE (K, which the conversion does not depend on):
// the magnitude within the leading precision, the sign in the negative flag;
// see NumToIntervalSupport.
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTOSINGLEFIELDINTERVALCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTOSINGLEFIELDINTERVALCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/NumToIntervalSupport.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWType.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    template <typename S, TDWType K>
    class NumToSingleFieldIntervalCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            SqlToSqlDetail::SetIntervalLength(io_target, false);
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const S& value = SqlToSqlDetail::Record<S>(in_source);
            if constexpr (std::is_same<S, TDWExactNumericType>::value)
            {
                return SqlToSqlDetail::StoreExactInterval(value, io_target, false);
            }
            else if constexpr (std::is_integral<S>::value)
            {
                return SqlToSqlDetail::ConvertNumToSingleFieldInterval(value, io_target);
            }
            else
            {
                SqlToSqlDetail::ThrowNotConvertible("conversion/sqltosql/NumToSingleFieldIntervalCvt", __LINE__);
            }
        }
    };
}
}

#endif
