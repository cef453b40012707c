#include "conversion/shared/CharToIntervalTypesConversion.h"

#include "support/PowersOfTen.h"
#include "typeddata/ConversionUtilities.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        enum Field
        {
            DAY,
            HOUR,
            MINUTE,
            SECOND,
            FRACTION
        };

        bool IsDigit(char in_char)
        {
            return in_char >= '0' && in_char <= '9';
        }

        // The character that must follow each field when more text follows.
        const char SEPARATORS[] = {' ', ':', ':', '.', '\0'};
    }

    CharToIntervalTypesConversion::ParseStatus CharToIntervalTypesConversion::CharToDaySecondInterval(
        const char* in_text, uint64_t in_length, DaySecondValueStruct& io_value, short in_secondsPrecision)
    {
        const char* text = in_text;
        unsigned long length = (nullptr == in_text) ? 0 : static_cast<unsigned long>(in_length);
        io_value.isNegative = LTrimAndGetSign(text, length) ? 0 : 1;
        while (length > 0 && ' ' == text[length - 1])
        {
            --length;
        }
        if (0 == length)
        {
            return PARSE_SYNTAX_ERROR;
        }

        unsigned long at = 0;
        while (at < length && IsDigit(text[at]))
        {
            ++at;
        }
        Field field;
        if (at == length || ' ' == text[at])
        {
            field = DAY;
        }
        else if ('.' == text[at])
        {
            field = SECOND;
        }
        else if (':' == text[at])
        {
            unsigned long next = at + 1;
            while (next < length && IsDigit(text[next]))
            {
                ++next;
            }
            field = (next < length && '.' == text[next]) ? MINUTE : HOUR;
        }
        else
        {
            return PARSE_SYNTAX_ERROR;
        }

        unsigned int* const targets[] = {
            &io_value.day, &io_value.hour, &io_value.minute, &io_value.second, &io_value.fraction};
        unsigned long position = 0;
        for (bool first = true;; first = false)
        {
            const unsigned int maxDigits = (first || FRACTION == field) ? 9 : 2;
            unsigned int digits = 0;
            unsigned int value = 0;
            while (position < length && IsDigit(text[position]))
            {
                if (digits == maxDigits)
                {
                    if (first)
                    {
                        return io_value.isNegative ? PARSE_LEADING_TOO_LONG_NEGATIVE : PARSE_LEADING_TOO_LONG_POSITIVE;
                    }
                    return (FRACTION == field) ? PARSE_FRACTION_TOO_LONG : PARSE_SYNTAX_ERROR;
                }
                value = value * 10 + static_cast<unsigned int>(text[position] - '0');
                ++digits;
                ++position;
            }
            if (0 == digits)
            {
                return PARSE_SYNTAX_ERROR;
            }
            if (FRACTION == field)
            {
                const unsigned int precision = static_cast<unsigned int>(std::clamp<short>(in_secondsPrecision, 0, 9));
                if (digits < precision)
                {
                    value *= static_cast<unsigned int>(kolvo_pow10(precision - digits));
                }
            }
            *targets[field] = value;
            ++io_value.numFields;
            if (position == length)
            {
                return PARSE_OK;
            }
            if (FRACTION == field || SEPARATORS[field] != text[position])
            {
                return PARSE_SYNTAX_ERROR;
            }
            ++position;
            field = static_cast<Field>(field + 1);
        }
    }
}
}
