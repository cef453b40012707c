// Text from a wide character type into a character type of another
// encoding (the instance over wchar_t*), re-encoded through a stream converter
// that the object keeps.
#ifndef KOLVO_CONVERSION_SQLTOSQL_WCHARTOWCHARCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_WCHARTOWCHARCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/TextReEncoder.h"

namespace Kolvo
{
namespace Support
{
    template <typename C>
    class WCharToWCharCvt : public ISqlToSqlConverter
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
}
}

#endif
