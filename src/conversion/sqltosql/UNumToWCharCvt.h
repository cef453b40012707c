// An unsigned integer as wide decimal text, one code unit of the target's
// encoding a character, without leading zeros.
#ifndef KOLVO_CONVERSION_SQLTOSQL_UNUMTOWCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_UNUMTOWCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S>
    class UNumToWCharCvt : public ISqlToSqlConverter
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
