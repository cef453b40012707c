// Narrow text into an integer type through the shared text-to-integer parser
// (a dropped fraction is 01S07). ConvertTextToInteger serves wide text too.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTONUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTONUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/StringTypesConversion.h"
#include "typeddata/SingleRowConversionListener.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // C the text argument (char* or wchar_t*), D the integer type.
    template <typename C, typename D>
    AutoPtr<ConversionResult> ConvertTextToInteger(SqlData& in_source, SqlData& io_target)
    {
        // The 64-bit types are parsed as long and unsigned long.
        typedef typename std::conditional<
            sizeof(D) == 8, typename std::conditional<std::is_signed<D>::value, long, unsigned long>::type, D>::type P;
        D& target = SqlToSqlDetail::TargetRecord<D>(io_target);
        return SqlToSqlDetail::WithSourceText<C>(in_source, [&target](const char* in_text, uint64_t in_length) {
            SingleRowConversionListener listener;
            P value = 0;
            if (StringTypesConversion::StringToInteger<P>(in_text, in_length, false, value, listener))
            {
                target = static_cast<D>(value);
            }
            return listener.TakeResult();
        });
    }

    template <typename D>
    class CharToNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return ConvertTextToInteger<char*, D>(in_source, io_target);
        }
    };
}
}

#endif
