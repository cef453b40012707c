// Decimal digits of unsigned magnitudes: the two-digit table every integer
// writer takes its digits from, the digit counters and the backwards writer.
#ifndef KOLVO_SUPPORT_DECIMALDIGITS_H
#define KOLVO_SUPPORT_DECIMALDIGITS_H

#include <array>

namespace Kolvo
{
namespace Support
{
    // "00" "01" ... "99" one after the other: the pair of n starts at 2n.
    // Not NUL-terminated.
    extern const std::array<char, 200> s_digitPairs;

    // The number of decimal digits of the value; 1 for zero.
    unsigned char ComputeDecimalDigits(unsigned char value);
    unsigned char ComputeDecimalDigits(unsigned short value);
    unsigned char ComputeDecimalDigits(unsigned int value);
    unsigned char ComputeDecimalDigits(unsigned long long value);

    // Writes the decimal digits of the magnitude so that they end just before
    // `end` and returns the first one. The caller gives room for 20 digits.
    char* WriteDigitsBackwards(unsigned long long magnitude, char* end);
}
}

#endif
