// A GUID as its 36-character text (upper-case digits in groups of 8, 4, 4, 4
// and 12), narrow or one code unit of the target's encoding a character.
#ifndef KOLVO_CONVERSION_SQLTOSQL_GUIDTOCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_GUIDTOCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "typeddata/TDWGuid.h"

namespace Kolvo
{
namespace Support
{
    template <typename C>
    class GuidToCharCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            char text[TDWGuid::TEXT_LENGTH + 1];
            SqlToSqlDetail::Record<TDWGuid>(in_source).ToCharArray(text, true);
            return SqlToSqlDetail::StoreText(io_target, text, TDWGuid::TEXT_LENGTH, SqlToSqlDetail::IS_WIDE<C>);
        }
    };
}
}

#endif
