// The kernels of C GUID: the SQLGUID becomes the SQL GUID value (valid) or
// its 36-character upper-case text.
#ifndef KOLVO_CONVERSION_CTOSQL_CGUIDTOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CGUIDTOSQLKERNEL_H

#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlTargets.h"
#include "typeddata/SqlTypeMetadata.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // The SQLGUID's 16 bytes as the first 16 of a GUID record.
    inline TDWGuid GuidOf(const void* in_source)
    {
        TDWGuid guid;
        // Copies exactly the 16 bytes of an SQLGUID, less than a TDWGuid holds; Valid is not among
        // them and has to be set separately. The source needs no particular alignment.
        std::memcpy(static_cast<void*>(&guid), in_source, 16);
        guid.Valid = true;
        return guid;
    }
}

    // Has no body; the specializations cover narrow text, wide text and the GUID value, and using
    // another target does not compile.
    template <CToSqlTarget T, TDWType S>
    class CGuidToSqlKernel;

    template <TDWType S>
    class CGuidToSqlKernel<TARGET_NARROW_CHAR, S> : public CToSqlDetail::NoSettings
    {
    public:
        using NoSettings::NoSettings;

        // 36 bytes, with no room for a terminator.
        unsigned long long GetMaxSqlLength(int64_t) const { return TDWGuid::TEXT_LENGTH; }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // io_targetLength comes in as the room in bytes. Below 36 nothing is written, not even
            // part of the text, but the length is still set to 36 afterwards and so tells what was
            // needed.
            if (io_targetLength < static_cast<long long>(TDWGuid::TEXT_LENGTH))
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
            else
            {
                CToSqlDetail::GuidOf(in_source).ToCharArray(static_cast<char*>(out_target), false);
            }
            io_targetLength = TDWGuid::TEXT_LENGTH;
        }
    };

    template <TDWType S>
    class CGuidToSqlKernel<TARGET_WIDE_CHAR, S> : public CToSqlDetail::SqlEncodingSetting
    {
    public:
        using SqlEncodingSetting::SqlEncodingSetting;

        unsigned long long GetMaxSqlLength(int64_t) const
        {
            return TDWGuid::TEXT_LENGTH * GetUnitBytes();
        }

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            // In bytes: 36 characters take 72 in a two-byte encoding. Unlike in the narrow kernel,
            // a target that is too short returns with io_targetLength unchanged.
            const long long needed = static_cast<long long>(TDWGuid::TEXT_LENGTH * GetUnitBytes());
            if (needed > io_targetLength)
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
                return;
            }
            // Holds the 36 characters and no NUL, so its size is also the count that Widen takes.
            char text[TDWGuid::TEXT_LENGTH];
            CToSqlDetail::GuidOf(in_source).ToCharArray(text, false);
            io_targetLength = needed;
            // The room passed is needed, already known to fit in the target. It is filled by the
            // text alone, so no zero unit is asked for, unlike in the integer kernel.
            if (!CToSqlDetail::Widen(text, sizeof(text), out_target, needed, m_sqlEncoding, false))
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
        }

    };

    template <TDWType S>
    class CGuidToSqlKernel<TARGET_GUID, S> : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength,
                        IConversionListener&) const
        {
            // Covers the whole TDWGuid record with its Valid flag, so it is more than the 16 bytes
            // read from the source.
            io_targetLength = sizeof(TDWGuid);
            CToSqlDetail::Store(out_target, CToSqlDetail::GuidOf(in_source));
        }
    };

    // Matches one exact C type and so needs no enable_if condition; the kind of target follows
    // from S.
    template <TDWType S>
    struct CToSqlKernelOf<TDW_SQL_C_GUID, S>
    {
        typedef CGuidToSqlKernel<TargetOf(S), S> Type;
    };
}
}

#endif
