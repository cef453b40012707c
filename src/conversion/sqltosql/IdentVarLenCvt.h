// Character or binary data copied byte for byte into a holder of the same
// encoding or group, whatever the target's column size.
#ifndef KOLVO_CONVERSION_SQLTOSQL_IDENTVARLENCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_IDENTVARLENCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    class IdentVarLenCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };
}
}

#endif
