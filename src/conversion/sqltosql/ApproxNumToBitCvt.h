// REAL, FLOAT or DOUBLE into BIT (ApproxNumTypesConversion::ConvertToBit).
#ifndef KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTOBITCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTOBITCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/ApproxNumTypesConversion.h"

namespace Kolvo
{
namespace Support
{
    // F must be the type the source record is stored as, because the record is read as F without a
    // check here. The result of ConvertToBit is returned unchanged.
    template <typename F>
    class ApproxNumToBitCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            // Nulls are settled first, so the record of a null source is not read.
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return ApproxNumTypesConversion::ConvertToBit<F>(
                SqlToSqlDetail::Record<F>(in_source), SqlToSqlDetail::TargetRecord<unsigned char>(io_target));
        }
    };
}
}

#endif
