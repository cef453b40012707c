/*
 * Turns exact numbers into text and reads an application's numeric structure into exact values,
 * which then become SQL decimals or second intervals. Both conversions of the structure go through
 * the same reader, which refuses a magnitude too large for its precision before the target's own
 * limits are tested. Results are posted to the listener rather than thrown here, and the text
 * conversion and the interval conversion return nothing, so the listener is the only place where
 * their callers learn of a failure.
 */
#include "conversion/shared/NumericTypesConversion.h"

#include "conversion/ctosql/CToSqlTargets.h"

#include "typeddata/ConversionResult.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/IConversionListener.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWSecondInterval.h"

#include <cstring>
#include <string>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Zero gets its own path because its text depends on a second process setting. At scale 2
        // it is "0.00" or ".00" by in_leadingZero, or just "0" when zeros are truncated.
        std::string TextOf(const TDWExactNumericType& in_value, bool in_leadingZero)
        {
            if (!in_value.IsZero())
            {
                return in_value.ToString(in_leadingZero);
            }
            const short scale = in_value.GetScale();
            if (scale <= 0 || ConversionUtilities::s_numstringTruncateZero.load(std::memory_order_relaxed))
            {
                return "0";
            }
            return (in_leadingZero ? "0." : ".") + std::string(static_cast<size_t>(scale), '0');
        }
    }

    void NumericTypesConversion::ConvertExactNumericToChar(
        const TDWExactNumericType* in_value,
        int64_t in_unused,
        char* out_target,
        int64_t& io_length,
        IConversionListener& in_listener,
        bool in_addNul)
    {
        (void)in_unused;
        const std::string text =
            TextOf(*in_value, ConversionUtilities::s_keepNumstringLeadingZero.load(std::memory_order_relaxed));
        const int64_t textLength = static_cast<int64_t>(text.size());
        const int64_t nul = in_addNul ? 1 : 0;
        const size_t pointAt = text.find('.');
        // What must fit: the characters before the point; a value below 1
        // written without its "0" keeps its first fraction digit; a zero keeps
        // one character, written as "0" when it is all that fits. So a cut
        // text is always a number.
        const int64_t sign = ('-' == text[0]) ? 1 : 0;
        int64_t essential = textLength;
        if (in_value->IsZero())
        {
            essential = 1;
        }
        else if (std::string::npos != pointAt)
        {
            // For "123.45" this is 3, so 4 bytes with the NUL are the least accepted. For "-.05"
            // the point directly follows the sign and 3 characters, "-.0", must fit.
            essential = (static_cast<int64_t>(pointAt) == sign) ? sign + 2 : static_cast<int64_t>(pointAt);
        }
        if (essential + nul > io_length)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_UNSPECIFIED));
            return;
        }
        if (textLength + nul <= io_length)
        {
            if (nullptr != out_target)
            {
                std::memcpy(out_target, text.data(), text.size());
                if (in_addNul)
                {
                    out_target[textLength] = '\0';
                }
            }
            io_length = textLength;
            return;
        }
        // At least the essential characters fit here, so kept is 1 or more. "123.45" with a NUL
        // and 6 bytes of room keeps "123.4"; with 5 bytes it would end in the point, so one more
        // character is given up and "123" remains. The zero ".00" with one place left is replaced
        // by "0", as its first character would be a bare point.
        int64_t kept = io_length - nul;
        const char* written = text.data();
        if (in_value->IsZero() && 1 == kept)
        {
            written = "0";
        }
        else if (std::string::npos != pointAt && kept == static_cast<int64_t>(pointAt) + 1)
        {
            --kept;
        }
        if (nullptr != out_target)
        {
            std::memcpy(out_target, written, static_cast<size_t>(kept));
            if (in_addNul)
            {
                out_target[kept] = '\0';
            }
        }
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        // Set to the uncut length, without the NUL, so that a caller can tell how much room the
        // whole text needs.
        io_length = textLength;
    }

    bool NumericTypesConversion::ReadCNumeric(const SQL_NUMERIC_STRUCT& in_numeric, short in_precision, short in_scale,
                      TDWExactNumericType& out_value, IConversionListener& in_listener)
    {
        const bool isNegative = in_numeric.sign != 1;
        // The bytes are stored lowest first, so the loop runs from the last to the first: 0x39,
        // 0x30 and zeros give 0x3039, which is 12345.
        unsigned __int128 magnitude = 0;
        for (int i = SQL_MAX_NUMERIC_LEN - 1; i >= 0; --i)
        {
            magnitude = (magnitude << 8) | in_numeric.val[i];
        }
        // Up to 38 digits fit the structure; a precision of 39 or more
        // holds every magnitude.
        if (in_precision < 39)
        {
            unsigned __int128 limit = 1;
            for (short i = 0; i < in_precision; ++i)
            {
                limit *= 10;
            }
            if (magnitude >= limit)
            {
                CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(isNegative));
                return false;
            }
        }
        out_value = TDWExactNumericType();
        out_value.Set(in_numeric.val, SQL_MAX_NUMERIC_LEN, !isNegative, in_scale, false);
        return true;
    }

    bool NumericTypesConversion::ReadCNumeric(const SQL_NUMERIC_STRUCT& in_numeric, TDWExactNumericType& out_value,
                      IConversionListener& in_listener)
    {
        return ReadCNumeric(in_numeric, in_numeric.precision, static_cast<signed char>(in_numeric.scale), out_value,
                            in_listener);
    }

    // The return value is the reverse of ReadCNumeric's: true means that a result was posted,
    // false that the target is good. The length is set in either case.
    bool NumericTypesConversion::ConvertCExactNumericToSqlDecimal(const SQL_NUMERIC_STRUCT* in_numeric, short in_cPrecision, short in_cScale,
                                          TDWExactNumericType* out_target, int64_t& io_targetLength, short in_sqlScale,
                                          short /* in_sqlPrecision */, IConversionListener& in_listener)
    {
        io_targetLength = sizeof(TDWExactNumericType);
        if (!ReadCNumeric(*in_numeric, in_cPrecision, in_cScale, *out_target, in_listener))
        {
            return true;
        }
        if (out_target->GetScale() == in_sqlScale)
        {
            return false;
        }
        bool overflow = false;
        // Losing digits is an error here, not a warning: 12.34 brought to scale 1 is refused.
        const bool dropped = out_target->SetScale(in_sqlScale, overflow);
        if (dropped || overflow)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(!out_target->IsPositive()));
            return true;
        }
        return false;
    }

    void NumericTypesConversion::ConvertCNumToSqlSecondInterval(const SQL_NUMERIC_STRUCT* in_numeric, TDWSecondInterval* out_target,
                                        int64_t& io_targetLength, short in_secondsPrecision,
                                        uint64_t in_leadingPrecision, IConversionListener& in_listener)
    {
        io_targetLength = sizeof(TDWSecondInterval);
        TDWExactNumericType value;
        if (!ReadCNumeric(*in_numeric, value, in_listener))
        {
            return;
        }
        const bool isNegative = !value.IsPositive();
        out_target->IsNegative = isNegative;
        // The record keeps the sign apart from its unsigned fields, so they are taken from the
        // magnitude. The operator's result is not used; the step relies on it changing value
        // itself.
        if (isNegative)
        {
            -value;
        }
        bool overflow = false;
        const int whole = value.GetInt32(overflow);
        // The overflow flag is tested first because whole means nothing when it is set. With a
        // leading precision of 2, 123.456 is refused for its three digits; IsNegative has been
        // written by then, Second and Fraction have not.
        if (overflow || static_cast<unsigned long long>(whole) > CToSqlDetail::MAX_LEADING_FIELD ||
            CToSqlDetail::DigitCount(static_cast<unsigned long long>(whole)) > in_leadingPrecision)
        {
            CToSqlDetail::PostIntervalOverflow(in_listener, CToSqlDetail::SideOf(isNegative));
            return;
        }
        out_target->Second = static_cast<unsigned int>(whole);
        if (value.GetScale() <= 0)
        {
            out_target->Fraction = 0;
            return;
        }
        // Clamped to 0 to 9 digits. At precision 2, 123.456 gives Second 123 and Fraction 45, and
        // the lost 6 is posted as a truncation while the value stands.
        const unsigned short digits =
            static_cast<unsigned short>(in_secondsPrecision < 0 ? 0 : (in_secondsPrecision > 9 ? 9 : in_secondsPrecision));
        bool lost = false;
        out_target->Fraction = value.GetFraction(lost, overflow, digits);
        if (lost)
        {
            CToSqlDetail::PostFractionalTruncation(in_listener, CToSqlDetail::DirectionOf(isNegative));
        }
    }
}
}
