// The "tools" unit's general utilities: calendar day numbers, grouped
// numbers, byte counting and comparison, formatted allocation and commands.
#include "support/tools/tools.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{
    const int64_t DAY_OFFSET = 693902;       // day number of 1 January 1900 in the March-based count
    const int64_t YEAR_START_OFFSET = 693595; // the same for the first day of a year
    const size_t COMMAND_CAPACITY = 10000;

    // The first day of year in_index + 1.
    int64_t FirstDayAfter(int64_t in_index)
    {
        // Whole years give 365 days each plus their leap days: in_index 1899 gives 693135 + 474 -
        // 18 + 4 - 693595 = 0, which is 1 January 1900.
        return 365 * in_index + in_index / 4 - in_index / 100 + in_index / 400 - YEAR_START_OFFSET;
    }

    bool IsLeap(int64_t in_year)
    {
        return (in_year % 4 == 0 && in_year % 100 != 0) || in_year % 400 == 0;
    }

    // Groups of three digits separated by commas, written from the end.
    int Pretty(char* out_text, uint64_t in_value)
    {
        int digits = 1;
        for (uint64_t v = in_value; v >= 10; v /= 10)
        {
            ++digits;
        }
        // A comma goes before each full group of three but not at the front: 1234567 has 7 digits
        // and 6 / 3 = 2 commas, so 9 characters. Knowing the length first lets the digits be
        // written backwards.
        const int length = digits + (digits - 1) / 3;
        out_text[length] = '\0';
        char* p = out_text + length;
        int written = 0;
        uint64_t v = in_value;
        do
        {
            if (written > 0 && written % 3 == 0)
            {
                *--p = ',';
            }
            *--p = static_cast<char>('0' + v % 10);
            v /= 10;
            ++written;
        } while (v != 0);
        return length;
    }
}

extern "C" {

int32_t tm2day(const struct tm* in_time)
{
    // Years counted from March put the leap day at the end of the year.
    int64_t y = static_cast<int64_t>(in_time->tm_year) + 1900;
    int64_t m = in_time->tm_mon;
    if (m >= 2)
    {
        m -= 2;
    }
    else
    {
        y -= 1;
        m += 10;
    }
    // (306 * m + 5) / 10 is the number of days from 1 March to the start of month m. For 1 January
    // 1900, y is 1899 and m is 10: 693595 + 306 + 1 - 693902 = 0. The sum is 64 bits wide so that
    // the range tests below see the unwrapped value.
    int64_t day = 365 * y + y / 4 - y / 100 + y / 400 + (306 * m + 5) / 10 + in_time->tm_mday - DAY_OFFSET;
    if (day > INT32_MAX)
    {
        return INT32_MAX;
    }
    if (day < INT32_MIN)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(day);
}

void day2tm(struct tm* out_time, int32_t in_day)
{
    static const int AFTER_FEBRUARY[] = { 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

    const int64_t d = in_day;
    // Dividing by the average year length gives an estimate that may be one year too high. For day
    // 364 b is 1900, but the year after it starts on day 365, so the step back selects 1900
    // itself, with first day 0.
    int64_t b = static_cast<int64_t>(static_cast<double>(d + DAY_OFFSET - 1) / 365.2425);
    int64_t year = b + 1;
    int64_t first = FirstDayAfter(b);
    if (first > d)
    {
        year = b;
        first = FirstDayAfter(b - 1);
    }
    const int64_t yday = d - first;
    out_time->tm_year = static_cast<int>(year - 1900);
    out_time->tm_yday = static_cast<int>(yday);
    // The remainder is negative for days before 1900, and adding 8 makes it positive: day -1 gives
    // (-1 + 8) % 7 = 0, a Sunday.
    out_time->tm_wday = static_cast<int>(((d % 7) + 8) % 7); // day 0 is a Monday

    if (yday <= 30)
    {
        out_time->tm_mon = 0;
        out_time->tm_mday = static_cast<int>(yday + 1);
        return;
    }
    const int64_t marchFirst = IsLeap(year) ? 60 : 59;
    if (yday < marchFirst)
    {
        out_time->tm_mon = 1;
        out_time->tm_mday = static_cast<int>(yday - 30);
        return;
    }
    // From 1 March on, month lengths no longer depend on the leap year. Day of year 364 in a
    // common year leaves 305, and taking off March to November leaves 30: 31 December.
    int64_t rest = yday - marchFirst;
    int month = 2;
    for (int length : AFTER_FEBRUARY)
    {
        if (rest < length || month == 11)
        {
            break;
        }
        rest -= length;
        ++month;
    }
    out_time->tm_mon = month;
    out_time->tm_mday = static_cast<int>(rest + 1);
}

int prettyint(char* out_text, uint32_t in_value)
{
    return Pretty(out_text, in_value);
}

int prettybig(char* out_text, uint64_t in_value)
{
    return Pretty(out_text, in_value);
}

uint32_t charcount(const void* in_bytes, uint32_t in_count, int in_value)
{
    const unsigned char* p = static_cast<const unsigned char*>(in_bytes);
    // Only the low byte is compared, so -1 and 255 count the same bytes.
    const unsigned char c = static_cast<unsigned char>(in_value);
    uint32_t total = 0;
    uint32_t i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
    for (; i + 16 <= in_count; i += 16)
    {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Each equal byte sets one bit of the mask, so the number of set bits is the number of
        // matches in the block.
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        total += static_cast<uint32_t>(__builtin_popcount(mask));
    }
#endif
    // Counts the bytes left over after the blocks, or the whole range where SSE2 is not available.
    for (; i < in_count; ++i)
    {
        total += (p[i] == c) ? 1 : 0;
    }
    return total;
}

uint32_t memsame(const void* in_left, const void* in_right, uint32_t in_count)
{
    const unsigned char* a = static_cast<const unsigned char*>(in_left);
    const unsigned char* b = static_cast<const unsigned char*>(in_right);
    uint32_t i = 0;
    while (i < in_count && a[i] == b[i])
    {
        ++i;
    }
    return i;
}

int kolvo_asprintf(char** out_text, const char* in_format, ...)
{
    va_list args;
    va_start(args, in_format);
    int length = vasprintf(out_text, in_format, args);
    va_end(args);
    // After a failure the pointer may be undefined, so it is set to null and a caller's free()
    // does nothing.
    if (length < 0)
    {
        *out_text = nullptr;
        return -1;
    }
    return length;
}

int systemf(const char* in_format, ...)
{
    char command[COMMAND_CAPACITY];
    va_list args;
    va_start(args, in_format);
    int length = vsnprintf(command, sizeof(command), in_format, args);
    va_end(args);
    // A cut command would run something other than what was asked.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(command))
    {
        errno = E2BIG;
        return -1;
    }
    // The result is the wait status system() gives, not the exit code: a command that exits with 1
    // gives 256.
    return system(command);
}

} // extern "C"
