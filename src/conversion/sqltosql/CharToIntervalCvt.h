// Text into the interval type K: the bare value of an interval literal (digits,
// separators, a sign, blanks around), read by the shared interval text
// routines with the results between SQL values.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTOINTERVALCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTOINTERVALCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/CharToIntervalTypesConversion.h"
#include "conversion/shared/IntervalFields.h"
#include "conversion/shared/IntervalShape.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/TDWType.h"
#include "typeddata/TDWTypeMapping.h"

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlDetail
{
    // Narrow text into the record of the interval type K with seconds (DAY
    // TO SECOND, HOUR TO SECOND, MINUTE TO SECOND, SECOND), its fraction at
    // in_secondsPrecision digits.
    template <TDWType K>
    AutoPtr<ConversionResult> ConvertToIntervalSeconds(
        const char* in_text, uint64_t in_length, short in_secondsPrecision, SqlData& io_target)
    {
        typedef typename TDWTypeMapping<K>::DataType Record;
        Record& target = TargetRecord<Record>(io_target);
        SingleRowConversionListener listener;
        IntervalFields fields;
        if (CharToIntervalTypesConversion::ParseSqlIntervalText(in_text, in_length, K, in_secondsPrecision,
                io_target.GetMetadata()->GetLengthOrIntervalPrecision(), CharToIntervalTypesConversion::SQL_TO_SQL_RULES,
                fields, listener))
        {
            target = Record();
            fields.StoreInto(target);
            target.IsNegative = fields.m_isNegative;
        }
        return listener.TakeResult();
    }

    // Narrow text into the record of an interval type K without seconds.
    template <TDWType K>
    AutoPtr<ConversionResult> ConvertToInterval(const char* in_text, uint64_t in_length, SqlData& io_target)
    {
        return ConvertToIntervalSeconds<K>(in_text, in_length, 0, io_target);
    }
}

    template <typename C, TDWType K>
    class CharToIntervalCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            // The record's length also for wide text that does not narrow.
            SqlToSqlDetail::TargetRecord<typename TDWTypeMapping<K>::DataType>(io_target);
            return SqlToSqlDetail::WithSourceText<C>(in_source, [&io_target](const char* in_text, uint64_t in_length) {
                if constexpr (IntervalShapeOf(K).HasFraction())
                {
                    return SqlToSqlDetail::ConvertToIntervalSeconds<K>(
                        in_text, in_length, io_target.GetMetadata()->GetPrecision(), io_target);
                }
                else
                {
                    return SqlToSqlDetail::ConvertToInterval<K>(in_text, in_length, io_target);
                }
            });
        }
    };
}
}

#endif
