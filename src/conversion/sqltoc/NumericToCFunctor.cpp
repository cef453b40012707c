/*
 * Turns exact numeric values into narrow text, wide text or a single-field interval. Wide text
 * takes two runs of the same narrow conversion: one only measures, the other fills a scratch
 * buffer cut to the target's room, which is then widened. The interval path works on the magnitude
 * and carries the sign separately, so the range checks are the same for both signs.
 */
#include "conversion/sqltoc/NumericToCFunctor.h"

#include "conversion/shared/NumericTypesConversion.h"
#include "support/NumberConverter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The length of the value's text.
        int64_t NumericTextLength(const TDWExactNumericType& in_value, IConversionListener& in_listener)
        {
            // With room for any text nothing is posted.
            int64_t length = std::numeric_limits<int64_t>::max();
            // The null target makes this a measuring run; the variable goes in as the capacity and
            // comes back as the text's length.
            NumericTypesConversion::ConvertExactNumericToChar(&in_value, 0, nullptr, length, in_listener, true);
            return length;
        }
    }

    void NumericToCharText(
        const TDWExactNumericType& in_value, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener)
    {
        if (nullptr == out_target)
        {
            io_targetLength = NumericTextLength(in_value, in_listener);
            return;
        }
        io_targetLength = std::max<int64_t>(io_targetLength, 0);
        NumericTypesConversion::ConvertExactNumericToChar(
            &in_value, 0, static_cast<char*>(out_target), io_targetLength, in_listener, true);
    }

    void NumericToWideText(
        const TDWExactNumericType& in_value,
        void* out_target,
        int64_t& io_targetLength,
        EncodingType in_encoding,
        IConversionListener& in_listener)
    {
        // Read before io_targetLength is overwritten below with the full length.
        const int64_t capacity = std::max<int64_t>(io_targetLength, 0);
        const int64_t length = NumericTextLength(in_value, in_listener);
        const int64_t unit = CodeUnitBytes(in_encoding);
        // The whole text's length in bytes, without the NUL, even if the target gets less: five
        // characters in 2-byte units report 10.
        io_targetLength = length * unit;
        if (nullptr == out_target)
        {
            return;
        }
        // The narrow text cut to the units there is room for, NUL included;
        // a refused text leaves the filler without a NUL.
        const int64_t room = std::min(capacity / unit, length + 1);
        // One element beyond the room keeps the buffer non-empty when not even one unit fits.
        std::vector<char> text(static_cast<size_t>(room) + 1, 'x');
        int64_t narrowLength = room;
        NumericTypesConversion::ConvertExactNumericToChar(&in_value, 0, text.data(), narrowLength, in_listener, true);
        const size_t kept = strnlen(text.data(), static_cast<size_t>(room));
        // Without a NUL inside the room, kept equals room and the target is not widened into; a
        // room of 0 ends here too.
        if (static_cast<int64_t>(kept) < room)
        {
            WidenText(text.data(), static_cast<int64_t>(kept), out_target, capacity, in_encoding);
        }
    }

    void NumericToSingleFieldInterval(
        const TDWExactNumericType& in_value,
        TDWType in_cType,
        unsigned long long in_leadingPrecision,
        short in_secondsPrecision,
        void* out_target,
        IConversionListener& in_listener)
    {
        const bool isNegative = !in_value.IsPositive();
        WriteSingleFieldInterval(out_target, in_cType, isNegative, nullptr);
        TDWExactNumericType magnitude(in_value);
        if (isNegative)
        {
            -magnitude;
        }
        unsigned int whole = 0;
        // The digit check runs last, on a value already known to fit: with a leading precision of
        // 2, 99 passes and 100 overflows.
        if (!IntegerPartOf(magnitude, whole) || whole >= 1000000000u ||
            NumberConverter::GetNumberOfDigits(whole) > in_leadingPrecision)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(
                isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        bool lostFraction = false;
        if (TDW_SQL_C_INTERVAL_SECOND == in_cType)
        {
            bool overflow = false;
            // Clamping comes before the cast, as a precision of -1 would otherwise turn into
            // 65535; 12 becomes 9.
            const unsigned int fraction = magnitude.GetFraction(
                lostFraction, overflow, static_cast<unsigned short>(std::clamp<short>(in_secondsPrecision, 0, 9)));
            WriteSingleFieldInterval(out_target, in_cType, isNegative, &whole, &fraction);
        }
        else
        {
            lostFraction = magnitude.HasFraction();
            WriteSingleFieldInterval(out_target, in_cType, isNegative, &whole);
        }
        if (lostFraction)
        {
            PostFractionLostBySign(in_listener, isNegative);
        }
    }
}
}
