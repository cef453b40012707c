/*
 * Turns exact numbers into text for both the narrow and the wide converter. Each Convert deals
 * with null, then hands its record to StoreExactNumText, which builds narrow text in a temporary
 * buffer and lets StoreText write it in the target's form.
 */
#include "conversion/sqltosql/DORVExactNumToCharCvt.h"

#include "conversion/shared/NumericTypesConversion.h"
#include "conversion/sqltosql/DORVExactNumToWCharCvt.h"
#include "support/AutoArrayPtr.h"
#include "typeddata/SingleRowConversionListener.h"

namespace Kolvo
{
namespace Support
{
    AutoPtr<ConversionResult> StoreExactNumText(const TDWExactNumericType& in_value, SqlData& io_target, bool in_isWide)
    {
        // Room for the sign, a leading zero and the point besides the digits.
        int64_t length = static_cast<int64_t>(in_value.GetPrecision()) + 3;
        // One byte more than the length given to the conversion. Precision 5 gives a length of 8
        // and a buffer of 9 bytes; "-123.45" takes 7 of them.
        AutoArrayPtr<char> text(static_cast<size_t>(length) + 1);
        SingleRowConversionListener listener;
        // The length goes in as the room available and is used afterwards as the length of the
        // text.
        NumericTypesConversion::ConvertExactNumericToChar(&in_value, 0, text.Get(), length, listener, false);
        // Any posted result ends the call before the target receives text.
        if (listener.HasResult())
        {
            return listener.TakeResult();
        }
        return SqlToSqlDetail::StoreText(io_target, text.Get(), static_cast<size_t>(length), in_isWide);
    }

    AutoPtr<ConversionResult> DORVExactNumToCharCvt::Convert(SqlData& in_source, SqlData& io_target)
    {
        if (SqlToSqlDetail::TakeNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        return StoreExactNumText(SqlToSqlDetail::Record<TDWExactNumericType>(in_source), io_target, false);
    }

    AutoPtr<ConversionResult> DORVExactNumToWCharCvt::Convert(SqlData& in_source, SqlData& io_target)
    {
        if (SqlToSqlDetail::TakeNull(in_source, io_target))
        {
            return AutoPtr<ConversionResult>();
        }
        return StoreExactNumText(SqlToSqlDetail::Record<TDWExactNumericType>(in_source), io_target, true);
    }
}
}
