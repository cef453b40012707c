// Text into DATE: a date or a timestamp text, or an escape "{d '...'}" or "{ts '...'}"; a time part
// other than midnight is 01S07, blank text and a broken escape 22003 (invalid). Text that does not
// read is 22018.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTODATECVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTODATECVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/StringTypesConversion.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/TDWDate.h"

namespace Kolvo
{
namespace Support
{
    template <typename C>
    class CharToDateCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            TDWDate& target = SqlToSqlDetail::TargetRecord<TDWDate>(io_target);
            return SqlToSqlDetail::WithSourceText<C>(
                in_source, [&target](const char* in_text, uint64_t in_length) {
                    SingleRowConversionListener listener;
                    StringTypesConversion::StringToDate(
                        in_text, in_length, false, target.year, target.month, target.day, listener);
                    return listener.TakeResult();
                });
        }
    };
}
}

#endif
