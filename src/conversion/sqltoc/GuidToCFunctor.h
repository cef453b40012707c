// The kernels of the GUID source: its 36-character text, its 16 SQLGUID
// bytes.
#ifndef KOLVO_CONVERSION_SQLTOC_GUIDTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_GUIDTOCFUNCTOR_H

#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "typeddata/TDWGuid.h"

namespace Kolvo
{
namespace Support
{
    // K follows from C and selects the specialisation. Only text, binary and GUID targets have
    // one; any other kind is left without a definition.
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct GuidToCFunctor;

    // The text whole or not at all (22003); the length is 36 characters.
    template <TDWType C>
    struct GuidToCFunctor<C, SqlToCTarget::CHAR> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            // 37 characters: the 36 of the text and one for a terminating zero, which the length
            // passed on does not count.
            char text[TDWGuid::TEXT_LENGTH + 1];
            ReadSource<TDWGuid>(in_source).ToCharArray(text, true);
            WriteWholeText(text, TDWGuid::TEXT_LENGTH, out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    // The encoding comes from the driver-manager setting, where the wide date and integer kernels
    // use TargetEncodingSetting; both are read through m_targetEncoding.
    template <TDWType C>
    struct GuidToCFunctor<C, SqlToCTarget::WCHAR> : SqlToCSettings<DriverManagerEncodingSetting, TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            char text[TDWGuid::TEXT_LENGTH + 1];
            ReadSource<TDWGuid>(in_source).ToCharArray(text, true);
            // The text is made in narrow characters and turned into code units as it is written,
            // so the length passed here counts characters and not bytes.
            WriteWholeWideText(text,
                TDWGuid::TEXT_LENGTH,
                out_target,
                this->m_targetLength,
                this->m_targetEncoding,
                io_targetLength,
                in_listener);
        }
    };

    // The SQLGUID bytes: the first 16 of the record.
    constexpr int64_t GUID_BYTES = sizeof(SQLGUID);

    template <TDWType C>
    struct GuidToCFunctor<C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            // Passing GUID_BYTES and not the size of TDWGuid keeps the copy to the SQLGUID part,
            // whatever else the record may hold.
            WriteValueBytes(in_source, GUID_BYTES, out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    // An SQLGUID buffer is one SQLGUID whatever length came with it.
    template <TDWType C>
    struct GuidToCFunctor<C, SqlToCTarget::GUID> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener&) const
        {
            // Reads the start of the record as an SQLGUID, so TDWGuid has to begin with that
            // layout.
            StoreValue(out_target, ReadSource<SQLGUID>(in_source));
            io_targetLength = GUID_BYTES;
        }
    };

    // K is left to its default, so each C type of the row gets the kernel of its kind.
    KOLVO_SQL_TO_C_ROW(TDW_SQL_GUID, GuidToCFunctor<C>)
}
}

#endif
