// An integer into a narrower or differently signed integer type: a value
// outside the target's range is 22003 by side and leaves the target's
// record as it was. The three families of the range rule share it:
// NumToNumRangeCvt (a signed source into a narrower type), NumToNumMinCvt (a
// signed source into an unsigned type at least as wide: only negative
// values fail) and NumToNumMaxCvt (an unsigned source into a narrower type or
// the signed type of its width: only values above the maximum fail).
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHECKEDINTEGERCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHECKEDINTEGERCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    enum class IntegerRangeRule
    {
        RANGE,
        MIN,
        MAX
    };

    template <typename S, typename D, IntegerRangeRule R>
    class CheckedIntegerCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return SqlToSqlDetail::StoreCheckedInteger<S, D>(SqlToSqlDetail::Record<S>(in_source), io_target);
        }
    };

    template <typename S, typename D>
    using NumToNumRangeCvt = CheckedIntegerCvt<S, D, IntegerRangeRule::RANGE>;
    template <typename S, typename D>
    using NumToNumMinCvt = CheckedIntegerCvt<S, D, IntegerRangeRule::MIN>;
    template <typename S, typename D>
    using NumToNumMaxCvt = CheckedIntegerCvt<S, D, IntegerRangeRule::MAX>;
}
}

#endif
