// The algorithms of the interval value classes, written once over a shape
// that each class's source file gives: its fields, their units, separators,
// value error and source name. Included only by those source files.
//
// A shape (specialisation of Interval::Shape<X>) has:
//   FIELDS          the integer fields, leading first;
//   HAS_FRACTION    a Fraction member follows them;
//   MEMBERS         pointers to the integer fields and the Fraction;
//   UNITS           each integer field in units of the last one;
//   SEPARATORS      the text separators in order (a final '.' for a fraction);
//   VALUE_ERROR     the class's error row;
//   FILE            the source name written in trace lines;
//   SINGLE_FIELD    the class has one field and no fraction (its parser error
//                   names the value's text, and += clears a zero's sign);
//   CHECK_BEFORE_EXACT_PRODUCT  an invalid value refuses an exact product
//                   before computing it (only the seconds classes ask).
#ifndef KOLVO_TYPEDDATA_INTERVALALGORITHMS_H
#define KOLVO_TYPEDDATA_INTERVALALGORITHMS_H

#include "support/ErrorException.h"
#include "support/NumberConverter.h"
#include "support/PowersOfTen.h"
#include "support/kolvo_wstring.h"
#include "typeddata/ConvertSlices.h"
#include "typeddata/IntervalFactor.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TextForms.h"
#include "typeddata/ValueErrors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace Kolvo
{
namespace Support
{
    // Fraction units in one second for a fractional precision of 0 to 9.
    inline constexpr std::array<unsigned int, 10> FRACTIONS_PER_SECOND_PREC = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000
    };

namespace Interval
{
    // Declared but left without a general body, so using one of these algorithms on a class whose
    // source file gives no specialisation fails at compile time instead of falling back to some
    // default layout.
    template <typename X>
    struct Shape;

    // The largest leading field FieldsValid accepts, nine decimal digits. It is lower than what
    // the 32-bit record can hold, so a stored value can exist and still be invalid.
    constexpr unsigned long long MAX_LEADING = 999999999ULL;
    // The largest number a 32-bit field can hold. It serves both as the limit before a result is
    // cut down by Store and as the marker SetToInvalid writes into the fields.
    constexpr unsigned long long MAX_FIELD = 0xFFFFFFFFULL;

    // Sizes the Values array at compile time. The fraction, where there is one, takes the slot
    // right after the integer fields, so its index is Shape<X>::FIELDS; code in this header relies
    // on that position.
    template <typename X>
    constexpr size_t MemberCount()
    {
        return Shape<X>::FIELDS + (Shape<X>::HAS_FRACTION ? 1 : 0);
    }

    // A value's fields (and fraction) widened, so that a result whose leading
    // field does not fit can still be tested and written.
    template <typename X>
    using Values = std::array<unsigned long long, MemberCount<X>()>;

    // Brings a caller's precision into 0 to 9, so that it can index FRACTIONS_PER_SECOND_PREC
    // without running off either end: -1 becomes 0 and 12 becomes 9.
    inline unsigned int ClampPrecision(short in_precision)
    {
        return static_cast<unsigned int>(std::clamp<short>(in_precision, 0, 9));
    }

    // Adds the shape's source name to the error, so callers give only the error type, its
    // parameter and the function name. Being marked as not returning, it lets callers go on
    // without a dummy return value after it.
    template <typename X>
    [[noreturn]] void Throw(SupportErrorType in_type, const kolvo_wstring& in_param, const char* in_function)
    {
        ThrowValueError(in_type, in_param, Shape<X>::FILE, in_function, 0);
    }

    // "IntervalArithOverflow" with the operator as parameter.
    template <typename X>
    [[noreturn]] void ThrowArithmetic(const char* in_operator, const char* in_function)
    {
        Throw<X>(ZV_ERR_INTERVAL_ARITH_OVERFLOW, kolvo_wstring(in_operator), in_function);
    }

    // Reads the members through the shape's pointers, in the order MEMBERS lists them. That order
    // must be leading field first and fraction last, since Compare, Split and ToText all take the
    // array index as the field's rank.
    template <typename X>
    Values<X> ValuesOf(const X& in_value)
    {
        Values<X> values{};
        for (size_t i = 0; i < values.size(); ++i)
        {
            values[i] = in_value.*Shape<X>::MEMBERS[i];
        }
        return values;
    }

    // Stores the values, each cut to 32 bits.
    template <typename X>
    void Store(X& io_value, const Values<X>& in_values)
    {
        for (size_t i = 0; i < in_values.size(); ++i)
        {
            io_value.*Shape<X>::MEMBERS[i] = static_cast<unsigned int>(in_values[i]);
        }
    }

    // The limit of a non-leading field: how many of it make one of the field before.
    template <typename X>
    constexpr unsigned long long Bound(size_t in_field)
    {
        // Needs in_field to be at least 1, because it reads the unit of the field before. With
        // units 3600, 60 and 1, fields 1 and 2 both get the bound 60.
        return Shape<X>::UNITS[in_field - 1] / Shape<X>::UNITS[in_field];
    }

    // Works on the widened values, so a result can be tested before it is cut to 32 bits. The
    // leading field is held to MAX_LEADING and each later integer field to its bound; the fraction
    // is not looked at here.
    template <typename X>
    bool FieldsValid(const Values<X>& in_values)
    {
        if (in_values[0] > MAX_LEADING)
        {
            return false;
        }
        // Starts at 1 because the leading field has no field before it and so no bound of its own.
        // A class with a single field skips the loop altogether.
        for (size_t i = 1; i < Shape<X>::FIELDS; ++i)
        {
            if (in_values[i] >= Bound<X>(i))
            {
                return false;
            }
        }
        return true;
    }

    // Tests a stored value, which makes it see only what fits in 32 bits. Results that may be
    // wider have to go through FieldsValid before they are stored. As there, the fraction plays no
    // part.
    template <typename X>
    bool IsValid(const X& in_value)
    {
        return FieldsValid<X>(ValuesOf(in_value));
    }

    // The field arguments of the static Validate; a fraction must also be
    // below one second at precision 9.
    template <typename X>
    bool Validate(const Values<X>& in_values)
    {
        return FieldsValid<X>(in_values) && (!Shape<X>::HAS_FRACTION || in_values[Shape<X>::FIELDS] < 1000000000ULL);
    }

    // Includes the fraction, so a value of no whole seconds but some fraction is not zero and
    // keeps its sign.
    template <typename X>
    bool IsZero(const Values<X>& in_values)
    {
        return std::all_of(in_values.begin(), in_values.end(), [](unsigned long long v) { return 0 == v; });
    }

    // Fills each field, the fraction included, with the 32-bit maximum. That is above MAX_LEADING,
    // so IsValid is false afterwards whatever the shape. The sign flag is left as it was.
    template <typename X>
    void SetToInvalid(X& io_value)
    {
        Values<X> marker;
        marker.fill(MAX_FIELD);
        Store(io_value, marker);
    }

    // The leading field in full, each other field after its separator with
    // at least two digits, and a fraction: '.' and exactly in_precision
    // characters of its digits right-aligned in a zero-filled field of
    // max(in_precision, digits); a negative precision means all its digits.
    template <typename X>
    std::string ToText(const Values<X>& in_values, bool in_isNegative, int in_precision)
    {
        std::string text = in_isNegative ? "-" : "";
        text += NumberConverter::ConvertUInt64ToString(in_values[0]);
        // The separator before field i has index i - 1, which is why SEPARATORS must list them in
        // field order. A value below 10 gets one zero in front, so 5 after a ':' is written as
        // ":05".
        for (size_t i = 1; i < Shape<X>::FIELDS; ++i)
        {
            text += Shape<X>::SEPARATORS[i - 1];
            if (in_values[i] < 10)
            {
                text += '0';
            }
            text += NumberConverter::ConvertUInt64ToString(in_values[i]);
        }
        if constexpr (Shape<X>::HAS_FRACTION)
        {
            const unsigned long long fraction = in_values[Shape<X>::FIELDS];
            // A zero fraction is left out together with its point, whatever the precision.
            if (0 != fraction)
            {
                std::string digits = NumberConverter::ConvertUInt64ToString(fraction);
                const size_t precision = (in_precision < 0) ? digits.size() : static_cast<size_t>(in_precision);
                // Padding goes in front because the digits count from the right end of the
                // precision: a fraction of 45 at precision 3 is written ".045". With a negative
                // precision the size equals the digit count, nothing is padded, and the same 45
                // gives ".45".
                if (digits.size() < precision)
                {
                    digits.insert(0, precision - digits.size(), '0');
                }
                text += '.';
                text.append(digits, 0, precision);
            }
        }
        return text;
    }

    // The default precision of -1 knows nothing of the scale the fraction was stored in, so it
    // writes the plain digits without leading zeros. Callers who need the places kept have to pass
    // the precision.
    template <typename X>
    std::string ToString(const X& in_value, int in_precision = -1)
    {
        return ToText<X>(ValuesOf(in_value), in_value.IsNegative, in_precision);
    }

    // Compares the sign flag as well as the fields, so a zero marked negative differs from an
    // unmarked one. This is why the parser, the field constructor and Build clear the sign of a
    // zero.
    template <typename X>
    bool Equal(const X& in_left, const X& in_right)
    {
        return in_left.IsNegative == in_right.IsNegative && ValuesOf(in_left) == ValuesOf(in_right);
    }

    // -1, 0 or 1: negative values below the others, then the fields from the
    // leading one down, reversed between two negative values.
    template <typename X>
    int Compare(const X& in_left, const X& in_right)
    {
        // With different signs the flags alone settle the order and the fields are not read.
        if (in_left.IsNegative != in_right.IsNegative)
        {
            return in_left.IsNegative ? -1 : 1;
        }
        const Values<X> left = ValuesOf(in_left);
        const Values<X> right = ValuesOf(in_right);
        // The arrays compare element by element from index 0, so the first differing field decides
        // and the fraction counts last. For -2 against -1 the magnitudes give 1, which the
        // negative sign turns into -1: -2 is the smaller.
        const int order = (left < right) ? -1 : (right < left ? 1 : 0);
        return in_left.IsNegative ? -order : order;
    }

    // The field constructor's rule on fields already stored: an invalid value
    // throws the value error with its text; a zero loses its sign.
    template <typename X>
    void CheckFields(X& io_value)
    {
        // Validity comes first so that the error text still shows the value with the sign the
        // caller gave; the sign of a zero is dropped only once the fields have passed.
        if (!IsValid(io_value))
        {
            Throw<X>(Shape<X>::VALUE_ERROR, kolvo_wstring(ToString(io_value)), "constructor");
        }
        if (IsZero<X>(ValuesOf(io_value)))
        {
            io_value.IsNegative = false;
        }
    }

    // A result made by the field constructor.
    template <typename X>
    X Build(const Values<X>& in_values, bool in_isNegative)
    {
        // Must run on the wide values before Store cuts them. A leading field of 4294967296 would
        // be stored as 0 and would then look valid.
        if (!FieldsValid<X>(in_values))
        {
            Throw<X>(Shape<X>::VALUE_ERROR, kolvo_wstring(ToText<X>(in_values, in_isNegative, -1)), "constructor");
        }
        X result;
        Store(result, in_values);
        // Drops the sign of a zero, so that a difference of two equal values compares equal to a
        // plain zero.
        result.IsNegative = in_isNegative && !IsZero<X>(in_values);
        return result;
    }

    // A result of an operation that does not test it: only a leading field
    // that does not fit the record is refused.
    template <typename X>
    X Make(const Values<X>& in_values, bool in_isNegative, const char* in_operator)
    {
        // Without this test Store would silently drop the high bits. The limit here is the
        // record's, not MAX_LEADING, so a result between the two is returned and IsValid reports
        // false for it. The sign is kept as given, even on a zero.
        if (in_values[0] > MAX_FIELD)
        {
            ThrowArithmetic<X>(in_operator, in_operator);
        }
        X result;
        Store(result, in_values);
        result.IsNegative = in_isNegative;
        return result;
    }

    // Text ////////////////////////////////////////////////////////////////

    // What a parse checks beyond the form.
    struct Precisions
    {
        // Switches the leading precision test on. While it is false, m_leading is not read.
        bool m_checkLeading;
        unsigned int m_leading;
        // Asks for the digit count after the point to be tested and the fraction to be scaled to
        // m_fractional places. While it is false the fraction stays as the slices were converted.
        bool m_scaleFraction;
        // Cut to 9 when used, since the scaling table ends there.
        unsigned int m_fractional;
    };

    // The single way out for refused text. In throwing mode it does not return; otherwise it marks
    // the value invalid and comes back, so Parse has to return right after calling it.
    template <typename X>
    void Fail(X& io_value, bool in_throwOnError, SupportErrorType in_type, const kolvo_wstring& in_param)
    {
        if (in_throwOnError)
        {
            Throw<X>(in_type, in_param, "Set");
        }
        SetToInvalid(io_value);
    }

    // Works in a fixed order: sign, separators, conversion of the slices, leading precision,
    // fraction scaling, validity, and last the sign of a zero. The fields are written straight
    // into io_value, so in throwing mode the object may already be changed when the error leaves.
    template <typename X>
    void Parse(X& io_value, const char* in_text, size_t in_length, const Precisions& in_checks, bool in_throwOnError)
    {
        using S = Shape<X>;
        // Takes the terminating zero off the size of the SEPARATORS literal. For a class with one
        // field and no fraction the count is 0, which is why the position array below has one
        // element more.
        constexpr size_t SEPARATOR_COUNT = sizeof(S::SEPARATORS) - 1;

        io_value.IsNegative = false;
        // A null pointer is treated as empty text and its length is ignored. Empty text then fails
        // the form test and is reported as a value error.
        const char* text = (nullptr == in_text) ? "" : in_text;
        size_t length = (nullptr == in_text) ? 0 : in_length;
        // At most one sign is taken off. From here on text and length describe the rest, so the
        // separator positions count from the character after the sign.
        if (length > 0 && ('+' == text[0] || '-' == text[0]))
        {
            io_value.IsNegative = ('-' == text[0]);
            ++text;
            --length;
        }

        // Each separator is sought only after the one before it was found.
        // Zeroed, though only the found ones are read: an optimising build
        // cannot always see that.
        size_t positions[SEPARATOR_COUNT + 1] = {};
        size_t found = 0;
        // Walks the text once, looking only for the next separator due. With separators ":." the
        // text "5.3" finds none, since the ':' must come first. The search also ends at a zero
        // character.
        for (size_t i = 0; i < length && found < SEPARATOR_COUNT && '\0' != text[i]; ++i)
        {
            if (text[i] == S::SEPARATORS[found])
            {
                positions[found++] = i;
            }
        }

        // All separators between integer fields are required, while the final '.' is optional:
        // with two fields and a fraction, one found separator is enough.
        bool wellFormed = length > 0 && found + 1 >= S::FIELDS;
        if (wellFormed)
        {
            // Gives the converter the address of each member in shape order, so that slice i lands
            // in field i and the digits after the point land in the fraction.
            unsigned int* fields[MemberCount<X>()];
            for (size_t i = 0; i < MemberCount<X>(); ++i)
            {
                fields[i] = &(io_value.*S::MEMBERS[i]);
            }
            // A conversion error is caught and turned into a form error, so that malformed text is
            // reported with the class's own value error and the non-throwing mode does not let an
            // ErrorException out from here.
            try
            {
                ConvertSlices(text, length, positions, found, fields);
            }
            catch (const ErrorException&)
            {
                wellFormed = false;
            }
        }
        if (!wellFormed)
        {
            Fail(io_value, in_throwOnError, S::VALUE_ERROR, TextParameter(text, length));
            return;
        }

        // Precision n admits values below ten to the power n: with a leading precision of 2, 99
        // passes and 100 is refused.
        if (in_checks.m_checkLeading && io_value.*S::MEMBERS[0] >= kolvo_pow10(in_checks.m_leading))
        {
            Fail(io_value,
                 in_throwOnError,
                 ZV_ERR_LEADING_PRECISION_EXCEEDED,
                 NumberConverter::ConvertUInt32ToWString(in_checks.m_leading));
            return;
        }

        if constexpr (S::HAS_FRACTION)
        {
            // Only text with a point has all separators found. Without one there are no digits to
            // count, and positions[found - 1] would not be the point.
            if (in_checks.m_scaleFraction && found == SEPARATOR_COUNT)
            {
                const unsigned int precision = std::min(in_checks.m_fractional, 9U);
                // Counts the characters after the point, leading zeros included, as the converted
                // number alone can no longer tell ".5" from ".05".
                const size_t digits = length - positions[found - 1] - 1;
                // Has to come before the scaling, where precision - digits is an unsigned table
                // index and would wrap round if there were more digits than places.
                if (digits > precision)
                {
                    Fail(io_value,
                         in_throwOnError,
                         ZV_ERR_FRACTIONAL_PRECISION_EXCEEDED,
                         NumberConverter::ConvertUInt32ToWString(precision));
                    return;
                }
                // Brings the fraction to the units of the asked precision. For ".5" at precision 3
                // there is one digit, so 5 is multiplied by entry 2, which is 100, and gives 500
                // thousandths.
                io_value.Fraction *= FRACTIONS_PER_SECOND_PREC[precision - digits];
            }
        }

        // Range errors are raised only in throwing mode. Otherwise the fields stay as parsed, out
        // of range or not, and the caller learns of it by asking IsValid.
        if (in_throwOnError && !IsValid(io_value))
        {
            Throw<X>(S::VALUE_ERROR,
                     S::SINGLE_FIELD ? kolvo_wstring(ToString(io_value)) : TextParameter(text, length),
                     "Set");
        }
        // Clears the sign of text such as "-0", since Equal and Compare look at the flag before
        // the fields.
        if (IsZero<X>(ValuesOf(io_value)))
        {
            io_value.IsNegative = false;
        }
    }

    // The forms without precisions: leading precision 9 for the classes
    // without seconds, no precision test for those with seconds.
    template <typename X>
    void ParsePlain(X& io_value, const char* in_text, size_t in_length, bool in_throwOnError)
    {
        // Leading precision 9 means below 1000000000, the same limit as MAX_LEADING. As a
        // precision test it also applies in non-throwing mode, where the value is then set to
        // invalid.
        const Precisions checks = { !Shape<X>::HAS_FRACTION, 9, false, 0 };
        Parse(io_value, in_text, in_length, checks, in_throwOnError);
    }

    // Totals in the smallest unit ///////////////////////////////////////////

    template <typename X>
    unsigned long long Total(const X& in_value)
    {
        // Adds up the magnitude only; callers handle the sign and the fraction apart. With units
        // 60 and 1, the fields 2 and 5 give 125.
        unsigned long long total = 0;
        for (size_t i = 0; i < Shape<X>::FIELDS; ++i)
        {
            // Widened before multiplying, since a 32-bit field times its unit can exceed 32 bits.
            total += static_cast<unsigned long long>(in_value.*Shape<X>::MEMBERS[i]) * Shape<X>::UNITS[i];
        }
        return total;
    }

    // The fields of a total (and a fraction).
    template <typename X>
    Values<X> Split(unsigned long long in_total, unsigned long long in_fraction = 0)
    {
        // The reverse of Total: with units 60 and 1, a total of 125 gives 2 and then 5. Each
        // remainder is below the unit just used, so the later fields come out within their bounds.
        // The leading field takes whatever is left over and must be tested by the caller or by
        // Build or Make.
        Values<X> values{};
        for (size_t i = 0; i < Shape<X>::FIELDS; ++i)
        {
            values[i] = in_total / Shape<X>::UNITS[i];
            in_total %= Shape<X>::UNITS[i];
        }
        if constexpr (Shape<X>::HAS_FRACTION)
        {
            values[Shape<X>::FIELDS] = in_fraction;
        }
        return values;
    }

    // The leading field of a total that may exceed 64 bits.
    template <typename X>
    unsigned __int128 LeadingOf(unsigned __int128 in_total)
    {
        // Stays in 128 bits so that callers can test the real size of a product before they narrow
        // it to 64 bits for Split.
        return in_total / Shape<X>::UNITS[0];
    }

    // The fields of a non-negative double total by truncating division, each
    // step taking the field's share off the rest; the last field is taken
    // modulo its bound. A leading field above in_limit, or a total that is
    // not a finite number, is the arithmetic error.
    template <typename X>
    Values<X> SplitDouble(double in_total, unsigned long long in_limit, const char* in_operator)
    {
        // Turns away infinities and NaN before any division, as neither could be shared out among
        // the fields. With units 60 and 1, a finite 125.9 gives 2, leaves 5.9, and then gives 5.
        if (!std::isfinite(in_total))
        {
            ThrowArithmetic<X>(in_operator, in_operator);
        }
        Values<X> values{};
        double rest = std::fabs(in_total);
        for (size_t i = 0; i < Shape<X>::FIELDS; ++i)
        {
            const double unit = static_cast<double>(Shape<X>::UNITS[i]);
            const double share = std::trunc(rest / unit);
            // Must precede the conversion to an integer, because converting a double too large for
            // the target type is undefined behaviour.
            if (0 == i && !(share <= static_cast<double>(in_limit)))
            {
                ThrowArithmetic<X>(in_operator, in_operator);
            }
            // Rounding can leave the rest a hair below zero: that is 0.
            values[i] = (share < 1.0) ? 0 : static_cast<unsigned long long>(share);
            rest -= share * unit;
            // Rounding may leave the last share equal to its bound, say 60 where 59 is the most;
            // the modulo keeps the field in range. A single field is left out because Bound would
            // need the unit before index 0.
            if (i > 0 && i + 1 == Shape<X>::FIELDS)
            {
                values[i] %= Bound<X>(i);
            }
        }
        return values;
    }

    // A double that must fit 64 bits, truncated; otherwise the arithmetic error.
    template <typename X>
    unsigned long long TruncateDouble(double in_value, const char* in_operator)
    {
        // The comparison is negated so that NaN, which compares false with everything, is refused
        // too. The constant is two to the power 64, the first value an unsigned 64-bit integer
        // cannot hold.
        if (!(in_value < 18446744073709551616.0) || std::isnan(in_value))
        {
            ThrowArithmetic<X>(in_operator, in_operator);
        }
        // Values below 1, negative ones included, become 0 without a conversion, as converting a
        // negative double of -1 or less to an unsigned type is undefined.
        return (in_value < 1.0) ? 0 : static_cast<unsigned long long>(in_value);
    }

    // Sum and difference without seconds //////////////////////////////////

    // The total and sign of a + b (b's sign flipped for a difference).
    template <typename X>
    void SumTotal(
        const X& in_left, const X& in_right, bool in_flipRight, unsigned long long& out_total, bool& out_negative)
    {
        const unsigned long long left = Total(in_left);
        const unsigned long long right = Total(in_right);
        // Turns a difference into a sum by reversing the right operand's sign, so one set of cases
        // serves both operators.
        const bool rightNegative = (in_right.IsNegative != in_flipRight);
        // Equal signs add the magnitudes and keep the common sign. Otherwise the smaller total is
        // taken from the larger, so the unsigned subtraction cannot wrap, and the larger one's
        // sign wins. With units 60 and 1, 1:30 minus 2:00 is 90 against 120, giving 30 with a
        // negative sign.
        if (in_left.IsNegative == rightNegative)
        {
            out_total = left + right;
            out_negative = in_left.IsNegative;
        }
        else if (left > right)
        {
            out_total = left - right;
            out_negative = in_left.IsNegative;
        }
        else
        {
            // Equal totals of opposite sign also end here, with total 0 and the right operand's
            // sign. What becomes of that sign is up to the caller.
            out_total = right - left;
            out_negative = rightNegative;
        }
    }

    template <typename X>
    X Sum(const X& in_left, const X& in_right, bool in_flipRight)
    {
        unsigned long long total = 0;
        bool negative = false;
        SumTotal(in_left, in_right, in_flipRight, total, negative);
        // Build tests the fields, so a sum whose leading field is too large throws the class's
        // value error, not the arithmetic one. It also clears the sign of a zero.
        return Build<X>(Split<X>(total), negative);
    }

    // The sum stored without a test; only a single field clears a zero's sign.
    template <typename X>
    void AddAssign(X& io_left, const X& in_right)
    {
        unsigned long long total = 0;
        bool negative = false;
        // The whole result is worked out before anything is stored, so adding a value to itself is
        // fine.
        SumTotal(io_left, in_right, false, total, negative);
        Store(io_left, Split<X>(total));
        io_left.IsNegative = negative && (!Shape<X>::SINGLE_FIELD || 0 != total);
    }

    // Products and quotients without seconds //////////////////////////////

    template <typename X>
    X MultiplyTotal(const X& in_value, const IntervalFactor& in_factor)
    {
        bool negative = in_value.IsNegative;
        Values<X> values{};
        switch (in_factor.m_kind)
        {
        case IntervalFactor::INTEGER:
        {
            // The 128-bit product keeps the high bits that a 64-bit one would lose, so the test
            // below sees the true leading field. With units 60 and 1, 1:30 times 3 is 270, which
            // splits into 4 and 30.
            const unsigned __int128 product = static_cast<unsigned __int128>(Total(in_value)) * in_factor.m_magnitude;
            if (!IsValid(in_value) || LeadingOf<X>(product) > MAX_LEADING)
            {
                ThrowArithmetic<X>("*", "Multiply");
            }
            values = Split<X>(static_cast<unsigned long long>(product));
            negative = (negative != in_factor.m_isNegative);
            break;
        }
        case IntervalFactor::FLOATING:
            negative = (negative != (in_factor.m_floating < 0));
            // An invalid operand is refused with the arithmetic error before its fields enter the
            // product.
            if (!IsValid(in_value))
            {
                ThrowArithmetic<X>("*", "Multiply");
            }
            // The sign was settled from the factor above, so only magnitudes are multiplied.
            // SplitDouble cuts off any part below the smallest unit and refuses a result that is
            // too large or not finite.
            values = SplitDouble<X>(
                static_cast<double>(Total(in_value)) * std::fabs(in_factor.m_floating), MAX_LEADING, "*");
            break;
        case IntervalFactor::EXACT:
        {
            TDWExactNumericType product = TDWExactNumericType(Total(in_value)) * *in_factor.m_exact;
            // The stored sign is not part of Total, so a product that is not positive means the
            // factor turns the sign round. The product is then negated in place, because it is
            // read as an unsigned number next.
            if (!product.IsPositive())
            {
                negative = !negative;
                -product;
            }
            const unsigned long long total = product.GetUInt64();
            // Comes after the exact product and its conversion, so whatever error those raise is
            // seen before the arithmetic error for an invalid operand.
            if (!IsValid(in_value) || LeadingOf<X>(total) > MAX_LEADING)
            {
                ThrowArithmetic<X>("*", "Multiply");
            }
            values = Split<X>(total);
            break;
        }
        }
        return Make<X>(values, negative, "*");
    }

    template <typename X>
    X DivideTotal(const X& in_value, const IntervalFactor& in_divisor)
    {
        bool negative = in_value.IsNegative;
        unsigned long long total = 0;
        switch (in_divisor.m_kind)
        {
        case IntervalFactor::INTEGER:
            // Integer division by zero is undefined behaviour, so it has to be refused before the
            // division.
            if (0 == in_divisor.m_magnitude)
            {
                ThrowArithmetic<X>("/", "Divide");
            }
            // Truncates to the smallest unit: with units 60 and 1, 2:05 halved is 125 / 2 = 62, or
            // 1:02.
            total = Total(in_value) / in_divisor.m_magnitude;
            negative = (negative != in_divisor.m_isNegative);
            break;
        case IntervalFactor::FLOATING:
        {
            const double divisor = in_divisor.m_floating;
            // Zero and NaN are refused here. An infinite divisor passes and gives a total of 0.
            if (0.0 == divisor || std::isnan(divisor))
            {
                ThrowArithmetic<X>("/", "Divide");
            }
            negative = (negative != (divisor < 0));
            // The limit is that of the 32-bit field, the same one Make applies, so a quotient
            // above MAX_LEADING is returned and not refused.
            return Make<X>(SplitDouble<X>(static_cast<double>(Total(in_value)) / std::fabs(divisor), MAX_FIELD, "/"),
                           negative,
                           "/");
        }
        case IntervalFactor::EXACT:
        {
            TDWExactNumericType quotient = TDWExactNumericType(Total(in_value)) / *in_divisor.m_exact;
            // As in MultiplyTotal, the sign moves to the flag and the quotient is made positive
            // before it is read as unsigned.
            if (!quotient.IsPositive())
            {
                negative = !negative;
                -quotient;
            }
            total = quotient.GetUInt64();
            break;
        }
        }
        // Make tests the leading field before it is cut to 32 bits, which matters here because a
        // divisor below 1 makes the total grow.
        return Make<X>(Split<X>(total), negative, "/");
    }

    // Arithmetic with seconds ////////////////////////////////////////////////

    template <typename X>
    X AddSeconds(const X& in_left, const X& in_right, bool in_flipRight, short in_precision)
    {
        // Both fractions are read as counts of this unit, so the two operands must already be
        // stored at the given precision; nothing is rescaled here.
        const unsigned long long unit = FRACTIONS_PER_SECOND_PREC[ClampPrecision(in_precision)];
        unsigned long long leftTotal = Total(in_left);
        unsigned long long rightTotal = Total(in_right);
        unsigned long long leftFraction = in_left.Fraction;
        unsigned long long rightFraction = in_right.Fraction;
        const bool leftNegative = in_left.IsNegative;
        const bool rightNegative = (in_right.IsNegative != in_flipRight);

        unsigned long long total = 0;
        unsigned long long fraction = 0;
        bool negative = false;
        if (leftNegative == rightNegative)
        {
            total = leftTotal + rightTotal;
            fraction = leftFraction + rightFraction;
            // Carries a full second: 1.7 plus 2.6 at precision 1 gives total 3 and fraction 13,
            // which becomes 4 and 3.
            if (fraction >= unit)
            {
                ++total;
                fraction -= unit;
            }
            // Both operands have this sign, so the sum has it too, whichever is larger.
            negative = leftNegative;
        }
        else if (leftTotal == rightTotal)
        {
            // With equal whole seconds the total stays 0 and there is no second to borrow, so the
            // fractions alone decide size and sign. For 3.2 minus 3.7 the result is 5 tenths with
            // the right operand's reversed sign, -0.5.
            fraction = (leftFraction >= rightFraction) ? leftFraction - rightFraction : rightFraction - leftFraction;
            negative = (leftFraction >= rightFraction) ? leftNegative : rightNegative;
        }
        else
        {
            // The larger total minus the smaller, borrowing a second for the fraction.
            const bool leftLarger = leftTotal > rightTotal;
            // After the swap "left" names the larger operand, not the caller's left one. The signs
            // are not swapped, which is why leftLarger is kept to choose between them at the end.
            if (!leftLarger)
            {
                std::swap(leftTotal, rightTotal);
                std::swap(leftFraction, rightFraction);
            }
            total = leftTotal - rightTotal;
            // Borrowing cannot take the total below zero, since the totals differ by at least 1
            // here. For 5.2 minus 3.7 at precision 1, total 2 and fractions 2 and 7 become total 1
            // and 12 - 7 = 5, which is 1.5.
            if (leftFraction < rightFraction)
            {
                --total;
                leftFraction += unit;
            }
            fraction = leftFraction - rightFraction;
            negative = leftLarger ? leftNegative : rightNegative;
        }
        return Build<X>(Split<X>(total, fraction), negative);
    }

    // The fraction is taken as already stored at in_precision and is carried into the seconds in
    // units of that scale. Whole seconds and fraction are worked out apart for integer and
    // floating factors, but together for an exact one.
    template <typename X>
    X MultiplySeconds(const X& in_value, const IntervalFactor& in_factor, short in_precision)
    {
        const unsigned int precision = ClampPrecision(in_precision);
        const unsigned long long scale = kolvo_pow10(precision);
        const unsigned long long total = Total(in_value);
        const unsigned long long fraction = in_value.Fraction;
        bool negative = in_value.IsNegative;
        // For an exact factor the shape decides. Where it does not ask for the early test, the
        // product is computed first and only its leading field is tested afterwards.
        if ((in_factor.m_kind != IntervalFactor::EXACT || Shape<X>::CHECK_BEFORE_EXACT_PRODUCT) && !IsValid(in_value))
        {
            ThrowArithmetic<X>("*", "Multiply");
        }

        Values<X> values{};
        switch (in_factor.m_kind)
        {
        case IntervalFactor::INTEGER:
        {
            negative = (negative != in_factor.m_isNegative);
            unsigned __int128 fractions = static_cast<unsigned __int128>(fraction) * in_factor.m_magnitude;
            unsigned __int128 seconds = static_cast<unsigned __int128>(total) * in_factor.m_magnitude;
            // Moves full seconds out of the fraction: 2.7 times 3 at precision 1 gives 6 and 21,
            // which becomes 8 and 1.
            if (fractions >= scale)
            {
                seconds += fractions / scale;
                fractions %= scale;
            }
            // Tested after the carry, because the carry alone can pass the limit. With a single
            // field, 333333333.4 times 3 gives 999999999 and 12 tenths, so the seconds become
            // 1000000000 and are refused. It must also stay ahead of the cast to 64 bits.
            if (LeadingOf<X>(seconds) > MAX_LEADING)
            {
                ThrowArithmetic<X>("*", "Multiply");
            }
            values = Split<X>(static_cast<unsigned long long>(seconds), static_cast<unsigned long long>(fractions));
            break;
        }
        case IntervalFactor::FLOATING:
        {
            negative = (negative != (in_factor.m_floating < 0));
            const double factor = std::fabs(in_factor.m_floating);
            double seconds = static_cast<double>(total) * factor;
            // The part of the product below one second, turned into fraction units. For 3.4 times
            // 0.5 at precision 1, the 3 becomes 1.5 and carries 5; the 4 becomes 2, and together
            // they give 7, so the result is 1.7.
            const unsigned long long carried =
                TruncateDouble<X>((seconds - std::trunc(seconds)) * static_cast<double>(scale), "*");
            unsigned long long fractions =
                TruncateDouble<X>(static_cast<double>(fraction) * factor + static_cast<double>(carried), "*");
            if (fractions >= scale)
            {
                seconds += static_cast<double>(fractions / scale);
                fractions %= scale;
            }
            // The part of seconds below 1 is dropped by the split and must not be added again, as
            // carried has already taken it into the fractions. The split leaves the fraction slot
            // at 0, so it is filled afterwards.
            values = SplitDouble<X>(seconds, MAX_LEADING, "*");
            values[Shape<X>::FIELDS] = fractions;
            break;
        }
        case IntervalFactor::EXACT:
        {
            // The seconds with the fraction as p decimals.
            TDWExactNumericType exact = TDWExactNumericType(total)
                                        + TDWExactNumericType(static_cast<unsigned int>(fraction),
                                                              static_cast<int>(precision),
                                                              static_cast<short>(1));
            // Multiplying seconds and fraction as one exact number needs no separate carry step.
            exact = exact * *in_factor.m_exact;
            if (!exact.IsPositive())
            {
                negative = !negative;
                -exact;
            }
            // A class with one field reads the whole seconds as 32 bits, one with several as 64,
            // because there the total counts the smaller units of all fields.
            const unsigned long long seconds = (1 == Shape<X>::FIELDS) ? exact.GetUInt32() : exact.GetUInt64();
            // What remains after taking off the whole seconds is scaled by ten to the power of the
            // precision, which turns it into fraction units.
            const unsigned int fractions =
                ((exact - TDWExactNumericType(seconds)) * TDWExactNumericType(scale)).GetUInt32();
            if (LeadingOf<X>(seconds) > MAX_LEADING)
            {
                ThrowArithmetic<X>("*", "Multiply");
            }
            values = Split<X>(seconds, fractions);
            break;
        }
        }
        return Make<X>(values, negative, "*");
    }

    // Divides the whole seconds and turns their remainder into fraction units, to which the stored
    // fraction is added before it is divided in turn.
    template <typename X>
    X DivideSeconds(const X& in_value, const IntervalFactor& in_divisor, short in_precision)
    {
        const unsigned long long scale = kolvo_pow10(ClampPrecision(in_precision));
        const unsigned long long total = Total(in_value);
        const unsigned long long fraction = in_value.Fraction;
        bool negative = in_value.IsNegative;
        Values<X> values{};
        switch (in_divisor.m_kind)
        {
        case IntervalFactor::INTEGER:
        {
            const unsigned long long divisor = in_divisor.m_magnitude;
            if (0 == divisor)
            {
                ThrowArithmetic<X>("/", "Divide");
            }
            negative = (negative != in_divisor.m_isNegative);
            // The remainder times the scale can exceed 64 bits for a large divisor, hence the
            // 128-bit step. For 5.0 divided by 2 at precision 3, the remainder 1 becomes 1000,
            // giving 500 thousandths beside the whole 2.
            const unsigned __int128 fractions =
                (static_cast<unsigned __int128>(total % divisor) * scale + fraction) / divisor;
            values = Split<X>(total / divisor, static_cast<unsigned long long>(fractions));
            break;
        }
        case IntervalFactor::FLOATING:
        {
            const double divisor = std::fabs(in_divisor.m_floating);
            // Tested before fmod, which would give NaN for a zero divisor.
            if (0.0 == divisor || std::isnan(divisor))
            {
                ThrowArithmetic<X>("/", "Divide");
            }
            negative = (negative != (in_divisor.m_floating < 0));
            const double seconds = static_cast<double>(total);
            // The floating counterpart of the integer remainder: 5 divided by 2.0 at precision 2
            // leaves 1, scaled to 100, and gives 50 hundredths beside the whole 2.
            const double remainder = std::fmod(seconds, divisor) * static_cast<double>(scale);
            const unsigned long long fractions =
                TruncateDouble<X>((remainder + static_cast<double>(fraction)) / divisor, "/");
            values = SplitDouble<X>(seconds / divisor, MAX_FIELD, "/");
            values[Shape<X>::FIELDS] = fractions;
            break;
        }
        case IntervalFactor::EXACT:
        {
            TDWExactNumericType divisor = *in_divisor.m_exact;
            // The remainder and quotient below are read as unsigned numbers, so the divisor's sign
            // is moved to the flag first. This works on a copy, leaving the caller's divisor
            // unchanged.
            if (!divisor.IsPositive())
            {
                negative = !negative;
                -divisor;
            }
            const TDWExactNumericType seconds(total);
            const TDWExactNumericType remainder = (seconds % divisor) * TDWExactNumericType(scale);
            const unsigned int fractions = ((remainder + TDWExactNumericType(fraction)) / divisor).GetUInt32();
            const TDWExactNumericType whole = seconds / divisor;
            values = Split<X>((1 == Shape<X>::FIELDS) ? whole.GetUInt32() : whole.GetUInt64(), fractions);
            break;
        }
        }
        // Make tests only the leading field, so the fraction needs its own test before it is cut
        // to 32 bits. Dividing by a floating value well below 1 can make it that large: a fraction
        // of 900000000 divided by 0.1 is about 9000000000.
        if (values[Shape<X>::FIELDS] > MAX_FIELD)
        {
            ThrowArithmetic<X>("/", "Divide");
        }
        return Make<X>(values, negative, "/");
    }
}
}
}

// The members every interval class defines alike, for class X of namespace
// Kolvo::Support whose shape is in scope.
#define KOLVO_INTERVAL_DEFINITIONS(X) \
    KOLVO_TEXT_FORMS(X) \
    X::X(const char* in_text, size_t in_length, bool in_throwOnError) : X() \
    { \
        Set(in_text, in_length, in_throwOnError); \
    } \
    void X::Set(const char* in_text, size_t in_length, bool in_throwOnError) \
    { \
        Interval::ParsePlain(*this, in_text, in_length, in_throwOnError); \
    } \
    bool X::IsValid() const \
    { \
        return Interval::IsValid(*this); \
    } \
    void X::SetToInvalidValue() \
    { \
        Interval::SetToInvalid(*this); \
    } \
    std::string X::ToString() const \
    { \
        return Interval::ToString(*this); \
    } \
    bool X::operator==(const X& in_other) const \
    { \
        return Interval::Equal(*this, in_other); \
    } \
    bool X::operator!=(const X& in_other) const \
    { \
        return !Interval::Equal(*this, in_other); \
    } \
    bool X::operator<(const X& in_other) const \
    { \
        return Interval::Compare(*this, in_other) < 0; \
    } \
    bool X::operator<=(const X& in_other) const \
    { \
        return Interval::Compare(*this, in_other) <= 0; \
    } \
    bool X::operator>(const X& in_other) const \
    { \
        return Interval::Compare(*this, in_other) > 0; \
    } \
    bool X::operator>=(const X& in_other) const \
    { \
        return Interval::Compare(*this, in_other) >= 0; \
    } \
    X& X::operator-() \
    { \
        IsNegative = !IsNegative; \
        return *this; \
    }

// The text forms with a leading precision and the sum and difference of the
// classes without seconds.
#define KOLVO_INTERVAL_WITHOUT_SECONDS_DEFINITIONS(X) \
    KOLVO_INTERVAL_DEFINITIONS(X) \
    X::X(const kolvo_wstring& in_text, unsigned int in_leadingPrecision, bool in_throwOnError) : X() \
    { \
        const std::string text = in_text.GetAsAnsiString(ENC_UTF8); \
        Set(text.data(), text.size(), in_leadingPrecision, in_throwOnError); \
    } \
    void X::Set(const char* in_text, size_t in_length, unsigned int in_leadingPrecision, bool in_throwOnError) \
    { \
        Interval::Parse(*this, in_text, in_length, { true, in_leadingPrecision, false, 0 }, in_throwOnError); \
    } \
    X X::operator+(const X& in_other) const \
    { \
        return Interval::Sum(*this, in_other, false); \
    } \
    X X::operator-(const X& in_other) const \
    { \
        return Interval::Sum(*this, in_other, true); \
    } \
    X& X::operator+=(const X& in_other) \
    { \
        Interval::AddAssign(*this, in_other); \
        return *this; \
    }

// Products and quotients on the total, for the classes without seconds that
// have several fields.
#define KOLVO_INTERVAL_TOTAL_PRODUCT_DEFINITIONS(X) \
    X X::MultiplyBy(const IntervalFactor& in_factor) const \
    { \
        return Interval::MultiplyTotal(*this, in_factor); \
    } \
    X X::DivideBy(const IntervalFactor& in_divisor) const \
    { \
        return Interval::DivideTotal(*this, in_divisor); \
    }

// Everything the classes with seconds define alike.
#define KOLVO_INTERVAL_WITH_SECONDS_DEFINITIONS(X) \
    KOLVO_INTERVAL_DEFINITIONS(X) \
    X::X(const kolvo_wstring& in_text, \
         unsigned int in_leadingPrecision, \
         unsigned int in_fractionalPrecision, \
         bool in_throwOnError) : \
        X() \
    { \
        const std::string text = in_text.GetAsAnsiString(ENC_UTF8); \
        Set(text.data(), text.size(), in_leadingPrecision, in_fractionalPrecision, in_throwOnError); \
    } \
    void X::Set(const char* in_text, \
                size_t in_length, \
                unsigned int in_leadingPrecision, \
                unsigned int in_fractionalPrecision, \
                bool in_throwOnError) \
    { \
        Interval::Parse( \
            *this, in_text, in_length, { true, in_leadingPrecision, true, in_fractionalPrecision }, in_throwOnError); \
    } \
    X X::Add(const X& in_other, short in_fractionalPrecision) const \
    { \
        return Interval::AddSeconds(*this, in_other, false, in_fractionalPrecision); \
    } \
    X X::Subtract(const X& in_other, short in_fractionalPrecision) const \
    { \
        return Interval::AddSeconds(*this, in_other, true, in_fractionalPrecision); \
    } \
    X X::MultiplyBy(const IntervalFactor& in_factor, short in_fractionalPrecision) const \
    { \
        return Interval::MultiplySeconds(*this, in_factor, in_fractionalPrecision); \
    } \
    X X::DivideBy(const IntervalFactor& in_divisor, short in_fractionalPrecision) const \
    { \
        return Interval::DivideSeconds(*this, in_divisor, in_fractionalPrecision); \
    }

#endif
