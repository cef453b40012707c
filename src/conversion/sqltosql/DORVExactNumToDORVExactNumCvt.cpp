/*
 * Copies an exact number into the target, rescales the copy and then checks its digits against the
 * target's precision. Convert supplies the source precision from metadata; other callers of
 * ConvertNumeric pass their own.
 */
#include "conversion/sqltosql/DORVExactNumToDORVExactNumCvt.h"

#include <sql.h>

namespace Kolvo
{
namespace Support
{
    AutoPtr<ConversionResult> DORVExactNumToDORVExactNumCvt::Convert(SqlData& in_source, SqlData& io_target)
    {
        if (SqlToSqlDetail::TakeNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        return ConvertNumeric(SqlToSqlDetail::Record<TDWExactNumericType>(in_source),
                              in_source.GetMetadata()->GetPrecision(),
                              SqlToSqlDetail::TargetRecord<TDWExactNumericType>(io_target),
                              *io_target.GetMetadata());
    }

    AutoPtr<ConversionResult> DORVExactNumToDORVExactNumCvt::ConvertNumeric(const TDWExactNumericType& in_source,
                                                                            short in_sourcePrecision,
                                                                            TDWExactNumericType& out_target,
                                                                            const SqlTypeMetadata& in_targetMetadata)
    {
        // Taken from the source before rescaling, so -0.4 cut to scale 0 is still reported as a
        // negative value.
        const bool isNegative = !in_source.IsPositive();
        // The target is written before any check, so after a failure it holds a value that must
        // not be used.
        out_target = in_source;
        AutoPtr<ConversionResult> result;
        const short scale = in_targetMetadata.GetScale();
        if (out_target.GetScale() != scale)
        {
            bool overflow = false;
            const bool dropped = out_target.SetScale(scale, overflow);
            if (overflow)
            {
                return SqlToSqlDetail::OutOfRange(SqlToSqlDetail::SideOf(isNegative));
            }
            if (dropped)
            {
                // Held back, not returned, because the precision check below can still replace it
                // with the out-of-range result.
                result = SqlToSqlDetail::FractionLost(SqlToSqlDetail::DirectionOf(isNegative));
            }
        }
        const short precision = in_targetMetadata.GetPrecision();
        // The value's own digits count only when the source precision exceeds the target's. From
        // NUMERIC(10,2) into NUMERIC(5,2), 123.45 has five digits and passes, while 12345.67 has
        // seven and is refused.
        if (SQL_DECIMAL == in_targetMetadata.GetSqlType() || precision >= in_sourcePrecision ||
            precision >= out_target.GetPrecision())
        {
            return result;
        }
        return SqlToSqlDetail::OutOfRange(SqlToSqlDetail::SideOf(isNegative));
    }
}
}
