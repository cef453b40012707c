// The kernels of the C interval types: their text, the leading field of a
// single-field type as a number, and the SQL interval values.
#ifndef KOLVO_CONVERSION_CTOSQL_CINTERVALTOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CINTERVALTOSQLKERNEL_H

#include "conversion/ctosql/CIntervalTypesConversion.h"
#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlTargets.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // Converts an application's SQL_INTERVAL_STRUCT into the SQL value bound for the server, one
    // value per call of a kernel's operator(). CToSqlKernelOf, at the end, sends the C types in
    // the interval range to CIntervalToSqlKernel, and TargetOf(S) picks the specialization: text,
    // number or interval. A kernel copies the precisions it needs out of the metadata when it is
    // built, so a call needs only the buffers, the length and the listener. The range checks of
    // integer targets are made here, while text, exact seconds and interval fields are left to
    // CIntervalTypesConversion. Failures are posted to the listener, not returned.
    constexpr bool IsCInterval(TDWType in_cType)
    {
        // Relies on the interval C types being contiguous in TDWType, with DAY first and
        // YEAR_TO_MONTH last. A type numbered outside these two ends would not reach the interval
        // kernels through CToSqlKernelOf.
        return in_cType >= TDW_SQL_C_INTERVAL_DAY && in_cType <= TDW_SQL_C_INTERVAL_YEAR_TO_MONTH;
    }

    // The room of an interval text, or none when the precisions can make no
    // text (the kernel then refuses them).
    template <TDWType C>
    unsigned long long IntervalTextRoom(unsigned long long in_leadingPrecision, short in_secondsPrecision)
    {
        // The same precision test as in CIntervalTypesConversion::CheckForText, and the two must
        // stay in step: a pair refused here gets room 0, and the kernel then posts the error. The
        // seconds precision counts only for shapes with a fraction, so a type such as DAY ignores
        // it.
        if (!IsLeadingPrecisionValid(in_leadingPrecision) ||
            (IntervalShapeOf(C).HasFraction() && !IsSecondsPrecisionValid(in_secondsPrecision)))
        {
            return 0;
        }
        // This size includes a NUL that the kernels do not write, so it is an upper bound and not
        // the length of the text.
        return static_cast<unsigned long long>(ComputeCIntervalToSqlCharSize<C>(in_leadingPrecision, in_secondsPrecision));
    }
}

    template <TDWType C, CToSqlTarget T, TDWType S>
    class CIntervalToSqlKernel;

    // Settings: the C leading precision and seconds precision.
    template <TDWType C, TDWType S>
    class CIntervalToSqlKernel<C, TARGET_NARROW_CHAR, S>
    {
    public:
        CIntervalToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata&) :
            m_leadingPrecision(in_cMetadata.GetLengthOrIntervalPrecision()),
            m_secondsPrecision(in_cMetadata.GetPrecision())
        {
        }

        unsigned long long GetLeadingPrecision() const { return m_leadingPrecision; }
        short GetSecondsPrecision() const { return m_secondsPrecision; }

        // The source length plays no part, because the room depends on the precisions alone and
        // not on the value.
        unsigned long long GetMaxSqlLength(int64_t) const
        {
            return CToSqlDetail::IntervalTextRoom<C>(m_leadingPrecision, m_secondsPrecision);
        }

        // io_targetLength is the room in bytes on entry and the bytes written on success. A
        // refused value leaves both it and the target as they were.
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            CIntervalTypesConversion::ConvertCIntervalToSqlChar<C>(
                CToSqlDetail::Load<SQL_INTERVAL_STRUCT>(in_source), m_leadingPrecision, m_secondsPrecision,
                static_cast<char*>(out_target), io_targetLength, in_listener);
        }

    private:
        unsigned long long m_leadingPrecision;
        short m_secondsPrecision;
    };

    template <TDWType C, TDWType S>
    class CIntervalToSqlKernel<C, TARGET_WIDE_CHAR, S> : public CIntervalToSqlKernel<C, TARGET_NARROW_CHAR, S>,
                                                       public CToSqlDetail::SqlEncodingSetting
    {
    public:
        // The narrow kernel is a dependent base, so its members are reached through this name. An
        // unqualified call would not be looked up there.
        typedef CIntervalToSqlKernel<C, TARGET_NARROW_CHAR, S> Narrow;

        CIntervalToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            Narrow(in_cMetadata, in_sqlMetadata),
            SqlEncodingSetting(in_cMetadata, in_sqlMetadata)
        {
        }

        unsigned long long GetMaxSqlLength(int64_t in_sourceLength) const
        {
            // The narrow room is one byte a character, so it is multiplied by the size of a code
            // unit: 20 bytes become 40 with two-byte units. A room of 0 for bad precisions stays
            // 0.
            return Narrow::GetMaxSqlLength(in_sourceLength) * GetUnitBytes();
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            CIntervalTypesConversion::ConvertCIntervalToSqlWChar<C>(
                CToSqlDetail::Load<SQL_INTERVAL_STRUCT>(in_source), Narrow::GetLeadingPrecision(),
                Narrow::GetSecondsPrecision(), out_target, m_sqlEncoding, io_targetLength, in_listener);
        }
    };

    // The leading field of a single-field type with its sign, at scale 0;
    // SECOND keeps its fraction, exactly, at the SQL scale.
    template <TDWType C, TDWType S>
    class CIntervalToSqlKernel<C, TARGET_EXACT, S> : public CToSqlDetail::FixedTarget<S>
    {
    public:
        CIntervalToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            m_secondsPrecision(in_cMetadata.GetPrecision()),
            m_sqlPrecision(in_sqlMetadata.GetPrecision()),
            m_sqlScale(in_sqlMetadata.GetScale())
        {
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_INTERVAL_STRUCT interval = CToSqlDetail::Load<SQL_INTERVAL_STRUCT>(in_source);
            TDWExactNumericType value;
            if constexpr (C == TDW_SQL_C_INTERVAL_SECOND)
            {
                // Starts from what the target already holds. The conversion can refuse a value
                // without assigning it, and the Store below runs in any case, so it then puts the
                // old content back.
                value = CToSqlDetail::Load<TDWExactNumericType>(out_target);
                int64_t length = io_targetLength;
                CIntervalTypesConversion::ConvertCIntervalSecondToSqlExactNumeric(
                    interval, m_secondsPrecision, value, m_sqlPrecision, m_sqlScale, length, in_listener);
                io_targetLength = length;
            }
            else
            {
                const unsigned long long leading = CIntervalTypesConversion::GetLeadingFieldValue<C>(interval);
                // The field is a magnitude and the sign is passed apart from it: 5 with a negative
                // interval_sign becomes -5 at scale 0.
                value = TDWExactNumericType(leading, 0, IsNegativeInterval(interval) ? -1 : 1);
                io_targetLength = sizeof(TDWExactNumericType);
            }
            CToSqlDetail::Store(out_target, value);
        }

    private:
        short m_secondsPrecision;
        short m_sqlPrecision;
        short m_sqlScale;
    };

    // The signed leading field cut to the target's width (written also when
    // out of range); SECOND drops its fraction.
    template <TDWType C, TDWType S>
    class CIntervalToSqlKernel<C, TARGET_INTEGER, S> : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;
        typedef typename TDWTypeMapping<S>::DataType Target;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const SQL_INTERVAL_STRUCT interval = CToSqlDetail::Load<SQL_INTERVAL_STRUCT>(in_source);
            const unsigned long long value = CIntervalTypesConversion::GetLeadingFieldValue<C>(interval);
            const bool isNegative = IsNegativeInterval(interval);
            io_targetLength = sizeof(Target);
            // The negative is formed by unsigned wrap-around and then cut to the target: 3 becomes
            // 2^64 - 3, whose low 16 bits are -3 in a signed 16-bit target. The store comes before
            // the range check, so 40000 leaves -25536 in such a target and is also posted as out
            // of range.
            CToSqlDetail::Store(out_target, static_cast<Target>(isNegative ? 0ULL - value : value));
            bool outOfRange = false;
            // The negative limit is the magnitude of the target's minimum, again by unsigned
            // subtraction, since negating the smallest 64-bit value would overflow. A signed
            // 16-bit target therefore takes -32768 and refuses -32769.
            if (isNegative)
            {
                // An unsigned target refuses every negative interval, zero included.
                outOfRange = !std::is_signed<Target>::value ||
                    value > 0ULL - static_cast<unsigned long long>(static_cast<long long>(std::numeric_limits<Target>::min()));
            }
            else
            {
                outOfRange = value > static_cast<unsigned long long>(std::numeric_limits<Target>::max());
            }
            if (outOfRange)
            {
                CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(isNegative));
            }
        }
    };

    // Settings: the C seconds precision, the SQL seconds precision, the SQL
    // leading precision.
    template <TDWType C, CToSqlTarget T, TDWType S>
    class CIntervalToSqlKernel : public CToSqlDetail::FixedTarget<S>
    {
    public:
        // This primary template also catches any target without a specialization of its own, so
        // such a pair stops here at compile time. The three interval targets can share one body
        // because the shapes of C and S steer the moving of the fields.
        static_assert(T == TARGET_SINGLE_INTERVAL || T == TARGET_SECOND_INTERVAL || T == TARGET_MULTI_INTERVAL,
                      "interval targets");

        // An SQL_C_DEFAULT description stands for the C type of the SQL
        // type, with the SQL type's seconds precision.
        CIntervalToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            m_sourcePrecision(in_cMetadata.GetTDWType() == TDW_SQL_C_DEFAULT ? in_sqlMetadata.GetPrecision()
                                                                             : in_cMetadata.GetPrecision()),
            m_targetPrecision(in_sqlMetadata.GetPrecision()),
            m_leadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision())
        {
        }

        short GetSourcePrecision() const { return m_sourcePrecision; }
        short GetTargetPrecision() const { return m_targetPrecision; }
        unsigned long long GetLeadingPrecision() const { return m_leadingPrecision; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // The record is loaded first because a refused seconds precision returns without
            // assigning it, and the Store below then writes the same content back. Otherwise the
            // conversion resets the record before filling it, and nothing of the old value
            // survives.
            typename TDWTypeMapping<S>::DataType record = CToSqlDetail::Load<typename TDWTypeMapping<S>::DataType>(out_target);
            CIntervalTypesConversion::ConvertCIntervalToSqlInterval<C, S>(
                CToSqlDetail::Load<SQL_INTERVAL_STRUCT>(in_source), m_sourcePrecision, record, m_targetPrecision,
                m_leadingPrecision, io_targetLength, in_listener);
            CToSqlDetail::Store(out_target, record);
        }

    private:
        // Gives the unit of the incoming fraction, as m_targetPrecision does for the stored one:
        // 250 at precision 3 is a quarter of a second and becomes 250000 at precision 6.
        short m_sourcePrecision;
        short m_targetPrecision;
        // The most digits the target's leading field may have. It is checked after the fields are
        // moved, so it applies to the combined or split value and not to the source's field.
        unsigned long long m_leadingPrecision;
    };

    template <TDWType C, TDWType S>
    struct CToSqlKernelOf<C, S, typename std::enable_if<CToSqlDetail::IsCInterval(C)>::type>
    {
        typedef CIntervalToSqlKernel<C, TargetOf(S), S> Type;
    };
}
}

#endif
