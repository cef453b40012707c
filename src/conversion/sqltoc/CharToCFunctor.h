// The kernels of narrow character sources (CHAR, VARCHAR, LONGVARCHAR) into
// the C types that are not text: the text is parsed by the shared text
// routines. Each kernel's Convert takes the text, so that the wide sources
// parse their narrowed text with the same code.
#ifndef KOLVO_CONVERSION_SQLTOC_CHARTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_CHARTOCFUNCTOR_H

#include "conversion/shared/StringTypesConversion.h"
#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWTimestamp.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct CharToCFunctor;

    // GUID text with blanks around, alone, in braces, or, when longer than
    // 44 characters and starting with a brace, as "{guid '...'}".
    bool ParseGuidText(const char* in_text, int64_t in_length, SQLGUID& out_guid);

    // The call operator of every kernel below: the source is the text.
    template <typename Kernel>
    struct TextSourceKernel
    {
        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            static_cast<const Kernel*>(this)->Convert(
                static_cast<const char*>(in_source), std::max<int64_t>(in_sourceLength, 0), out_target, io_targetLength, in_listener);
        }
    };

    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::BIT> : SqlToCSettings<>, TextSourceKernel<CharToCFunctor<C>>
    {
        // Set before the text is read.
        static constexpr int64_t LENGTH = 1;

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = LENGTH;
            unsigned char bit = 0;
            if (StringTypesConversion::ConvertCharToBit(in_text, in_length, bit, in_listener))
            {
                StoreValue(out_target, bit);
            }
        }
    };

    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::INTEGER> : SqlToCSettings<>, TextSourceKernel<CharToCFunctor<C>>
    {
        static constexpr int64_t LENGTH = -1;

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(CValue<C>);
            CValue<C> value = 0;
            if (StringTypesConversion::StringToInteger<CValue<C>>(
                    in_text, static_cast<uint64_t>(in_length), false, value, in_listener))
            {
                StoreValue(out_target, value);
            }
        }
    };

    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::FLOATING> : SqlToCSettings<>, TextSourceKernel<CharToCFunctor<C>>
    {
        static constexpr int64_t LENGTH = -1;

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(CValue<C>);
            CValue<C> value = 0;
            int64_t unused = io_targetLength;
            if (StringTypesConversion::ConvertCharToApproxNum(
                    in_text, in_length, &value, unused, in_listener, std::is_same_v<CValue<C>, SQLDOUBLE>))
            {
                StoreValue(out_target, value);
            }
        }
    };

    // The exact value at the C precision and scale.
    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::NUMERIC>
        : SqlToCSettings<CPrecisionSetting, CScaleSetting>, TextSourceKernel<CharToCFunctor<C>>
    {
        static constexpr int64_t LENGTH = sizeof(SQL_NUMERIC_STRUCT);

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = LENGTH;
            TDWExactNumericType value;
            short digits = 0;
            if (StringTypesConversion::ConvertCharToSqlExactNumeric(
                    in_text, static_cast<uint64_t>(in_length), value, digits, in_listener))
            {
                WriteNumericStruct(value, this->m_cPrecision, this->m_cScale, out_target, in_listener);
            }
        }
    };

    // The text's bytes as they are, cut to the buffer (01004); the length is
    // the text's.
    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>, TextSourceKernel<CharToCFunctor<C>>
    {
        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = in_length;
            if (nullptr == out_target)
            {
                return;
            }
            const int64_t copied = std::min(in_length, this->m_targetLength);
            std::memcpy(out_target, in_text, static_cast<size_t>(copied));
            if (copied < in_length)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
        }
    };

    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::DATE> : SqlToCSettings<>, TextSourceKernel<CharToCFunctor<C>>
    {
        static constexpr int64_t LENGTH = sizeof(SQL_DATE_STRUCT);

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = LENGTH;
            SQL_DATE_STRUCT date;
            if (StringTypesConversion::StringToDate(
                    in_text, static_cast<uint64_t>(in_length), false, date.year, date.month, date.day, in_listener))
            {
                StoreValue(out_target, date);
            }
        }
    };

    // The time of day; fraction digits are lost (01S07).
    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::TIME> : SqlToCSettings<>, TextSourceKernel<CharToCFunctor<C>>
    {
        static constexpr int64_t LENGTH = sizeof(SQL_TIME_STRUCT);

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = LENGTH;
            SQL_TIME_STRUCT time;
            unsigned int fraction = 0;
            if (StringTypesConversion::StringToTime(
                    in_text, static_cast<uint64_t>(in_length), false, 0, time.hour, time.minute, time.second, fraction, in_listener))
            {
                StoreValue(out_target, time);
            }
        }
    };

    // The fraction cut to the C precision (01S07).
    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::TIMESTAMP> : SqlToCSettings<CPrecisionSetting>, TextSourceKernel<CharToCFunctor<C>>
    {
        static constexpr int64_t LENGTH = sizeof(SQL_TIMESTAMP_STRUCT);

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = LENGTH;
            TDWTimestamp value;
            if (StringTypesConversion::StringToTimestamp(
                    in_text, static_cast<uint64_t>(in_length), false, this->m_cPrecision, value, in_listener))
            {
                StoreValue(out_target, value);
            }
        }
    };

    // GUID text, alone or in braces, or as "{guid '...'}"; anything else is
    // refused (22003, invalid).
    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::GUID> : SqlToCSettings<>, TextSourceKernel<CharToCFunctor<C>>
    {
        static constexpr int64_t LENGTH = -1;

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQLGUID);
            SQLGUID guid;
            if (ParseGuidText(in_text, in_length, guid))
            {
                StoreValue(out_target, guid);
            }
            else
            {
                PostInvalidOutOfRange(in_listener);
            }
        }
    };

    // Interval text into the C interval type: day-time or year-month text
    // by the type, folded into its fields. Text that does not read is
    // refused (22018), a leading field beyond the leading precision too
    // (22015 by sign), with nothing written; a part the type cannot hold,
    // or fraction digits beyond the seconds precision, are dropped (01S07 by
    // sign).
    void WriteTextAsCInterval(const char* in_text,
        int64_t in_length,
        TDWType in_cType,
        unsigned long long in_leadingPrecision,
        short in_secondsPrecision,
        void* out_target,
        IConversionListener& in_listener);

    // The fields of the C interval type at the C leading precision; the C
    // precision is the seconds precision.
    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::SINGLE_FIELD_INTERVAL>
        : SqlToCSettings<LeadingPrecisionSetting, CPrecisionSetting>, TextSourceKernel<CharToCFunctor<C>>
    {
        static constexpr int64_t LENGTH = sizeof(SQL_INTERVAL_STRUCT);

        void Convert(const char* in_text, int64_t in_length, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = LENGTH;
            WriteTextAsCInterval(
                in_text, in_length, C, this->m_leadingPrecision, this->m_cPrecision, out_target, in_listener);
        }
    };

    template <TDWType C>
    struct CharToCFunctor<C, SqlToCTarget::MULTI_FIELD_INTERVAL> : CharToCFunctor<C, SqlToCTarget::SINGLE_FIELD_INTERVAL>
    {
    };

    KOLVO_SQL_TO_C_ROW(TDW_SQL_CHAR, CharToCFunctor<C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_VARCHAR, CharToCFunctor<C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_LONGVARCHAR, CharToCFunctor<C>)
}
}

#endif
