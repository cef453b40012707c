// A signed integer as decimal text: "-" before a negative value, no leading
// zeros, "0" for zero; the target is sized to the whole text.
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTOCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTOCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S>
    class NumToCharCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return SqlToSqlDetail::StoreIntegerText(SqlToSqlDetail::Record<S>(in_source), io_target, false);
        }
    };
}
}

#endif
