/*
 * Counts and writes the decimal digits of unsigned numbers. The counters find the length by
 * comparing with powers of ten; the writer takes two digits per division from a table built at
 * compile time. Neither needs the other: a caller may count first to size its room, or write
 * backwards and use the returned start.
 */
#include "support/DecimalDigits.h"

namespace Kolvo
{
namespace Support
{
namespace
{
    // n = 47 puts '4' at index 94 and '7' at index 95.
    constexpr std::array<char, 200> MakeDigitPairs()
    {
        std::array<char, 200> pairs{};
        for (int n = 0; n < 100; ++n)
        {
            pairs[2 * n] = static_cast<char>('0' + n / 10);
            pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
        }
        return pairs;
    }
}

    // constexpr alone would give internal linkage; the extern declaration in the header makes the
    // table visible to other units.
    constexpr std::array<char, 200> s_digitPairs = MakeDigitPairs();

    // Comparison trees: no division.
    unsigned char ComputeDecimalDigits(unsigned char value)
    {
        return value < 10 ? 1 : (value < 100 ? 2 : 3);
    }

    unsigned char ComputeDecimalDigits(unsigned short value)
    {
        if (value < 100)
        {
            return value < 10 ? 1 : 2;
        }
        if (value < 10000)
        {
            return value < 1000 ? 3 : 4;
        }
        return 5;
    }

    // At most four comparisons: 54321 is below 100000 but not below 100 or 10000, so it has 5
    // digits.
    unsigned char ComputeDecimalDigits(unsigned int value)
    {
        if (value < 100000)
        {
            if (value < 100)
            {
                return value < 10 ? 1 : 2;
            }
            if (value < 10000)
            {
                return value < 1000 ? 3 : 4;
            }
            return 5;
        }
        if (value < 10000000)
        {
            return value < 1000000 ? 6 : 7;
        }
        if (value < 1000000000)
        {
            return value < 100000000 ? 8 : 9;
        }
        return 10;
    }

    unsigned char ComputeDecimalDigits(unsigned long long value)
    {
        if (value <= 0xFFFFFFFFULL)
        {
            // The cast picks the unsigned int overload; without it this function would call itself
            // without end.
            return ComputeDecimalDigits(static_cast<unsigned int>(value));
        }
        // 4294967296 and up: 10 to 20 digits.
        if (value < 100000000000000ULL)
        {
            if (value < 100000000000ULL)
            {
                return value < 10000000000ULL ? 10 : 11;
            }
            if (value < 10000000000000ULL)
            {
                return value < 1000000000000ULL ? 12 : 13;
            }
            return 14;
        }
        if (value < 100000000000000000ULL)
        {
            if (value < 10000000000000000ULL)
            {
                return value < 1000000000000000ULL ? 15 : 16;
            }
            return 17;
        }
        if (value < 10000000000000000000ULL)
        {
            return value < 1000000000000000000ULL ? 18 : 19;
        }
        return 20;
    }

    // 12345 writes 45, then 23, then the lone 1. Zero skips the loop and writes a single 0. No
    // terminator is added.
    char* WriteDigitsBackwards(unsigned long long magnitude, char* end)
    {
        char* p = end;
        while (magnitude >= 100)
        {
            const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
            magnitude /= 100;
            p -= 2;
            p[0] = s_digitPairs[pair];
            p[1] = s_digitPairs[pair + 1];
        }
        // What remains is below 100. A pair would give a one-digit rest a leading zero, so that
        // digit is written alone.
        if (magnitude >= 10)
        {
            const unsigned pair = static_cast<unsigned>(magnitude) * 2;
            p -= 2;
            p[0] = s_digitPairs[pair];
            p[1] = s_digitPairs[pair + 1];
        }
        else
        {
            *--p = static_cast<char>('0' + magnitude);
        }
        return p;
    }
}
}
