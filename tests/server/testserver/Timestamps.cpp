/*
 * Turns date and time text into microseconds since 1970, and those into the wire value of a level.
 * parseTimestamp reads left to right with one shared position that readNumber and expect move only
 * on a match, then checks the ranges and lets daysFromCivil count the days. encodeTimestamp picks
 * the packed seconds or the Julian form, and both split negative values with floorDiv, so that the
 * part below a second or a day is not negative.
 */
#include "Timestamps.h"

#include <cctype>

namespace PelloxTest {

namespace {

// Reads exactly `digits` decimal digits at text[pos].
bool readNumber(const std::string& text, std::size_t& pos, std::size_t digits, unsigned& value)
{
    if (pos + digits > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        char ch = text[pos + i];
        if (!std::isdigit(static_cast<unsigned char>(ch))) {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(ch - '0');
    }
    pos += digits;
    return true;
}

bool expect(const std::string& text, std::size_t& pos, char ch)
{
    if (pos < text.size() && text[pos] == ch) {
        ++pos;
        return true;
    }
    return false;
}

unsigned daysInMonth(unsigned year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month indexes the table, so it must be 1 to 12 here; parseTimestamp tests that earlier in
    // its condition.
    return month == 2 && leap ? 29 : days[month - 1];
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    // Division truncates towards zero: -1 / 86400000000 is 0 with remainder -1, and the correction
    // gives day -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Counting the year from March puts the leap day last. 1970-01-01 becomes year 1969 with mp
    // 10: era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yoe = year - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool parseTimestamp(const std::string& text, std::int64_t& micros)
{
    std::size_t pos = 0;
    unsigned year, month, day, hour = 0, minute = 0, second = 0, fraction = 0;
    if (!readNumber(text, pos, 4, year) || !expect(text, pos, '-') || !readNumber(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readNumber(text, pos, 2, day)) {
        return false;
    }
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T') {
            return false;
        }
        ++pos;
        if (!readNumber(text, pos, 2, hour) || !expect(text, pos, ':') || !readNumber(text, pos, 2, minute)) {
            return false;
        }
        if (expect(text, pos, ':')) {
            if (!readNumber(text, pos, 2, second)) {
                return false;
            }
            if (expect(text, pos, '.')) {
                std::size_t digits = 0;
                while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && digits < 9) {
                    // Digits seven to nine are consumed but dropped; a tenth stays unread and
                    // fails the end test below.
                    if (digits < 6) {
                        fraction = fraction * 10 + static_cast<unsigned>(text[pos] - '0');
                    }
                    ++pos;
                    ++digits;
                }
                if (digits == 0) {
                    return false;
                }
                // Scales short fractions to microseconds: ".5" becomes 500000.
                for (; digits < 6; ++digits) {
                    fraction *= 10;
                }
            }
        }
    }
    if (pos != text.size() || year < 1 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    micros = daysFromCivil(year, month, day) * kMicrosPerDay +
             ((hour * 60 + minute) * 60 + second) * std::int64_t{1000000} + fraction;
    return true;
}

std::int64_t encodeTimestampJulian(std::int64_t micros)
{
    const std::int64_t days = floorDiv(micros, kMicrosPerDay);
    return (days + kJulianDayOf1970) * kMicrosPerDay + (micros - days * kMicrosPerDay);
}

bool encodeTimestampSeconds(std::int64_t micros, std::int64_t& encoded)
{
    const std::int64_t seconds = floorDiv(micros, 1000000);
    if (seconds < 0 || seconds > 0xFFFFFFFFLL) {
        return false;
    }
    // Below 1000000, so it cannot reach into the high half.
    const auto low = static_cast<std::uint64_t>(micros - seconds * 1000000);
    encoded = static_cast<std::int64_t>((static_cast<std::uint64_t>(seconds) << 32) | low);
    return true;
}

bool julianEncodable(std::int64_t micros)
{
    // The upper bound is the first instant of the year after the last, itself excluded.
    return micros >= daysFromCivil(kJulianFirstYear, 1, 1) * kMicrosPerDay &&
           micros < daysFromCivil(kJulianLastYear + 1, 1, 1) * kMicrosPerDay;
}

bool encodeTimestamp(int level, std::int64_t micros, std::int64_t& encoded)
{
    // Levels other than 1, 0 included, take the Julian form and its year limits.
    if (level == 1) {
        return encodeTimestampSeconds(micros, encoded);
    }
    if (!julianEncodable(micros)) {
        return false;
    }
    encoded = encodeTimestampJulian(micros);
    return true;
}

} // namespace PelloxTest
