// The builder of the cells between two character types: a plain copy when
// the two descriptions name the same encoding, else a re-encoding
// converter (WCharToWCharCvt for a wide source, CharToCharCvt otherwise).
#ifndef KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLIDENTCHARCVTBUILDER_H
#define KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLIDENTCHARCVTBUILDER_H

#include "conversion/ISqlToSqlConverter.h"

namespace Kolvo
{
namespace Support
{
    class SqlTypeMetadata;

    AutoPtr<ISqlToSqlConverter> SqlToSqlIdentCharCvtBuilder(const SqlTypeMetadata& in_source,
                                                            const SqlTypeMetadata& in_target);
}
}

#endif
