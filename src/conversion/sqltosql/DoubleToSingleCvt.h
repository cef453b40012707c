// FLOAT or DOUBLE into REAL: the nearest value; beyond the range of REAL the
// infinity of its sign is stored and 22003 returned. NaN stays NaN.
#ifndef KOLVO_CONVERSION_SQLTOSQL_DOUBLETOSINGLECVT_H
#define KOLVO_CONVERSION_SQLTOSQL_DOUBLETOSINGLECVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    class DoubleToSingleCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };
}
}

#endif
