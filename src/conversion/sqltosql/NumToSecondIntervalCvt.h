// BIT, an integer, NUMERIC or DECIMAL (S) as INTERVAL SECOND: the magnitude
// within the leading precision, the sign in the negative flag; see
// NumToIntervalSupport.
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTOSECONDINTERVALCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTOSECONDINTERVALCVT_H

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
    // Converts one numeric source type to INTERVAL SECOND by choosing the matching helper at
    // compile time. The converted length is set first, then a NULL source ends the work, and
    // otherwise the value goes to the exact-number or the integer helper, whose result is returned
    // unchanged.
    template <typename S>
    class NumToSecondIntervalCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            // Placed before the NULL test so that it runs on every path, refused values included.
            SqlToSqlDetail::SetIntervalLength(io_target, true);
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const S& value = SqlToSqlDetail::Record<S>(in_source);
            if constexpr (std::is_same<S, TDWExactNumericType>::value)
            {
                return SqlToSqlDetail::StoreExactInterval(value, io_target, true);
            }
            else if constexpr (std::is_integral<S>::value)
            {
                return SqlToSqlDetail::ConvertNumToSecondInterval(value, io_target);
            }
            else
            {
                // Another S, such as double, still compiles and fails only when a value that is
                // not NULL is converted.
                SqlToSqlDetail::ThrowNotConvertible("conversion/sqltosql/NumToSecondIntervalCvt", __LINE__);
            }
        }
    };
}
}

#endif
