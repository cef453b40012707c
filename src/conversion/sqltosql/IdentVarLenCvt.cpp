/*
 * Copies variable-length data unchanged, setting the target's length before its buffer is fetched
 * and filled.
 */
#include "conversion/sqltosql/IdentVarLenCvt.h"

#include <cstring>

namespace Kolvo
{
namespace Support
{
    AutoPtr<ConversionResult> IdentVarLenCvt::Convert(SqlData& in_source, SqlData& io_target)
    {
        if (SqlToSqlDetail::TakeNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        const unsigned int length = in_source.GetLength();
        io_target.SetLength(length);
        io_target.SetConvertedLength(length);
        // Empty data sets the lengths to 0 and skips the copy, so neither buffer pointer is used.
        if (length > 0)
        {
            std::memcpy(io_target.GetBuffer(), in_source.GetBuffer(), length);
        }
        return AutoPtr<ConversionResult>();
    }
}
}
