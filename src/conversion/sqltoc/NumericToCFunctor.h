// The kernels of the exact sources NUMERIC and DECIMAL, whose value is the
// TDWExactNumericType record: one partial specialisation per kind of C
// target.
#ifndef KOLVO_CONVERSION_SQLTOC_NUMERICTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_NUMERICTOCFUNCTOR_H

#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "typeddata/TDWExactNumericType.h"

namespace Kolvo
{
namespace Support
{
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct NumericToCFunctor;

    // The source record in place: a copy would not keep its invalid flag.
    inline const TDWExactNumericType& NumericSource(const void* in_source)
    {
        return *static_cast<const TDWExactNumericType*>(in_source);
    }

    // Decimal text within the capacity on entry: fraction digits that do not
    // fit are cut (01004), the digits before the point must fit (22003). The
    // length is the whole text's; without a buffer the text is only measured.
    void NumericToCharText(
        const TDWExactNumericType& in_value, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener);

    // The same text in code units of the encoding; the length in bytes.
    void NumericToWideText(
        const TDWExactNumericType& in_value,
        void* out_target,
        int64_t& io_targetLength,
        EncodingType in_encoding,
        IConversionListener& in_listener);

    // The integer part of the value in T, truncated toward zero; false
    // when it lies outside T.
    template <typename T>
    bool IntegerPartOf(const TDWExactNumericType& in_value, T& out_value)
    {
        bool overflow = false;
        if constexpr (std::is_signed_v<T>)
        {
            if constexpr (1 == sizeof(T))
            {
                out_value = static_cast<T>(in_value.GetInt8(overflow));
            }
            else if constexpr (2 == sizeof(T))
            {
                out_value = static_cast<T>(in_value.GetInt16(overflow));
            }
            else if constexpr (4 == sizeof(T))
            {
                out_value = static_cast<T>(in_value.GetInt32(overflow));
            }
            else
            {
                out_value = static_cast<T>(in_value.GetInt64(overflow));
            }
        }
        else
        {
            if constexpr (1 == sizeof(T))
            {
                out_value = static_cast<T>(in_value.GetUInt8(overflow));
            }
            else if constexpr (2 == sizeof(T))
            {
                out_value = static_cast<T>(in_value.GetUInt16(overflow));
            }
            else if constexpr (4 == sizeof(T))
            {
                out_value = static_cast<T>(in_value.GetUInt32(overflow));
            }
            else
            {
                out_value = static_cast<T>(in_value.GetUInt64(overflow));
            }
        }
        return !overflow;
    }

    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::CHAR> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            NumericToCharText(NumericSource(in_source), out_target, io_targetLength, in_listener);
        }
    };

    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::WCHAR> : SqlToCSettings<TargetEncodingSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            NumericToWideText(
                NumericSource(in_source), out_target, io_targetLength, this->m_targetEncoding, in_listener);
        }
    };

    // The record's 68 bytes.
    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteValueBytes(
                in_source, sizeof(TDWExactNumericType), out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    // 0 and 1; a value between them, or between 1 and 2, loses its fraction
    // (01S07, rounded down).
    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::BIT> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = 1;
            const TDWExactNumericType& value = NumericSource(in_source);
            if (!value.IsPositive() || value >= 2)
            {
                PostOutOfRangeBySign(in_listener, !value.IsPositive());
                return;
            }
            StoreValue(out_target, static_cast<unsigned char>((value >= 1) ? 1 : 0));
            if (value.HasFraction())
            {
                PostFractionLostBySign(in_listener, false);
            }
        }
    };

    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::NUMERIC> : SqlToCSettings<CPrecisionSetting, CScaleSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            WriteNumericStruct(
                NumericSource(in_source), this->m_cPrecision, this->m_cScale, out_target, in_listener);
        }
    };

    // Truncated toward zero; whole digits that do not fit are out of range
    // by sign, a lost fraction is 01S07 by sign.
    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::INTEGER> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(CValue<C>);
            const TDWExactNumericType& value = NumericSource(in_source);
            CValue<C> whole = 0;
            if (!IntegerPartOf(value, whole))
            {
                PostOutOfRangeBySign(in_listener, !value.IsPositive());
                return;
            }
            StoreValue(out_target, whole);
            if (value.HasFraction())
            {
                PostFractionLostBySign(in_listener, !value.IsPositive());
            }
        }
    };

    // The nearest value; a magnitude too small for the type becomes zero.
    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::FLOATING> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(CValue<C>);
            const TDWExactNumericType& value = NumericSource(in_source);
            bool outOfRange = false;
            CValue<C> result = std::is_same_v<CValue<C>, SQLREAL> ? static_cast<CValue<C>>(value.ToSingle(outOfRange))
                                                                  : static_cast<CValue<C>>(value.ToDouble(outOfRange));
            if (outOfRange)
            {
                if (!value.IsMagnitudeLessthan1())
                {
                    PostOutOfRangeBySign(in_listener, !value.IsPositive());
                    return;
                }
                result = value.IsPositive() ? CValue<C>(0) : -CValue<C>(0);
            }
            StoreValue(out_target, result);
        }
    };

    // The truncated magnitude in the type's one field (the seconds of
    // C_INTERVAL_SECOND keep their fraction at the C precision): it must
    // fit 32 bits, stay below 10^9 and have no more digits than the leading
    // precision, else 22015 by sign. A lost fraction is 01S07 by sign.
    void NumericToSingleFieldInterval(
        const TDWExactNumericType& in_value,
        TDWType in_cType,
        unsigned long long in_leadingPrecision,
        short in_secondsPrecision,
        void* out_target,
        IConversionListener& in_listener);

    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::SINGLE_FIELD_INTERVAL> : SqlToCSettings<LeadingPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            NumericToSingleFieldInterval(
                NumericSource(in_source), C, this->m_leadingPrecision, 0, out_target, in_listener);
        }
    };

    template <>
    struct NumericToCFunctor<TDW_SQL_C_INTERVAL_SECOND, SqlToCTarget::SINGLE_FIELD_INTERVAL>
        : SqlToCSettings<LeadingPrecisionSetting, CPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            NumericToSingleFieldInterval(NumericSource(in_source),
                TDW_SQL_C_INTERVAL_SECOND,
                this->m_leadingPrecision,
                this->m_cPrecision,
                out_target,
                in_listener);
        }
    };

    template <TDWType C>
    struct NumericToCFunctor<C, SqlToCTarget::MULTI_FIELD_INTERVAL> : IntervalFieldsRefused
    {
    };

    KOLVO_SQL_TO_C_ROW(TDW_SQL_NUMERIC, NumericToCFunctor<C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_DECIMAL, NumericToCFunctor<C>)
}
}

#endif
