/*
 * Sorts an exact number into a BIT result by testing in turn for exactly 0 or 1, below 0, and 2 or
 * more, so only fractional values reach the end.
 */
#include "conversion/sqltosql/NumToBitCvt.h"

namespace Kolvo
{
namespace Support
{
    AutoPtr<ConversionResult> NumToBitHelper(const TDWExactNumericType& in_value, unsigned char& out_bit)
    {
        if (in_value == 0 || in_value == 1)
        {
            out_bit = (in_value == 1) ? 1 : 0;
            return AutoPtr<ConversionResult>();
        }
        if (in_value < 0)
        {
            return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_TOO_SMALL);
        }
        if (in_value >= 2)
        {
            return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_TOO_LARGE);
        }
        // 0.5 stores 0 and 1.5 stores 1.
        const bool belowOne = in_value < 1;
        out_bit = belowOne ? 0 : 1;
        return SqlToSqlDetail::FractionLost(belowOne ? CONV_FRACTION_ROUNDED_UP : CONV_FRACTION_ROUNDED_DOWN);
    }
}
}
