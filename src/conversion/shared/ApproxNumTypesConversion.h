// Floating-point values as text and as exact numerics. The members here
// serve the application's C FLOAT (T = TDW_SQL_C_FLOAT, 7 significant
// digits) and C DOUBLE (TDW_SQL_C_DOUBLE, 15 digits).
//
// Text: fixed form from 10^-digits up to 2147483647, else the exponent form
// with three exponent digits; "NaN", "INFINITY" and "-INFINITY" for the
// special values. The room given must hold the digits before the point
// (22003, invalid, otherwise); fraction digits that do not fit are cut with
// 01S07, an exponent is never cut (22003 instead).
#ifndef KOLVO_CONVERSION_SHARED_APPROXNUMTYPESCONVERSION_H
#define KOLVO_CONVERSION_SHARED_APPROXNUMTYPESCONVERSION_H

#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "typeddata/TDWType.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class ConversionResult;
    class IConversionListener;
    class TDWExactNumericType;

    class ApproxNumTypesConversion
    {
    public:
        ApproxNumTypesConversion() = delete;

        // Single bytes followed by a NUL when there is room for it. A null
        // target asks for the length only; the length is the full text's.
        template <TDWType T>
        static void ConvertToChar(const void* in_source, int64_t in_sourceLength, char* out_target,
                                  int64_t& io_targetLength, IConversionListener& in_listener);

        // One code unit of the encoding a character and a zero unit; the
        // length counts the units written, the zero unit excluded.
        template <TDWType T>
        static void ConvertToWChar(const void* in_source, int64_t in_sourceLength, void* out_target,
                                   int64_t& io_targetLength, EncodingType in_encoding,
                                   IConversionListener& in_listener);

        // The exact value of the number (17 or 9 significant digits) at the
        // SQL scale: dropped digits are 01S07, more digits than the SQL
        // precision, a rescaling beyond the exact type, an infinity or a NaN
        // 22003. The target keeps the value reached, and 68 is reported.
        template <typename V>
        static void ConvertCApproxNumToSqlNumeric(const V& in_value, TDWExactNumericType* out_target,
                                                  int64_t& io_targetLength, const short& in_scale,
                                                  const short& in_precision, IConversionListener& in_listener);

        // A REAL, FLOAT or DOUBLE value (T float or double) as a BIT: 0 and 1
        // as they are, between them 0 and between 1 and 2 the value 1, each
        // with 01S07 (rounded down); below 0 is 22003 too small, 2 and more
        // too large, NaN 22003 (invalid). The bit is written only when it fits.
        template <typename T>
        static AutoPtr<ConversionResult> ConvertToBit(T in_value, unsigned char& out_bit);
    };
}
}

#endif
