// An integer as decimal text: "-" before a negative value, no leading zeros,
// "0" for zero; narrow, or one code unit of the target's encoding a
// character (in_isWide). The four families NumToCharCvt and UNumToCharCvt
// (narrow, signed and unsigned sources), NumToWCharCvt and UNumToWCharCvt
// (wide) share it; the target is sized to the whole text.
#ifndef KOLVO_CONVERSION_SQLTOSQL_INTEGERTEXTCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_INTEGERTEXTCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

namespace Kolvo
{
namespace Support
{
    template <typename S, bool W>
    class IntegerTextCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return SqlToSqlDetail::ConvertHelper(SqlToSqlDetail::Record<S>(in_source), io_target, W);
        }
    };

    template <typename S>
    using NumToCharCvt = IntegerTextCvt<S, false>;
    template <typename S>
    using UNumToCharCvt = IntegerTextCvt<S, false>;
    template <typename S>
    using NumToWCharCvt = IntegerTextCvt<S, true>;
    template <typename S>
    using UNumToWCharCvt = IntegerTextCvt<S, true>;
}
}

#endif
