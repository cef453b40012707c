// A signed integer as wide decimal text, one code unit of the target's
// encoding a character: "-" before a negative value, no leading zeros.
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTOWCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTOWCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S>
    class NumToWCharCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return SqlToSqlDetail::StoreIntegerText(SqlToSqlDetail::Record<S>(in_source), io_target, true);
        }
    };
}
}

#endif
