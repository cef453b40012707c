// Timestamp values of the test server: parsed from text into microseconds
// since 1970-01-01 00:00:00 UTC, and encoded for the wire in the format the
// server version selects.
#pragma once

#include <cstdint>
#include <string>

namespace PelloxTest {

constexpr std::int64_t kMicrosPerDay = 86400000000LL;
constexpr std::int64_t kJulianDayOf1970 = 2440588;

// "YYYY-MM-DD", optionally followed by a blank or 'T' and "HH:MM", ":SS" and a
// fraction of up to 9 digits (kept to the microsecond). Years 1 to 9999.
bool parseTimestamp(const std::string& text, std::int64_t& micros);

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);

// Format 2: Julian day number times a day in microseconds, plus the time of day.
std::int64_t encodeTimestampJulian(std::int64_t micros);

// Format 2 carries the years 1400 to 9999 only.
constexpr int kJulianFirstYear = 1400;
constexpr int kJulianLastYear = 9999;
bool julianEncodable(std::int64_t micros);

// Format 1: seconds since 1970 (unsigned 32-bit) in the high half, the
// microseconds in the low half. False when the seconds do not fit.
bool encodeTimestampSeconds(std::int64_t micros, std::int64_t& encoded);

// The wire value for a level (1 or 2; level 0 servers get format 2, which the
// driver does not decode). False when the value cannot be encoded: outside
// the format's range.
bool encodeTimestamp(int level, std::int64_t micros, std::int64_t& encoded);

} // namespace PelloxTest
