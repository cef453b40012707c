// The kernels of the TIMESTAMP source: text, the record's bytes, and the
// date, time and timestamp structures.
#ifndef KOLVO_CONVERSION_SQLTOC_TIMESTAMPTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_TIMESTAMPTOCFUNCTOR_H

#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "support/PowersOfTen.h"
#include "typeddata/TDWTimestamp.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct TimestampToCFunctor;

    // "[-]YYYY-MM-DD HH:MM:SS", and "." and the first in_precision fraction
    // digits when the fraction is not zero (or zeros are kept); the fields
    // are written as they are, unchecked. The buffer holds any such text.
    int64_t TimestampText(const TDWTimestamp& in_value, short in_precision, char (&out_buffer)[64]);

    // Writes the cuttable text at the capacity: fraction digits that do not
    // fit are cut (01004); the text up to the seconds must fit (22003).
    void PostTimestampTextFit(TextFit in_fit, IConversionListener& in_listener);

    // The length is always the whole text's.
    template <TDWType C>
    struct TimestampToCFunctor<C, SqlToCTarget::CHAR> : SqlToCSettings<SqlPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            const int64_t capacity = io_targetLength;
            char text[64];
            io_targetLength = TimestampText(ReadSource<TDWTimestamp>(in_source), this->m_sqlPrecision, text);
            if (nullptr != out_target)
            {
                PostTimestampTextFit(WriteCuttableText(text, io_targetLength, out_target, capacity), in_listener);
            }
        }
    };

    template <TDWType C>
    struct TimestampToCFunctor<C, SqlToCTarget::WCHAR> : SqlToCSettings<SqlPrecisionSetting, TargetEncodingSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            const int64_t capacity = io_targetLength;
            char text[64];
            const int64_t length = TimestampText(ReadSource<TDWTimestamp>(in_source), this->m_sqlPrecision, text);
            io_targetLength = length * CodeUnitBytes(this->m_targetEncoding);
            if (nullptr != out_target)
            {
                PostTimestampTextFit(
                    WriteCuttableWideText(text, length, out_target, capacity, this->m_targetEncoding), in_listener);
            }
        }
    };

    // The record as SQL_TIMESTAMP_STRUCT bytes.
    template <TDWType C>
    struct TimestampToCFunctor<C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteValueBytes(in_source, sizeof(TDWTimestamp), out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    // The date; a time part that is not zero is lost (01S07).
    template <TDWType C>
    struct TimestampToCFunctor<C, SqlToCTarget::DATE> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            const TDWTimestamp value = ReadSource<TDWTimestamp>(in_source);
            SQL_DATE_STRUCT date;
            date.year = value.year;
            date.month = value.month;
            date.day = value.day;
            io_targetLength = sizeof(date);
            StoreValue(out_target, date);
            if (0 != value.hour || 0 != value.minute || 0 != value.second || 0 != value.fraction)
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
            }
        }
    };

    // The time; a fraction that is not zero is lost (01S07).
    template <TDWType C>
    struct TimestampToCFunctor<C, SqlToCTarget::TIME> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteTimeOfDay(ReadSource<TDWTimestamp>(in_source), out_target, io_targetLength, in_listener);
        }
    };

    // The record, its fraction cut to the SQL precision (01S07 when digits
    // that are not zero go).
    template <TDWType C>
    struct TimestampToCFunctor<C, SqlToCTarget::TIMESTAMP> : SqlToCSettings<SqlPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            TDWTimestamp value = ReadSource<TDWTimestamp>(in_source);
            const unsigned int precision = static_cast<unsigned int>(std::clamp<short>(this->m_sqlPrecision, 0, 9));
            const unsigned int lost = value.fraction % static_cast<unsigned int>(kolvo_pow10(9 - precision));
            value.fraction -= lost;
            io_targetLength = sizeof(SQL_TIMESTAMP_STRUCT);
            StoreValue(out_target, value);
            if (0 != lost)
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
            }
        }
    };

    KOLVO_SQL_TO_C_ROW(TDW_SQL_TYPE_TIMESTAMP, TimestampToCFunctor<C>)
}
}

#endif
