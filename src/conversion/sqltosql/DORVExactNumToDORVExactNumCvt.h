// NUMERIC or DECIMAL into NUMERIC or DECIMAL at the target's scale. ConvertNumeric
// is the exact-to-exact rule that the text-to-exact converters share.
#ifndef KOLVO_CONVERSION_SQLTOSQL_DORVEXACTNUMTODORVEXACTNUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_DORVEXACTNUMTODORVEXACTNUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "typeddata/TDWExactNumericType.h"

namespace Kolvo
{
namespace Support
{
    class DORVExactNumToDORVExactNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;

        // The source copied into the target and rescaled to the target's
        // scale (non-zero dropped digits are 01S07, a magnitude beyond the
        // exact type 22003 by sign). A NUMERIC target narrower than the
        // source's precision refuses a value with more digits than its own
        // precision (22003 by sign); DECIMAL takes any.
        static AutoPtr<ConversionResult> ConvertNumeric(const TDWExactNumericType& in_source,
                                                        short in_sourcePrecision,
                                                        TDWExactNumericType& out_target,
                                                        const SqlTypeMetadata& in_targetMetadata);
    };
}
}

#endif
