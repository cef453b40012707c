/*
 * Builds interval text in a caller-held array from one table that gives, for each kind, its
 * separators and whether a fraction follows. The size calculation and the writer both read that
 * table, so the room made and the characters written agree. Writing checks the two precisions,
 * sizes the array, then fills it from left to right. A lower field out of range is found only
 * during the filling, when the array may already have been replaced.
 */
#include "conversion/shared/IntervalTextLayout.h"

#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/NumberConverter.h"
#include "support/PowersOfTen.h"
#include "support/Trace.h"
#include "typeddata/ConversionUtilities.h"

#include <cstring>

KOLVO_TRACE_FILE("conversion/shared/IntervalTextLayout");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        struct KindLayout
        {
            // The separator before each lower field.
            const char* separators;
            bool hasFraction;
        };

        // Indexed directly by Kind, so the rows must stay in the order of that enumeration. The
        // length of a separator string is also the number of lower fields: " ::" stands for the
        // three after a day.
        const KindLayout LAYOUTS[] = {
            {"", false},    // SINGLE_FIELD
            {"", true},     // SECOND
            {"-", false},   // YEAR_TO_MONTH
            {" ", false},   // DAY_TO_HOUR
            {" :", false},  // DAY_TO_MINUTE
            {" ::", true},  // DAY_TO_SECOND
            {":", false},   // HOUR_TO_MINUTE
            {"::", true},   // HOUR_TO_SECOND
            {":", true},    // MINUTE_TO_SECOND
        };

        [[noreturn]] void ThrowBadArgument(const char* in_argument, int in_line)
        {
            KOLVO_THROW(InvalidArgumentException(
                SupportError(ZV_ERR_INVALID_ARG_PARAM), ArgumentErrorParams(in_argument, kolvo_trace_src, in_line)));
        }
    }

    unsigned int IntervalTextLayout::GetLowerFieldCount(Kind in_kind)
    {
        return static_cast<unsigned int>(std::strlen(LAYOUTS[in_kind].separators));
    }

    bool IntervalTextLayout::HasFraction(Kind in_kind)
    {
        return LAYOUTS[in_kind].hasFraction;
    }

    long long IntervalTextLayout::GetTextSize(Kind in_kind, unsigned long long in_leadingPrecision, short in_secondsPrecision)
    {
        // The 2 is for the sign and the NUL, each 3 for a separator and two digits. DAY_TO_SECOND
        // with precisions 2 and 6 gives 2 + 2 + 9 + 7 = 20, which "-12 03:04:05.123456" and its
        // NUL fill.
        long long size = static_cast<long long>(in_leadingPrecision) + 2 + 3 * GetLowerFieldCount(in_kind);
        if (HasFraction(in_kind))
        {
            size += in_secondsPrecision + 1;
        }
        return size;
    }

    char* IntervalTextLayout::Write(Kind in_kind, unsigned int in_leading, const unsigned int* in_lower,
                                    unsigned int in_fraction, bool in_isNegative, unsigned long long in_leadingPrecision,
                                    short in_secondsPrecision, AutoArrayPtr<char>& io_array)
    {
        if (in_leadingPrecision > 9 || NumberConverter::GetNumberOfDigits<unsigned int>(in_leading) > in_leadingPrecision)
        {
            ThrowBadArgument("in_leadingPrecision", __LINE__);
        }
        if (in_secondsPrecision < 0 || in_secondsPrecision > 9)
        {
            ThrowBadArgument("in_secondsPrecision", __LINE__);
        }
        const size_t size = static_cast<size_t>(GetTextSize(in_kind, in_leadingPrecision, in_secondsPrecision));
        if (io_array.GetLength() != size)
        {
            io_array = AutoArrayPtr<char>(size);
        }
        char* const array = io_array.Get();

        // Room for sign, digits and NUL; end starts at the NUL's place, where the next separator
        // overwrites it.
        const unsigned short width = static_cast<unsigned short>(in_leadingPrecision + 2);
        char* const first = GetLeadingIntervalField(in_leading, in_isNegative, in_leadingPrecision, array, width);
        char* end = array + width - 1;

        const char* separators = LAYOUTS[in_kind].separators;
        for (unsigned int i = 0; separators[i] != '\0'; ++i)
        {
            if (in_lower[i] > 99)
            {
                ThrowBadArgument("in_lower", __LINE__);
            }
            *end++ = separators[i];
            // The preset zero is the tens digit of a value below 10, so 5 becomes "05".
            end[0] = '0';
            NumberConverter::ConvertUInt32ToString(in_lower[i], 3, end);
            end += 2;
        }
        if (HasFraction(in_kind) && in_secondsPrecision > 0)
        {
            const unsigned int precision = static_cast<unsigned int>(in_secondsPrecision);
            *end++ = '.';
            std::memset(end, '0', precision);
            const unsigned int digits = NumberConverter::GetNumberOfDigits<unsigned int>(in_fraction);
            // At precision 3, 123456789 has six digits too many and is divided by 10^6, leaving
            // 123; 45 stays and becomes "045" through the zeros set above.
            const unsigned int fraction =
                digits > precision ? static_cast<unsigned int>(in_fraction / kolvo_pow10(digits - precision)) : in_fraction;
            NumberConverter::ConvertUInt32ToString(fraction, static_cast<unsigned short>(precision + 1), end);
            end += precision;
        }
        *end = '\0';
        // This may lie past the start of io_array, and it is valid only as long as that array is
        // kept.
        return first;
    }
}
}
