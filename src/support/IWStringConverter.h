// Whole-string conversion between bytes in a named encoding and the UTF-16
// text of kolvo_wstring.
//
// Lengths of UTF-16 buffers are in code units, every other length in bytes;
// -3 (SQL_NTS) as an input length means NUL-terminated in that encoding.
#ifndef KOLVO_SUPPORT_IWSTRINGCONVERTER_H
#define KOLVO_SUPPORT_IWSTRINGCONVERTER_H

#include "support/EncodingType.h"

#include <unicode/umachine.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;

    class IWStringConverter
    {
    public:
        virtual ~IWStringConverter() {}

        // out_text becomes the decoded bytes: null for a null buffer, empty
        // for a length of 0.
        virtual void ConvertToWString(
            const void* in_buffer, int32_t in_length, EncodingType in_encoding, kolvo_wstring& out_text) = 0;

        // Bytes enough for the text in the encoding, without a terminator.
        virtual int32_t GetUpperBoundLengthAsEncoding(const kolvo_wstring& in_text, EncodingType in_encoding) = 0;
        virtual int32_t GetUpperBoundLengthAsEncoding(
            const UChar* in_buffer, int32_t in_unitCount, EncodingType in_encoding) = 0;

        // The exact bytes of the text in the encoding, without a terminator.
        virtual int32_t GetLengthAsEncoding(const kolvo_wstring& in_text, EncodingType in_encoding) = 0;
        virtual int32_t GetLengthAsEncoding(const UChar* in_buffer, int32_t in_unitCount, EncodingType in_encoding) = 0;

        // Writes the text without a terminator into at most in_outLength
        // bytes. Returns the bytes written; when not everything fitted,
        // out_truncated is set and the result is the bytes the whole text
        // needs.
        virtual int32_t ConvertFromWString(const kolvo_wstring& in_text,
            void* out_buffer,
            int32_t in_outLength,
            EncodingType in_encoding,
            bool& out_truncated) = 0;
        virtual int32_t ConvertFromWString(const UChar* in_buffer,
            int32_t in_unitCount,
            void* out_buffer,
            int32_t in_outLength,
            EncodingType in_encoding,
            bool& out_truncated) = 0;

        // Bytes before the first all-zero code unit of the encoding.
        virtual int32_t GetNulTerminatedStringLength(const void* in_buffer, EncodingType in_encoding) = 0;

        // Each character byte in its own code unit (its first byte, the last
        // for the big-endian forms), the other bytes zero; with the
        // terminator a zero unit follows. A buffer too small is zeroed and
        // gives false; a negative length writes nothing and gives true.
        virtual bool ConvertFromASCIIString(const char* in_text,
            int32_t in_length,
            void* out_buffer,
            int32_t in_outLength,
            EncodingType in_encoding,
            bool in_addTerminator) = 0;

        // Each code unit's low-order byte, then a terminator. False when the
        // output cannot hold them (nothing is written) or when some unit had
        // another non-zero byte; a negative length gives true.
        virtual bool ConvertToASCIIString(const void* in_buffer,
            int32_t in_length,
            EncodingType in_encoding,
            char* out_buffer,
            int32_t in_outLength) = 0;
    };
}
}

#endif
