// Text into NUMERIC or DECIMAL: read as an exact number (bad text 22018, the
// special words and more than 134 digits 22003), then brought to the
// target's scale and precision as NUMERIC and DECIMAL values are.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTOEXACTNUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTOEXACTNUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/StringTypesConversion.h"
#include "conversion/sqltosql/DORVExactNumToDORVExactNumCvt.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/TDWExactNumericType.h"

namespace Kolvo
{
namespace Support
{
    // Converts in two steps: the shared parser turns the text into an exact number with a digit
    // count, then ConvertNumeric fits that number to the target's metadata. A result posted by the
    // parser ends the conversion before the second step, so a scale or precision result can only
    // come from text that was read without one.
    template <typename C>
    class CharToExactNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            TDWExactNumericType& target = SqlToSqlDetail::TargetRecord<TDWExactNumericType>(io_target);
            const SqlTypeMetadata& metadata = *io_target.GetMetadata();
            return SqlToSqlDetail::WithSourceText<C>(
                in_source, [&target, &metadata](const char* in_text, uint64_t in_length) {
                    SingleRowConversionListener listener;
                    // Parsing goes into a local value, so text that fails is never copied into the
                    // target record.
                    TDWExactNumericType value;
                    // Stands in for the source precision, which text has no metadata for.
                    // ConvertNumeric compares it with a NUMERIC target's precision: "1234.5" has
                    // five digits and does not fit NUMERIC(4,1).
                    short digits = 0;
                    StringTypesConversion::ConvertCharToSqlExactNumeric(in_text, in_length, value, digits, listener);
                    if (listener.HasResult())
                    {
                        return listener.TakeResult();
                    }
                    return DORVExactNumToDORVExactNumCvt::ConvertNumeric(value, digits, target, metadata);
                });
        }
    };
}
}

#endif
