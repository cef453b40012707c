/*
 * Chooses the converter for two character types at run time and hands the caller a new object each
 * time, since a re-encoding converter keeps its stream converter between values.
 */
#include "conversion/sqltosql/SqlToSqlIdentCharCvtBuilder.h"

#include "conversion/sqltosql/IdentVarLenCvt.h"
#include "conversion/sqltosql/ReEncodingCvt.h"

namespace Kolvo
{
namespace Support
{
    AutoPtr<ISqlToSqlConverter> SqlToSqlIdentCharCvtBuilder(const SqlTypeMetadata& in_source,
                                                            const SqlTypeMetadata& in_target)
    {
        // Compared before the width, because two wide types can still differ in encoding.
        if (in_source.GetEncoding() == in_target.GetEncoding())
        {
            return AutoPtr<ISqlToSqlConverter>(new IdentVarLenCvt());
        }
        if (in_source.IsWideType())
        {
            return AutoPtr<ISqlToSqlConverter>(new WCharToWCharCvt<wchar_t*>());
        }
        return AutoPtr<ISqlToSqlConverter>(new CharToCharCvt<unsigned char*>());
    }
}
}
