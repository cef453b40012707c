/*
 * Turns a TIME value into text, packed bytes or a timestamp dated today, for the functors of the
 * header, which read the source record and pass their settings on. The text kernel receives the
 * buffer's capacity and returns the whole text's length through the same io_targetLength. Outcomes
 * go to the listener, and the text and timestamp kernels post a truncation only after the data is
 * written.
 */
#include "conversion/sqltoc/TimeToCFunctor.h"

#include "support/PowersOfTen.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/DatetimeText.h"
#include "typeddata/TDWTimestamp.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // "HH:MM:SS" before the point.
        constexpr int64_t SECONDS_TEXT = 8;
    }

    void WriteTimeTextKernel(const TDWTime& in_time,
        short in_precision,
        void* out_target,
        int64_t& io_targetLength,
        EncodingType in_encoding,
        bool in_isWide,
        IConversionListener& in_listener)
    {
        // Must be read before io_targetLength is overwritten below; a negative capacity counts as
        // no room.
        const int64_t capacity = std::max<int64_t>(io_targetLength, 0);
        const int64_t unit = in_isWide ? CodeUnitBytes(in_encoding) : 1;
        char text[MAX_TIME_TEXT + 1];
        const int64_t length = static_cast<int64_t>(WriteTimeText(in_time.hour,
            in_time.minute,
            in_time.second,
            in_time.fraction,
            in_precision,
            ConversionUtilities::s_keepZeroTimeFraction.load(std::memory_order_relaxed),
            text));
        // Set before the null check, so a call without a buffer still learns the length it needs.
        io_targetLength = length * unit;
        if (nullptr == out_target)
        {
            return;
        }
        const TextFit fit = in_isWide ? WriteCuttableWideText(text, length, out_target, capacity, in_encoding)
                                      : WriteCuttableText(text, length, out_target, capacity);
        if (TextFit::REFUSED == fit)
        {
            PostInvalidOutOfRange(in_listener);
            return;
        }
        // The fraction digits written: what fits before the NUL, none when
        // the point would end the text.
        const char* point = static_cast<const char*>(std::memchr(text, '.', static_cast<size_t>(length)));
        // Without a point no fraction is shown, so a fraction hidden by precision 0 raises no
        // warning.
        if (nullptr == point)
        {
            return;
        }
        const int64_t kept = std::min(length, capacity / unit - 1);
        // Narrow "12:34:56.123456789" with capacity 13 keeps 12 characters, so 12 - 8 - 1 = 3
        // digits; the fraction modulo 10^6 is 456789, hence the warning. With 8 or 9 characters
        // kept the count is 0.
        const int64_t digits = std::max<int64_t>(kept - SECONDS_TEXT - 1, 0);
        if (0 != in_time.fraction % static_cast<unsigned int>(kolvo_pow10(static_cast<unsigned int>(9 - std::min<int64_t>(digits, 9)))))
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }

    void WriteTimeBytes(const TDWTime& in_time,
        void* out_target,
        int64_t in_targetLength,
        int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        unsigned char bytes[10];
        // Copying field by field keeps any alignment padding of the record out of the 2 + 2 + 2 +
        // 4 bytes.
        std::memcpy(bytes, &in_time.hour, 2);
        std::memcpy(bytes + 2, &in_time.minute, 2);
        std::memcpy(bytes + 4, &in_time.second, 2);
        std::memcpy(bytes + 6, &in_time.fraction, 4);
        WriteValueBytes(bytes, sizeof(bytes), out_target, in_targetLength, io_targetLength, in_listener);
    }

    void WriteTimeTimestamp(
        const TDWTime& in_time, short in_precision, void* out_target, IConversionListener& in_listener)
    {
        TDWTimestamp today;
        today.SetToToday();
        // The clamp keeps 9 - precision within 0 to 9. Precision 3 with fraction 123456789 loses
        // 456789 and stores 123000000.
        const unsigned int precision = static_cast<unsigned int>(std::clamp<short>(in_precision, 0, 9));
        const unsigned int lost = in_time.fraction % static_cast<unsigned int>(kolvo_pow10(9 - precision));
        SQL_TIMESTAMP_STRUCT timestamp;
        timestamp.year = today.year;
        timestamp.month = today.month;
        timestamp.day = today.day;
        timestamp.hour = in_time.hour;
        timestamp.minute = in_time.minute;
        timestamp.second = in_time.second;
        timestamp.fraction = in_time.fraction - lost;
        StoreValue(out_target, timestamp);
        if (0 != lost)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
        }
    }
}
}
