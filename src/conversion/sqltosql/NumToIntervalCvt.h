// Any number into an interval of several fields: refused with 22015
// (invalid), the target untouched. A NULL source gives a NULL target.
#ifndef KOLVO_CONVERSION_SQLTOSQL_NUMTOINTERVALCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_NUMTOINTERVALCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    class NumToIntervalCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return SqlToSqlDetail::IntervalOverflow(CONV_OVERFLOW_UNSPECIFIED);
        }
    };
}
}

#endif
