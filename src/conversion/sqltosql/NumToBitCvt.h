// An integer, NUMERIC or DECIMAL into BIT: 0 and 1 as they are; below 0 is
// 22003 too small, 2 or more too large; an exact value between 0 and 2
// keeps its integer part with 01S07 (rounded up below 1, down above).
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTOBITCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTOBITCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "typeddata/TDWExactNumericType.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // The exact-number rule into the BIT byte (written only when it fits).
    AutoPtr<ConversionResult> NumToBitHelper(const TDWExactNumericType& in_value, unsigned char& out_bit);

    template <typename S>
    class NumToBitCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            unsigned char& bit = SqlToSqlDetail::TargetRecord<unsigned char>(io_target);
            const S& value = SqlToSqlDetail::Record<S>(in_source);
            if constexpr (std::is_same<S, TDWExactNumericType>::value)
            {
                return NumToBitHelper(value, bit);
            }
            else
            {
                if (value >= 2)
                {
                    return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_TOO_LARGE);
                }
                if (value < 0)
                {
                    return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_TOO_SMALL);
                }
                bit = static_cast<unsigned char>(value);
                return AutoPtr<ConversionResult>();
            }
        }
    };
}
}

#endif
