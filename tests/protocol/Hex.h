// Hex text <-> bytes for the wire tests.
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>

namespace ProtocolTest {

// "08 01 1a" -> the three bytes; blanks are ignored.
inline std::string fromHex(const std::string& hex)
{
    std::string out;
    int high = -1;
    for (char ch : hex) {
        if (std::isspace(static_cast<unsigned char>(ch))) {
            continue;
        }
        // The -1 marks a character that is no hex digit. The cast keeps isdigit defined for
        // characters with the top bit set.
        int v = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                : (ch >= 'a' && ch <= 'f')                  ? ch - 'a' + 10
                : (ch >= 'A' && ch <= 'F')                  ? ch - 'A' + 10
                                                            : -1;
        if (v < 0) {
            throw std::invalid_argument("bad hex digit");
        }
        // Here high is -1 between pairs, so "1a" stores 1 and then yields 1 * 16 + 10 = 26. Blanks
        // leave it alone, which means "0 8" reads as one byte.
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hex digits");
    }
    return out;
}

// Writes lower case with one blank between bytes and none at the end, a form fromHex reads back.
inline std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that b >> 4 stays within 0 to 15 as an index.
    for (unsigned char b : bytes) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

} // namespace ProtocolTest
