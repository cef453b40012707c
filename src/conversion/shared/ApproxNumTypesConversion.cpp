/*
 * Formats C FLOAT and DOUBLE values as text and converts them to exact numerics and bits. For
 * text, MakeText formats the value once into a local buffer and notes where its whole part ends
 * and whether it may be cut; Kept then decides how many characters a given room can take. The
 * narrow and wide conversions share both steps but count the room differently, one in characters
 * and the other in bytes. ConvertToBit returns its outcome, whereas the other conversions post
 * theirs to the listener.
 */
#include "conversion/shared/ApproxNumTypesConversion.h"

#include "conversion/ctosql/CToSqlKernelSupport.h"
#include "support/NumberConverter.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/TDWExactNumericType.h"

#include <cmath>
#include <cstring>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Ties a C type tag to its value type and its formatter. Only the two specializations
        // below are defined, so using another tag fails to compile.
        template <TDWType T>
        struct Source;
        template <>
        struct Source<TDW_SQL_C_FLOAT>
        {
            typedef float Type;
            static unsigned long Text(float in_value, char* out_text)
            {
                return NumberConverter::ConvertDouble32ToCharArray(in_value, out_text);
            }
        };
        template <>
        struct Source<TDW_SQL_C_DOUBLE>
        {
            typedef double Type;
            static unsigned long Text(double in_value, char* out_text)
            {
                return NumberConverter::ConvertDouble64ToCharArray(in_value, out_text);
            }
        };

        // The text of a value and what the cutting rules need of it.
        struct NumberText
        {
            // Must hold the longest text the formatters produce, including the NUL that
            // ConvertToChar copies along with it.
            char text[32];
            long long length;
            // Characters before the point (0 in exponent form).
            long long whole;
            bool isSpecial;
            bool isExponentForm;
            bool isNegative;
        };

        template <TDWType T>
        NumberText MakeText(const void* in_source)
        {
            typedef typename Source<T>::Type V;
            const V value = CToSqlDetail::Load<V>(in_source);
            NumberText result;
            result.length = static_cast<long long>(Source<T>::Text(value, result.text));
            result.isSpecial = NumberConverter::IsNan(value) || std::isinf(value);
            // False for a NaN, since comparisons with it fail, and for negative zero.
            result.isNegative = value < 0;
            // The exponent form ends in 'e', a sign and three digits, so the 'e' is five
            // characters from the end: "1.5e+010" has length 8 and its 'e' at index 3. The length
            // test keeps the index from going below zero.
            result.isExponentForm = !result.isSpecial && result.length >= 5 && result.text[result.length - 5] == 'e';
            if (result.isSpecial)
            {
                // Counting a special word wholly as digits before the point means that no part of
                // it can be cut off.
                result.whole = result.length;
            }
            else if (result.isExponentForm)
            {
                result.whole = 0;
            }
            else
            {
                const char* point = static_cast<const char*>(std::memchr(result.text, '.', static_cast<size_t>(result.length)));
                // A minus sign counts as part of the whole digits: "-12.5" gives 3. Without a
                // point the entire text is whole and nothing can be cut.
                result.whole = point == nullptr ? result.length : point - result.text;
            }
            return result;
        }

        // The characters of the text that a room of in_room characters
        // (terminator excluded) keeps: all of them, or the text cut after
        // fraction digits (out_cut); -1 when the digits before the point, a
        // special word or an exponent would be cut.
        long long Kept(const NumberText& in_text, long long in_room, bool& out_cut)
        {
            out_cut = false;
            if (in_text.length <= in_room)
            {
                return in_text.length;
            }
            // With "123.45" and a room of 5, the whole part of 3 fits and "123.4" is kept; with a
            // room of 2 the digits before the point would suffer, so the answer is -1. A negative
            // room ends here too, because whole is at least 0.
            if (in_text.isSpecial || in_text.isExponentForm || in_text.whole > in_room)
            {
                return -1;
            }
            out_cut = true;
            return in_room;
        }
    }

    template <TDWType T>
    void ApproxNumTypesConversion::ConvertToChar(const void* in_source, int64_t, char* out_target,
                                                 int64_t& io_targetLength, IConversionListener& in_listener)
    {
        const NumberText text = MakeText<T>(in_source);
        const long long room = io_targetLength;
        // Stays at the full length even when the text is cut or refused, unlike in ConvertToWChar,
        // which lowers it to what was kept.
        io_targetLength = text.length;
        if (out_target == nullptr)
        {
            return;
        }
        // Strictly less, because the copy takes one more character for the NUL.
        if (text.length < room)
        {
            std::memcpy(out_target, text.text, static_cast<size_t>(text.length) + 1);
            return;
        }
        // No room for the terminator: a text that still fits whole, or whose
        // fraction can be cut, is written without one.
        bool cut = false;
        // The digits before the point must leave one place over, even though no terminator is
        // written: "123.45" in a room of 5 becomes "123.4", but in a room of 3 the whole part of 3
        // exceeds 2 and is refused.
        const long long kept = text.whole > room - 1 ? -1 : Kept(text, room, cut);
        if (kept < 0 || text.isSpecial)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        std::memcpy(out_target, text.text, static_cast<size_t>(kept));
        CToSqlDetail::PostFractionalTruncation(in_listener, CToSqlDetail::DirectionOf(text.isNegative));
    }

    template <TDWType T>
    void ApproxNumTypesConversion::ConvertToWChar(const void* in_source, int64_t, void* out_target,
                                                  int64_t& io_targetLength, EncodingType in_encoding,
                                                  IConversionListener& in_listener)
    {
        const NumberText text = MakeText<T>(in_source);
        const long long unit = CToSqlDetail::CodeUnitBytes(in_encoding);
        const long long room = io_targetLength;
        // Lengths and room are in bytes here. This full length is what a null target asks for, and
        // it also remains when the text is refused below.
        io_targetLength = text.length * unit;
        if (out_target == nullptr)
        {
            return;
        }
        bool cut = false;
        // One unit is set aside for the zero unit: 12 bytes with 2-byte units leave room for 5
        // characters. A room of 0 gives -1, which Kept refuses.
        const long long kept = Kept(text, (room - unit) / unit, cut);
        if (kept < 0)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        io_targetLength = kept * unit;
        if (!CToSqlDetail::Widen(text.text, static_cast<size_t>(kept), out_target, room, in_encoding, true))
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
        }
        else if (cut)
        {
            CToSqlDetail::PostFractionalTruncation(in_listener, CToSqlDetail::DirectionOf(text.isNegative));
        }
    }

    template <typename V>
    void ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric(const V& in_value, TDWExactNumericType* out_target,
                                                                 int64_t& io_targetLength, const short& in_scale,
                                                                 const short& in_precision,
                                                                 IConversionListener& in_listener)
    {
        io_targetLength = sizeof(TDWExactNumericType);
        const bool isNegative = in_value < 0;
        // Everything below works on a local copy, so the target is written once per path, with the
        // value reached.
        TDWExactNumericType value(in_value);
        if (!value.IsValid())
        {
            // An infinity or a NaN has no exact value.
            CToSqlDetail::Store(out_target, value);
            CToSqlDetail::PostOutOfRange(
                in_listener, NumberConverter::IsNan(in_value) ? CONV_OVERFLOW_UNSPECIFIED : CToSqlDetail::SideOf(isNegative));
            return;
        }
        bool dropped = false;
        bool overflow = false;
        // Rescaling is skipped when the scale already matches; nothing is then dropped and no
        // overflow can arise from it.
        if (value.GetScale() != in_scale)
        {
            dropped = value.SetScale(in_scale, overflow);
        }
        CToSqlDetail::Store(out_target, value);
        // The precision is compared after rescaling, since that can change the number of digits.
        // Overflow takes precedence over dropped digits, so at most one outcome is posted.
        if (overflow || in_precision < value.GetPrecision())
        {
            CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(isNegative));
        }
        else if (dropped)
        {
            CToSqlDetail::PostFractionalTruncation(in_listener, CToSqlDetail::DirectionOf(isNegative));
        }
    }

    template <typename T>
    AutoPtr<ConversionResult> ApproxNumTypesConversion::ConvertToBit(T in_value, unsigned char& out_bit)
    {
        // Must come first: a NaN fails every comparison below, so it would pass both range checks
        // and be stored as 1.
        if (NumberConverter::IsNan(in_value))
        {
            return ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_UNSPECIFIED);
        }
        if (in_value >= 2)
        {
            return ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_TOO_LARGE);
        }
        if (in_value < 0)
        {
            return ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(CONV_OVERFLOW_TOO_SMALL);
        }
        // Only values from 0 up to but not including 2 get here, so 0.5 gives 0 and 1.5 gives 1;
        // both then fall through to the truncation result. Negative zero equals 0 and returns the
        // empty result.
        out_bit = (in_value < 1) ? 0 : 1;
        if (in_value == 0 || in_value == 1)
        {
            return AutoPtr<ConversionResult>();
        }
        return ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRACTION_ROUNDED_DOWN);
    }

    // The template bodies are in this source file, so other translation units can link only to the
    // instantiations listed here. A further value type needs its own lines.
    template void ApproxNumTypesConversion::ConvertToChar<TDW_SQL_C_FLOAT>(
        const void*, int64_t, char*, int64_t&, IConversionListener&);
    template void ApproxNumTypesConversion::ConvertToChar<TDW_SQL_C_DOUBLE>(
        const void*, int64_t, char*, int64_t&, IConversionListener&);
    template void ApproxNumTypesConversion::ConvertToWChar<TDW_SQL_C_FLOAT>(
        const void*, int64_t, void*, int64_t&, EncodingType, IConversionListener&);
    template void ApproxNumTypesConversion::ConvertToWChar<TDW_SQL_C_DOUBLE>(
        const void*, int64_t, void*, int64_t&, EncodingType, IConversionListener&);
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<float>(
        const float&, TDWExactNumericType*, int64_t&, const short&, const short&, IConversionListener&);
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<double>(
        const double&, TDWExactNumericType*, int64_t&, const short&, const short&, IConversionListener&);
    template AutoPtr<ConversionResult> ApproxNumTypesConversion::ConvertToBit<float>(float, unsigned char&);
    template AutoPtr<ConversionResult> ApproxNumTypesConversion::ConvertToBit<double>(double, unsigned char&);
}
}
