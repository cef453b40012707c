// Numbers to decimal text and back, narrow and wide, without locale.
//
// Integers: the value forms never fail; the buffer forms right-align the text
// before a NUL in the caller's buffer and fail with "NumToStrConvFailed" when
// it does not fit. The parsers take terminated or counted text; strict demands
// that the whole text is a number of the type, lenient takes the sign and the
// leading digits and ignores the rest. Both report a value out of range.
//
// Floating point: float with 7 and double with 15 significant digits, fixed
// form from 10^-precision up to 2147483647, else exponent form with three
// exponent digits; "NaN", "INFINITY" and "-INFINITY" for the special values.
#ifndef KOLVO_SUPPORT_NUMBERCONVERTER_H
#define KOLVO_SUPPORT_NUMBERCONVERTER_H

#include "support/DecimalDigits.h"
#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    // The words written for the special values and recognised when parsing.
    inline constexpr char POS_INF_STR[] = "INFINITY";
    inline constexpr char NEG_INF_STR[] = "-INFINITY";
    inline constexpr char NAN_STR[] = "NaN";

    // The parsing engines: (text, strict) reads up to the first NUL; (text,
    // length, strict) reads exactly length characters. The second argument
    // is always true.
    template <typename T, bool Checked = true>
    T StringToInteger(const char* in_text, bool in_strict);
    template <typename T, bool Checked = true>
    T StringToInteger(const char* in_text, unsigned long in_length, bool in_strict);

    // The signed buffer writer, working on the magnitude as Unsigned. The last
    // argument is always false.
    template <typename T, typename Wide, typename Unsigned, bool Flag>
    char* IntegerToString(T in_value, unsigned short in_size, char* io_buffer);

    // Copies the text of T's minimum so that it ends at io_buffer + in_size;
    // fails when fewer than its characters fit.
    template <typename T>
    char* CopyMinimumIntToBuffer(unsigned short in_size, char* io_buffer);

    // Writes value (a float or double) with the precision; NaN and the
    // infinities as their words. The buffer holds 23 bytes. Returns the
    // length, terminator not counted.
    template <typename T>
    unsigned long DoubleToCharArrayHelper(T in_value, unsigned short in_precision, char* out_buffer);

    class NumberConverter
    {
    public:
        NumberConverter() = delete;

        // T: signed char, unsigned char, short, unsigned short, int,
        // unsigned int, long, unsigned long, long long, unsigned long long,
        // and for the first four also float and double.
        template <typename T>
        static std::string ConvertToString(T in_value);
        template <typename T>
        static kolvo_wstring ConvertToWString(T in_value);
        // Integers: the text ends right-aligned before a NUL in the last byte
        // of the in_size bytes; returns its first character. Floating point:
        // the text starts at the buffer (23 bytes), the size is not consulted.
        template <typename T>
        static char* ConvertToString(T in_value, unsigned short in_size, char* io_buffer);

        template <typename T>
        static T ConvertStringToType(const char* in_text, bool in_strict);
        template <typename T>
        static T ConvertStringToType(const char* in_text, unsigned long in_length, bool in_strict);
        template <typename T>
        static T ConvertStringToType(const std::string& in_text, bool in_strict);
        // The text as UTF-8, counted.
        template <typename T>
        static T ConvertWStringToType(const kolvo_wstring& in_text, bool in_strict);

        // For text already validated: nothing is checked, arithmetic wraps.
        template <typename T>
        static T ConvertStringToIntegerTypeUnsafe(const std::string& in_text);
        template <typename T>
        static T ConvertStringToIntegerTypeUnsafe(const char* in_text, unsigned long in_length);
        template <typename T>
        static T ConvertWStringToIntegerTypeUnsafe(const kolvo_wstring& in_text);

        // Decimal digits of the magnitude, 1 for zero, the sign not counted.
        template <typename T>
        static unsigned char GetNumberOfDigits(T in_value);

        // The named writers.
#define KOLVO_NAMED_WRITERS(Stem, T) \
        static std::string Convert##Stem##ToString(T in_value) { return ConvertToString<T>(in_value); } \
        static char* Convert##Stem##ToString(T in_value, unsigned short in_size, char* io_buffer) \
        { \
            return ConvertToString<T>(in_value, in_size, io_buffer); \
        } \
        static kolvo_wstring Convert##Stem##ToWString(T in_value) { return ConvertToWString<T>(in_value); }

        KOLVO_NAMED_WRITERS(Int8, signed char)
        KOLVO_NAMED_WRITERS(UInt8, unsigned char)
        KOLVO_NAMED_WRITERS(Int16, short)
        KOLVO_NAMED_WRITERS(UInt16, unsigned short)
        KOLVO_NAMED_WRITERS(Int32, int)
        KOLVO_NAMED_WRITERS(UInt32, unsigned int)
        KOLVO_NAMED_WRITERS(Int64, long long)
        KOLVO_NAMED_WRITERS(UInt64, unsigned long long)
#undef KOLVO_NAMED_WRITERS

        static std::string ConvertIntNativeToString(long long in_value) { return ConvertToString<long long>(in_value); }
        static std::string ConvertUIntNativeToString(unsigned long long in_value)
        {
            return ConvertToString<unsigned long long>(in_value);
        }
        static kolvo_wstring ConvertIntNativeToWString(long long in_value) { return ConvertToWString<long long>(in_value); }
        static kolvo_wstring ConvertUIntNativeToWString(unsigned long long in_value)
        {
            return ConvertToWString<unsigned long long>(in_value);
        }

        // The named parsers. The std::string and wide forms of the 64-bit
        // names count their text; those of the other names stop at the first
        // NUL, so an empty text gives 0 there in lenient mode.
#define KOLVO_NAMED_PARSERS(Stem, T, StringEngine) \
        static T ConvertStringTo##Stem(const char* in_text, bool in_strict) \
        { \
            return StringToInteger<T, true>(in_text, in_strict); \
        } \
        static T ConvertStringTo##Stem(const char* in_text, unsigned long in_length, bool in_strict) \
        { \
            return StringToInteger<T, true>(in_text, in_length, in_strict); \
        } \
        static T ConvertStringTo##Stem(const std::string& in_text, bool in_strict) \
        { \
            return StringEngine<T>(in_text, in_strict); \
        } \
        static T ConvertWStringTo##Stem(const kolvo_wstring& in_text, bool in_strict) \
        { \
            return StringEngine<T>(in_text.GetAsAnsiString(ENC_UTF8), in_strict); \
        }

        KOLVO_NAMED_PARSERS(Int8, signed char, ParseTerminatedString)
        KOLVO_NAMED_PARSERS(UInt8, unsigned char, ParseTerminatedString)
        KOLVO_NAMED_PARSERS(Int16, short, ParseTerminatedString)
        KOLVO_NAMED_PARSERS(UInt16, unsigned short, ParseTerminatedString)
        KOLVO_NAMED_PARSERS(Int32, int, ParseTerminatedString)
        KOLVO_NAMED_PARSERS(UInt32, unsigned int, ParseTerminatedString)
        KOLVO_NAMED_PARSERS(IntNative, long long, ParseTerminatedString)
        KOLVO_NAMED_PARSERS(UIntNative, unsigned long long, ParseTerminatedString)
        KOLVO_NAMED_PARSERS(Int64, long long, ParseCountedString)
        KOLVO_NAMED_PARSERS(UInt64, unsigned long long, ParseCountedString)
#undef KOLVO_NAMED_PARSERS

        // Floating point.
        static std::string ConvertDouble32ToString(float in_value);
        static std::string ConvertDouble64ToString(double in_value);
        static kolvo_wstring ConvertDouble32ToWString(float in_value);
        static kolvo_wstring ConvertDouble64ToWString(double in_value);
        // The buffer holds 23 bytes; returns the length written.
        static unsigned long ConvertDouble32ToCharArray(float in_value, char* out_buffer);
        static unsigned long ConvertDouble64ToCharArray(double in_value, char* out_buffer);

        static bool IsNan(const double& in_value);
        static bool IsNan(const float& in_value);

        // Recognises the special words (a case-blind prefix of 3 to 8
        // characters of "INFINITY", of 4 to 9 of "-INFINITY", or "NaN"),
        // else reads the number; strict fails unless every character is used.
        // Out of range gives infinity or zero without complaint.
        template <typename T>
        static T ConvertStringToFloatingPoint(const char* in_text, unsigned long in_length, bool in_strict);

        static float ConvertWStringToSingle(const kolvo_wstring& in_text, bool in_strict);
        static double ConvertWStringToDouble(const kolvo_wstring& in_text, bool in_strict);

    private:
        template <typename T>
        static T ParseTerminatedString(const std::string& in_text, bool in_strict)
        {
            return StringToInteger<T, true>(in_text.c_str(), in_strict);
        }

        template <typename T>
        static T ParseCountedString(const std::string& in_text, bool in_strict)
        {
            return StringToInteger<T, true>(in_text.data(), in_text.size(), in_strict);
        }
    };

    // The floating-point forms are their own code, not the integer templates.
    template <> std::string NumberConverter::ConvertToString<float>(float in_value);
    template <> std::string NumberConverter::ConvertToString<double>(double in_value);
    template <> kolvo_wstring NumberConverter::ConvertToWString<float>(float in_value);
    template <> kolvo_wstring NumberConverter::ConvertToWString<double>(double in_value);
    template <> char* NumberConverter::ConvertToString<float>(float in_value, unsigned short in_size, char* io_buffer);
    template <> char* NumberConverter::ConvertToString<double>(double in_value, unsigned short in_size, char* io_buffer);
    template <> float NumberConverter::ConvertStringToType<float>(const char* in_text, bool in_strict);
    template <> double NumberConverter::ConvertStringToType<double>(const char* in_text, bool in_strict);
    template <> float NumberConverter::ConvertStringToType<float>(const char* in_text, unsigned long in_length, bool in_strict);
    template <> double NumberConverter::ConvertStringToType<double>(const char* in_text, unsigned long in_length, bool in_strict);
    template <> float NumberConverter::ConvertStringToType<float>(const std::string& in_text, bool in_strict);
    template <> double NumberConverter::ConvertStringToType<double>(const std::string& in_text, bool in_strict);
    template <> float NumberConverter::ConvertWStringToType<float>(const kolvo_wstring& in_text, bool in_strict);
    template <> double NumberConverter::ConvertWStringToType<double>(const kolvo_wstring& in_text, bool in_strict);
}
}

#endif
