// The kernels of C NUMERIC (SQL_NUMERIC_STRUCT). The NUMERIC and DECIMAL
// cells read the value with the C description's precision and scale, the
// others with the structure's own bytes. All sixteen magnitude bytes are
// read; a magnitude with more digits than the precision is refused (22003).
#ifndef KOLVO_CONVERSION_CTOSQL_CNUMERICTOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CNUMERICTOSQLKERNEL_H

#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlTargets.h"
#include "conversion/shared/NumericTypesConversion.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

#include <memory>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // Only a sign byte of 1 is positive; 0, 2 or any other value counts as negative. The magnitude
    // is not looked at, so a zero with sign byte 0 is negative here too.
    inline bool IsNegativeCNumeric(const SQL_NUMERIC_STRUCT& in_numeric)
    {
        return in_numeric.sign != 1;
    }

    // The value as T: the integer part at the width and sign of an integer
    // T, the nearest float or double; and whether it does not fit.
    template <typename T>
    T NumberPartOf(const TDWExactNumericType& in_value, bool& out_overflow)
    {
        // The branch is picked at compile time by exact type, so T has to be float, double or one
        // of the fixed-width integers. Any other T, even a different 64-bit signed type, lands in
        // the last branch and is read as uint64_t.
        if constexpr (std::is_same<T, float>::value) return in_value.GetSingle(out_overflow);
        else if constexpr (std::is_same<T, double>::value) return in_value.GetDouble(out_overflow);
        else if constexpr (std::is_same<T, int8_t>::value) return in_value.GetInt8(out_overflow);
        else if constexpr (std::is_same<T, uint8_t>::value) return in_value.GetUInt8(out_overflow);
        else if constexpr (std::is_same<T, int16_t>::value) return in_value.GetInt16(out_overflow);
        else if constexpr (std::is_same<T, uint16_t>::value) return in_value.GetUInt16(out_overflow);
        else if constexpr (std::is_same<T, int32_t>::value) return in_value.GetInt32(out_overflow);
        else if constexpr (std::is_same<T, uint32_t>::value) return in_value.GetUInt32(out_overflow);
        else if constexpr (std::is_same<T, int64_t>::value) return in_value.GetInt64(out_overflow);
        else return in_value.GetUInt64(out_overflow);
    }

}

    // Declared but not defined, so a target group without a specialisation below is an incomplete
    // type: a functor for C NUMERIC to DATE would stop the build. The specialised groups match
    // what NUMBER_TARGETS reaches in the cell table, and a new target needs both.
    template <CToSqlTarget T, TDWType S>
    class CNumericToSqlKernel;

    // Decimal text with the scale's fraction digits; the column's length
    // plays no part.
    template <TDWType S>
    class CNumericToSqlKernel<TARGET_NARROW_CHAR, S> : public CToSqlDetail::NoSettings
    {
    public:
        using NoSettings::NoSettings;
        static constexpr long long TEXT_ROOM = 136;

        // The bound is the same for every source length and every column, so it can be asked for
        // before a value is read.
        unsigned long long GetMaxSqlLength(int64_t) const { return TEXT_ROOM; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            TDWExactNumericType value;
            // When the read fails, nothing is written and io_targetLength keeps the caller's
            // value, unlike in the fixed-size kernels below, which set the length first.
            if (NumericTypesConversion::ReadCNumeric(CToSqlDetail::Load<SQL_NUMERIC_STRUCT>(in_source), value, in_listener))
            {
                NumericTypesConversion::ConvertExactNumericToChar(
                    &value, 0, static_cast<char*>(out_target), io_targetLength, in_listener, false);
            }
        }
    };

    // The same text, one code unit of the SQL encoding a character, and a
    // zero unit.
    template <TDWType S>
    class CNumericToSqlKernel<TARGET_WIDE_CHAR, S> : public CToSqlDetail::SqlEncodingSetting
    {
    public:
        using SqlEncodingSetting::SqlEncodingSetting;
        static constexpr long long TEXT_ROOM = 137;

        // In bytes, not characters: with two-byte units the bound is 137 * 2 = 274.
        unsigned long long GetMaxSqlLength(int64_t) const { return TEXT_ROOM * GetUnitBytes(); }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            TDWExactNumericType value;
            if (!NumericTypesConversion::ReadCNumeric(CToSqlDetail::Load<SQL_NUMERIC_STRUCT>(in_source), value, in_listener))
            {
                return;
            }
            // Room for the sign, the digits and the point of any value.
            const size_t size = static_cast<size_t>(value.GetPrecision()) + 4;
            // The narrow text is built in a buffer of its own, because the target takes wider
            // units. It is sized from the value, so a precision of 38 gets 42 characters.
            std::unique_ptr<char[]> text(new char[size]);
            // Goes in as the size of the buffer and comes back as the number of characters
            // written, which is what the widening below works from.
            int64_t length = static_cast<int64_t>(size);
            NumericTypesConversion::ConvertExactNumericToChar(&value, 0, text.get(), length, in_listener, false);
            // io_targetLength carries the room in and the byte length out, so the room has to be
            // saved before the next line overwrites it. The text 12.5 has four characters and
            // reports 8 bytes with two-byte units. The length is set before the widening and so is
            // reported even when that fails.
            const int64_t room = io_targetLength;
            io_targetLength = length * GetUnitBytes();
            if (!CToSqlDetail::Widen(text.get(), static_cast<size_t>(length), out_target, room, m_sqlEncoding, true))
            {
                // A failed widening is posted as a number out of range, not as a cut string, since
                // a number with digits missing would be a different number.
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
        }
    };

    // Only values from 0 up to but not including 2 convert. 0 and 1 are exact, 0.5 becomes 0 and
    // 1.5 becomes 1 with a fractional truncation, while 2 and -0.5 are out of range.
    template <TDWType S>
    class CNumericToSqlKernel<TARGET_BIT, S> : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // Set before the read, so the length is 1 even when the value is refused.
            io_targetLength = 1;
            TDWExactNumericType value;
            if (!NumericTypesConversion::ReadCNumeric(CToSqlDetail::Load<SQL_NUMERIC_STRUCT>(in_source), value, in_listener))
            {
                return;
            }
            unsigned char* target = static_cast<unsigned char*>(out_target);
            // The exact values are tested first, so that the last branch is left with values that
            // really have a fraction and its warning is never posted for 0 or 1.
            if (value == 0 || value == 1)
            {
                *target = value == 0 ? 0 : 1;
            }
            else if (value < 0 || value >= 2)
            {
                // The target byte is not written on this path and keeps its earlier content.
                CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(value < 0));
            }
            else
            {
                *target = value < 1 ? 0 : 1;
                CToSqlDetail::PostFractionalTruncation(
                    in_listener, value < 1 ? CONV_FRACTION_ROUNDED_UP : CONV_FRACTION_ROUNDED_DOWN);
            }
        }
    };

    // Settings: C precision, C scale, SQL precision, SQL scale.
    template <TDWType S>
    class CNumericToSqlKernel<TARGET_EXACT, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        CNumericToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            m_cPrecision(in_cMetadata.GetPrecision()),
            m_cScale(in_cMetadata.GetScale()),
            m_sqlPrecision(in_sqlMetadata.GetPrecision()),
            m_sqlScale(in_sqlMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_NUMERIC_STRUCT numeric = CToSqlDetail::Load<SQL_NUMERIC_STRUCT>(in_source);
            // The target has to hold a TDWExactNumericType already: it is loaded, handed to the
            // conversion and stored back, so a part that the conversion does not set keeps its
            // earlier value.
            TDWExactNumericType value = CToSqlDetail::Load<TDWExactNumericType>(out_target);
            const bool posted = NumericTypesConversion::ConvertCExactNumericToSqlDecimal(
                &numeric, m_cPrecision, m_cScale, &value, io_targetLength, m_sqlScale, m_sqlPrecision, in_listener);
            // Stored whatever the conversion reported, and before the extra precision check below,
            // so the target is updated even when an error is posted.
            CToSqlDetail::Store(out_target, value);
            // NUMERIC also holds the SQL precision when it is below the C one.
            if (S == TDW_SQL_NUMERIC && !posted && m_sqlPrecision < m_cPrecision && value.GetPrecision() > m_sqlPrecision)
            {
                // With C precision 10 and SQL precision 5, the value 123456 has six digits and is
                // posted here. The posted flag keeps a value that the conversion has already
                // reported from being reported twice. The side comes from the source's sign byte.
                CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(CToSqlDetail::IsNegativeCNumeric(numeric)));
            }
        }

    private:
        short m_cPrecision;
        short m_cScale;
        short m_sqlPrecision;
        short m_sqlScale;
    };

    // Integers take the integer part, truncated toward zero (a dropped
    // fraction is silent); REAL, FLOAT and DOUBLE the nearest value.
    template <TDWType S>
    class CNumericToSqlNumberKernel : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;
        // The C++ type that the SQL type is stored as. It selects the branch of NumberPartOf and
        // gives the reported length, so it has to be one of the types handled there.
        typedef typename TDWTypeMapping<S>::DataType Target;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // The length depends on the type alone and is set before the read, so a refused value
            // still reports it.
            io_targetLength = sizeof(Target);
            TDWExactNumericType value;
            if (!NumericTypesConversion::ReadCNumeric(CToSqlDetail::Load<SQL_NUMERIC_STRUCT>(in_source), value, in_listener))
            {
                return;
            }
            bool overflow = false;
            // The result is stored before the overflow flag is looked at, so an out-of-range value
            // still changes the target. The listener's post is the only sign that the stored
            // number is not the source value.
            CToSqlDetail::Store(out_target, CToSqlDetail::NumberPartOf<Target>(value, overflow));
            if (overflow)
            {
                CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(!value.IsPositive()));
            }
        }
    };

    // Integers and approximate numbers share one kernel, since the difference between them lies
    // wholly in the branch that NumberPartOf takes for Target.
    template <TDWType S>
    class CNumericToSqlKernel<TARGET_INTEGER, S> : public CNumericToSqlNumberKernel<S>
    {
    public:
        using CNumericToSqlNumberKernel<S>::CNumericToSqlNumberKernel;
    };

    template <TDWType S>
    class CNumericToSqlKernel<TARGET_APPROXIMATE, S> : public CNumericToSqlNumberKernel<S>
    {
    public:
        using CNumericToSqlNumberKernel<S>::CNumericToSqlNumberKernel;
    };

    // Settings: the leading precision, cut to 16 bits.
    template <TDWType S>
    class CNumericToSqlKernel<TARGET_SINGLE_INTERVAL, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        CNumericToSqlKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_leadingPrecision(static_cast<short>(in_sqlMetadata.GetLengthOrIntervalPrecision()))
        {
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(TDWSingleFieldInterval);
            TDWExactNumericType value;
            if (!NumericTypesConversion::ReadCNumeric(CToSqlDetail::Load<SQL_NUMERIC_STRUCT>(in_source), value, in_listener))
            {
                return;
            }
            // Starts from the target's present content, so fields that are not assigned below
            // survive the store.
            TDWSingleFieldInterval record = CToSqlDetail::Load<TDWSingleFieldInterval>(out_target);
            const bool isNegative = !value.IsPositive();
            record.IsNegative = isNegative;
            // The sign is kept apart in IsNegative, so the checks and the field work on a copy
            // without it. The original value stays as read for the fraction test at the end.
            TDWExactNumericType magnitude(value);
            if (isNegative)
            {
                -magnitude;
            }
            bool overflow = false;
            // The whole part only: 12.5 gives 12. With a leading precision of 2 it is refused all
            // the same, because its three digits exceed 2; with 3 it is stored as 12 with a
            // truncation warning.
            const int whole = magnitude.GetInt32(overflow);
            // The digit count takes the fraction digits too (12.5 has three).
            if (overflow || static_cast<unsigned long long>(whole) > CToSqlDetail::MAX_LEADING_FIELD ||
                magnitude.GetPrecision() > m_leadingPrecision)
            {
                // On overflow the record is stored with the new sign but with the Value it had
                // before.
                CToSqlDetail::Store(out_target, record);
                CToSqlDetail::PostIntervalOverflow(in_listener, CToSqlDetail::SideOf(isNegative));
                return;
            }
            record.Value = static_cast<unsigned int>(whole);
            CToSqlDetail::Store(out_target, record);
            if (value.HasFraction())
            {
                // Dropping the fraction moves 12.5 down to 12 but -12.5 up to -12, so the
                // direction follows the sign. The record is already stored, and the post does not
                // undo it.
                CToSqlDetail::PostFractionalTruncation(in_listener, CToSqlDetail::DirectionOf(isNegative));
            }
        }

    private:
        short m_leadingPrecision;
    };

    // Settings: the SQL seconds precision, then the leading precision.
    template <TDWType S>
    class CNumericToSqlKernel<TARGET_SECOND_INTERVAL, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        // The leading precision is kept at its full width here, not cut to 16 bits as in the
        // single-field kernel.
        CNumericToSqlKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_precision(in_sqlMetadata.GetPrecision()),
            m_leadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision())
        {
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_NUMERIC_STRUCT numeric = CToSqlDetail::Load<SQL_NUMERIC_STRUCT>(in_source);
            TDWSecondInterval record = CToSqlDetail::Load<TDWSecondInterval>(out_target);
            // This kernel sets neither the length nor any field itself; both are left to the
            // conversion, which gets the structure unread. The record is stored back afterwards
            // whatever was posted.
            NumericTypesConversion::ConvertCNumToSqlSecondInterval(&numeric, &record, io_targetLength, m_precision,
                                                         m_leadingPrecision, in_listener);
            CToSqlDetail::Store(out_target, record);
        }

    private:
        short m_precision;
        unsigned long long m_leadingPrecision;
    };

    template <TDWType S>
    struct CToSqlKernelOf<TDW_SQL_C_NUMERIC, S>
    {
        // TargetOf runs at compile time and folds the SQL type into its group, so VARCHAR and CHAR
        // share one specialisation yet stay distinct types through S.
        typedef CNumericToSqlKernel<TargetOf(S), S> Type;
    };
}
}

#endif
