// The builder of every cell of the SQL-to-C table but the character ones: a
// converter over the pair's kernel with the settings of the two
// descriptions (the SQL description first).
#ifndef KOLVO_CONVERSION_SQLTOC_DORVSQLTOCDEFAULTBUILDER_H
#define KOLVO_CONVERSION_SQLTOC_DORVSQLTOCDEFAULTBUILDER_H

#include "conversion/sqltoc/DorvSqlToCConverter.h"
#include "conversion/sqltoc/SqlToCFunctor.h"

namespace Kolvo
{
namespace Support
{
    template <TDWType S, TDWType C>
    struct DorvSqlToCDefaultBuilder
    {
        static AutoPtr<ISqlToCConverter> Builder(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        {
            return AutoPtr<ISqlToCConverter>(new DorvSqlToCConverter<SqlToCFunctor<S, C>>(in_sqlMetadata, in_cMetadata));
        }
    };
}
}

#endif
