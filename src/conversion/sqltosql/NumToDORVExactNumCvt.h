// An integer into NUMERIC or DECIMAL (the value at scale 0, whatever the
// target's precision and scale), or REAL, FLOAT or DOUBLE into them at the
// target's scale (dropped digits are 01S07; more digits than the target's
// precision, infinities and NaN are 22003).
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTODORVEXACTNUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTODORVEXACTNUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/ApproxNumTypesConversion.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/TDWExactNumericType.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlDetail
{
    // REAL (float) or FLOAT and DOUBLE (double) into the target's exact
    // value at its scale, as application values are.
    template <typename F>
    AutoPtr<ConversionResult> ApproxNumToNumeric(F in_value, SqlData& io_target)
    {
        SingleRowConversionListener listener;
        int64_t length = 0;
        const SqlTypeMetadata& metadata = *io_target.GetMetadata();
        ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<F>(in_value, &Record<TDWExactNumericType>(io_target),
            length, metadata.GetScale(), metadata.GetPrecision(), listener);
        io_target.SetConvertedLength(length);
        return listener.TakeResult();
    }
}

    template <typename S>
    class NumToDORVExactNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const S value = SqlToSqlDetail::Record<S>(in_source);
            if constexpr (std::is_integral<S>::value)
            {
                SqlToSqlDetail::TargetRecord<TDWExactNumericType>(io_target) = value;
                return AutoPtr<ConversionResult>();
            }
            else
            {
                return SqlToSqlDetail::ApproxNumToNumeric<S>(value, io_target);
            }
        }
    };
}
}

#endif
