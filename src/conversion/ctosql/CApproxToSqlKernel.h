// The kernels of C FLOAT and C DOUBLE. Bounds are compared exactly in the
// source's own width; a NaN fits no integer, bit or interval (22003,
// invalid).
#ifndef KOLVO_CONVERSION_CTOSQL_CAPPROXTOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CAPPROXTOSQLKERNEL_H

#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlTargets.h"
#include "conversion/shared/ApproxNumTypesConversion.h"
#include "support/NumberConverter.h"
#include "typeddata/SqlTypeMetadata.h"

#include <cmath>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // Converts a C float or double into a SQL value of type S. CToSqlKernelOf picks a
    // specialisation of CApproxToSqlKernel from the source type and TargetOf(S); its constructor
    // takes the settings it needs from the metadata, and its call operator converts one value,
    // sets io_targetLength and reports problems to the listener. CApproxOf supplies the C++ type
    // and the limits of the source. Text and exact numerics go to ApproxNumTypesConversion, while
    // bits, integers, floating-point targets and intervals are handled here. Where a value is cast
    // to an integer, NaN and range tests come first, because C++ leaves such a cast undefined for
    // values that do not fit.
    template <TDWType C>
    struct CApproxOf;
    template <>
    struct CApproxOf<TDW_SQL_C_FLOAT>
    {
        typedef float Type;
        // Characters of the longest text: -3.402823e+038.
        static constexpr long long TEXT_LENGTH = 14;
        // The single nearest to 999,999,999 is 10^9 itself.
        static constexpr float MAX_LEADING = 1000000000.0f;
    };
    template <>
    struct CApproxOf<TDW_SQL_C_DOUBLE>
    {
        typedef double Type;
        static constexpr long long TEXT_LENGTH = 24;
        // A double holds every nine-digit integer exactly, so the limit needs no rounding here,
        // unlike the single's.
        static constexpr double MAX_LEADING = 999999999.0;
    };

    // CompareApproxWithRange depends on this. With only 53 digits, 2^64 - 1 would round up to
    // 2^64, and a source value of 2^64 would pass as within the range. A compiler whose long
    // double is a plain double is refused at build time.
    static_assert(std::numeric_limits<long double>::digits >= 64, "every 64-bit integer as a long double");

    // -1 below the range of the integer type T, 1 above, 0 within; 2 for a
    // NaN. Exact: a value above the largest integer but below the next one
    // is above the range.
    template <typename T, typename V>
    int CompareApproxWithRange(V in_value)
    {
        // Tested first because every comparison with a NaN is false: without this the function
        // would fall through to 0, "within".
        if (std::isnan(in_value))
        {
            return 2;
        }
        // Widening a float or double to long double loses nothing, so both comparisons see the
        // source's exact value.
        const long double value = in_value;
        if (value > static_cast<long double>(std::numeric_limits<T>::max()))
        {
            return 1;
        }
        // For an unsigned T the lower bound is 0, so -0.5 gives -1 although it would truncate to
        // 0; -0.0 is not below 0 and gives 0.
        return value < static_cast<long double>(std::numeric_limits<T>::min()) ? -1 : 0;
    }
}

    // Only declared: a target class without a specialisation names an incomplete type, so using it
    // fails at compile time rather than at run time.
    template <TDWType C, CToSqlTarget T, TDWType S>
    class CApproxToSqlKernel;

    template <TDWType C, TDWType S>
    class CApproxToSqlKernel<C, TARGET_NARROW_CHAR, S> : public CToSqlDetail::NoSettings
    {
    public:
        using NoSettings::NoSettings;

        // The bound depends on the source type alone, so the source length is ignored and the
        // result is the same for every value.
        unsigned long long GetMaxSqlLength(int64_t) const { return CToSqlDetail::CApproxOf<C>::TEXT_LENGTH; }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            ApproxNumTypesConversion::ConvertToChar<C>(
                in_source, in_sourceLength, static_cast<char*>(out_target), io_targetLength, in_listener);
        }
    };

    // The room holds the longest text and its terminator, so that no text
    // is cut.
    template <TDWType C, TDWType S>
    class CApproxToSqlKernel<C, TARGET_WIDE_CHAR, S> : public CToSqlDetail::SqlEncodingSetting
    {
    public:
        using SqlEncodingSetting::SqlEncodingSetting;

        unsigned long long GetMaxSqlLength(int64_t) const
        {
            // For FLOAT this is 14 + 1 = 15 units, which makes 30 bytes in an encoding with
            // two-byte units.
            const long long units = C == TDW_SQL_C_FLOAT ? CToSqlDetail::CApproxOf<C>::TEXT_LENGTH + 1
                                                          : CToSqlDetail::CApproxOf<C>::TEXT_LENGTH;
            return units * GetUnitBytes();
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // The result is written in the SQL side's encoding, the same setting from which
            // GetMaxSqlLength takes its unit size; the two must stay in step.
            ApproxNumTypesConversion::ConvertToWChar<C>(
                in_source, in_sourceLength, out_target, io_targetLength, m_sqlEncoding, in_listener);
        }

    };

    // Accepts 0 up to but not including 2 and keeps the whole part: 0.5 is stored as 0 and 1.5 as
    // 1, both with a fractional truncation, while 0 and 1 convert silently.
    template <TDWType C, TDWType S>
    class CApproxToSqlKernel<C, TARGET_BIT, S> : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            typedef typename CToSqlDetail::CApproxOf<C>::Type V;
            const V value = CToSqlDetail::Load<V>(in_source);
            // Set before the checks, so a refused value also reports a length of 1; its target
            // byte is left unwritten.
            io_targetLength = 1;
            // The NaN test has to be explicit, since a NaN fails both comparisons. The lower bound
            // applies to the value before truncation, so -0.5 is out of range, but -0.0 passes and
            // becomes 0.
            if (std::isnan(value) || value >= 2 || value < 0)
            {
                CToSqlDetail::PostOutOfRange(in_listener, std::isnan(value) ? CONV_OVERFLOW_UNSPECIFIED
                                                                            : CToSqlDetail::SideOf(value < 0));
                return;
            }
            *static_cast<unsigned char*>(out_target) = value < 1 ? 0 : 1;
            if (value != 0 && value != 1)
            {
                CToSqlDetail::PostFractionalTruncation(in_listener, CONV_FRACTION_ROUNDED_DOWN);
            }
        }
    };

    template <TDWType C, TDWType S>
    class CApproxToSqlKernel<C, TARGET_EXACT, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        // Scale and precision are copied out here, so that the call operator needs no metadata.
        CApproxToSqlKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_scale(in_sqlMetadata.GetScale()),
            m_precision(in_sqlMetadata.GetPrecision())
        {
        }

        short GetScale() const { return m_scale; }
        short GetPrecision() const { return m_precision; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            typedef typename CToSqlDetail::CApproxOf<C>::Type V;
            const V value = CToSqlDetail::Load<V>(in_source);
            // No NaN or range test is made here; the value goes to the shared conversion as it is,
            // together with the column's scale and precision.
            ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<V>(
                value, static_cast<TDWExactNumericType*>(out_target), io_targetLength, m_scale, m_precision,
                in_listener);
        }

    private:
        short m_scale;
        short m_precision;
    };

    // Truncated toward zero when the value lies within the target's range.
    template <TDWType C, TDWType S>
    class CApproxToSqlKernel<C, TARGET_INTEGER, S> : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;
        typedef typename TDWTypeMapping<S>::DataType Target;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            typedef typename CToSqlDetail::CApproxOf<C>::Type V;
            const V value = CToSqlDetail::Load<V>(in_source);
            // The size is reported for refused values too, though nothing is stored for them.
            io_targetLength = sizeof(Target);
            // The untruncated value is compared. For a 16-bit signed target 32767 passes, but
            // 32767.5 gives 1 and is refused, even though it would truncate to 32767.
            const int side = CToSqlDetail::CompareApproxWithRange<Target>(value);
            if (side != 0)
            {
                // A NaN lies on neither side of the range, so it is posted as unspecified; other
                // failures name the side they fell off.
                CToSqlDetail::PostOutOfRange(in_listener, side == 2 ? CONV_OVERFLOW_UNSPECIFIED
                                                                    : CToSqlDetail::SideOf(side < 0));
                return;
            }
            // The cast is defined only because side is 0 here: the truncated value is then certain
            // to be representable in Target.
            CToSqlDetail::Store(out_target, static_cast<Target>(std::trunc(value)));
        }
    };

    template <TDWType C, TDWType S>
    class CApproxToSqlKernel<C, TARGET_APPROXIMATE, S> : public CToSqlDetail::NoSettings,
                                                         public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;
        typedef typename TDWTypeMapping<S>::DataType Target;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            typedef typename CToSqlDetail::CApproxOf<C>::Type V;
            const V value = CToSqlDetail::Load<V>(in_source);
            io_targetLength = sizeof(Target);
            // Stored before the range test below, so the target receives the converted value even
            // when an overflow is posted.
            CToSqlDetail::Store(out_target, static_cast<Target>(value));
            // Only double to float can leave the target's range, so the other pairs compile
            // without a test. A NaN passes through here without a record, because both comparisons
            // below are false for it.
            if constexpr (std::is_same<V, double>::value && std::is_same<Target, float>::value)
            {
                const double largest = std::numeric_limits<float>::max();
                // The double itself is compared, not the stored float: a value slightly above the
                // largest float could round back down to it and hide the overflow. Infinities are
                // caught here as well.
                if (value > largest || value < -largest)
                {
                    CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(value < 0));
                }
            }
            else
            {
                (void)in_listener;
            }
        }
    };

namespace CToSqlDetail
{
    // The truncated magnitude of a finite value as an interval's leading
    // field, checked against its limit and the leading precision; the sign
    // goes to the record's flag. Returns false after posting 22015.
    template <TDWType C, typename Record>
    bool ApproxLeadingField(typename CApproxOf<C>::Type in_value, unsigned long long in_leadingPrecision,
                            Record& io_record, unsigned int& out_field, IConversionListener& in_listener)
    {
        // The caller must have excluded NaN: it would pass the limit test below and reach the
        // integer cast. Infinity is stopped by that limit.
        const bool isNegative = in_value < 0;
        const auto magnitude = std::fabs(in_value);
        // Written before either check, so the sign flag is set even when the function returns
        // false. -0.0 counts as not negative.
        io_record.IsNegative = isNegative;
        if (magnitude > CApproxOf<C>::MAX_LEADING)
        {
            PostIntervalOverflow(in_listener, SideOf(isNegative));
            return false;
        }
        // The magnitude is at most 10^9 here, so this cast and the later one to unsigned int are
        // both in range.
        const unsigned long long whole = static_cast<unsigned long long>(magnitude);
        // Digits are counted after truncation: 123.9 becomes 123, which fits a leading precision
        // of 3 but overflows one of 2.
        if (DigitCount(whole) > in_leadingPrecision)
        {
            PostIntervalOverflow(in_listener, SideOf(isNegative));
            return false;
        }
        out_field = static_cast<unsigned int>(whole);
        return true;
    }
}

    // The single-field intervals and SECOND: the truncated magnitude as the
    // leading field; SECOND keeps the fraction at its seconds precision.
    // Settings: the leading precision, then the SQL precision.
    template <TDWType C, TDWType S>
    class CApproxToSqlIntervalKernel : public CToSqlDetail::FixedTarget<S>
    {
    public:
        typedef typename CToSqlDetail::CApproxOf<C>::Type V;
        typedef typename TDWTypeMapping<S>::DataType Record;

        CApproxToSqlIntervalKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_leadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision()),
            m_precision(in_sqlMetadata.GetPrecision())
        {
        }

        unsigned long long GetLeadingPrecision() const { return m_leadingPrecision; }
        short GetPrecision() const { return m_precision; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const V value = CToSqlDetail::Load<V>(in_source);
            io_targetLength = sizeof(Record);
            // Must come before ApproxLeadingField, which expects a number. The target record is
            // not touched on this path.
            if (std::isnan(value))
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
                return;
            }
            // The target's present record is the starting point, so fields not assigned below keep
            // their contents.
            Record record = CToSqlDetail::Load<Record>(out_target);
            unsigned int whole = 0;
            const bool fits = CToSqlDetail::ApproxLeadingField<C>(value, m_leadingPrecision, record, whole, in_listener);
            if (!fits)
            {
                // Only the sign flag has changed in the record at this point; the leading field
                // and any fraction are stored back as they were.
                CToSqlDetail::Store(out_target, record);
                return;
            }
            // Exact, because whole is the integer part of a V and is therefore itself
            // representable in V. For -7.75 the result is 0.75; the sign lives only in the
            // record's flag.
            const V fraction = std::fabs(value) - static_cast<V>(whole);
            if constexpr (S == TDW_SQL_INTERVAL_SECOND)
            {
                // The fraction in units of the seconds precision, formed in
                // the source's width.
                const unsigned int precision =
                    static_cast<unsigned int>(m_precision < 0 ? 0 : (m_precision > 9 ? 9 : m_precision));
                // The clamp to 0..9 keeps the product within 10^9, so it fits the unsigned field.
                // For 12.375 at precision 2, fraction is 0.375, scaled is 37.5, and the record
                // gets Second 12 and Fraction 37.
                const V scaled = static_cast<V>(static_cast<double>(CToSqlDetail::PowerOfTen(precision))) * fraction;
                record.Second = whole;
                record.Fraction = static_cast<unsigned int>(std::trunc(scaled));
                CToSqlDetail::Store(out_target, record);
                // Digits beyond the seconds precision show up as a remainder: 12.5 at precision 1
                // scales to exactly 5 and posts nothing, while 12.375 at precision 2 leaves 0.5
                // and posts a truncation.
                if (scaled != std::trunc(scaled))
                {
                    CToSqlDetail::PostFractionalTruncation(
                        in_listener, value < 0 ? CONV_FRACTION_ROUNDED_DOWN : CONV_FRACTION_ROUNDED_UP);
                }
            }
            else
            {
                // A value of -7.5 is stored as Value 7 with the sign flag set, and the lost half
                // is posted below.
                record.Value = whole;
                CToSqlDetail::Store(out_target, record);
                if (fraction != 0)
                {
                    CToSqlDetail::PostFractionalTruncation(in_listener, CToSqlDetail::DirectionOf(value < 0));
                }
            }
        }

    private:
        // The largest number of digits the truncated leading field may have.
        unsigned long long m_leadingPrecision;
        // Read only for SECOND, as the number of fraction digits; the call operator clamps it at
        // each use, so the getter returns the unclamped setting.
        short m_precision;
    };

    // Both interval target classes inherit one implementation, which tells SECOND from the rest by
    // S at compile time. A change in the base affects both.
    template <TDWType C, TDWType S>
    class CApproxToSqlKernel<C, TARGET_SINGLE_INTERVAL, S> : public CApproxToSqlIntervalKernel<C, S>
    {
    public:
        using CApproxToSqlIntervalKernel<C, S>::CApproxToSqlIntervalKernel;
    };

    template <TDWType C, TDWType S>
    class CApproxToSqlKernel<C, TARGET_SECOND_INTERVAL, S> : public CApproxToSqlIntervalKernel<C, S>
    {
    public:
        using CApproxToSqlIntervalKernel<C, S>::CApproxToSqlIntervalKernel;
    };

    // One partial specialisation serves both source types; the condition keeps it from competing
    // with those of other C types.
    template <TDWType C, TDWType S>
    struct CToSqlKernelOf<C, S, typename std::enable_if<C == TDW_SQL_C_FLOAT || C == TDW_SQL_C_DOUBLE>::type>
    {
        typedef CApproxToSqlKernel<C, TargetOf(S), S> Type;
    };
}
}

#endif
