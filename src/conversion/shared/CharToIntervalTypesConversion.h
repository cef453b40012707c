// Interval text into interval fields, shared by the conversions of
// character data into C and SQL interval types.
#ifndef KOLVO_CONVERSION_SHARED_CHARTOINTERVALTYPESCONVERSION_H
#define KOLVO_CONVERSION_SHARED_CHARTOINTERVALTYPESCONVERSION_H

#include "conversion/shared/DaySecondValueStruct.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class CharToIntervalTypesConversion
    {
    public:
        CharToIntervalTypesConversion() = delete;

        enum ParseStatus
        {
            PARSE_OK = 0,
            PARSE_SYNTAX_ERROR = 1,
            // More than nine fraction digits.
            PARSE_FRACTION_TOO_LONG = 2,
            // More than nine digits in the first field.
            PARSE_LEADING_TOO_LONG_NEGATIVE = 3,
            PARSE_LEADING_TOO_LONG_POSITIVE = 4
        };

        // Reads "[sign]d", "d h", "d h:m", "d h:m:s", "d h:m:s.f", "h:m",
        // "h:m:s", "h:m:s.f", "m:s.f" and "s.f" (blanks around and one sign
        // allowed): the character after the first digits picks the first
        // field, then the fields follow in order day, hour, minute, second,
        // fraction up to the end of the text. The first field takes up to
        // nine digits, hour, minute and second up to two, the fraction up to
        // nine, scaled up to in_secondsPrecision digits (0 to 9) when it has
        // fewer. io_value must come zeroed; it receives the fields, their
        // count and the sign.
        static ParseStatus CharToDaySecondInterval(
            const char* in_text, uint64_t in_length, DaySecondValueStruct& io_value, short in_secondsPrecision);
    };
}
}

#endif
