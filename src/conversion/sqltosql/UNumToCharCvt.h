// An unsigned integer as decimal text without leading zeros ("0" for zero);
// the target is sized to the whole text.
#ifndef KOLVO_CONVERSION_SQLTOSQL_UNUMTOCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_UNUMTOCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S>
    class UNumToCharCvt : public ISqlToSqlConverter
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
