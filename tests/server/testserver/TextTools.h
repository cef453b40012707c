// Small text helpers of the test server (ASCII only, independent of the locale).
#pragma once

#include <string>

namespace PelloxTest {

// Without blanks, tabs and line ends around it.
std::string trim(const std::string& text);
std::string toUpper(std::string text);
std::string toLower(std::string text);

// The whole text as a decimal number from min to max; false otherwise.
bool parseNumber(const std::string& text, long long min, long long max, long long& value);

// "  head" padded to a column, then the help text, for usage texts.
std::string helpLine(const std::string& head, const std::string& help);

} // namespace PelloxTest
