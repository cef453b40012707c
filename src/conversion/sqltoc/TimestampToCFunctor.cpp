/*
 * Builds the timestamp text and reports how its copy went. The character functors of the header
 * call TimestampText, give the text to a cuttable writer and pass the outcome to
 * PostTimestampTextFit, which only posts and writes no text.
 */
#include "conversion/sqltoc/TimestampToCFunctor.h"

#include "typeddata/ConversionUtilities.h"
#include "typeddata/DatetimeText.h"

namespace Kolvo
{
namespace Support
{
    int64_t TimestampText(const TDWTimestamp& in_value, short in_precision, char (&out_buffer)[64])
    {
        // The 1 is the space between date and time; the strict comparison leaves one more byte for
        // a terminator.
        static_assert(sizeof(out_buffer) > MAX_DATE_TEXT + 1 + MAX_TIME_TEXT, "room for any fields");
        size_t length = WriteDateText(in_value.year, in_value.month, in_value.day, out_buffer);
        out_buffer[length++] = ' ';
        length += WriteTimeText(
            in_value.hour,
            in_value.minute,
            in_value.second,
            in_value.fraction,
            in_precision,
            ConversionUtilities::s_keepZeroTimestampFraction.load(std::memory_order_relaxed),
            out_buffer + length);
        return static_cast<int64_t>(length);
    }

    void PostTimestampTextFit(TextFit in_fit, IConversionListener& in_listener)
    {
        if (TextFit::REFUSED == in_fit)
        {
            PostInvalidOutOfRange(in_listener);
        }
        else if (TextFit::CUT == in_fit)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }
}
}
