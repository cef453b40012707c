// REAL (F float) or FLOAT and DOUBLE (F double) as the one field of a
// single-field interval or as INTERVAL SECOND (K), in the source's own
// precision; see NumToIntervalSupport.
#ifndef KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTOSINGLEFIELDINTERVALCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTOSINGLEFIELDINTERVALCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/NumToIntervalSupport.h"
#include "typeddata/TDWType.h"

namespace Kolvo
{
namespace Support
{
    template <typename F, TDWType K>
    class ApproxNumToSingleFieldIntervalCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            const bool isSecond = TDW_SQL_INTERVAL_SECOND == K;
            SqlToSqlDetail::SetIntervalLength(io_target, isSecond);
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return SqlToSqlDetail::ConvertToInterval<F>(SqlToSqlDetail::Record<F>(in_source), io_target, isSecond);
        }
    };
}
}

#endif
