// An integer into a wider integer type, or an integer or REAL into REAL, FLOAT
// or DOUBLE: every value fits (approximate targets take the nearest value).
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTONUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTONUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S, typename D>
    class NumToNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (!SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                SqlToSqlDetail::TargetRecord<D>(io_target) = static_cast<D>(SqlToSqlDetail::Record<S>(in_source));
            }
            return AutoPtr<ConversionResult>();
        }
    };
}
}

#endif
