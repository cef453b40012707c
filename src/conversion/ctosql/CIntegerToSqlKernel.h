// The kernels of the C integer types (STINYINT to LONG): the value is read
// at its C width and sign, then written as text, a bit, an exact numeric, an
// integer, a floating-point number or a single-field interval. The plain C
// types TINYINT, SHORT and LONG convert as their signed twins.
#ifndef KOLVO_CONVERSION_CTOSQL_CINTEGERTOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CINTEGERTOSQLKERNEL_H

#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlTargets.h"
#include "support/NumberConverter.h"
#include "typeddata/SqlTypeMetadata.h"

#include <type_traits>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    // Int is the fixed-width integer of the C type, T the kind of target and S the SQL type;
    // CToSqlKernelOf at the end of the file supplies all three. Each specialization loads an Int
    // from the source and ignores the source length. A value that does not fit is reported only
    // through the listener, so the caller must look there to learn of a failure.
    template <typename Int, CToSqlTarget T, TDWType S>
    class CIntegerToSqlKernel;

namespace CToSqlDetail
{
    // Characters of the longest decimal text of Int (-128, 255, ...).
    template <typename Int>
    constexpr long long IntegerTextCapacity()
    {
        // digits10 counts the digits that any value of the type can have, one less than the
        // longest: int8_t gives 2 + 1 + 1 = 4 for -128, uint8_t 2 + 1 = 3 for 255. Both 64-bit
        // types reach 20, which fits the 24-byte buffers together with the NUL.
        return std::numeric_limits<Int>::digits10 + 1 + (std::is_signed<Int>::value ? 1 : 0);
    }

    // The decimal text of a value, right-aligned before a NUL at the end of
    // the buffer; returns its first character.
    template <typename Int>
    char* IntegerText(Int in_value, char (&io_buffer)[24])
    {
        // Widening by signedness keeps each value intact: a uint64_t above the long long maximum
        // would turn negative if it went through long long.
        typedef typename std::conditional<std::is_signed<Int>::value, long long, unsigned long long>::type Wide;
        // io_buffer is a reference to an array, so sizeof yields 24 and not the size of a pointer.
        return NumberConverter::ConvertToString<Wide>(static_cast<Wide>(in_value), sizeof(io_buffer), io_buffer);
    }
}

    // Text in single bytes, no terminator; the column's length plays no
    // part: the room always holds the whole text.
    template <typename Int, TDWType S>
    class CIntegerToSqlKernel<Int, TARGET_NARROW_CHAR, S> : public CToSqlDetail::NoSettings
    {
    public:
        using NoSettings::NoSettings;

        unsigned long long GetMaxSqlLength(int64_t) const { return CToSqlDetail::IntegerTextCapacity<Int>(); }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // The text returned below lies inside this buffer, so the buffer must live until the
            // copy is done.
            char buffer[24];
            const char* text = CToSqlDetail::IntegerText(CToSqlDetail::Load<Int>(in_source), buffer);
            // The NUL sits in the last byte, index 23. For -128 the text starts at index 19, so
            // the length is 23 - 19 = 4.
            const long long length = static_cast<long long>(buffer + sizeof(buffer) - 1 - text);
            // All or nothing: with a room of 3, -128 posts an overflow and copies nothing, yet
            // io_targetLength still becomes 4.
            if (length > io_targetLength)
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
            else
            {
                std::memcpy(out_target, text, static_cast<size_t>(length));
            }
            io_targetLength = length;
        }
    };

    // Text, one code unit of the SQL encoding per character, and a zero unit.
    template <typename Int, TDWType S>
    class CIntegerToSqlKernel<Int, TARGET_WIDE_CHAR, S> : public CToSqlDetail::SqlEncodingSetting
    {
    public:
        using SqlEncodingSetting::SqlEncodingSetting;

        unsigned long long GetMaxSqlLength(int64_t) const
        {
            // One unit more than the sign and digits, for the zero unit: int8_t in a two-byte
            // encoding needs (4 + 1) * 2 = 10 bytes.
            return (CToSqlDetail::IntegerTextCapacity<Int>() + 1) * GetUnitBytes();
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            char buffer[24];
            const char* text = CToSqlDetail::IntegerText(CToSqlDetail::Load<Int>(in_source), buffer);
            const size_t length = static_cast<size_t>(buffer + sizeof(buffer) - 1 - text);
            // The room must be saved first, because the next line overwrites io_targetLength with
            // the length of the text, which does not count the zero unit.
            const long long room = io_targetLength;
            io_targetLength = static_cast<long long>(length * GetUnitBytes());
            // The final true asks for the zero unit after the text. When Widen fails, the length
            // set above stays in place.
            if (!CToSqlDetail::Widen(text, length, out_target, room, m_sqlEncoding, true))
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
        }

    };

    // 0 and 1 only.
    template <typename Int, TDWType S>
    class CIntegerToSqlKernel<Int, TARGET_BIT, S> : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const Int value = CToSqlDetail::Load<Int>(in_source);
            // Set before the test, so it is 1 for a refused value too, whose target byte is left
            // alone.
            io_targetLength = 1;
            if (value == 0 || value == 1)
            {
                *static_cast<unsigned char*>(out_target) = static_cast<unsigned char>(value);
                return;
            }
            // The side tells the listener the direction of the miss: -1 lies below the range, 2
            // above it.
            CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(CToSqlDetail::IsBelowZero(value)));
        }
    };

    // The exact value at scale 0; the column's precision and scale play no part.
    template <typename Int, TDWType S>
    class CIntegerToSqlKernel<Int, TARGET_EXACT, S> : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener&) const
        {
            // Chooses a signed or unsigned 64-bit value for the numeric's constructor;
            // 18446744073709551615 passed as long long would arrive as -1.
            typedef typename std::conditional<std::is_signed<Int>::value, long long, unsigned long long>::type Wide;
            io_targetLength = sizeof(TDWExactNumericType);
            CToSqlDetail::Store(out_target, TDWExactNumericType(static_cast<Wide>(CToSqlDetail::Load<Int>(in_source))));
        }
    };

    // Written when the value lies in the target's range; nothing else happens.
    template <typename Int, TDWType S>
    class CIntegerToSqlKernel<Int, TARGET_INTEGER, S> : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;
        typedef typename TDWTypeMapping<S>::DataType Target;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const Int value = CToSqlDetail::Load<Int>(in_source);
            // Negative below the target's range, 0 inside it, positive above. The comparison has
            // to precede the cast, which would wrap: 300 cast to uint8_t is 44. A refused value
            // leaves target and length untouched.
            const int side = CToSqlDetail::CompareWithRange<Target>(value);
            if (side != 0)
            {
                CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(side < 0));
                return;
            }
            CToSqlDetail::Store(out_target, static_cast<Target>(value));
            io_targetLength = sizeof(Target);
        }
    };

    // The nearest float or double; lost precision is not reported.
    template <typename Int, TDWType S>
    class CIntegerToSqlKernel<Int, TARGET_APPROXIMATE, S> : public CToSqlDetail::NoSettings,
                                                            public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;
        typedef typename TDWTypeMapping<S>::DataType Target;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener&) const
        {
            // Large values can be rounded here: 16777217 stored as a 32-bit float becomes
            // 16777216.
            CToSqlDetail::Store(out_target, static_cast<Target>(CToSqlDetail::Load<Int>(in_source)));
            io_targetLength = sizeof(Target);
        }
    };

    // The magnitude as the interval's one field, the sign as its flag; the
    // magnitude must fit the leading precision.
    template <typename Int, TDWType S>
    class CIntegerToSqlKernel<Int, TARGET_SINGLE_INTERVAL, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        CIntegerToSqlKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_leadingPrecision(static_cast<short>(in_sqlMetadata.GetLengthOrIntervalPrecision()))
        {
        }

        short GetLeadingPrecision() const { return m_leadingPrecision; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const Int value = CToSqlDetail::Load<Int>(in_source);
            const bool isNegative = CToSqlDetail::IsBelowZero(value);
            // An unsigned 64-bit magnitude can hold the lowest value of each type: -128 gives 128,
            // which int8_t itself could not.
            const unsigned long long magnitude = CToSqlDetail::MagnitudeOf(value);
            io_targetLength = sizeof(TDWSingleFieldInterval);
            // Starts from the record already in the target, so that members not assigned here keep
            // their contents. The target must therefore hold a readable record before the call.
            TDWSingleFieldInterval record = CToSqlDetail::Load<TDWSingleFieldInterval>(out_target);
            record.IsNegative = isNegative;
            // Two limits apply: the field's fixed maximum and the digits the column allows. With a
            // leading precision of 2, 99 passes and 100 is refused. The digit count is cast to int
            // so that both sides compare as signed.
            if (magnitude > CToSqlDetail::MAX_LEADING_FIELD ||
                static_cast<int>(CToSqlDetail::DigitCount(magnitude)) > m_leadingPrecision)
            {
                // The sign is stored even on overflow, while Value keeps what the target held
                // before.
                CToSqlDetail::Store(out_target, record);
                CToSqlDetail::PostIntervalOverflow(in_listener, CToSqlDetail::SideOf(isNegative));
                return;
            }
            // Narrowed only after the MAX_LEADING_FIELD test above.
            record.Value = static_cast<unsigned int>(magnitude);
            CToSqlDetail::Store(out_target, record);
        }

    private:
        short m_leadingPrecision;
    };

    // Whole seconds, fraction 0; the seconds' digits must fit the leading
    // precision.
    template <typename Int, TDWType S>
    class CIntegerToSqlKernel<Int, TARGET_SECOND_INTERVAL, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        // Scale and precision are kept for their getters; the conversion tests only the leading
        // precision, since a whole number has no fraction digits to limit.
        CIntegerToSqlKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_scale(in_sqlMetadata.GetScale()),
            m_precision(in_sqlMetadata.GetPrecision()),
            m_leadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision())
        {
        }

        short GetScale() const { return m_scale; }
        short GetPrecision() const { return m_precision; }
        unsigned long long GetLeadingPrecision() const { return m_leadingPrecision; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const Int value = CToSqlDetail::Load<Int>(in_source);
            const bool isNegative = CToSqlDetail::IsBelowZero(value);
            const unsigned long long magnitude = CToSqlDetail::MagnitudeOf(value);
            io_targetLength = sizeof(TDWSecondInterval);
            // Unlike in the single-field kernel, the test comes before the target is read, so on
            // overflow the record, sign included, stays untouched and only the length has been
            // set. A leading precision of 2 again admits 99 and refuses 100.
            if (magnitude > CToSqlDetail::MAX_LEADING_FIELD || CToSqlDetail::DigitCount(magnitude) > m_leadingPrecision)
            {
                CToSqlDetail::PostIntervalOverflow(in_listener, CToSqlDetail::SideOf(isNegative));
                return;
            }
            // Loaded first so that any other member of the record survives the Store.
            TDWSecondInterval record = CToSqlDetail::Load<TDWSecondInterval>(out_target);
            record.Second = static_cast<unsigned int>(magnitude);
            record.Fraction = 0;
            record.IsNegative = isNegative;
            CToSqlDetail::Store(out_target, record);
        }

    private:
        short m_scale;
        short m_precision;
        unsigned long long m_leadingPrecision;
    };

namespace CToSqlDetail
{
    // Has no body, so a C type without a mapping below fails to compile instead of being read at a
    // wrong width.
    template <TDWType C>
    struct CIntegerOf;
    template <> struct CIntegerOf<TDW_SQL_C_STINYINT> { typedef int8_t Type; };
    // The plain type reads as signed: the byte 0xFF is -1 here and 255 under TDW_SQL_C_UTINYINT.
    template <> struct CIntegerOf<TDW_SQL_C_TINYINT> { typedef int8_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_UTINYINT> { typedef uint8_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_SSHORT> { typedef int16_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_SHORT> { typedef int16_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_USHORT> { typedef uint16_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_SLONG> { typedef int32_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_LONG> { typedef int32_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_ULONG> { typedef uint32_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_SBIGINT> { typedef int64_t Type; };
    template <> struct CIntegerOf<TDW_SQL_C_UBIGINT> { typedef uint64_t Type; };

    constexpr bool IsCInteger(TDWType in_cType)
    {
        // Relies on the order of TDWType: the enumerators from TDW_SQL_C_STINYINT to
        // TDW_SQL_C_LONG must be exactly those mapped by CIntegerOf. One inserted between them
        // without a mapping would match the lookup below and then fail to compile.
        return in_cType >= TDW_SQL_C_STINYINT && in_cType <= TDW_SQL_C_LONG;
    }
}

    // C types of the same width and sign share a kernel: TDW_SQL_C_SLONG and TDW_SQL_C_LONG both
    // map to int32_t and so, for one S, to the same class.
    template <TDWType C, TDWType S>
    struct CToSqlKernelOf<C, S, typename std::enable_if<CToSqlDetail::IsCInteger(C)>::type>
    {
        typedef CIntegerToSqlKernel<typename CToSqlDetail::CIntegerOf<C>::Type, TargetOf(S), S> Type;
    };
}
}

#endif
