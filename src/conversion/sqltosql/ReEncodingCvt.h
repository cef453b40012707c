// Text into a character type of another encoding, re-encoded through a
// stream converter that the object keeps for the next value: the families
// CharToCharCvt (the instance over unsigned char*, narrow sources) and
// WCharToWCharCvt (over wchar_t*, wide sources).
#ifndef KOLVO_CONVERSION_SQLTOSQL_REENCODINGCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_REENCODINGCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/TextReEncoder.h"

namespace Kolvo
{
namespace Support
{
    template <typename C>
    class ReEncodingCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return m_encoder.Convert(in_source, io_target);
        }

    private:
        TextReEncoder m_encoder;
    };

    template <typename C>
    using CharToCharCvt = ReEncodingCvt<C>;
    template <typename C>
    using WCharToWCharCvt = ReEncodingCvt<C>;
}
}

#endif
