/*
 * Gives a SQLite connection a set of ODBC scalar functions and rewrites statement text so that
 * SQLite can parse the calls. odbcDialect works on the text before it is prepared;
 * registerOdbcFunctions must have run on the same connection before such a statement is prepared.
 * Each function reads its arguments through textArg or SQLite's accessors and sets one result,
 * with NULL for input it cannot interpret. Dates travel as text: they are parsed to microseconds
 * since 1970, split into a Civil where calendar fields are needed, and written back by textOf.
 */
#include "OdbcFunctions.h"

#include "TextTools.h"
#include "Timestamps.h"

#include <sqlite3.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace PelloxTest {

namespace {

// ---------------------------------------------------------------- values

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            return true;
        }
    }
    return false;
}

std::string textArg(sqlite3_value* value)
{
    // The text must be asked for before its byte count, because this call may convert the value.
    // Taking the count from SQLite keeps NUL bytes inside the text.
    const unsigned char* text = sqlite3_value_text(value);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                         static_cast<std::size_t>(sqlite3_value_bytes(value)))
                           : std::string();
}

void resultText(sqlite3_context* context, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, as the string is gone when the calling
    // function returns.
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Byte offsets of the UTF-8 code points of a text, and the length at the end.
std::vector<std::size_t> codePointStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and start none. "aé" gives 0, 1, 3: the
        // last entry is the length, so there is always one entry more than there are characters.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(text.size());
    return starts;
}

// Encodes one code point in one to four bytes: 0xE9 becomes C3 A9. Surrogates and values above
// 0x10FFFF are not checked here; chr rejects them first.
std::string utf8Of(std::uint32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// ---------------------------------------------------------------- dates and times

struct Civil {
    std::int64_t year;
    unsigned month, day, hour, minute, second, micros;
};

// Rounds down where C++ division rounds towards zero, so that times before 1970 fall in the right
// day: -1 divided by a day's length gives -1, not 0. The divisor must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Splits microseconds since 1970-01-01 into calendar fields, for negative values too. It counts in
// years that start on March 1st, which puts the leap day at the end of the year, and in eras of
// 400 years, which all have 146097 days.
Civil civilOf(std::int64_t micros)
{
    const std::int64_t days = floorDiv(micros, kMicrosPerDay);
    // Because days was rounded down, the rest is never negative and lies within one day.
    std::int64_t rest = micros - days * kMicrosPerDay;
    // The inverse of daysFromCivil.
    const std::int64_t z = days + 719468;
    // Day 0 gives z = 719468, era 4, day of era 135080, year of era 369, day of year 306 and mp
    // 10, which is January 1st of 369 + 1600 + 1 = 1970.
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    c.year = yoe + era * 400 + (c.month <= 2 ? 1 : 0);
    c.micros = static_cast<unsigned>(rest % 1000000);
    rest /= 1000000;
    c.second = static_cast<unsigned>(rest % 60);
    c.minute = static_cast<unsigned>((rest / 60) % 60);
    c.hour = static_cast<unsigned>(rest / 3600);
    return c;
}

std::string textOf(const Civil& c, bool withTime)
{
    char text[48];
    int n = std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month, c.day);
    if (withTime) {
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " %02u:%02u:%02u", c.hour, c.minute,
                           c.second);
        // The fraction is written only when it is not zero, and then with all six digits: 5
        // microseconds become ".000005".
        if (c.micros != 0) {
            std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%06u", c.micros);
        }
    }
    return text;
}

// A timestamp or date argument; false (the call then gives NULL) for text
// that is neither.
bool timestampArg(sqlite3_value* value, std::int64_t& micros)
{
    return parseTimestamp(trim(textArg(value)), micros);
}

// HOUR, MINUTE and SECOND also read a time alone.
bool timeOfDayArg(sqlite3_value* value, Civil& civil)
{
    std::int64_t micros = 0;
    const std::string text = trim(textArg(value));
    // A time alone is parsed by putting a date in front of it. Which date does not matter, since
    // the callers take only the hour, minute or second.
    if (parseTimestamp(text, micros) || parseTimestamp("1970-01-01 " + text, micros)) {
        civil = civilOf(micros);
        return true;
    }
    return false;
}

bool isLeap(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
unsigned daysIn(std::int64_t year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// The inverse of civilOf. The hour is widened first so that the whole sum is done in 64 bits.
std::int64_t microsOf(const Civil& c)
{
    return daysFromCivil(c.year, c.month, c.day) * kMicrosPerDay +
           ((static_cast<std::int64_t>(c.hour) * 60 + c.minute) * 60 + c.second) * 1000000 + c.micros;
}

enum class Interval { FracSecond, Second, Minute, Hour, Day, Week, Month, Quarter, Year, None };

// Reads an interval name in either case, with or without the ODBC prefix: "SQL_TSI_DAY" and "day"
// both give Day. Anything else gives None, which the callers turn into NULL.
Interval intervalOf(std::string word)
{
    word = toUpper(trim(word));
    if (word.compare(0, 8, "SQL_TSI_") == 0) {
        word = word.substr(8);
    }
    static const struct {
        const char* name;
        Interval interval;
    } names[] = {{"FRAC_SECOND", Interval::FracSecond}, {"SECOND", Interval::Second}, {"MINUTE", Interval::Minute},
                 {"HOUR", Interval::Hour},              {"DAY", Interval::Day},       {"WEEK", Interval::Week},
                 {"MONTH", Interval::Month},            {"QUARTER", Interval::Quarter}, {"YEAR", Interval::Year}};
    for (const auto& n : names) {
        if (word == n.name) {
            return n.interval;
        }
    }
    return Interval::None;
}

// Microseconds of the fixed-length intervals (a fractional second counts in
// billionths, as ODBC has it); 0 for months, quarters and years.
std::int64_t fixedLength(Interval interval)
{
    switch (interval) {
    case Interval::Second:
        return 1000000;
    case Interval::Minute:
        return 60000000;
    case Interval::Hour:
        return 3600000000LL;
    case Interval::Day:
        return kMicrosPerDay;
    case Interval::Week:
        return 7 * kMicrosPerDay;
    // FracSecond ends up here as well, so callers must deal with it before they take 0 to mean an
    // interval counted in months.
    default:
        return 0;
    }
}

// Gives 0 for intervals that are not counted in months. timestampDiff divides by this value and so
// may come here only after the other intervals have returned.
std::int64_t monthsOf(Interval interval)
{
    return interval == Interval::Month ? 1 : interval == Interval::Quarter ? 3 : interval == Interval::Year ? 12 : 0;
}

// ---------------------------------------------------------------- the functions

typedef void (*Function)(sqlite3_context*, int, sqlite3_value**);

// Makes a function return NULL when an argument is NULL. It expands to a return and uses the
// parameter names context, argc and argv, so it must stand in a function that has them, before the
// arguments are read.
#define KOLVO_NULL_IN_NULL_OUT                                                                                          \
    if (anyNull(argc, argv)) {                                                                                         \
        sqlite3_result_null(context);                                                                                  \
        return;                                                                                                        \
    }

// Unicode's case mapping, the same in every language (the server's); bytes
// that are no UTF-8 are kept.
template <void (*MAP)(const char*, uint32_t, icu::StringPiece, icu::ByteSink&, icu::Edits*, UErrorCode&)>
void mappedCase(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    const std::string text = textArg(argv[0]);
    std::string mapped;
    // The mapped text can be longer than the source, as when "ß" becomes "SS", so it is appended
    // to a string that grows.
    icu::StringByteSink<std::string> sink(&mapped);
    UErrorCode status = U_ZERO_ERROR;
    MAP("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
    if (U_FAILURE(status)) {
        sqlite3_result_error(context, u_errorName(status), -1);
        return;
    }
    resultText(context, mapped);
}

void concat(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    resultText(context, textArg(argv[0]) + textArg(argv[1]));
}

// The position (from 1) of the first occurrence of argument 1 in argument 2
// from the start position; 0 when there is none.
void locate(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    const std::string needle = textArg(argv[0]);
    const std::string haystack = textArg(argv[1]);
    const std::vector<std::size_t> starts = codePointStarts(haystack);
    const std::int64_t from = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
    // The start may be one past the last character, because starts ends with the length. Only an
    // empty needle is found there: in "abc" from 4 it gives 4. A start below 1 or further on gives
    // 0.
    if (from < 1 || static_cast<std::size_t>(from) > starts.size()) {
        sqlite3_result_int64(context, 0);
        return;
    }
    const std::size_t found = haystack.find(needle, starts[static_cast<std::size_t>(from - 1)]);
    std::int64_t position = 0;
    // Turns the byte offset into a character position. For "b" in "éb" the offset is 2, which is
    // entry 1 of 0, 2, 3, so the position is 2.
    for (std::size_t i = 0; found != std::string::npos && i < starts.size(); ++i) {
        if (starts[i] == found) {
            position = static_cast<std::int64_t>(i) + 1;
            break;
        }
    }
    sqlite3_result_int64(context, position);
}

void leftOrRight(sqlite3_context* context, int argc, sqlite3_value** argv, bool left)
{
    KOLVO_NULL_IN_NULL_OUT
    const std::string text = textArg(argv[0]);
    const std::vector<std::size_t> starts = codePointStarts(text);
    const std::size_t length = starts.size() - 1;
    const std::int64_t asked = sqlite3_value_int64(argv[1]);
    // A negative count takes nothing and one above the length takes the whole text. The sign is
    // tested first, as the cast would turn a negative count into a huge one.
    const std::size_t count = asked < 0 ? 0 : std::min(length, static_cast<std::size_t>(asked));
    // RIGHT of "aéb" with 2 has starts 0, 1, 3, 4 and length 3; it cuts at starts[1] and gives
    // "éb".
    resultText(context, left ? text.substr(0, starts[count]) : text.substr(starts[length - count]));
}

void leftFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    leftOrRight(context, argc, argv, true);
}

void rightFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    leftOrRight(context, argc, argv, false);
}

void space(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    const std::int64_t count = sqlite3_value_int64(argv[0]);
    // The count is held between 0 and 1048576, so a statement cannot ask for a text of any size.
    resultText(context, std::string(count < 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)), ' '));
}

// The code of the first character; NULL for an empty text.
void ascii(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    const std::string text = textArg(argv[0]);
    if (text.empty()) {
        sqlite3_result_null(context);
        return;
    }
    // The lead byte tells how many bytes follow and holds the top bits of the code. For "é", C3
    // leaves 3 and one more byte; A9 adds 0x29, which makes 0xE9, or 233.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::uint32_t code = lead;
    std::size_t more = 0;
    if (lead >= 0xF0) {
        code = lead & 0x07;
        more = 3;
    } else if (lead >= 0xE0) {
        code = lead & 0x0F;
        more = 2;
    } else if (lead >= 0xC0) {
        code = lead & 0x1F;
        more = 1;
    }
    // The check against the size stops at the end of a text that breaks off inside a character.
    for (std::size_t i = 1; i <= more && i < text.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    sqlite3_result_int64(context, code);
}

void chr(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    const std::int64_t code = sqlite3_value_int64(argv[0]);
    // Surrogates are no characters and have no valid UTF-8 form; they give NULL, like codes
    // outside the Unicode range.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, utf8Of(static_cast<std::uint32_t>(code)));
}

void cot(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    sqlite3_result_double(context, 1.0 / std::tan(sqlite3_value_double(argv[0])));
}

void naturalLog(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    const double x = sqlite3_value_double(argv[0]);
    // The logarithm has no real finite value at zero or below, so the result is NULL.
    if (x <= 0) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, std::log(x));
}

void rand(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // Each thread has its own generator with a fixed first seed, so its sequence is the same on
    // every run as long as the same calls are made on it.
    static thread_local std::minstd_rand generator(12345);
    if (argc > 0 && sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        // The seed also sets the course of later RAND() calls on this thread. Masking takes in
        // negative seeds, and adding 1 makes seed 0 start from 1. A NULL seed leaves the generator
        // as it is.
        generator.seed(static_cast<std::minstd_rand::result_type>(sqlite3_value_int64(argv[0]) & 0x7FFFFFFF) + 1);
    }
    sqlite3_result_double(context, std::uniform_real_distribution<double>(0.0, 1.0)(generator));
}

std::int64_t nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void now(sqlite3_context* context, int, sqlite3_value**)
{
    Civil c = civilOf(nowMicros());
    // With the microseconds at zero, textOf leaves out the fraction. The time is UTC, as it is
    // split without any zone offset.
    c.micros = 0;
    resultText(context, textOf(c, true));
}

void curdate(sqlite3_context* context, int, sqlite3_value**)
{
    resultText(context, textOf(civilOf(nowMicros()), false));
}

// One field of a date; NULL for a text that is no date.
template <std::int64_t (*FIELD)(const Civil&, std::int64_t)>
void dateField(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    std::int64_t micros = 0;
    if (!timestampArg(argv[0], micros)) {
        sqlite3_result_null(context);
        return;
    }
    // FIELD gets both the calendar fields and the day number since 1970, because the weekday and
    // the week are worked out from the latter.
    sqlite3_result_int64(context, FIELD(civilOf(micros), floorDiv(micros, kMicrosPerDay)));
}

// The second parameter is unused here but needed, so that every field function has the signature
// dateField expects.
std::int64_t yearOf(const Civil& c, std::int64_t)
{
    return c.year;
}
std::int64_t monthOf(const Civil& c, std::int64_t)
{
    return c.month;
}
std::int64_t quarterOf(const Civil& c, std::int64_t)
{
    // March gives 5 / 3 = 1 and April 6 / 3 = 2.
    return (c.month + 2) / 3;
}
std::int64_t dayOfMonthOf(const Civil& c, std::int64_t)
{
    return c.day;
}
// 1 for Sunday to 7 for Saturday; 1970-01-01 was a Thursday.
std::int64_t dayOfWeekOf(const Civil&, std::int64_t days)
{
    // Adding 7 makes the remainder positive for days before 1970. Day 0 gives 4 + 1 = 5, a
    // Thursday; day -1 gives 10 % 7 + 1 = 4, a Wednesday.
    return (days % 7 + 7 + 4) % 7 + 1;
}
// The week of the year, 1 to 53: weeks start on Sunday, and the week of
// January 1st is week 1.
std::int64_t weekOf(const Civil& c, std::int64_t days)
{
    const std::int64_t january1 = daysFromCivil(c.year, 1, 1);
    const std::int64_t firstWeekday = dayOfWeekOf(c, january1) - 1;
    // 2021 began on a Friday, so firstWeekday is 5. January 2nd gives (1 + 5) / 7 + 1 = 1, and
    // Sunday the 3rd gives (2 + 5) / 7 + 1 = 2.
    return (days - january1 + firstWeekday) / 7 + 1;
}

// One field of a time of day; NULL for a text that is neither a timestamp nor a time.
template <unsigned Civil::*FIELD>
void timeField(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    Civil c;
    if (!timeOfDayArg(argv[0], c)) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, c.*FIELD);
}

// TIMESTAMPADD(interval, count, timestamp). Months, quarters and years keep
// the day, or take the month's last day when it has fewer.
void timestampAdd(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    const Interval interval = intervalOf(textArg(argv[0]));
    const std::int64_t count = sqlite3_value_int64(argv[1]);
    std::int64_t micros = 0;
    if (interval == Interval::None || !timestampArg(argv[2], micros)) {
        sqlite3_result_null(context);
        return;
    }
    if (interval == Interval::FracSecond) {
        // The count is in billionths of a second, and what is below a microsecond is dropped: 1999
        // adds 1.
        micros += count / 1000;
    } else if (const std::int64_t unit = fixedLength(interval)) {
        micros += count * unit;
    } else {
        Civil c = civilOf(micros);
        // Counts months from year 0, with January as 0. For 2024-01-31 plus one month that is
        // 24289, which splits into year 2024 and month 2.
        const std::int64_t months = c.year * 12 + (c.month - 1) + count * monthsOf(interval);
        c.year = floorDiv(months, 12);
        c.month = static_cast<unsigned>(months - c.year * 12) + 1;
        // This must follow the new year and month, which decide the last day: January 31st plus
        // one month becomes February 29th in 2024.
        c.day = std::min(c.day, daysIn(c.year, c.month));
        micros = microsOf(c);
    }
    // The result has a time even when the argument was a date alone.
    resultText(context, textOf(civilOf(micros), true));
}

// TIMESTAMPDIFF(interval, first, second): the whole intervals from the first
// timestamp to the second, negative when the second is earlier.
void timestampDiff(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    KOLVO_NULL_IN_NULL_OUT
    const Interval interval = intervalOf(textArg(argv[0]));
    std::int64_t first = 0;
    std::int64_t second = 0;
    if (interval == Interval::None || !timestampArg(argv[1], first) || !timestampArg(argv[2], second)) {
        sqlite3_result_null(context);
        return;
    }
    const std::int64_t difference = second - first;
    if (interval == Interval::FracSecond) {
        sqlite3_result_int64(context, difference * 1000);
        return;
    }
    if (const std::int64_t unit = fixedLength(interval)) {
        // Division rounds towards zero, so 47 hours are 1 day and -47 hours are -1 day.
        sqlite3_result_int64(context, difference / unit);
        return;
    }
    const Civil a = civilOf(first);
    const Civil b = civilOf(second);
    std::int64_t months = (b.year * 12 + b.month) - (a.year * 12 + a.month);
    // A month is whole once the day and time of the first are reached again.
    const std::int64_t restA = microsOf(Civil{1970, 1, a.day, a.hour, a.minute, a.second, a.micros});
    // Both rests are placed in the same month, so that comparing them compares only day and time
    // of day.
    const std::int64_t restB = microsOf(Civil{1970, 1, b.day, b.hour, b.minute, b.second, b.micros});
    // From January 31st to March 1st the months differ by 2, but day 1 comes before day 31, so 1
    // is left. The other way round, -2 becomes -1.
    if (months > 0 && restB < restA) {
        --months;
    } else if (months < 0 && restB > restA) {
        ++months;
    }
    // Quarters and years are whole as well: 14 months give 4 quarters or 1 year.
    sqlite3_result_int64(context, months / monthsOf(interval));
}

#undef KOLVO_NULL_IN_NULL_OUT

struct Registration {
    const char* name;
    int arguments; // -1: any number
    Function function;
    // Set only for functions whose result depends on the arguments alone, since SQLite may then
    // call them once and reuse the result.
    bool deterministic;
};

// SQLite tells functions apart by name and number of arguments, so LOCATE and RAND have an entry
// for each count they accept. LOG is the natural logarithm here, while SQLite's own LOG, where it
// is built in, has base 10.
const Registration kFunctions[] = {
    {"UCASE", 1, mappedCase<icu::CaseMap::utf8ToUpper>, true},
    {"LCASE", 1, mappedCase<icu::CaseMap::utf8ToLower>, true},
    {"CONCAT", 2, concat, true},
    {"LOCATE", 2, locate, true},
    {"LOCATE", 3, locate, true},
    {"LEFT", 2, leftFunction, true},
    {"RIGHT", 2, rightFunction, true},
    {"SPACE", 1, space, true},
    {"ASCII", 1, ascii, true},
    {"CHR", 1, chr, true},
    {"COT", 1, cot, true},
    {"LOG", 1, naturalLog, true},
    {"RAND", 0, rand, false},
    {"RAND", 1, rand, false},
    {"NOW", 0, now, false},
    {"CURDATE", 0, curdate, false},
    {"YEAR", 1, dateField<yearOf>, true},
    {"MONTH", 1, dateField<monthOf>, true},
    {"QUARTER", 1, dateField<quarterOf>, true},
    {"WEEK", 1, dateField<weekOf>, true},
    {"DAYOFMONTH", 1, dateField<dayOfMonthOf>, true},
    {"DAYOFWEEK", 1, dateField<dayOfWeekOf>, true},
    {"HOUR", 1, timeField<&Civil::hour>, true},
    {"MINUTE", 1, timeField<&Civil::minute>, true},
    {"SECOND", 1, timeField<&Civil::second>, true},
    {"TIMESTAMPADD", 3, timestampAdd, true},
    {"TIMESTAMPDIFF", 3, timestampDiff, true},
};

// Bytes with the high bit set count as word characters, so a name with non-ASCII letters is kept
// in one piece.
bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

} // namespace

void registerOdbcFunctions(sqlite3* db)
{
    for (const Registration& r : kFunctions) {
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The registration holds for this connection only. When one fails, those made before it
        // stay in place.
        if (sqlite3_create_function_v2(db, r.name, r.arguments, flags, nullptr, r.function, nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            throw std::runtime_error(std::string("cannot register the function ") + r.name + ": " + sqlite3_errmsg(db));
        }
    }
}

// Copies the statement in one pass from left to right and changes only whole words outside quotes.
// For example, LEFT(a, 1) becomes "LEFT"(a, 1), and DATE '2024-01-31' becomes '2024-01-31'.
std::string odbcDialect(const std::string& sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A literal or a quoted name, its doubled quotes included.
            std::size_t end = i + 1;
            while (end < sql.size()) {
                if (sql[end] == c) {
                    // Two quotes in a row stand for one inside the literal, so 'it''s' is copied
                    // as one piece and does not end in the middle.
                    if (end + 1 < sql.size() && sql[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Takes in the closing quote; a literal that is never closed runs to the end of the
            // text.
            end = std::min(end + 1, sql.size());
            out.append(sql, i, end - i);
            i = end;
        } else if (isWordChar(c)) {
            std::size_t end = i;
            while (end < sql.size() && isWordChar(sql[end])) {
                ++end;
            }
            const std::string word = sql.substr(i, end - i);
            const std::string upper = toUpper(word);
            // The parenthesis must follow directly, so the LEFT in LEFT JOIN remains a keyword.
            const bool call = end < sql.size() && sql[end] == '(';
            std::size_t next = end;
            while (next < sql.size() && (sql[next] == ' ' || sql[next] == '\t' || sql[next] == '\n')) {
                ++next;
            }
            // Skips the word and the blanks after it, and leaves i on the quote, so that the next
            // round copies the literal unchanged. A call such as DATE(x) has no quote there and is
            // left alone.
            if ((upper == "DATE" || upper == "TIME") && next < sql.size() && sql[next] == '\'') {
                // A SQL-92 date or time literal: SQLite takes its text alone.
                i = next;
                continue;
            }
            if (upper.compare(0, 8, "SQL_TSI_") == 0) {
                // As a bare word the interval would be read as a column name; quoted, it reaches
                // intervalOf as text.
                out += "'" + word + "'";
            } else if (call && (upper == "LEFT" || upper == "RIGHT")) {
                // LEFT and RIGHT are join keywords in SQLite; in double quotes they are read as
                // plain names and can be called.
                out += "\"" + word + "\"";
            } else {
                out += word;
            }
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace PelloxTest
