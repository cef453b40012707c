// The rows of the C date, time and timestamp, and what their kernels share.
#include "conversion/ctosql/CDateTimeToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"
#include "typeddata/TDWTimestamp.h"

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // All three fields come from one SetToToday call, so they belong to the same day even around
    // midnight.
    void Today(short& out_year, unsigned short& out_month, unsigned short& out_day)
    {
        TDWTimestamp today;
        today.SetToToday();
        out_year = today.year;
        out_month = today.month;
        out_day = today.day;
    }

    // Tells whether a fraction in billionths of a second has no digits beyond the precision. With
    // precision 3 the divisor is 1000000: 123000000 fits, while 123400000 leaves 400000 and does
    // not.
    bool FractionFits(unsigned int in_fraction, long long in_precision)
    {
        // The clamp to 0 through 9 keeps the unsigned subtraction below from wrapping round.
        const unsigned int precision = static_cast<unsigned int>(in_precision < 0 ? 0 : (in_precision > 9 ? 9 : in_precision));
        return in_fraction % PowerOfTen(9 - precision) == 0;
    }

    void ConvertCTimestampToWChar(const SQL_TIMESTAMP_STRUCT& in_value, short in_precision, void* out_target,
                                  int64_t& io_targetLength, EncodingType in_encoding,
                                  IConversionListener& in_listener)
    {
        // The text is made whole, then fits the room or is refused: never cut.
        if (!IsValidTimestamp(in_value))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        char text[32];
        // Holds the room of the buffer going in and the number of characters coming out.
        int64_t length = sizeof(text);
        DateTimeTypesConversion::ConvertCTimestampToChar(in_value.year, in_value.month, in_value.day, in_value.hour,
                                                         in_value.minute, in_value.second, in_value.fraction,
                                                         in_precision, text, length, in_listener);
        // From here on the count is in bytes: 23 characters in two-byte units need 46, so a room
        // of 45 is refused before anything is written to the target.
        const long long bytes = length * CodeUnitBytes(in_encoding);
        if (bytes > io_targetLength)
        {
            PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        io_targetLength = bytes;
        // Widen gets exactly the bytes of the text and no terminator is asked for, so the length
        // set above covers the characters alone.
        if (!Widen(text, static_cast<size_t>(length), out_target, bytes, in_encoding, false))
        {
            PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
        }
    }
}

    void FillCToSqlDateTimeRows(CToSqlConverterTable& io_table)
    {
        // The three rows are filled one after another, in the order the types are listed.
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_TYPE_DATE, TDW_SQL_C_TYPE_TIME, TDW_SQL_C_TYPE_TIMESTAMP>(
            io_table);
    }
}
}
