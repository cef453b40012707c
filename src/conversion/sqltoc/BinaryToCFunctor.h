// The kernels of the binary sources (BINARY, VARBINARY, LONGVARBINARY): the
// bytes as upper-case hexadecimal text, or as they are.
#ifndef KOLVO_CONVERSION_SQLTOC_BINARYTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_BINARYTOCFUNCTOR_H

#include "conversion/sqltoc/CharToCFunctor.h"

namespace Kolvo
{
namespace Support
{
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct BinaryToCFunctor;

    // Two hexadecimal characters a byte, in code units of in_unit bytes of
    // the encoding (narrow text for 0), and a terminator: the whole pairs
    // that leave room for the terminator within the capacity, 01004 when
    // some do not fit. Nothing is written when not even the terminator
    // fits. The length is the whole text's, in bytes; without a buffer the
    // text is only measured.
    void WriteHexText(
        const unsigned char* in_bytes,
        int64_t in_count,
        void* out_target,
        int64_t in_capacity,
        EncodingType in_encoding,
        bool in_isWide,
        int64_t& io_targetLength,
        IConversionListener& in_listener);

    template <TDWType C>
    struct BinaryToCFunctor<C, SqlToCTarget::CHAR> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteHexText(static_cast<const unsigned char*>(in_source),
                in_sourceLength,
                out_target,
                this->m_targetLength,
                ENC_UTF8,
                false,
                io_targetLength,
                in_listener);
        }
    };

    template <TDWType C>
    struct BinaryToCFunctor<C, SqlToCTarget::WCHAR> : SqlToCSettings<DriverManagerEncodingSetting, TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteHexText(static_cast<const unsigned char*>(in_source),
                in_sourceLength,
                out_target,
                this->m_targetLength,
                this->m_targetEncoding,
                true,
                io_targetLength,
                in_listener);
        }
    };

    // The bytes as they are, as the text sources copy theirs.
    template <TDWType C>
    struct BinaryToCFunctor<C, SqlToCTarget::BINARY> : CharToCFunctor<C>
    {
    };

    KOLVO_SQL_TO_C_ROW(TDW_SQL_BINARY, BinaryToCFunctor<C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_VARBINARY, BinaryToCFunctor<C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_LONGVARBINARY, BinaryToCFunctor<C>)
}
}

#endif
