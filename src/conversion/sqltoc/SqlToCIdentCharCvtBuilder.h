// The builder of the character cells of the SQL-to-C table (CHAR to
// WLONGVARCHAR into C_CHAR and C_WCHAR): a copy when the SQL data is
// already in the buffer's encoding, a re-encoding otherwise.
#ifndef KOLVO_CONVERSION_SQLTOC_SQLTOCIDENTCHARCVTBUILDER_H
#define KOLVO_CONVERSION_SQLTOC_SQLTOCIDENTCHARCVTBUILDER_H

#include "conversion/ISqlToCConverter.h"

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

    class SqlToCIdentCharCvtBuilder
    {
    public:
        SqlToCIdentCharCvtBuilder() = delete;

        static AutoPtr<ISqlToCConverter> Builder(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata);
    };
}
}

#endif
