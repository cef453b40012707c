// Wide text into an integer type: narrowed (a character above U+00FF is
// 22018), then parsed as narrow text.
#ifndef KOLVO_CONVERSION_SQLTOSQL_WCHARTONUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_WCHARTONUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/CharToNumCvt.h"

namespace Kolvo
{
namespace Support
{
    template <typename D>
    class WCharToNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return ConvertTextToInteger<wchar_t*, D>(in_source, io_target);
        }
    };
}
}

#endif
