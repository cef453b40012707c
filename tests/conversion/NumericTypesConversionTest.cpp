// Exact numbers as decimal text in a buffer of a given room: the switches of
// the leading zero and of zero values, cutting, and refusal.
#include "ConversionTestSupport.h"

#include "conversion/shared/NumericTypesConversion.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/TDWExactNumericType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // One setting of the two static flags of ConversionUtilities that steer how a number below one
    // and a zero value are written. Each case carries its own pair.
    struct Switches
    {
        // Keeps the zero before the point: 0.5 reads "0.5" with it and ".5" without.
        bool leadingZero;
        // Writes a zero value as a lone "0" whatever its scale. When false, 0.000 keeps its scale
        // and reads ".000", or "0.000" with the leading zero.
        bool truncateZero;
    };

    const Switches DEFAULTS{false, true};
    const Switches LEADING_ZERO{true, true};
    const Switches ZERO_DIGITS{false, false};
    const Switches BOTH{true, false};

    TEST(NumericTypesConversionTest, ExactNumberToText)
    {
        const struct
        {
            TDWExactNumericType value;
            Switches switches;
            // Bytes the caller offers, the NUL included when one is asked for. "123.45" needs 7
            // with the NUL; at 6 the last digit is cut.
            int64_t room;
            // Without the NUL the whole room goes to digits: 3 bytes hold "123", while with it
            // only two digits would fit and the number is refused.
            bool nul;
            const char* written; // with the NUL when asked; nullptr: nothing
            // Length of the full text without the NUL, even when it was cut: "123.4" still reports
            // 6. A refused number leaves the room that was passed in.
            int64_t length;
            // Cutting digits after the point posts 01004. Losing a digit before it would change
            // the value, so that posts 22003 and writes nothing.
            const char* posts;
        } cases[] = {
            {TDWExactNumericType("123.45", true), DEFAULTS, 10, true, "123.45", 6, ""},
            {TDWExactNumericType("123.45", true), DEFAULTS, 7, true, "123.45", 6, ""},
            {TDWExactNumericType("123.45", true), DEFAULTS, 6, true, "123.4", 6, "01004"},
            // Never ending in the point.
            {TDWExactNumericType("123.45", true), DEFAULTS, 5, true, "123", 6, "01004"},
            {TDWExactNumericType("123.45", true), DEFAULTS, 4, true, "123", 6, "01004"},
            {TDWExactNumericType("123.45", true), DEFAULTS, 3, true, nullptr, 3, "22003(2)"},
            {TDWExactNumericType("123.45", true), DEFAULTS, 3, false, "123", 6, "01004"},
            {TDWExactNumericType("-123.45", true), DEFAULTS, 5, true, "-123", 7, "01004"},
            {TDWExactNumericType("-123.45", true), DEFAULTS, 4, true, nullptr, 4, "22003(2)"},
            // Every digit of a whole number counts, the zeros of a positive
            // exponent included.
            {TDWExactNumericType("12e2", true), DEFAULTS, 5, true, "1200", 4, ""},
            {TDWExactNumericType("12e2", true), DEFAULTS, 4, true, nullptr, 4, "22003(2)"},
            {TDWExactNumericType("0.5", true), DEFAULTS, 3, true, ".5", 2, ""},
            {TDWExactNumericType("0.5", true), LEADING_ZERO, 4, true, "0.5", 3, ""},
            {TDWExactNumericType("0.5", true), DEFAULTS, 2, true, nullptr, 2, "22003(2)"},
            {TDWExactNumericType("-0.25", true), DEFAULTS, 4, true, "-.2", 4, "01004"},
            {TDWExactNumericType("0.000", true), DEFAULTS, 2, true, "0", 1, ""},
            {TDWExactNumericType("0.000", true), ZERO_DIGITS, 5, true, ".000", 4, ""},
            {TDWExactNumericType("0.000", true), BOTH, 6, true, "0.000", 5, ""},
            {TDWExactNumericType("0.000", true), ZERO_DIGITS, 3, true, ".0", 4, "01004"},
            {TDWExactNumericType("0.000", true), ZERO_DIGITS, 2, true, "0", 4, "01004"},
            {TDWExactNumericType("0.000", true), BOTH, 3, true, "0", 5, "01004"},
            {TDWExactNumericType("0.000", true), ZERO_DIGITS, 1, true, nullptr, 1, "22003(2)"},
            {TDWExactNumericType("0", true), ZERO_DIGITS, 2, true, "0", 1, ""},
        };
        for (const auto& c : cases)
        {
            // The conversion takes no switches as arguments, so they must be in place before both
            // calls below.
            ConversionUtilities::s_keepNumstringLeadingZero = c.switches.leadingZero;
            ConversionUtilities::s_numstringTruncateZero = c.switches.truncateZero;
            const std::string label = c.value.ToString(true) + " in " + std::to_string(c.room);
            char buffer[16];
            // No expected text contains '#', so a byte that is still '#' was not touched. The
            // buffer is larger than the largest room, 10, which lets a write past the room show.
            std::memset(buffer, '#', sizeof(buffer));
            RecordingConversionListener listener;
            // The call overwrites its length argument, so it gets a copy and the case keeps its
            // room for the second run.
            int64_t length = c.room;
            NumericTypesConversion::ConvertExactNumericToChar(&c.value, 0, buffer, length, listener, c.nul);
            EXPECT_EQ(c.length, length) << label;
            EXPECT_EQ(c.posts, listener.m_posts) << label;
            // The NUL counts as written: "123.4" makes 6 bytes, and the other 10 must still be
            // '#'. A refusal makes 0, so all 16 must be.
            const size_t written = (nullptr == c.written) ? 0 : std::strlen(c.written) + (c.nul ? 1 : 0);
            if (nullptr != c.written)
            {
                EXPECT_EQ(0, std::memcmp(c.written, buffer, written)) << label;
            }
            EXPECT_EQ(std::string(sizeof(buffer) - written, '#'), std::string(buffer + written, sizeof(buffer) - written))
                << label;

            // Without a target: the same length and posts, nothing written.
            RecordingConversionListener measured;
            int64_t measuredLength = c.room;
            NumericTypesConversion::ConvertExactNumericToChar(&c.value, 0, nullptr, measuredLength, measured, c.nul);
            EXPECT_EQ(c.length, measuredLength) << label;
            EXPECT_EQ(c.posts, measured.m_posts) << label;
        }
        ConversionUtilities::s_keepNumstringLeadingZero = false;
        ConversionUtilities::s_numstringTruncateZero = false;
    }
}
