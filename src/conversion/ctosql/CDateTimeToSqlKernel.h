// The kernels of C TYPE_DATE, TYPE_TIME and TYPE_TIMESTAMP: their text, or
// the SQL date, time and timestamp values.
#ifndef KOLVO_CONVERSION_CTOSQL_CDATETIMETOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CDATETIMETOSQLKERNEL_H

#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlTargets.h"
#include "conversion/shared/DateTimeTypesConversion.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // Today's date in the local time zone, read anew at each call.
    void Today(short& out_year, unsigned short& out_month, unsigned short& out_day);

    // Whether a nanosecond fraction has no digits beyond in_precision (0 to 9).
    bool FractionFits(unsigned int in_fraction, long long in_precision);

    // The wide text of a timestamp: whole, or 22003 (invalid) when its units
    // do not fit.
    void ConvertCTimestampToWChar(const SQL_TIMESTAMP_STRUCT& in_value, short in_precision, void* out_target,
                                  int64_t& io_targetLength, EncodingType in_encoding,
                                  IConversionListener& in_listener);

    // Checks a whole timestamp by validating its date part first and, only if that passes, its
    // time part with the fraction. The timestamp kernels for SQL date and SQL time call it before
    // they drop half of the value, so a bad field in the dropped half is still refused. The
    // timestamp-to-timestamp kernel does not call it.
    inline bool IsValidTimestamp(const SQL_TIMESTAMP_STRUCT& in_value)
    {
        return TDWDate::Validate(in_value.year, in_value.month, in_value.day) &&
            TDWTime::Validate(in_value.hour, in_value.minute, in_value.second, in_value.fraction);
    }

    // The application's time; false after posting 22008 when it is not valid.
    inline bool ReadValidTime(const void* in_source, SQL_TIME_STRUCT& out_time, IConversionListener& in_listener)
    {
        // The application's struct is copied out before the check, so out_time holds its raw
        // fields even when the result is false; callers must not use them then. SQL_TIME_STRUCT
        // has no fraction, hence the 0 passed to Validate.
        out_time = Load<SQL_TIME_STRUCT>(in_source);
        if (TDWTime::Validate(out_time.hour, out_time.minute, out_time.second, 0))
        {
            return true;
        }
        in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        return false;
    }

    // The seconds precision of a time text: refused when outside 0 to 9.
    inline bool IsTimePrecisionValid(unsigned long long in_precision)
    {
        // The type is unsigned, so one upper bound covers the range; a negative number converted
        // to it would become huge and be refused as well.
        return in_precision <= 9;
    }

    // Characters in a time text at the given seconds precision, with no terminator counted.
    inline unsigned long long TimeTextLength(unsigned long long in_precision)
    {
        // hh:mm:ss takes 8 characters; a fraction adds the point and its digits, so precision 3
        // gives 9 + 3 = 12, as in 10:20:30.000. Precision 0 has no point and stays at 8. An
        // invalid precision also gives 8, since CheckPrecision refuses the conversion itself.
        return (in_precision == 0 || !IsTimePrecisionValid(in_precision)) ? 8 : 9 + in_precision;
    }
}

    // Selected by C type, kind of target and SQL type. Only the partial specializations below have
    // a body, so a pair without one, such as a C time to TARGET_DATE, fails to compile when its
    // kernel is used. A kernel takes what it needs from the metadata at construction; its const
    // operator() then converts one value and reports problems through the listener, not through a
    // return value.
    template <TDWType C, CToSqlTarget T, TDWType S>
    class CDateTimeToSqlKernel;

    // Date.

    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_DATE, TARGET_NARROW_CHAR, S> : public CToSqlDetail::NoSettings
    {
    public:
        using NoSettings::NoSettings;

        // Room for 11 characters, whatever the source length: one more than the 10 of a yyyy-mm-dd
        // text.
        unsigned long long GetMaxSqlLength(int64_t) const { return 11; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_DATE_STRUCT date = CToSqlDetail::Load<SQL_DATE_STRUCT>(in_source);
            // This kernel makes no validity check of its own: the fields go to the converter as
            // the application gave them, and the length and any report are left to it.
            DateTimeTypesConversion::ConvertCDateToChar(
                date.year, date.month, date.day, static_cast<char*>(out_target), io_targetLength, in_listener);
        }
    };

    // The same conversion as the narrow kernel, but in the encoding that SqlEncodingSetting
    // supplies; lengths are therefore counted in bytes, not characters.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_DATE, TARGET_WIDE_CHAR, S> : public CToSqlDetail::SqlEncodingSetting
    {
    public:
        using SqlEncodingSetting::SqlEncodingSetting;

        // 11 code units in bytes: 22 with a two-byte unit, 44 with a four-byte one.
        unsigned long long GetMaxSqlLength(int64_t) const { return 11 * GetUnitBytes(); }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_DATE_STRUCT date = CToSqlDetail::Load<SQL_DATE_STRUCT>(in_source);
            DateTimeTypesConversion::ConvertCDateToWChar(
                date.year, date.month, date.day, out_target, io_targetLength, m_sqlEncoding, in_listener);
        }

    };

    // Copied unchecked.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_DATE, TARGET_DATE, S> : public CToSqlDetail::NoSettings,
                                                                       public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener&) const
        {
            // The bytes are taken over as they are, which relies on SQL_DATE_STRUCT and TDWDate
            // having the same layout. memcpy puts no alignment demand on either pointer.
            std::memcpy(out_target, in_source, sizeof(TDWDate));
            io_targetLength = sizeof(TDWDate);
        }
    };

    // The date at midnight, unchecked.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_DATE, TARGET_TIMESTAMP, S> : public CToSqlDetail::NoSettings,
                                                                            public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener&) const
        {
            const SQL_DATE_STRUCT date = CToSqlDetail::Load<SQL_DATE_STRUCT>(in_source);
            // The empty initializer zeroes hour, minute, second and fraction, and that is what
            // makes the result midnight: 2024-03-15 becomes 2024-03-15 00:00:00. Without it these
            // four fields would be undefined.
            SQL_TIMESTAMP_STRUCT value = {};
            value.year = date.year;
            value.month = date.month;
            value.day = date.day;
            CToSqlDetail::Store(out_target, value);
            // The length is that of TDWTimestamp while an SQL_TIMESTAMP_STRUCT was stored, so the
            // two types must stay identical in size and layout.
            io_targetLength = sizeof(TDWTimestamp);
        }
    };

    // Time: its seconds precision is the C description's length.

    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIME, TARGET_NARROW_CHAR, S>
    {
    public:
        // The SQL description plays no part here. The precision is kept unchecked, since the
        // constructor gets no listener to report to; CheckPrecision tests it at each conversion.
        CDateTimeToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata&) :
            m_precision(in_cMetadata.GetLengthOrIntervalPrecision())
        {
        }

        unsigned long long GetPrecision() const { return m_precision; }

        // Depends on the precision alone, so it can be asked before a value is seen.
        unsigned long long GetMaxSqlLength(int64_t) const { return CToSqlDetail::TimeTextLength(m_precision); }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // The test must come before m_precision is narrowed to short below; otherwise a large
            // precision could be cut to one that looks valid, as 65539 to 3.
            if (CheckPrecision(io_targetLength, in_listener))
            {
                const SQL_TIME_STRUCT time = CToSqlDetail::Load<SQL_TIME_STRUCT>(in_source);
                // The 0 is the fraction, which a C time does not have; with precision 3 the
                // fraction digits of the text are thus all zero.
                DateTimeTypesConversion::ConvertCTimeToChar(time.hour, time.minute, time.second, 0,
                                                            static_cast<short>(m_precision),
                                                            static_cast<char*>(out_target), io_targetLength, in_listener);
            }
        }

    protected:
        // A precision outside 0 to 9 is refused, and nothing written.
        bool CheckPrecision(int64_t& out_targetLength, IConversionListener& in_listener) const
        {
            if (CToSqlDetail::IsTimePrecisionValid(m_precision))
            {
                return true;
            }
            in_listener.Post(CToSqlDetail::MakeInvalidPrecision());
            // The length is reset along with the refusal, so that the caller does not take the
            // incoming room for the length of a written text.
            out_targetLength = 0;
            return false;
        }

        // Number of fraction digits in the text. Protected, so that the wide kernel can pass it to
        // its own converter.
        unsigned long long m_precision;
    };

    // Derives from the narrow kernel to share the precision, its check and GetPrecision, and adds
    // the SQL encoding. Its GetMaxSqlLength and operator() hide the narrow ones; neither is
    // virtual, so a call through a Narrow reference would run the single-byte version.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIME, TARGET_WIDE_CHAR, S>
        : public CToSqlDetail::SqlEncodingSetting,
          public CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIME, TARGET_NARROW_CHAR, S>
    {
    public:
        // The base depends on S, so its members are not found by plain name lookup inside this
        // class; the alias is there to qualify them, as in Narrow::m_precision.
        typedef CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIME, TARGET_NARROW_CHAR, S> Narrow;

        CDateTimeToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            SqlEncodingSetting(in_cMetadata, in_sqlMetadata),
            Narrow(in_cMetadata, in_sqlMetadata)
        {
        }

        unsigned long long GetMaxSqlLength(int64_t in_sourceLength) const
        {
            // Characters times bytes per unit: precision 3 in a two-byte encoding gives 12 * 2 =
            // 24.
            return Narrow::GetMaxSqlLength(in_sourceLength) * GetUnitBytes();
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // On refusal the base has already posted the report and set the length to 0, so
            // nothing is left to do here.
            if (Narrow::CheckPrecision(io_targetLength, in_listener))
            {
                const SQL_TIME_STRUCT time = CToSqlDetail::Load<SQL_TIME_STRUCT>(in_source);
                DateTimeTypesConversion::ConvertCTimeToWChar(time.hour, time.minute, time.second, 0,
                                                             static_cast<short>(Narrow::m_precision), out_target,
                                                             io_targetLength, m_sqlEncoding, in_listener);
            }
        }
    };

    // Unlike the text kernels, this one validates the fields itself and uses the precision of
    // neither description. A refused time leaves both the target and the length untouched.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIME, TARGET_TIME, S> : public CToSqlDetail::NoSettings,
                                                                       public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            SQL_TIME_STRUCT time;
            if (!CToSqlDetail::ReadValidTime(in_source, time, in_listener))
            {
                return;
            }
            // Has no initializer here, so each of the four fields is set before Store copies the
            // record; the fraction is 0 because a C time ends at whole seconds.
            TDWTime value;
            value.hour = time.hour;
            value.minute = time.minute;
            value.second = time.second;
            value.fraction = 0;
            CToSqlDetail::Store(out_target, value);
            io_targetLength = 6;
        }
    };

    // Today's local date with the time.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIME, TARGET_TIMESTAMP, S> : public CToSqlDetail::NoSettings,
                                                                            public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // Set ahead of the check, so a refused time still leaves this length behind while the
            // target stays as it was.
            io_targetLength = sizeof(TDWTimestamp);
            SQL_TIME_STRUCT time;
            if (!CToSqlDetail::ReadValidTime(in_source, time, in_listener))
            {
                return;
            }
            // Zeroing gives the fraction its 0; it is the one field not assigned below.
            SQL_TIMESTAMP_STRUCT value = {};
            // Read for each valid value, so rows converted just before and just after midnight get
            // different dates.
            CToSqlDetail::Today(value.year, value.month, value.day);
            value.hour = time.hour;
            value.minute = time.minute;
            value.second = time.second;
            CToSqlDetail::Store(out_target, value);
        }
    };

    // Timestamp: its text always has nine fraction digits' room.

    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIMESTAMP, TARGET_NARROW_CHAR, S> : public CToSqlDetail::NoSettings
    {
    public:
        using NoSettings::NoSettings;
        // Nine digits are enough for any nanosecond fraction, so the precision of neither
        // description is consulted.
        static constexpr long long PRECISION = 9;

        // 21 + 9 = 30 characters; a text such as 2024-03-15 10:20:30.123456789 takes 29.
        unsigned long long GetMaxSqlLength(int64_t) const { return 21 + PRECISION; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_TIMESTAMP_STRUCT ts = CToSqlDetail::Load<SQL_TIMESTAMP_STRUCT>(in_source);
            // As with the date texts, checking the fields and setting the length are left to the
            // converter.
            DateTimeTypesConversion::ConvertCTimestampToChar(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second,
                                                             ts.fraction, PRECISION, static_cast<char*>(out_target),
                                                             io_targetLength, in_listener);
        }
    };

    // Goes through ConvertCTimestampToWChar, declared above, where the other text kernels call
    // DateTimeTypesConversion directly. Target, room and encoding are handed on as they came.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIMESTAMP, TARGET_WIDE_CHAR, S> : public CToSqlDetail::SqlEncodingSetting
    {
    public:
        using SqlEncodingSetting::SqlEncodingSetting;
        static constexpr long long PRECISION = 9;

        unsigned long long GetMaxSqlLength(int64_t) const
        {
            // 30 units in bytes, so 60 in a two-byte encoding.
            return (21 + PRECISION) * GetUnitBytes();
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            CToSqlDetail::ConvertCTimestampToWChar(CToSqlDetail::Load<SQL_TIMESTAMP_STRUCT>(in_source), PRECISION,
                                                   out_target, io_targetLength, m_sqlEncoding, in_listener);
        }
    };

    // The date of a timestamp whose time part is zero.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIMESTAMP, TARGET_DATE, S> : public CToSqlDetail::NoSettings,
                                                                            public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_TIMESTAMP_STRUCT ts = CToSqlDetail::Load<SQL_TIMESTAMP_STRUCT>(in_source);
            // Validity is tested first, then the time part: OR-ing the four fields gives 0 only
            // when each of them is 0. So 2024-03-15 00:00:00 passes, while a single nanosecond is
            // refused rather than silently cut off. Both cases post the same overflow and leave
            // target and length alone.
            if (!CToSqlDetail::IsValidTimestamp(ts) ||
                (ts.hour | ts.minute | ts.second | ts.fraction) != 0)
            {
                in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
                return;
            }
            // An SQL_DATE_STRUCT is stored under the length of a TDWDate, the same match of
            // layouts that the date-to-date kernel relies on.
            SQL_DATE_STRUCT date = {ts.year, ts.month, ts.day};
            CToSqlDetail::Store(out_target, date);
            io_targetLength = sizeof(TDWDate);
        }
    };

    // The time of a timestamp whose fraction fits the SQL precision; the
    // fraction stays in nanoseconds.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIMESTAMP, TARGET_TIME, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        // Only the SQL side matters: its precision says how many fraction digits the column
        // accepts.
        CDateTimeToSqlKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_precision(in_sqlMetadata.GetPrecision())
        {
        }

        long long GetPrecision() const { return m_precision; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t&,
                        IConversionListener& in_listener) const
        {
            const SQL_TIMESTAMP_STRUCT ts = CToSqlDetail::Load<SQL_TIMESTAMP_STRUCT>(in_source);
            // The date is checked too, although it is then dropped. With precision 2 a fraction of
            // 120000000 fits, while 123000000 has a third digit and is refused; nothing is
            // rounded, and on refusal nothing is stored.
            if (!CToSqlDetail::IsValidTimestamp(ts) ||
                !CToSqlDetail::FractionFits(ts.fraction, m_precision))
            {
                in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
                return;
            }
            TDWTime value;
            value.hour = ts.hour;
            value.minute = ts.minute;
            value.second = ts.second;
            value.fraction = ts.fraction;
            CToSqlDetail::Store(out_target, value);
        }

    private:
        // Fraction digits accepted by the SQL time, as FractionFits compares them.
        long long m_precision;
    };

    // Copied unchecked; a fraction beyond the SQL precision fails.
    template <TDWType S>
    class CDateTimeToSqlKernel<TDW_SQL_C_TYPE_TIMESTAMP, TARGET_TIMESTAMP, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        // The C description is ignored; the SQL type's precision is what limits the fraction.
        CDateTimeToSqlKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_precision(in_sqlMetadata.GetPrecision())
        {
        }

        short GetPrecision() const { return m_precision; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_TIMESTAMP_STRUCT ts = CToSqlDetail::Load<SQL_TIMESTAMP_STRUCT>(in_source);
            // Length and value are written before the fraction is tested, so after a reported
            // overflow the target holds the full, unrounded timestamp. The SQL date and time
            // targets differ: they store nothing on failure.
            io_targetLength = sizeof(TDWTimestamp);
            CToSqlDetail::Store(out_target, ts);
            if (!CToSqlDetail::FractionFits(ts.fraction, m_precision))
            {
                in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            }
        }

    private:
        short m_precision;
    };

    // Joins these kernels to the general lookup: enable_if removes this specialization for other C
    // types, and TargetOf(S) picks the kind of target at compile time. The three C types must not
    // be matched by another conditional specialization of CToSqlKernelOf, or the choice becomes
    // ambiguous.
    template <TDWType C, TDWType S>
    struct CToSqlKernelOf<C, S,
                          typename std::enable_if<C == TDW_SQL_C_TYPE_DATE || C == TDW_SQL_C_TYPE_TIME ||
                                                  C == TDW_SQL_C_TYPE_TIMESTAMP>::type>
    {
        typedef CDateTimeToSqlKernel<C, TargetOf(S), S> Type;
    };
}
}

#endif
