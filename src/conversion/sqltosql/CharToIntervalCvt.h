// Text into the interval type K: the bare value of an interval literal (digits,
// separators, a sign, blanks around), read by the shared interval text
// routines with the results between SQL values.
#ifndef KOLVO_CONVERSION_SQLTOSQL_CHARTOINTERVALCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_CHARTOINTERVALCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/shared/CharToIntervalTypesConversion.h"
#include "conversion/shared/IntervalFields.h"
#include "typeddata/SingleRowConversionListener.h"
#include "typeddata/TDWType.h"
#include "typeddata/TDWTypeMapping.h"

namespace Kolvo
{
namespace Support
{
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
            typedef typename TDWTypeMapping<K>::DataType Record;
            Record& target = SqlToSqlDetail::TargetRecord<Record>(io_target);
            const SqlTypeMetadata& metadata = *io_target.GetMetadata();
            return SqlToSqlDetail::WithSourceText<C>(
                in_source, [&target, &metadata](const char* in_text, uint64_t in_length) {
                    SingleRowConversionListener listener;
                    IntervalFields fields;
                    if (CharToIntervalTypesConversion::ParseSqlIntervalText(
                            in_text, in_length, K, metadata.GetPrecision(), metadata.GetLengthOrIntervalPrecision(),
                            CharToIntervalTypesConversion::SQL_TO_SQL_RULES, fields, listener))
                    {
                        target = Record();
                        fields.StoreInto(target);
                        target.IsNegative = fields.m_isNegative;
                    }
                    return listener.TakeResult();
                });
        }
    };
}
}

#endif
