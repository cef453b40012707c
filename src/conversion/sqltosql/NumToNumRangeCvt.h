// A signed integer into a narrower integer type: values outside its range
// are 22003 by side.
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTONUMRANGECVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTONUMRANGECVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S, typename D>
    class NumToNumRangeCvt : public ISqlToSqlConverter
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
