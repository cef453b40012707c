// NUMERIC or DECIMAL as narrow decimal text (the shared exact-number text:
// sign, digits and the scale's fraction digits). StoreExactNumText also
// serves wide text.
#ifndef KOLVO_CONVERSION_SQLTOSQL_DORVEXACTNUMTOCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_DORVEXACTNUMTOCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "typeddata/TDWExactNumericType.h"

namespace Kolvo
{
namespace Support
{
    // The text of the value into a character holder (one code unit of its
    // encoding a character with in_isWide), sized to the whole text; the
    // converted length is its bytes.
    AutoPtr<ConversionResult> StoreExactNumText(const TDWExactNumericType& in_value, SqlData& io_target, bool in_isWide);

    class DORVExactNumToCharCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override;
    };
}
}

#endif
