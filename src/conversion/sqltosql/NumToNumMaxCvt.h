// An unsigned integer into a narrower type or the signed type of its width:
// values above the target's maximum are 22003 (too large).
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTONUMMAXCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTONUMMAXCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S, typename D>
    class NumToNumMaxCvt : public ISqlToSqlConverter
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
