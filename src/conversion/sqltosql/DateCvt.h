// DATE into text ("[-]YYYY-MM-DD"; an invalid date is 22008) or into
// TIMESTAMP (the date at midnight).
#ifndef KOLVO_CONVERSION_SQLTOSQL_DATECVT_H
#define KOLVO_CONVERSION_SQLTOSQL_DATECVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/DateTimeCvtSupport.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // Converts one date value to the target type that D names, with the branch picked at compile
    // time. A null source is settled first by TakeNull and ends the conversion. For char* and
    // wchar_t* the record goes to StoreDateText, which validates it before writing; for
    // TDWTimestamp the fields are copied as they stand, without that check. Any other D still
    // compiles, but its converter throws when it is run on a value that is not null.
    template <typename D>
    class DateCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const TDWDate& date = SqlToSqlDetail::Record<TDWDate>(in_source);
            if constexpr (std::is_same<D, char*>::value || std::is_same<D, wchar_t*>::value)
            {
                return SqlToSqlDetail::StoreDateText(date, io_target, SqlToSqlDetail::IS_WIDE<D>);
            }
            else if constexpr (std::is_same<D, TDWTimestamp>::value)
            {
                TDWTimestamp& target = SqlToSqlDetail::TargetRecord<TDWTimestamp>(io_target);
                // The whole record is reset before its fields are set.
                target = TDWTimestamp();
                target.year = date.year;
                target.month = date.month;
                target.day = date.day;
                target.hour = 0;
                target.minute = 0;
                target.second = 0;
                target.fraction = 0;
                return AutoPtr<ConversionResult>();
            }
            else
            {
                SqlToSqlDetail::ThrowNotConvertible("conversion/sqltosql/DateCvt", __LINE__);
            }
        }
    };
}
}

#endif
