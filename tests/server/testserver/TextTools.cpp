/*
 * Byte-wise ASCII text helpers that take no account of the locale: the case functions run a copy
 * of the text through upperOf or lowerOf, so bytes outside the ASCII letters pass unchanged.
 */
#include "TextTools.h"

#include <algorithm>
#include <charconv>

namespace PelloxTest {

namespace {

char upperOf(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lowerOf(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::size_t kHelpColumn = 32;

} // namespace

std::string trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    auto b = text.find_first_not_of(blanks);
    auto e = text.find_last_not_of(blanks);
    // For a text of blanks alone both positions are npos, so b is tested before the length is
    // computed.
    return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

std::string toUpper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), upperOf);
    return text;
}

std::string toLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), lowerOf);
    return text;
}

bool parseNumber(const std::string& text, long long min, long long max, long long& value)
{
    long long v = 0;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, v);
    // from_chars takes a minus sign but no plus sign or leading blanks; r.ptr != end refuses
    // "12x".
    if (text.empty() || r.ec != std::errc() || r.ptr != end || v < min || v > max) {
        return false;
    }
    value = v;
    return true;
}

std::string helpLine(const std::string& head, const std::string& help)
{
    std::string line = "  " + head;
    // A head of 29 characters leaves one blank; 30 moves the help to a new line.
    if (line.size() < kHelpColumn) {
        line.resize(kHelpColumn, ' ');
    } else {
        line += "\n" + std::string(kHelpColumn, ' ');
    }
    return line + help + "\n";
}

} // namespace PelloxTest
