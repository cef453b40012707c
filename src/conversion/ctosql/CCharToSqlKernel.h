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
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

#include <cstdint>
#include <memory>

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // The text of a C CHAR value as it is; no setting.
    struct NarrowText
    {
        NarrowText(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}

        template <typename Parse>
        void WithText(const void* in_source, int64_t in_sourceLength, IConversionListener&, Parse in_parse) const
        {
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
            char* narrow = nullptr;
            size_t count = 0;
            const bool isNarrowed = Narrow(in_source, in_sourceLength, m_cEncoding, narrow, count);
            std::unique_ptr<char[]> owner(narrow);
            if (!isNarrowed)
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                return;
            }
            in_parse(narrow, static_cast<uint64_t>(count));
        }

        EncodingType m_cEncoding;
    };

    template <TDWType C>
    using TextOf = typename std::conditional<C == TDW_SQL_C_WCHAR, WideText, NarrowText>::type;

    // GUID text, plain, in braces or in the escape "{guid '...'}".
    void ConvertCharToGuid(const char* in_text, uint64_t in_length, void* out_target, IConversionListener& in_listener);
}

    // Settings: for C WCHAR the C encoding, then those of the target.
    template <TDWType C, CToSqlTarget T, TDWType S>
    class CCharToSqlKernel;

    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_BIT, S> : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using CToSqlDetail::TextOf<C>::TextOf;

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = 1;
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                StringTypesConversion::ConvertCharToBit(in_text, static_cast<int64_t>(in_length),
                                                        *static_cast<unsigned char*>(out_target), in_listener);
            });
        }
    };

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

        unsigned long long GetMaxSqlLength(int64_t) const { return m_sqlLength; }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const int64_t room = io_targetLength;
            io_targetLength = 0;
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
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

    // Settings: the SQL precision (not read).
    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_EXACT, S> : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        CCharToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            CToSqlDetail::TextOf<C>(in_cMetadata, in_sqlMetadata),
            m_sqlPrecision(in_sqlMetadata.GetPrecision())
        {
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(TDWExactNumericType);
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                TDWExactNumericType value = CToSqlDetail::Load<TDWExactNumericType>(out_target);
                short digits = 0;
                StringTypesConversion::ConvertCharToSqlExactNumeric(in_text, in_length, value, digits, in_listener);
                CToSqlDetail::Store(out_target, value);
            });
        }

    private:
        short m_sqlPrecision;
    };

    // A fraction is an error (22001).
    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_INTEGER, S> : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using CToSqlDetail::TextOf<C>::TextOf;
        typedef typename TDWTypeMapping<S>::DataType Target;

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(Target);
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                // Stored as the parser leaves it: the truncated value with
                // 22001, nothing meaningful with an error of its own.
                Target value = CToSqlDetail::Load<Target>(out_target);
                StringTypesConversion::StringToInteger<Target>(in_text, in_length, true, value, in_listener);
                CToSqlDetail::Store(out_target, value);
            });
        }
    };

    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_APPROXIMATE, S> : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using CToSqlDetail::TextOf<C>::TextOf;

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = CToSqlDetail::FixedTarget<S>::SIZE;
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                StringTypesConversion::ConvertCharToApproxNum(in_text, static_cast<int64_t>(in_length), out_target,
                                                              io_targetLength, in_listener, S != TDW_SQL_REAL);
            });
        }
    };

    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_DATE, S> : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using CToSqlDetail::TextOf<C>::TextOf;

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(TDWDate);
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                TDWDate date = CToSqlDetail::Load<TDWDate>(out_target);
                StringTypesConversion::StringToDate(in_text, in_length, true, date.year, date.month, date.day,
                                                    in_listener);
                CToSqlDetail::Store(out_target, date);
            });
        }
    };

    // Settings: the SQL precision, to which the fraction is cut.
    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_TIME, S> : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        CCharToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            CToSqlDetail::TextOf<C>(in_cMetadata, in_sqlMetadata),
            m_sqlPrecision(in_sqlMetadata.GetPrecision())
        {
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(TDWTime);
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                TDWTime time = CToSqlDetail::Load<TDWTime>(out_target);
                StringTypesConversion::StringToTime(in_text, in_length, true, m_sqlPrecision, time.hour, time.minute,
                                                    time.second, time.fraction, in_listener);
                CToSqlDetail::Store(out_target, time);
            });
        }

    private:
        short m_sqlPrecision;
    };

    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_TIMESTAMP, S> : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        CCharToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            CToSqlDetail::TextOf<C>(in_cMetadata, in_sqlMetadata),
            m_sqlPrecision(in_sqlMetadata.GetPrecision())
        {
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(TDWTimestamp);
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                TDWTimestamp timestamp = CToSqlDetail::Load<TDWTimestamp>(out_target);
                StringTypesConversion::StringToTimestamp(in_text, in_length, true, m_sqlPrecision, timestamp, in_listener);
                CToSqlDetail::Store(out_target, timestamp);
            });
        }

    private:
        short m_sqlPrecision;
    };

    template <TDWType C, TDWType S>
    class CCharToSqlKernel<C, TARGET_GUID, S> : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using CToSqlDetail::TextOf<C>::TextOf;

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(TDWGuid);
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                CToSqlDetail::ConvertCharToGuid(in_text, in_length, out_target, in_listener);
            });
        }
    };

    // The intervals. Settings: the SQL seconds precision, the leading precision.
    template <TDWType C, CToSqlTarget T, TDWType S>
    class CCharToSqlKernel : public CToSqlDetail::TextOf<C>, public CToSqlDetail::FixedTarget<S>
    {
    public:
        static_assert(T == TARGET_SINGLE_INTERVAL || T == TARGET_SECOND_INTERVAL || T == TARGET_MULTI_INTERVAL,
                      "interval targets");
        typedef typename TDWTypeMapping<S>::DataType Record;

        CCharToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            CToSqlDetail::TextOf<C>(in_cMetadata, in_sqlMetadata),
            m_sqlPrecision(in_sqlMetadata.GetPrecision()),
            m_leadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision())
        {
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(Record);
            this->WithText(in_source, in_sourceLength, in_listener, [&](const char* in_text, uint64_t in_length) {
                Record record = CToSqlDetail::Load<Record>(out_target);
                if constexpr (IntervalShapeOf(S).HasFraction())
                {
                    CharToIntervalTypesConversion::ConvertToSqlIntervalSeconds<S, Record>(
                        in_text, in_length, record, io_targetLength, m_sqlPrecision, m_leadingPrecision, in_listener);
                }
                else
                {
                    CharToIntervalTypesConversion::ConvertToSqlInterval<S, Record>(
                        in_text, in_length, record, io_targetLength, m_leadingPrecision, in_listener);
                }
                CToSqlDetail::Store(out_target, record);
            });
        }

    private:
        short m_sqlPrecision;
        unsigned long long m_leadingPrecision;
    };

    template <TDWType C, TDWType S>
    struct CToSqlKernelOf<C, S, typename std::enable_if<C == TDW_SQL_C_CHAR || C == TDW_SQL_C_WCHAR>::type>
    {
        typedef CCharToSqlKernel<C, TargetOf(S), S> Type;
    };
}
}

#endif
