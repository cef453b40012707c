// Text into TIME: a time or a timestamp text, or "{t '...'}" or "{ts '...'}"; fraction digits
// beyond the target's precision are cut (01S07 when not zero). Text that does not read is 22018.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTOTIMECVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTOTIMECVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/StringTypesConversion.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/TDWTime.h"

namespace Kolvo
{
namespace Support
{
    template <typename C>
    class CharToTimeCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            TDWTime& target = SqlToSqlDetail::TargetRecord<TDWTime>(io_target);
            const short precision = io_target.GetMetadata()->GetPrecision();
            return SqlToSqlDetail::WithSourceText<C>(
                in_source, [&target, precision](const char* in_text, uint64_t in_length) {
                    SingleRowConversionListener listener;
                    StringTypesConversion::StringToTime(in_text, in_length, false, precision, target.hour, target.minute,
                                                        target.second, target.fraction, listener);
                    return listener.TakeResult();
                });
        }
    };
}
}

#endif
