// Numbers to text and text to double without locale, allocation or
// exceptions. double_to_text writes every approximate number the driver shows;
// atodtemp reads every decimal text the driver turns into a float or double.
#ifndef KOLVO_SUPPORT_NUMBERTOTEXTHELPERS_H
#define KOLVO_SUPPORT_NUMBERTOTEXTHELPERS_H

#include <array>

namespace Kolvo
{
namespace Support
{
    // 10 to the power 0 .. 15.
    extern const std::array<double, 16> powers10;
    // 10 to the power 0 .. -15.
    extern const std::array<double, 16> inverse_powers10;
    // Entry k + 307: the double nearest to 10 to the power k, k = -307 .. 308.
    extern const std::array<double, 616> _OneE;

    // Room the callers give, terminator included.
    constexpr int DOUBLE_TO_TEXT_BUFFER_SIZE = 23;
    constexpr int DOUBLE_TO_TEXT_FIXED_BUFFER_SIZE = 28;

    // Writes a finite value with `precision` digits (at most 15): whole digits
    // plus fraction digits in fixed form, from 10^-precision up to 2147483647;
    // otherwise the "%.*g" form. Returns the characters written (no NUL).
    int double_to_text(double value, char* buffer, unsigned short precision);

    // Reads a decimal number. With a length pointer the text is counted (*length
    // characters, of which at most 639 are read) and on return *length holds
    // the characters consumed, or -1 when no number was found; a null length
    // pointer reads NUL-terminated text.
    double atodtemp(const char* text, int* length);

    // As double_to_text, but `precision` fraction digits whatever the whole part,
    // exactly that many (zero-filled) and "%e" out of range.
    int double_to_text_fixed(double value, char* buffer, int precision);

    // As double_to_text, but up to `precision` fraction digits whatever the
    // whole part, trailing zeros removed.
    int double_to_text_trimmed(double value, char* buffer, int precision);

    // Decimal text with a NUL: 12 bytes of room for the 32-bit, 21 for the
    // 64-bit writers.
    void int32_to_text(int value, char* buffer);
    void uint32_to_text(unsigned int value, char* buffer);
    void int64_to_text(long value, char* buffer);
    void uint64_to_text(unsigned long value, char* buffer);

    // The value divided by 10 to the power `scale` (0 to 18), with exactly
    // `scale` fraction digits, zero-filled: (134, 6) is "0.000134". For times
    // counted in whole units of a fraction of a second. Returns the characters
    // written (no NUL); 24 bytes of room.
    int scaled_to_text(long value, int scale, char* buffer);
}
}

#endif
