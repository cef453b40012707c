// A value record copied unchanged into a holder of the same type (FLOAT and
// DOUBLE into each other).
#ifndef KOLVO_CONVERSION_SQLTOSQL_IDENTFIXEDLENCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_IDENTFIXEDLENCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename T>
    class IdentFixedLenCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (!SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                SqlToSqlDetail::TargetRecord<T>(io_target) = SqlToSqlDetail::Record<T>(in_source);
            }
            return AutoPtr<ConversionResult>();
        }
    };
}
}

#endif
