// The builder of the twelve cells from C CHAR and C WCHAR to the SQL
// character types.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLIDENTCHARCVTBUILDER_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLIDENTCHARCVTBUILDER_H

#include "conversion/ICToSqlConverter.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

    // The text's encoding is the driver manager's for SQLWCHAR buffers (C
    // WCHAR, or SQL_C_DEFAULT with a wide SQL type), else the application's;
    // the C description's own encoding plays no part. The same encoding as
    // the SQL type's gives a bounded copy, another one a re-encoding from
    // that chosen encoding.
    AutoPtr<ICToSqlConverter> CToSqlIdentCharCvtBuilder(
        const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata);
}
}

#endif
