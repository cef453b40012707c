// Wide text into REAL, FLOAT or DOUBLE: narrowed (a character above U+00FF is
// 22018), then parsed as narrow text.
#ifndef KOLVO_CONVERSION_SQLTOSQL_WCHARTOAPPROXNUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_WCHARTOAPPROXNUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/CharToApproxNumCvt.h"

namespace Kolvo
{
namespace Support
{
    template <typename F>
    class WCharToApproxNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return StringToApproxNum<wchar_t*, F>(in_source, io_target);
        }
    };
}
}

#endif
