// The kernel of character data whose SQL and C encodings differ: the text is
// re-encoded through a stream converter that the kernel makes at its first
// use and keeps while the encodings stay the same.
#ifndef KOLVO_CONVERSION_SQLTOC_CHARTOFROMWCHARCVTFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_CHARTOFROMWCHARCVTFUNCTOR_H

#include "conversion/sqltoc/SqlToCKernelHelpers.h"

namespace Kolvo
{
namespace Support
{
    class IWStreamConverter;

    // The encoding of C character data for a character cell: the
    // driver-manager encoding for wide buffers (and for SQL_C_DEFAULT of
    // wide SQL data), else the application's.
    EncodingType SqlToCCharacterEncoding(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);

    struct CharToFromWCharCvtFunctor
    {
        EncodingType m_sourceEncoding;
        EncodingType m_targetEncoding;
        // Owned; null until the first value.
        IWStreamConverter* m_streamConverter;

        // The encodings; a converter already made stays.
        void CopySettings(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);

        // The text with a zero unit within the capacity on entry, 01004 when
        // some did not fit; the length is the whole text's in the target
        // encoding, without the zero unit. Without a target it only counts.
        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener);

        // Deletes the stream converter.
        void ReleaseResources();
    };
}
}

#endif
