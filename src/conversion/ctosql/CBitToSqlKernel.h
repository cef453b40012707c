// The kernels of C BIT: the byte is taken as it is (0 to 255, no check):
// BIT receives it unchanged, the numbers and intervals receive its value,
// text receives "0" for 0 and "1" for any other value.
#ifndef KOLVO_CONVERSION_CTOSQL_CBITTOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CBITTOSQLKERNEL_H

#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlTargets.h"
#include "typeddata/SqlTypeMetadata.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    // Turns one source byte into a SQL value, with the form chosen by the target class. The two
    // text specialisations write a single digit and treat the incoming io_targetLength as the room
    // available, so they must read it before replacing it with the length of the result. The
    // general template serves the fixed-size targets and ignores the incoming length. Interval
    // targets are updated in place: the record is loaded, one field is replaced, and the record is
    // stored back.
    template <CToSqlTarget T, TDWType S>
    class CBitToSqlKernel;

    template <TDWType S>
    class CBitToSqlKernel<TARGET_NARROW_CHAR, S> : public CToSqlDetail::NoSettings
    {
    public:
        using NoSettings::NoSettings;

        unsigned long long GetMaxSqlLength(int64_t) const { return 1; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // With no room nothing is written and an error is posted, but the length of 1 is still
            // reported below.
            if (io_targetLength < 1)
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
            else
            {
                *static_cast<char*>(out_target) = (*static_cast<const unsigned char*>(in_source) == 0) ? '0' : '1';
            }
            // Assigned last because the test above needs the incoming value as the room.
            io_targetLength = 1;
        }
    };

    template <TDWType S>
    class CBitToSqlKernel<TARGET_WIDE_CHAR, S> : public CToSqlDetail::SqlEncodingSetting
    {
    public:
        using SqlEncodingSetting::SqlEncodingSetting;

        unsigned long long GetMaxSqlLength(int64_t) const { return GetUnitBytes(); }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const char digit = (*static_cast<const unsigned char*>(in_source) == 0) ? '0' : '1';
            // Saved before the next line overwrites it with the length of the result; Widen must
            // get the original room.
            const long long room = io_targetLength;
            io_targetLength = GetUnitBytes();
            if (!CToSqlDetail::Widen(&digit, 1, out_target, room, m_sqlEncoding, false))
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
        }

    };

    // BIT, the integers and the floating-point types: the byte's value.
    template <CToSqlTarget T, TDWType S>
    class CBitToSqlKernel : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;
        // The general template checks no range and posts nothing, which is why its listener is
        // unnamed.
        typedef typename TDWTypeMapping<S>::DataType Target;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener&) const
        {
            const unsigned char value = *static_cast<const unsigned char*>(in_source);
            io_targetLength = sizeof(Target);
            if constexpr (T == TARGET_EXACT)
            {
                CToSqlDetail::Store(out_target, TDWExactNumericType(value));
            }
            else if constexpr (T == TARGET_SINGLE_INTERVAL)
            {
                // The field only: the sign flag stays as it was.
                TDWSingleFieldInterval record = CToSqlDetail::Load<TDWSingleFieldInterval>(out_target);
                record.Value = value;
                CToSqlDetail::Store(out_target, record);
            }
            else if constexpr (T == TARGET_SECOND_INTERVAL)
            {
                // Loaded first because only Second is assigned: the fraction and the sign flag
                // keep what the target held, so the caller determines them.
                TDWSecondInterval record = CToSqlDetail::Load<TDWSecondInterval>(out_target);
                record.Second = value;
                CToSqlDetail::Store(out_target, record);
            }
            else
            {
                // The number is carried over, not reduced to a truth value: a byte of 200 reaches
                // BIT as 200 and DOUBLE as 200.0.
                CToSqlDetail::Store(out_target, static_cast<Target>(value));
            }
        }
    };

    template <TDWType S>
    struct CToSqlKernelOf<TDW_SQL_C_BIT, S>
    {
        typedef CBitToSqlKernel<TargetOf(S), S> Type;
    };
}
}

#endif
