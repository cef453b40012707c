// Binary data as hexadecimal text, two upper-case digits a byte, narrow (C
// char*) or one code unit of the target's encoding a digit (C wchar_t*). A
// target that holds fewer digits keeps an even number of them, with 01004;
// the converted length stays the whole text's.
#ifndef KOLVO_CONVERSION_SQLTOSQL_BINARYCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_BINARYCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    // The digits written for binary data and GUIDs.
    extern const char s_hexCharacters[];

    // The digits of the source's bytes into the target.
    AutoPtr<ConversionResult> StoreHexText(SqlData& in_source, SqlData& io_target, bool in_isWide);

    template <typename C>
    class BinaryCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return StoreHexText(in_source, io_target, SqlToSqlDetail::IS_WIDE<C>);
        }
    };
}
}

#endif
