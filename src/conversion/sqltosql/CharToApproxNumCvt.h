// Narrow text into REAL (F float), FLOAT or DOUBLE (F double): the special
// words give the infinities and NaN, magnitudes below the smallest normal
// number 0, beyond the type's range 22003 by the text's sign, anything that
// does not read 22018. StringToApproxNum serves wide text too.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTOAPPROXNUMCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTOAPPROXNUMCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/StringTypesConversion.h"
#include "typeddata/SingleRowConversionListener.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    template <typename C, typename F>
    AutoPtr<ConversionResult> StringToApproxNum(SqlData& in_source, SqlData& io_target)
    {
        F& target = SqlToSqlDetail::TargetRecord<F>(io_target);
        return SqlToSqlDetail::WithSourceText<C>(in_source, [&target](const char* in_text, uint64_t in_length) {
            SingleRowConversionListener listener;
            int64_t length = sizeof(F);
            StringTypesConversion::ConvertCharToApproxNum(in_text, static_cast<int64_t>(in_length), &target, length,
                                                          listener, std::is_same<F, double>::value);
            return listener.TakeResult();
        });
    }

    template <typename F>
    class CharToApproxNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return StringToApproxNum<char*, F>(in_source, io_target);
        }
    };
}
}

#endif
