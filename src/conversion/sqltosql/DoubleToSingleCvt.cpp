/*
 * Narrows a double to a float, testing the range before the cast because casting a value outside
 * the float range is undefined in C++.
 */
#include "conversion/sqltosql/DoubleToSingleCvt.h"

#include <cfloat>
#include <limits>

namespace Kolvo
{
namespace Support
{
    AutoPtr<ConversionResult> DoubleToSingleCvt::Convert(SqlData& in_source, SqlData& io_target)
    {
        if (SqlToSqlDetail::TakeNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        const double value = SqlToSqlDetail::Record<double>(in_source);
        float& target = SqlToSqlDetail::TargetRecord<float>(io_target);
        const double largest = static_cast<double>(FLT_MAX);
        // NaN fails both comparisons and reaches the cast; an infinite source passes one of them
        // and is reported as out of range.
        if (value > largest || value < -largest)
        {
            // A value beyond the float range has no float; its infinity stands in.
            target = (value > 0) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            return SqlToSqlDetail::OutOfRange(SqlToSqlDetail::SideOf(value < 0));
        }
        target = static_cast<float>(value);
        return AutoPtr<ConversionResult>();
    }
}
}
