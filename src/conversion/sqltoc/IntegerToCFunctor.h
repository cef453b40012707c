// The kernels of the integer sources (TINYINT, SMALLINT, INTEGER and BIGINT,
// signed and unsigned): one partial specialisation per kind of C target,
// over the source's value type.
#ifndef KOLVO_CONVERSION_SQLTOC_INTEGERTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_INTEGERTOCFUNCTOR_H

#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "support/NumberConverter.h"
#include "typeddata/TDWExactNumericType.h"

namespace Kolvo
{
namespace Support
{
    // Int is the type the record is read as, and K, worked out from C, selects the kernel. Date,
    // timestamp and GUID targets have no specialisation, so such a pair cannot be instantiated.
    template <typename Int, TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct IntegerToCFunctor;

    // The value's decimal digits with a "-" for a negative one, right-aligned
    // before the end of the buffer; returns the first character.
    template <typename Int>
    const char* IntegerText(Int in_value, char (&out_buffer)[24], int64_t& out_length)
    {
        // 24 characters are enough for every source: the longest texts, -9223372036854775808 and
        // 18446744073709551615, take 20 and the terminating zero one more. The result points into
        // out_buffer and is good only as long as that buffer is.
        const char* first = NumberConverter::ConvertToString(in_value, sizeof(out_buffer), out_buffer);
        // The terminating zero sits in the last place, index 23. For -42 the text starts at index
        // 20, so the length is 23 - 20 = 3.
        out_length = static_cast<int64_t>((out_buffer + sizeof(out_buffer) - 1) - first);
        return first;
    }

    // Decimal text; a buffer too small for the text and its NUL is refused
    // (22003) with the capacity as length.
    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::CHAR> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            char buffer[24];
            int64_t length = 0;
            const char* text = IntegerText(ReadSource<Int>(in_source), buffer, length);
            // On a refusal the length is replaced by the room: 12345 for a 4-byte buffer reports 4
            // and not 5.
            if (!WriteWholeText(text, length, out_target, this->m_targetLength, io_targetLength, in_listener))
            {
                io_targetLength = this->m_targetLength;
            }
        }
    };

    // Unlike the narrow kernel, this one ignores the result of the write and keeps whatever length
    // WriteWholeWideText has set, also after a refusal.
    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::WCHAR> : SqlToCSettings<TargetLengthSetting, TargetEncodingSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            char buffer[24];
            int64_t length = 0;
            const char* text = IntegerText(ReadSource<Int>(in_source), buffer, length);
            WriteWholeWideText(
                text, length, out_target, this->m_targetLength, this->m_targetEncoding, io_targetLength, in_listener);
        }
    };

    // The value's native bytes.
    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            // Copied from the record without going through a value, so the bytes keep the
            // platform's order; an SQLINTEGER gives 4 of them.
            WriteValueBytes(in_source, sizeof(Int), out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::BIT> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            // Set before the check, so a refused value also reports one byte.
            io_targetLength = 1;
            const Int value = ReadSource<Int>(in_source);
            // PostRange reports what the check found and tells whether the value may be stored;
            // when it may not, the target stays untouched.
            if (PostRange(in_listener, CheckRange<bool>(value)))
            {
                // The C type of a bit is an unsigned char, so one is stored in place of a C++
                // bool.
                StoreValue(out_target, static_cast<unsigned char>(value));
            }
        }
    };

    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::NUMERIC> : SqlToCSettings<CPrecisionSetting, CScaleSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            // Going through TDWExactNumericType lets integers share the writer that the interval
            // kernels use, which gets the precision and scale of the C description.
            WriteNumericStruct(
                TDWExactNumericType(ReadSource<Int>(in_source)), this->m_cPrecision, this->m_cScale, out_target, in_listener);
        }
    };

    // Range-checked integers; FLOAT and DOUBLE take the nearest value.
    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::INTEGER> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(CValue<C>);
            const Int value = ReadSource<Int>(in_source);
            // The check is made on the source value, before the cast, because the cast would hide
            // an overflow: 300 as an SQLCHAR would quietly become 44.
            if (PostRange(in_listener, CheckRange<CValue<C>>(value)))
            {
                StoreValue(out_target, static_cast<CValue<C>>(value));
            }
        }
    };

    // C_TINYINT takes the byte of an unsigned TINYINT as it is.
    template <>
    struct IntegerToCFunctor<SQLCHAR, TDW_SQL_C_TINYINT, SqlToCTarget::INTEGER> : SqlToCSettings<>
    {
        // This full specialisation is chosen over the partial one above, so no range check
        // applies: 200 is stored as -56. It has to be declared before anything instantiates this
        // pair.
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener&) const
        {
            io_targetLength = sizeof(SQLSCHAR);
            StoreValue(out_target, ReadSource<SQLSCHAR>(in_source));
        }
    };

    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::FLOATING> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener&) const
        {
            io_targetLength = sizeof(CValue<C>);
            // No range check is needed, as even the largest unsigned 64-bit value, about 1.8e19,
            // is far inside the range of a float. Digits can still be lost: 16777217 becomes
            // 16777216 in a 4-byte float.
            StoreValue(out_target, static_cast<CValue<C>>(ReadSource<Int>(in_source)));
        }
    };

    // The magnitude in the type's one field, the sign beside it.
    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::SINGLE_FIELD_INTERVAL> : SqlToCSettings<LeadingPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            const Int value = ReadSource<Int>(in_source);
            bool isNegative = false;
            // A negative value wraps here, -5 to 2^64 - 5; the signed branch below turns it back
            // into 5.
            unsigned long long magnitude = static_cast<unsigned long long>(value);
            if constexpr (std::is_signed_v<Int>)
            {
                isNegative = value < 0;
                // Negated as an unsigned number, because negating the smallest signed value would
                // overflow. For an SQLBIGINT of -9223372036854775808 this gives
                // 9223372036854775808.
                magnitude = isNegative ? 0ULL - magnitude : magnitude;
            }
            // The cast can drop high bits, 4294967297 becoming 1, so the field is used only when
            // the check on the full magnitude has passed.
            const unsigned int field = static_cast<unsigned int>(magnitude);
            const bool fits = CheckIntervalMagnitude(magnitude, isNegative, this->m_leadingPrecision, in_listener);
            // Called for a refused magnitude too, with a null field in place of the number that
            // does not fit.
            WriteSingleFieldInterval(out_target, C, isNegative, fits ? &field : nullptr);
        }
    };

    // A single number does not say how it would be spread over several fields, so this kind takes
    // its whole behaviour from IntervalFieldsRefused, whatever Int and C are.
    template <typename Int, TDWType C>
    struct IntegerToCFunctor<Int, C, SqlToCTarget::MULTI_FIELD_INTERVAL> : IntervalFieldsRefused
    {
    };

    // The value type named in each row must match the record in size and in sign: ReadSource takes
    // the value as that type, and the range checks and the interval sign rely on it.
    KOLVO_SQL_TO_C_ROW(TDW_SQL_STINYINT, IntegerToCFunctor<SQLSCHAR, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_UTINYINT, IntegerToCFunctor<SQLCHAR, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_SSMALLINT, IntegerToCFunctor<SQLSMALLINT, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_USMALLINT, IntegerToCFunctor<SQLUSMALLINT, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_SINTEGER, IntegerToCFunctor<SQLINTEGER, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_UINTEGER, IntegerToCFunctor<SQLUINTEGER, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_SBIGINT, IntegerToCFunctor<SQLBIGINT, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_UBIGINT, IntegerToCFunctor<SQLUBIGINT, C>)
}
}

#endif
