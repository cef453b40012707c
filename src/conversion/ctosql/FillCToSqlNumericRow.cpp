// The row of C NUMERIC, and what its kernels share.
#include "conversion/ctosql/CNumericToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    bool ReadCNumeric(const SQL_NUMERIC_STRUCT& in_numeric, short in_precision, short in_scale,
                      TDWExactNumericType& out_value, IConversionListener& in_listener)
    {
        const bool isNegative = IsNegativeCNumeric(in_numeric);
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
                PostOutOfRange(in_listener, SideOf(isNegative));
                return false;
            }
        }
        out_value = TDWExactNumericType();
        out_value.Set(in_numeric.val, SQL_MAX_NUMERIC_LEN, !isNegative, in_scale, false);
        return true;
    }

    bool ReadCNumeric(const SQL_NUMERIC_STRUCT& in_numeric, TDWExactNumericType& out_value,
                      IConversionListener& in_listener)
    {
        return ReadCNumeric(in_numeric, in_numeric.precision, static_cast<signed char>(in_numeric.scale), out_value,
                            in_listener);
    }

    bool ConvertCExactNumericToSqlDecimal(const SQL_NUMERIC_STRUCT* in_numeric, short in_cPrecision, short in_cScale,
                                          TDWExactNumericType* out_target, long long& io_targetLength, short in_sqlScale,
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
        const bool dropped = out_target->SetScale(in_sqlScale, overflow);
        if (dropped || overflow)
        {
            PostOutOfRange(in_listener, SideOf(!out_target->IsPositive()));
            return true;
        }
        return false;
    }

    void ConvertCNumToSqlSecondInterval(const SQL_NUMERIC_STRUCT* in_numeric, TDWSecondInterval* out_target,
                                        long long& io_targetLength, short in_secondsPrecision,
                                        unsigned long long in_leadingPrecision, IConversionListener& in_listener)
    {
        io_targetLength = sizeof(TDWSecondInterval);
        TDWExactNumericType value;
        if (!ReadCNumeric(*in_numeric, value, in_listener))
        {
            return;
        }
        const bool isNegative = !value.IsPositive();
        out_target->IsNegative = isNegative;
        if (isNegative)
        {
            -value;
        }
        bool overflow = false;
        const int whole = value.GetInt32(overflow);
        if (overflow || static_cast<unsigned long long>(whole) > MAX_LEADING_FIELD ||
            DigitCount(static_cast<unsigned long long>(whole)) > in_leadingPrecision)
        {
            PostIntervalOverflow(in_listener, SideOf(isNegative));
            return;
        }
        out_target->Second = static_cast<unsigned int>(whole);
        if (value.GetScale() <= 0)
        {
            out_target->Fraction = 0;
            return;
        }
        const unsigned short digits =
            static_cast<unsigned short>(in_secondsPrecision < 0 ? 0 : (in_secondsPrecision > 9 ? 9 : in_secondsPrecision));
        bool lost = false;
        out_target->Fraction = value.GetFraction(lost, overflow, digits);
        if (lost)
        {
            PostFractionalTruncation(in_listener, DirectionOf(isNegative));
        }
    }
}

    void FillCToSqlNumericRow(CToSqlConverterTable& io_table)
    {
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE & ~CToSqlCells::CHARACTER, TDW_SQL_C_NUMERIC>(io_table);
    }
}
}
