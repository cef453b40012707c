// The kernels of C CHAR and C WCHAR into the SQL types other than the
// character types: the text is parsed by the shared text parsers. C WCHAR
// text is first narrowed to one byte per code unit of its encoding; a
// character above U+00FF makes it 22018.
#ifndef KOLVO_CONVERSION_CTOSQL_CCHARTOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CCHARTOSQLKERNEL_H

#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlTargets.h"
#include "conversion/shared/CharToIntervalTypesConversion.h"
#include "conversion/shared/IntervalShape.h"
#include "conversion/shared/StringTypesConversion.h"
#include "support/NarrowedText.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // The text of a C CHAR value as it is; no setting.
    struct NarrowText
    {
        // Takes the same pair of descriptions as WideText, so that a kernel can construct either
        // one through TextOf without knowing which it has.
        NarrowText(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}

        // Hands the text to in_parse instead of returning it, so that both text classes look alike
        // to the kernels. Here the callback runs on every call and sees the application's own
        // buffer, with its length and no promise of a terminator.
        template <typename Parse>
        void WithText(const void* in_source, int64_t in_sourceLength, IConversionListener&, Parse in_parse) const
        {
            // A negative length is read as empty text; cast directly to unsigned, -1 would become
            // 2^64 - 1.
            in_parse(static_cast<const char*>(in_source), static_cast<uint64_t>(in_sourceLength < 0 ? 0 : in_sourceLength));
        }
    };

    // The text of a C WCHAR value narrowed from the C description's encoding.
    struct WideText
    {
        WideText(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata&) : m_cEncoding(in_cMetadata.GetEncoding()) {}

        EncodingType GetCEncoding() const { return m_cEncoding; }

        template <typename Parse>
        void WithText(const void* in_source, int64_t in_sourceLength, IConversionListener& in_listener, Parse in_parse) const
        {
            // The narrowed text belongs to this local object, so in_parse must not keep the
            // pointer after it returns.
            const NarrowedText text(in_source, in_sourceLength, m_cEncoding);
            if (!text.IsNarrow())
            {
                // in_parse is not called on this path. Whatever a kernel must report for refused
                // text, such as the target length, has to be set before it calls WithText.
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            in_parse(text.GetText(), static_cast<uint64_t>(text.GetLength()));
        }

        EncodingType m_cEncoding;
    };

    // Every C type but WCHAR maps to NarrowText; CToSqlKernelOf below limits the choice to CHAR
    // and WCHAR.
    template <TDWType C>
    using TextOf = typename std::conditional<C == TDW_SQL_C_WCHAR, WideText, NarrowText>::type;
}

    // Settings: for C WCHAR the C encoding, then those of the target.
    template <TDWType C, CToSqlTarget T, TDWType S>
    class CCharToSqlKernel;

    // Settings: the C buffer length (not read) and the column's length.
    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_BINARY, S> : public CToSqlDetail::TextOf<C>
    {
    public:
        CCharToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            CToSqlDetail::TextOf<C>(in_cMetadata, in_sqlMetadata),
            m_cBufferLength(in_cMetadata.HasFixedCapacity() ? in_cMetadata.GetFixedCapacity() : in_cMetadata.GetOctetLength()),
            m_sqlLength(in_sqlMetadata.GetLengthOrIntervalPrecision())
        {
        }

        // The column's length is the bound whatever the source length is, so the buffer does not
        // shrink for short text.
        unsigned long long GetMaxSqlLength(int64_t) const { return m_sqlLength; }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // On entry io_targetLength is the room in the target; it is saved here because the
            // next line clears it.
            const int64_t room = io_targetLength;
            // Wide text that cannot be narrowed never reaches the callback, and this makes it
            // report 0 bytes instead of the room.
            io_targetLength = 0;
            // this-> is required: WithText comes from a base class that depends on C, and an
            // unqualified name would not be looked up there.
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                // Passed by reference, it carries the room into the conversion and the resulting
                // length out; the caller's variable is set only afterwards.
                int64_t length = room;
                StringTypesConversion::ConvertHexaStringToBinary(
                    in_text, in_length, static_cast<unsigned char*>(out_target), length, false, in_listener);
                io_targetLength = length;
            });
        }

    private:
        int64_t m_cBufferLength;
        unsigned long long m_sqlLength;
    };

namespace CToSqlDetail
{
    // The settings of a fixed-size target of text: none, the SQL precision
    // (NUMERIC and DECIMAL, where it is not read; TIME and TIMESTAMP), or
    // for the intervals the seconds precision and the leading precision.
    template <CToSqlTarget T>
    struct CharTargetSettings : NoSettings
    {
        using NoSettings::NoSettings;
    };

    // For targets whose parser needs at most one number from the column description.
    struct SqlPrecisionSetting
    {
        SqlPrecisionSetting(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_sqlPrecision(in_sqlMetadata.GetPrecision())
        {
        }

        short m_sqlPrecision;
    };

    // Serves all three interval classes, including those without a seconds field, where only the
    // leading precision is read.
    struct IntervalPrecisionSettings
    {
        IntervalPrecisionSettings(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_sqlPrecision(in_sqlMetadata.GetPrecision()),
            m_leadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision())
        {
        }

        short m_sqlPrecision;
        unsigned long long m_leadingPrecision;
    };

    // Target classes without a specialisation here get no settings at all. Parse may therefore
    // name m_sqlPrecision or m_leadingPrecision only in branches whose target has the member; a
    // new branch that needs one also needs a specialisation here.
    template <> struct CharTargetSettings<TARGET_EXACT> : SqlPrecisionSetting { using SqlPrecisionSetting::SqlPrecisionSetting; };
    template <> struct CharTargetSettings<TARGET_TIME> : SqlPrecisionSetting { using SqlPrecisionSetting::SqlPrecisionSetting; };
    template <> struct CharTargetSettings<TARGET_TIMESTAMP> : SqlPrecisionSetting { using SqlPrecisionSetting::SqlPrecisionSetting; };
    template <> struct CharTargetSettings<TARGET_SINGLE_INTERVAL> : IntervalPrecisionSettings { using IntervalPrecisionSettings::IntervalPrecisionSettings; };
    template <> struct CharTargetSettings<TARGET_SECOND_INTERVAL> : IntervalPrecisionSettings { using IntervalPrecisionSettings::IntervalPrecisionSettings; };
    template <> struct CharTargetSettings<TARGET_MULTI_INTERVAL> : IntervalPrecisionSettings { using IntervalPrecisionSettings::IntervalPrecisionSettings; };
}

    // The fixed-size targets: the record's size is reported whether or not
    // the text parses, and the record keeps what the parser left in it.
    template <TDWType C, CToSqlTarget T, TDWType S>
    class CCharToSqlKernel : public CToSqlDetail::TextOf<C>,
                             public CToSqlDetail::CharTargetSettings<T>,
                             public CToSqlDetail::FixedTarget<S>
    {
    public:
        typedef typename TDWTypeMapping<S>::DataType Record;

        // Both bases read the same two descriptions: the text side takes the C encoding, if any,
        // and the target side takes the SQL precisions.
        CCharToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            CToSqlDetail::TextOf<C>(in_cMetadata, in_sqlMetadata),
            CToSqlDetail::CharTargetSettings<T>(in_cMetadata, in_sqlMetadata)
        {
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // Set before WithText, since refused wide text skips the callback. Some parsers also
            // receive this variable by reference, so it must hold the size before they run.
            io_targetLength = sizeof(Record);
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                // The parser works on a copy that starts from the target's current contents, so
                // fields it does not assign survive the store.
                Record record = CToSqlDetail::Load<Record>(out_target);
                Parse(in_text, in_length, record, io_targetLength, in_listener);
                CToSqlDetail::Store(out_target, record);
            });
        }

    private:
        // Exactly one branch is compiled for each T. The discarded ones are not instantiated,
        // which is what lets them name fields such as year or hour that other records lack. Any
        // target class not named by a branch falls through to the two interval parsers at the end.
        void Parse(const char* in_text, uint64_t in_length, Record& io_record, int64_t& io_targetLength,
                   IConversionListener& in_listener) const
        {
            if constexpr (T == TARGET_BIT)
            {
                StringTypesConversion::ConvertCharToBit(in_text, static_cast<int64_t>(in_length), io_record, in_listener);
            }
            else if constexpr (T == TARGET_EXACT)
            {
                // The parser requires this output, but nothing here uses it; the value is dropped.
                short digits = 0;
                StringTypesConversion::ConvertCharToSqlExactNumeric(in_text, in_length, io_record, digits, in_listener);
            }
            else if constexpr (T == TARGET_INTEGER)
            {
                // A fraction is an error (22001); the truncated value stays.
                StringTypesConversion::StringToInteger<Record>(in_text, in_length, true, io_record, in_listener);
            }
            else if constexpr (T == TARGET_APPROXIMATE)
            {
                // The last argument is false only for REAL and so tells the parser which
                // floating-point type the record is; it has to agree with Record.
                StringTypesConversion::ConvertCharToApproxNum(in_text, static_cast<int64_t>(in_length), &io_record,
                                                              io_targetLength, in_listener, S != TDW_SQL_REAL);
            }
            else if constexpr (T == TARGET_DATE)
            {
                StringTypesConversion::StringToDate(in_text, in_length, true, io_record.year, io_record.month,
                                                    io_record.day, in_listener);
            }
            else if constexpr (T == TARGET_TIME)
            {
                // The column's precision goes along because this record has a fraction; the DATE
                // branch above needs none.
                StringTypesConversion::StringToTime(in_text, in_length, true, this->m_sqlPrecision, io_record.hour,
                                                    io_record.minute, io_record.second, io_record.fraction, in_listener);
            }
            else if constexpr (T == TARGET_TIMESTAMP)
            {
                StringTypesConversion::StringToTimestamp(in_text, in_length, true, this->m_sqlPrecision, io_record,
                                                         in_listener);
            }
            else if constexpr (T == TARGET_GUID)
            {
                StringTypesConversion::ConvertCharToGuid(in_text, in_length, io_record, in_listener);
            }
            else if constexpr (IntervalShapeOf(S).HasFraction())
            {
                // Chosen by the shape of S, not by T, because the multi-field intervals include
                // both kinds: DAY TO SECOND has a fraction and YEAR TO MONTH has not.
                CharToIntervalTypesConversion::ConvertToSqlIntervalSeconds<S, Record>(
                    in_text, in_length, io_record, io_targetLength, this->m_sqlPrecision, this->m_leadingPrecision,
                    in_listener);
            }
            else
            {
                // Without a seconds fraction only the leading precision matters, so m_sqlPrecision
                // is held but not passed.
                CharToIntervalTypesConversion::ConvertToSqlInterval<S, Record>(
                    in_text, in_length, io_record, io_targetLength, this->m_leadingPrecision, in_listener);
            }
        }
    };

    // A single specialisation covers both character types; C stays a parameter of the kernel,
    // where TextOf uses it to decide whether the text is narrowed first.
    template <TDWType C, TDWType S>
    struct CToSqlKernelOf<C, S, typename std::enable_if<C == TDW_SQL_C_CHAR || C == TDW_SQL_C_WCHAR>::type>
    {
        typedef CCharToSqlKernel<C, TargetOf(S), S> Type;
    };
}
}

#endif
