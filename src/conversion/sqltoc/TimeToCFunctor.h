// The kernels of the TIME source: text, the record's bytes, and the time and
// timestamp structures.
#ifndef KOLVO_CONVERSION_SQLTOC_TIMETOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_TIMETOCFUNCTOR_H

#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "typeddata/TDWTime.h"

namespace Kolvo
{
namespace Support
{
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct TimeToCFunctor;

    // "HH:MM:SS", and "." and the first in_precision fraction digits when
    // the fraction is not zero (or zeros are kept), in code units of the
    // encoding when in_isWide. The text up to the seconds must fit (22003);
    // fraction digits that do not fit are cut. 01004 when fraction digits
    // are shown and some of the nine that are not written are not zero. The
    // length is the whole text's.
    void WriteTimeTextKernel(const TDWTime& in_time,
        short in_precision,
        void* out_target,
        int64_t& io_targetLength,
        EncodingType in_encoding,
        bool in_isWide,
        IConversionListener& in_listener);

    // Hour, minute, second and fraction as 10 bytes without a gap.
    void WriteTimeBytes(const TDWTime& in_time,
        void* out_target,
        int64_t in_targetLength,
        int64_t& io_targetLength,
        IConversionListener& in_listener);

    // The time on today's local date, its fraction cut to the precision.
    void WriteTimeTimestamp(
        const TDWTime& in_time, short in_precision, void* out_target, IConversionListener& in_listener);

    template <TDWType C>
    struct TimeToCFunctor<C, SqlToCTarget::CHAR> : SqlToCSettings<SqlPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteTimeTextKernel(ReadSource<TDWTime>(in_source),
                this->m_sqlPrecision,
                out_target,
                io_targetLength,
                ENC_UTF8,
                false,
                in_listener);
        }
    };

    template <TDWType C>
    struct TimeToCFunctor<C, SqlToCTarget::WCHAR> : SqlToCSettings<SqlPrecisionSetting, TargetEncodingSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteTimeTextKernel(ReadSource<TDWTime>(in_source),
                this->m_sqlPrecision,
                out_target,
                io_targetLength,
                this->m_targetEncoding,
                true,
                in_listener);
        }
    };

    template <TDWType C>
    struct TimeToCFunctor<C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteTimeBytes(ReadSource<TDWTime>(in_source), out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    // An invalid time is refused (22008) with nothing written; a fraction
    // that is not zero is lost (01S07).
    template <TDWType C>
    struct TimeToCFunctor<C, SqlToCTarget::TIME> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            const TDWTime value = ReadSource<TDWTime>(in_source);
            if (!TDWTime::Validate(value.hour, value.minute, value.second, 0))
            {
                in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
                return;
            }
            WriteTimeOfDay(value, out_target, io_targetLength, in_listener);
        }
    };

    template <TDWType C>
    struct TimeToCFunctor<C, SqlToCTarget::TIMESTAMP> : SqlToCSettings<CPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_TIMESTAMP_STRUCT);
            WriteTimeTimestamp(ReadSource<TDWTime>(in_source), this->m_cPrecision, out_target, in_listener);
        }
    };

    KOLVO_SQL_TO_C_ROW(TDW_SQL_TYPE_TIME, TimeToCFunctor<C>)
}
}

#endif
