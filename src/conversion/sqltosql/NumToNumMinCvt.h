// A signed integer into an unsigned type at least as wide: negative values
// are 22003 (too small).
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTONUMMINCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTONUMMINCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S, typename D>
    class NumToNumMinCvt : public ISqlToSqlConverter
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
}
}

#endif
