// The kernels of the DATE source: text, the record's bytes, and the date
// and timestamp structures.
#ifndef KOLVO_CONVERSION_SQLTOC_DATETOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_DATETOCFUNCTOR_H

#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "typeddata/TDWDate.h"

namespace Kolvo
{
namespace Support
{
    // Declared without a body: K is worked out from C and picks one of the specialisations below.
    // A C type of another kind, such as an integer, has no kernel here and cannot be instantiated.
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct DateToCFunctor;

    // "[-]YYYY-MM-DD", whole or not at all (22003), in code units of the
    // encoding when in_isWide. An invalid date is refused (22008) with
    // nothing written. The length is the text's.
    void WriteDateTextKernel(const TDWDate& in_date,
        void* out_target,
        int64_t& io_targetLength,
        EncodingType in_encoding,
        bool in_isWide,
        IConversionListener& in_listener);

    // Keeps no settings, because the room arrives in io_targetLength at each call.
    template <TDWType C>
    struct DateToCFunctor<C, SqlToCTarget::CHAR> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            // The encoding has no effect here: with in_isWide false the length is counted as one
            // byte per character.
            WriteDateTextKernel(ReadSource<TDWDate>(in_source), out_target, io_targetLength, ENC_UTF8, false, in_listener);
        }
    };

    // The size of a code unit depends on the C description, so the encoding is kept as a setting;
    // the room still comes with the call.
    template <TDWType C>
    struct DateToCFunctor<C, SqlToCTarget::WCHAR> : SqlToCSettings<TargetEncodingSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteDateTextKernel(
                ReadSource<TDWDate>(in_source), out_target, io_targetLength, this->m_targetEncoding, true, in_listener);
        }
    };

    // The whole TDWDate record, byte for byte and without a check of the date. The room comes from
    // the setting, not from io_targetLength.
    template <TDWType C>
    struct DateToCFunctor<C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteValueBytes(in_source, sizeof(TDWDate), out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    // As it is, unchecked.
    template <TDWType C>
    struct DateToCFunctor<C, SqlToCTarget::DATE> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener&) const
        {
            // Fixed by the structure; the room passed in is not looked at.
            io_targetLength = sizeof(SQL_DATE_STRUCT);
            // The record is read directly as an SQL_DATE_STRUCT, so TDWDate has to keep that
            // structure's layout.
            StoreValue(out_target, ReadSource<SQL_DATE_STRUCT>(in_source));
        }
    };

    // The date at midnight.
    template <TDWType C>
    struct DateToCFunctor<C, SqlToCTarget::TIMESTAMP> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener&) const
        {
            const TDWDate date = ReadSource<TDWDate>(in_source);
            // Zeroed at the start, so the hour, minute, second and fraction need no assignment
            // below.
            SQL_TIMESTAMP_STRUCT timestamp = {};
            timestamp.year = date.year;
            timestamp.month = date.month;
            timestamp.day = date.day;
            io_targetLength = sizeof(timestamp);
            StoreValue(out_target, timestamp);
        }
    };

    // The C in the argument is not declared here: the macro's expansion supplies it, so the name
    // has to stay C.
    KOLVO_SQL_TO_C_ROW(TDW_SQL_TYPE_DATE, DateToCFunctor<C>)
}
}

#endif
