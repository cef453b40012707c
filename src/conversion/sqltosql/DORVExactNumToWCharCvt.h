// NUMERIC or DECIMAL as wide decimal text, one code unit of the target's
// encoding a character.
#ifndef KOLVO_CONVERSION_SQLTOSQL_DORVEXACTNUMTOWCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_DORVEXACTNUMTOWCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    class DORVExactNumToWCharCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };
}
}

#endif
