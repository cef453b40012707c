// The kernels of C BINARY: raw bytes. Character targets take the bytes cut
// to their room, binary targets take them whole, and the fixed-size targets
// take exactly the byte image of their value record (an exact numeric's
// image is checked first, so that no malformed value gets in).
#ifndef KOLVO_CONVERSION_CTOSQL_CBINARYTOSQLKERNEL_H
#define KOLVO_CONVERSION_CTOSQL_CBINARYTOSQLKERNEL_H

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
    // The room of a C buffer: its fixed size, else the application's length.
    inline long long CBufferLength(const SqlCTypeMetadata& in_cMetadata)
    {
        return in_cMetadata.HasFixedCapacity() ? in_cMetadata.GetFixedCapacity() : in_cMetadata.GetOctetLength();
    }

    // A 68-byte image of an exact numeric that its operations can work on:
    // at most fourteen words in use, the count exact (the highest one not
    // zero), the words above it zero, a sign of 1 or -1, not marked invalid.
    bool IsExactNumericImage(const unsigned char* in_image);

    // Copies min(source, room) bytes; the rest is cut with 01004.
    void CopyBytesIntoText(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                           IConversionListener& in_listener);
}

    template <CToSqlTarget T, TDWType S>
    class CBinaryToSqlKernel;

    // Settings: the SQL length, in bytes for the wide types.
    template <CToSqlTarget T, TDWType S>
    class CBinaryToSqlTextKernel
    {
    public:
        CBinaryToSqlTextKernel(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata) :
            m_sqlLength(in_sqlMetadata.GetLengthOrIntervalPrecision() *
                        (T == TARGET_WIDE_CHAR ? CToSqlDetail::CodeUnitBytes(in_sqlMetadata.GetEncoding()) : 1))
        {
        }

        unsigned long long GetMaxSqlLength(int64_t) const { return m_sqlLength; }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            CToSqlDetail::CopyBytesIntoText(in_source, in_sourceLength, out_target, io_targetLength, in_listener);
        }

    private:
        unsigned long long m_sqlLength;
    };

    template <TDWType S>
    class CBinaryToSqlKernel<TARGET_NARROW_CHAR, S> : public CBinaryToSqlTextKernel<TARGET_NARROW_CHAR, S>
    {
    public:
        using CBinaryToSqlTextKernel<TARGET_NARROW_CHAR, S>::CBinaryToSqlTextKernel;
    };

    template <TDWType S>
    class CBinaryToSqlKernel<TARGET_WIDE_CHAR, S> : public CBinaryToSqlTextKernel<TARGET_WIDE_CHAR, S>
    {
    public:
        using CBinaryToSqlTextKernel<TARGET_WIDE_CHAR, S>::CBinaryToSqlTextKernel;
    };

    // The whole value, sized to it at every call.
    template <TDWType S>
    class CBinaryToSqlKernel<TARGET_BINARY, S>
    {
    public:
        CBinaryToSqlKernel(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata&) :
            m_cBufferLength(CToSqlDetail::CBufferLength(in_cMetadata))
        {
        }

        long long GetCBufferLength() const { return m_cBufferLength; }

        unsigned long long GetMaxSqlLength(int64_t in_sourceLength) const
        {
            return in_sourceLength < 0 ? 0 : static_cast<unsigned long long>(in_sourceLength);
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            CToSqlDetail::CopyBytesIntoText(in_source, in_sourceLength, out_target, io_targetLength, in_listener);
        }

    private:
        long long m_cBufferLength;
    };

    // The fixed-size types: the exact image of the record (TIME: its three
    // fields and the fraction, 10 bytes without the record's padding).
    template <CToSqlTarget T, TDWType S>
    class CBinaryToSqlKernel : public CToSqlDetail::NoSettings, public CToSqlDetail::FixedTarget<S>
    {
    public:
        using NoSettings::NoSettings;
        static constexpr long long IMAGE_LENGTH = (S == TDW_SQL_TYPE_TIME) ? 10 : CToSqlDetail::FixedTarget<S>::SIZE;

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            io_targetLength = CToSqlDetail::FixedTarget<S>::SIZE;
            const unsigned char* image = static_cast<const unsigned char*>(in_source);
            if (in_sourceLength != IMAGE_LENGTH)
            {
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
                return;
            }
            if constexpr (T == TARGET_EXACT)
            {
                if (!CToSqlDetail::IsExactNumericImage(image))
                {
                    CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
                    return;
                }
            }
            if constexpr (S == TDW_SQL_TYPE_TIME)
            {
                unsigned char* target = static_cast<unsigned char*>(out_target);
                std::memcpy(target, image, 6);
                std::memcpy(target + 8, image + 6, 4);
            }
            else
            {
                std::memcpy(out_target, image, static_cast<size_t>(IMAGE_LENGTH));
            }
        }
    };

    template <TDWType S>
    struct CToSqlKernelOf<TDW_SQL_C_BINARY, S>
    {
        typedef CBinaryToSqlKernel<TargetOf(S), S> Type;
    };
}
}

#endif
