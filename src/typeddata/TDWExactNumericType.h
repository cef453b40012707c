// The value of SQL NUMERIC and DECIMAL: sign * magnitude * 10^exponent with a
// 448-bit magnitude (up to 134 significant digits from text). The value is
// not normalised: 1.5 may be 15 * 10^-1 or 1500 * 10^-3, and each operation
// keeps, combines or sets scales by its own rule; comparison compares values.
#ifndef KOLVO_TYPEDDATA_TDWEXACTNUMERICTYPE_H
#define KOLVO_TYPEDDATA_TDWEXACTNUMERICTYPE_H

#include "typeddata/LargeInteger.h"

#include <sqltypes.h>

#include <array>
#include <cstdint>
#include <cstddef>
#include <string>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;

    class TDWExactNumericType
    {
    public:
        // Bits of 10^p - 1 (at least 1) for a decimal precision p of 0 to 135.
        static const std::array<unsigned short, 136> s_maxBits;

        // Zero: exponent 0, sign +1.
        TDWExactNumericType();

        explicit TDWExactNumericType(unsigned char in_value);
        explicit TDWExactNumericType(unsigned short in_value);
        explicit TDWExactNumericType(unsigned int in_value);
        explicit TDWExactNumericType(unsigned long in_value);
        explicit TDWExactNumericType(unsigned long long in_value);
        explicit TDWExactNumericType(signed char in_value);
        explicit TDWExactNumericType(short in_value);
        explicit TDWExactNumericType(int in_value);
        explicit TDWExactNumericType(long in_value);
        explicit TDWExactNumericType(long long in_value);

        // Signed value with a scale: exponent = -scale.
        TDWExactNumericType(signed char in_value, int in_scale);
        TDWExactNumericType(short in_value, int in_scale);
        TDWExactNumericType(int in_value, int in_scale);
        TDWExactNumericType(long long in_value, int in_scale);

        // Magnitude, scale and sign (negative when in_sign < 0).
        TDWExactNumericType(unsigned char in_value, int in_scale, short in_sign);
        TDWExactNumericType(unsigned short in_value, int in_scale, short in_sign);
        TDWExactNumericType(unsigned int in_value, int in_scale, short in_sign);
        TDWExactNumericType(unsigned long long in_value, int in_scale, short in_sign);
        TDWExactNumericType(const unsigned int* in_words, unsigned short in_wordCount, int in_scale, short in_sign);

        // The decimal form of the binary value; NaN and infinities give an
        // invalid value.
        explicit TDWExactNumericType(float in_value);
        explicit TDWExactNumericType(double in_value);

        // Little-endian magnitude bytes; throws on a bad length.
        TDWExactNumericType(const unsigned char* in_bytes, short in_length, bool in_positive, short in_scale);
        explicit TDWExactNumericType(const SQL_NUMERIC_STRUCT& in_numeric);

        // Text; without in_throwOnError a malformed text only marks the value invalid.
        TDWExactNumericType(const char* in_text, bool in_throwOnError);
        TDWExactNumericType(const char* in_text, size_t in_length, bool in_throwOnError);
        TDWExactNumericType(const std::string& in_text, bool in_throwOnError);
        TDWExactNumericType(const kolvo_wstring& in_text, bool in_throwOnError);

        // The copy is valid whatever the source's flag; assignment copies the flag.
        TDWExactNumericType(const TDWExactNumericType& in_other);
        TDWExactNumericType& operator=(const TDWExactNumericType& in_other) = default;

        // Assignment from a number clears the invalid flag.
        TDWExactNumericType& operator=(unsigned char in_value);
        TDWExactNumericType& operator=(unsigned short in_value);
        TDWExactNumericType& operator=(unsigned int in_value);
        TDWExactNumericType& operator=(unsigned long in_value);
        TDWExactNumericType& operator=(unsigned long long in_value);
        TDWExactNumericType& operator=(signed char in_value);
        TDWExactNumericType& operator=(short in_value);
        TDWExactNumericType& operator=(int in_value);
        TDWExactNumericType& operator=(long in_value);
        TDWExactNumericType& operator=(long long in_value);
        TDWExactNumericType& operator=(float in_value);
        TDWExactNumericType& operator=(double in_value);

        void FromSingle(float in_value);
        void FromDouble(double in_value);

        // Neither Set nor FromString clears the invalid flag.
        void Set(const unsigned char* in_bytes, short in_length, bool in_positive, short in_scale, bool in_throwOnError);
        void Set(const SQL_NUMERIC_STRUCT& in_numeric, bool in_throwOnError);
        void Set(const char* in_text, bool in_throwOnError);
        void Set(const char* in_text, size_t in_length, bool in_throwOnError);
        void Set(const std::string& in_text, bool in_throwOnError);
        void Set(const kolvo_wstring& in_text, bool in_throwOnError);

        // [+|-][digits][.digits][(e|E)[+|-]digits]; throws on a malformed text.
        void FromString(const char* in_text, size_t in_length);
        void FromString(const std::string& in_text);

        // Queries.
        bool IsValid() const
        {
            return !m_isInvalid;
        }

        bool IsZero() const
        {
            return m_magnitude.IsZero();
        }

        // Zero counts as positive whatever its sign.
        bool IsPositive() const
        {
            return m_sign > 0 || m_magnitude.IsZero();
        }

        bool IsMagnitudeLessthan1() const;
        bool HasFraction() const;
        short GetPrecision() const;
        short GetScale() const;
        unsigned short GetByteCount() const;
        bool GetByteArray(unsigned int* out_buffer, unsigned long long& io_length) const;

        // Checks a raw image of a value: at most fourteen used words, sign 1 or -1.
        static void Validate(const void* in_data, unsigned int in_length);

        // Digits needed for a precision of 0 to 135 as bytes; -1 otherwise.
        static short ComputeMaximumNumberBytesForPrecision(short in_precision);

        // The integer part, truncated toward zero; on overflow the flag is
        // set and 0 returned. The forms without a flag throw instead.
        signed char GetInt8(bool& out_overflow) const;
        short GetInt16(bool& out_overflow) const;
        int GetInt32(bool& out_overflow) const;
        long long GetInt64(bool& out_overflow) const;
        unsigned char GetUInt8(bool& out_overflow) const;
        unsigned short GetUInt16(bool& out_overflow) const;
        unsigned int GetUInt32(bool& out_overflow) const;
        unsigned long long GetUInt64(bool& out_overflow) const;
        signed char GetInt8() const;
        short GetInt16() const;
        int GetInt32() const;
        long long GetInt64() const;
        unsigned char GetUInt8() const;
        unsigned short GetUInt16() const;
        unsigned int GetUInt32() const;
        unsigned long long GetUInt64() const;

        // The nearest double or float, ties away from zero; out of range
        // (including below half the smallest subnormal) sets the flag and gives 0.
        double ToDouble(bool& out_overflow) const;
        double GetDouble(bool& out_overflow) const;
        double GetDouble() const;
        float ToSingle(bool& out_overflow) const;
        float GetSingle(bool& out_overflow) const;
        float GetSingle() const;

        // The first in_digits digits below the point as an integer.
        unsigned int GetFraction(bool& out_truncated, bool& out_overflow, unsigned short in_digits) const;

        // The value in the structure at its own scale, within the
        // structure's 38 digits and scale -128 to 127.
        void ToSqlNumericStruct(SQL_NUMERIC_STRUCT& out_numeric, bool& out_overflow, bool& out_fractionTruncated) const;
        // The same in a new structure that the caller deletes.
        SQL_NUMERIC_STRUCT* ToSqlNumericStruct(bool& out_overflow, bool& out_fractionTruncated) const;
        // At a requested precision (clamped to 0..127) and scale (-128..127).
        void ToSqlNumericStruct(
            SQL_NUMERIC_STRUCT& out_numeric,
            short in_precision,
            short in_scale,
            bool& out_overflow,
            bool& out_fractionTruncated) const;

        // The text in a new array (delete[] by the caller); length without the NUL.
        char* ToCharArray(size_t& out_length, bool in_leadingZero) const;
        std::string ToString(bool in_leadingZero) const;

        // A text equal for equal values whatever their scale, written into a
        // buffer of at least 136 bytes; returns its length (at most 134).
        unsigned int ToCharKey(char* out_buffer) const;
        // The hash of that key under the seed: equal values hash equally.
        uint64_t Hash(unsigned int in_seed) const;

        // Arithmetic: exact except division, which keeps 134 digits of the
        // dividend and truncates. Results are valid whatever the operands' flags.
        TDWExactNumericType operator+(const TDWExactNumericType& in_right) const;
        TDWExactNumericType operator+(int in_right) const;
        TDWExactNumericType& operator+=(const TDWExactNumericType& in_right);
        TDWExactNumericType& operator+=(int in_right);
        TDWExactNumericType operator-(const TDWExactNumericType& in_right) const;
        TDWExactNumericType& operator-=(const TDWExactNumericType& in_right);
        // Flips the sign of this object and returns it.
        TDWExactNumericType& operator-();
        TDWExactNumericType operator*(const TDWExactNumericType& in_right) const;
        TDWExactNumericType operator*(int in_right) const;
        TDWExactNumericType operator*(unsigned int in_right) const;
        TDWExactNumericType operator*(long long in_right) const;
        TDWExactNumericType operator*(unsigned long long in_right) const;
        TDWExactNumericType& operator*=(const TDWExactNumericType& in_right);
        TDWExactNumericType& operator*=(int in_right);
        TDWExactNumericType operator/(const TDWExactNumericType& in_right) const;
        TDWExactNumericType operator/(const unsigned long long& in_right) const;
        TDWExactNumericType& operator/=(const TDWExactNumericType& in_right);
        TDWExactNumericType operator%(const TDWExactNumericType& in_right) const;
        TDWExactNumericType& operator%=(const TDWExactNumericType& in_right);

        // -1, 0 or 1; zeros are equal whatever their signs and exponents.
        int Compare(const TDWExactNumericType& in_other) const;
        bool operator==(const TDWExactNumericType& in_right) const;
        bool operator!=(const TDWExactNumericType& in_right) const;
        bool operator<(const TDWExactNumericType& in_right) const;
        bool operator<=(const TDWExactNumericType& in_right) const;
        bool operator>(const TDWExactNumericType& in_right) const;
        bool operator>=(const TDWExactNumericType& in_right) const;
        bool operator==(int in_right) const;
        bool operator!=(int in_right) const;
        bool operator<(int in_right) const;
        bool operator<=(int in_right) const;
        bool operator>(int in_right) const;
        bool operator>=(int in_right) const;

        // The signed sum of two aligned magnitudes into io_result's magnitude and sign.
        static void DoAdd(
            TDWExactNumericType& io_result,
            const LargeInteger& in_left,
            signed char in_leftSign,
            const LargeInteger& in_right,
            signed char in_rightSign);

        // Truncating rescale: true when non-zero digits were dropped. On
        // overflow (a product beyond 448 bits, or a negative scale that would
        // drop a unit or more) the flag is set and the value kept.
        bool SetScale(short in_scale, bool& out_overflow);
        // The same, throwing on overflow.
        bool SetScale(short in_scale);
        // Rescale rounding half away from zero.
        void Round(short in_scale);
        // Rescale dropping digits without a flag; throws on overflow.
        void Truncate(short in_scale);
        // Moves the exponent while the value stays within 134 digits either side.
        void MultiplyByTenToThePowerOf(short in_power);
        // Rescale, then check the digits against in_precision.
        void Adjust(unsigned short in_precision, short in_scale, bool* out_digitsDropped);

        // Raw parts, for the conversions that read them directly.
        int GetExponent() const
        {
            return m_exponent;
        }

        const LargeInteger& GetMagnitude() const
        {
            return m_magnitude;
        }

        signed char GetSign() const
        {
            return m_sign;
        }

    private:
        template <typename T>
        void SetSigned(T in_value, int in_scale);
        template <typename T>
        void SetUnsigned(T in_value, int in_scale, short in_sign);
        template <typename T>
        T GetSignedPart(bool& out_overflow) const;
        template <typename T>
        T GetUnsignedPart(bool& out_overflow) const;

        // The decimal form of mantissa * 2^exponent rounded to in_digits
        // significant digits; a special value (NaN, infinity) is invalid.
        void SetFromBinary(bool in_special, bool in_negative, unsigned long long in_mantissa, int in_binaryExponent, int in_digits);

        // The integer part's magnitude; false when it needs more than 448 bits.
        bool IntegerPart(LargeInteger& out_part) const;

        // The text into a buffer of DigitCount() + |exponent| + 4 bytes.
        size_t WriteText(char* out_buffer, bool in_leadingZero) const;

        [[noreturn]] void ThrowRange(const char* in_typeWord) const;

        int m_exponent;
        LargeInteger m_magnitude;
        signed char m_sign;
        bool m_isInvalid;
    };

    // Conversions copy the image of a value, so its size is part of the format.
    static_assert(sizeof(TDWExactNumericType) == 68, "TDWExactNumericType image");
}
}

#endif
