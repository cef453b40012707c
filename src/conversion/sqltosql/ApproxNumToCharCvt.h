// REAL (F float) or FLOAT and DOUBLE (F double) as narrow text: 7 or 15
// significant digits, fixed notation from 10^-digits up to 2147483647, else
// the exponent form with at least three exponent digits; "NaN",
// "INFINITY" and "-INFINITY" for the special values. The class also
// converts an application's C FLOAT or C DOUBLE value.
#ifndef KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTOCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTOCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/ICToSqlConverter.h"
#include "conversion/ctosql/CToSqlKernelSupport.h"
#include "typeddata/SqlCData.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // The text of the value into a character holder (one code unit of its
    // encoding a character with in_isWide), sized to the whole text. A
    // holder that stays smaller keeps the characters that fit (01S07 by
    // sign) when the digits before the point and any exponent fit, else
    // receives nothing (22003, invalid).
    AutoPtr<ConversionResult> StoreApproxNumText(double in_value, bool in_isSingle, SqlData& io_target, bool in_isWide);

    // The application's value at its data pointer plus offset.
    template <typename F>
    F ReadCApproxNum(const SqlCData& in_source)
    {
        return CToSqlDetail::Load<F>(CToSqlDetail::SourceAddress(in_source));
    }

    template <typename F>
    class ApproxNumToCharCvt : public ISqlToSqlConverter, public ICToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return StoreApproxNumText(SqlToSqlDetail::Record<F>(in_source), std::is_same<F, float>::value, io_target, false);
        }

        AutoPtr<ConversionResult> Convert(SqlCData& in_source, SqlData& io_target) override
        {
            io_target.SetNull(in_source.IsNull());
            if (in_source.IsNull())
            {
                return AutoPtr<ConversionResult>();
            }
            return StoreApproxNumText(ReadCApproxNum<F>(in_source), std::is_same<F, float>::value, io_target, false);
        }
    };
}
}

#endif
