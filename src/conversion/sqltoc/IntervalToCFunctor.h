// The kernels of the thirteen interval sources. An interval value is read by its levels (the
// records hold unsigned 32-bit fields from the leading one down, then the
// fraction where the type has seconds, then the sign), so one kernel per
// kind of C target serves every source type.
#ifndef KOLVO_CONVERSION_SQLTOC_INTERVALTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_INTERVALTOCFUNCTOR_H

#include "conversion/shared/IntervalFields.h"
#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"

namespace Kolvo
{
namespace Support
{
    template <TDWType S, TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct IntervalToCFunctor;

    // The value of the record of the SQL interval type, by level.
    inline IntervalFields ReadIntervalRecord(const void* in_source, TDWType in_sqlType)
    {
        return IntervalFields::ReadRecord(in_source, IntervalShapeOf(in_sqlType));
    }

    // The interval's text at the leading and seconds precisions: the
    // leading field in full, two digits for each lower one, and exactly the
    // seconds precision's fraction digits. An invalid value, or a fraction
    // with more digits than the seconds precision, is refused (22015,
    // invalid); a leading field with more digits than the leading precision
    // too (22015 by sign). The length is the whole text's, in code units of
    // the encoding when in_isWide. Fraction digits that do not fit are cut
    // (01S07 by sign); the text up to the seconds must fit (22003).
    void WriteIntervalText(const IntervalFields& in_value,
        TDWType in_sqlType,
        unsigned long long in_leadingPrecision,
        short in_secondsPrecision,
        void* out_target,
        int64_t in_capacity,
        EncodingType in_encoding,
        bool in_isWide,
        int64_t& io_targetLength,
        IConversionListener& in_listener);

    // A single-field value as an SQL_NUMERIC_STRUCT at the C precision and
    // scale; the seconds keep their fraction at the seconds precision.
    void WriteIntervalNumeric(const IntervalFields& in_value,
        TDWType in_sqlType,
        short in_secondsPrecision,
        short in_precision,
        short in_scale,
        void* out_target,
        IConversionListener& in_listener);

    // The leading field of a C interval: more digits than the leading
    // precision, or 10^9 and more, are refused (22015 by sign). True when
    // it fits.
    bool CheckLeadingField(
        unsigned long long in_value, bool in_isNegative, unsigned long long in_leadingPrecision, IConversionListener& in_listener);

    // The value as the SQL_INTERVAL_STRUCT of the C interval type: its type
    // code, its sign and its fields; the other members 0.
    void WriteIntervalStruct(const IntervalFields& in_value, TDWType in_cType, void* out_target);

    // An interval value moved into the fields of the C interval type: a part
    // the type cannot hold is dropped (01S07 by sign); a leading field beyond
    // the leading precision is refused (22015 by sign), the fields written
    // all the same.
    void WriteIntervalAsCInterval(const IntervalFields& in_value,
        TDWType in_cType,
        unsigned long long in_leadingPrecision,
        void* out_target,
        IConversionListener& in_listener);

    template <TDWType S, TDWType C>
    struct IntervalToCFunctor<S, C, SqlToCTarget::CHAR>
        : SqlToCSettings<IntervalLeadingPrecisionSetting, SecondsPrecisionSetting, TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteIntervalText(ReadIntervalRecord(in_source, S),
                S,
                this->m_leadingPrecision,
                this->m_secondsPrecision,
                out_target,
                this->m_targetLength,
                ENC_UTF8,
                false,
                io_targetLength,
                in_listener);
        }
    };

    template <TDWType S, TDWType C>
    struct IntervalToCFunctor<S, C, SqlToCTarget::WCHAR>
        : SqlToCSettings<IntervalLeadingPrecisionSetting, SecondsPrecisionSetting, TargetLengthSetting, DriverManagerEncodingSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteIntervalText(ReadIntervalRecord(in_source, S),
                S,
                this->m_leadingPrecision,
                this->m_secondsPrecision,
                out_target,
                this->m_targetLength,
                this->m_targetEncoding,
                true,
                io_targetLength,
                in_listener);
        }
    };

    // The record as it is.
    template <TDWType S, TDWType C>
    struct IntervalToCFunctor<S, C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteValueBytes(in_source, IntervalFields::GetRecordSize(IntervalShapeOf(S)), out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    template <TDWType S, TDWType C>
    struct IntervalToCFunctor<S, C, SqlToCTarget::NUMERIC>
        : SqlToCSettings<SecondsPrecisionSetting, CScaleSetting, CPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            WriteIntervalNumeric(ReadIntervalRecord(in_source, S),
                S,
                this->m_secondsPrecision,
                this->m_cPrecision,
                this->m_cScale,
                out_target,
                in_listener);
        }
    };

    // A single-field value with its sign, in the type's range: unsigned
    // types refuse any negative value. The seconds lose their fraction
    // (01S07 by sign).
    template <TDWType S, TDWType C>
    struct IntervalToCFunctor<S, C, SqlToCTarget::INTEGER> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            typedef CValue<C> T;
            io_targetLength = sizeof(T);
            const IntervalFields value = ReadIntervalRecord(in_source, S);
            const long long magnitude = static_cast<long long>(value.GetLeading(IntervalShapeOf(S)));
            if (value.m_isNegative && !std::is_signed_v<T>)
            {
                PostOutOfRangeBySign(in_listener, true);
                return;
            }
            const long long signedValue = value.m_isNegative ? -magnitude : magnitude;
            if (PostRange(in_listener, CheckRange<T>(signedValue)))
            {
                StoreValue(out_target, static_cast<T>(signedValue));
                if (0 != value.m_fraction)
                {
                    PostFractionLostBySign(in_listener, value.m_isNegative);
                }
            }
        }
    };

    // Into a C interval of the same ladder: the interval leading precision
    // is the C description's.
    template <TDWType S, TDWType C>
    struct IntervalToCFunctor<S, C, SqlToCTarget::SINGLE_FIELD_INTERVAL>
        : SqlToCSettings<IntervalLeadingPrecisionSetting, TargetLeadingPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            WriteIntervalAsCInterval(
                ReadIntervalRecord(in_source, S), C, this->m_targetLeadingPrecision, out_target, in_listener);
        }
    };

    template <TDWType S, TDWType C>
    struct IntervalToCFunctor<S, C, SqlToCTarget::MULTI_FIELD_INTERVAL>
        : IntervalToCFunctor<S, C, SqlToCTarget::SINGLE_FIELD_INTERVAL>
    {
    };

    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_DAY, IntervalToCFunctor<TDW_SQL_INTERVAL_DAY, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_DAY_TO_HOUR, IntervalToCFunctor<TDW_SQL_INTERVAL_DAY_TO_HOUR, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_DAY_TO_MINUTE, IntervalToCFunctor<TDW_SQL_INTERVAL_DAY_TO_MINUTE, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_DAY_TO_SECOND, IntervalToCFunctor<TDW_SQL_INTERVAL_DAY_TO_SECOND, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_HOUR, IntervalToCFunctor<TDW_SQL_INTERVAL_HOUR, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, IntervalToCFunctor<TDW_SQL_INTERVAL_HOUR_TO_MINUTE, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_HOUR_TO_SECOND, IntervalToCFunctor<TDW_SQL_INTERVAL_HOUR_TO_SECOND, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_MINUTE, IntervalToCFunctor<TDW_SQL_INTERVAL_MINUTE, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_MINUTE_TO_SECOND, IntervalToCFunctor<TDW_SQL_INTERVAL_MINUTE_TO_SECOND, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_MONTH, IntervalToCFunctor<TDW_SQL_INTERVAL_MONTH, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_SECOND, IntervalToCFunctor<TDW_SQL_INTERVAL_SECOND, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_YEAR, IntervalToCFunctor<TDW_SQL_INTERVAL_YEAR, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_INTERVAL_YEAR_TO_MONTH, IntervalToCFunctor<TDW_SQL_INTERVAL_YEAR_TO_MONTH, C>)
}
}

#endif
