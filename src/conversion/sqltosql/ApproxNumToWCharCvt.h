// REAL, FLOAT or DOUBLE as wide text, one code unit of the target's encoding
// a character (the text of ApproxNumToCharCvt). The class also converts an
// application's C FLOAT or C DOUBLE value.
#ifndef KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTOWCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_APPROXNUMTOWCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/ApproxNumToCharCvt.h"

namespace Kolvo
{
namespace Support
{
    template <typename F>
    class ApproxNumToWCharCvt : public ISqlToSqlConverter, public ICToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return StoreApproxNumText(SqlToSqlDetail::Record<F>(in_source), std::is_same<F, float>::value, io_target, true);
        }

        AutoPtr<ConversionResult> Convert(SqlCData& in_source, SqlData& io_target) override
        {
            io_target.SetNull(in_source.IsNull());
            if (in_source.IsNull())
            {
                return AutoPtr<ConversionResult>();
            }
            return StoreApproxNumText(ReadCApproxNum<F>(in_source), std::is_same<F, float>::value, io_target, true);
        }
    };
}
}

#endif
