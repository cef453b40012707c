// The members that the nine interval value classes have in common, declared
// once. Each class is a plain record of public unsigned 32-bit fields from the
// leading field down, followed by the sign flag IsNegative: no base class, no
// virtual function, so the conversions can write the fields directly.
//
// Text: an optional '+' or '-', then the fields with the class's separators;
// pieces are unsigned decimal numbers of any width. With throwOnError a bad
// text throws the class's value error (parameter: the text after the sign),
// without it the value becomes the invalid marker (every field with all bits
// set, the sign kept). A value whose fields are all zero has no sign, except
// after unary minus or the operations that say otherwise.
#ifndef KOLVO_TYPEDDATA_INTERVALMEMBERS_H
#define KOLVO_TYPEDDATA_INTERVALMEMBERS_H

#include "typeddata/IntervalFactor.h"

#include <cstddef>
#include <string>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;
    class TDWExactNumericType;
}
}

// Every interval class.
#define KOLVO_INTERVAL_MEMBERS(X) \
    /* Zero. */ \
    X() = default; \
    /* Zero, then Set. */ \
    X(const char* in_text, bool in_throwOnError); \
    X(const char* in_text, size_t in_length, bool in_throwOnError); \
    X(const std::string& in_text, bool in_throwOnError); \
    X(const kolvo_wstring& in_text, bool in_throwOnError); \
    void Set(const char* in_text, bool in_throwOnError); \
    void Set(const char* in_text, size_t in_length, bool in_throwOnError); \
    void Set(const std::string& in_text, bool in_throwOnError); \
    void Set(const kolvo_wstring& in_text, bool in_throwOnError); \
    /* The leading field is at most 999,999,999, the others within their unit. */ \
    bool IsValid() const; \
    void SetToInvalidValue(); \
    std::string ToString() const; \
    /* Negative values sort below the others; a negative zero differs from zero. */ \
    bool operator==(const X& in_other) const; \
    bool operator!=(const X& in_other) const; \
    bool operator<(const X& in_other) const; \
    bool operator<=(const X& in_other) const; \
    bool operator>(const X& in_other) const; \
    bool operator>=(const X& in_other) const; \
    /* Flips the sign of this value, even of a zero. */ \
    X& operator-();

// The intervals without seconds: leading precision 9 unless given; arithmetic
// on the total in the smallest unit. Products throw "IntervalArithOverflow"
// for an invalid operand or a leading field above 999,999,999; sums and
// differences throw the value error for such a result. Factors and divisors:
// any integer, float, double or TDWExactNumericType.
#define KOLVO_INTERVAL_WITHOUT_SECONDS_MEMBERS(X) \
    KOLVO_INTERVAL_MEMBERS(X) \
    X(const kolvo_wstring& in_text, unsigned int in_leadingPrecision, bool in_throwOnError); \
    void Set(const char* in_text, size_t in_length, unsigned int in_leadingPrecision, bool in_throwOnError); \
    X operator+(const X& in_other) const; \
    X operator-(const X& in_other) const; \
    /* The sum without the validity test. */ \
    X& operator+=(const X& in_other); \
    template <typename N> \
    X operator*(const N& in_factor) const \
    { \
        return MultiplyBy(IntervalFactor::Of(in_factor)); \
    } \
    template <typename N> \
    X operator/(const N& in_divisor) const \
    { \
        return DivideBy(IntervalFactor::Of(in_divisor)); \
    } \
\
private: \
    X MultiplyBy(const IntervalFactor& in_factor) const; \
    X DivideBy(const IntervalFactor& in_divisor) const; \
\
public:

// The intervals with seconds: a Fraction in units of 10^-p seconds, where the
// precision p is the caller's. The plain text form keeps the fraction's digits
// as an integer; the form with precisions checks the leading digits and
// scales the fraction to the fractional precision. Arithmetic takes the
// precision (clamped to 0..9) and returns a new value.
#define KOLVO_INTERVAL_WITH_SECONDS_MEMBERS(X) \
    KOLVO_INTERVAL_MEMBERS(X) \
    X(const kolvo_wstring& in_text, \
      unsigned int in_leadingPrecision, \
      unsigned int in_fractionalPrecision, \
      bool in_throwOnError); \
    void Set(const char* in_text, \
             size_t in_length, \
             unsigned int in_leadingPrecision, \
             unsigned int in_fractionalPrecision, \
             bool in_throwOnError); \
    /* A zero result is positive; a leading field above 999,999,999 throws the value error. */ \
    X Add(const X& in_other, short in_fractionalPrecision) const; \
    X Subtract(const X& in_other, short in_fractionalPrecision) const; \
    /* The sign of this value, flipped by a negative factor or divisor, stays on a zero result. */ \
    template <typename N> \
    X Multiply(const N& in_factor, short in_fractionalPrecision) const \
    { \
        return MultiplyBy(IntervalFactor::Of(in_factor), in_fractionalPrecision); \
    } \
    template <typename N> \
    X Divide(const N& in_divisor, short in_fractionalPrecision) const \
    { \
        return DivideBy(IntervalFactor::Of(in_divisor), in_fractionalPrecision); \
    } \
\
private: \
    X MultiplyBy(const IntervalFactor& in_factor, short in_fractionalPrecision) const; \
    X DivideBy(const IntervalFactor& in_divisor, short in_fractionalPrecision) const; \
\
public:

#endif
