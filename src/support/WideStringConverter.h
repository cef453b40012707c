// The process's whole-string converter, owned by the platform object.
//
// UTF-16LE is copied; UTF-8, Latin-1 and code page 1252 go through the
// table-driven converters when the output is sure to fit; everything else
// through converters of the Unicode library, kept open in one pool per
// encoding so that none is opened per call. Shared by all threads: each
// operation borrows a converter from its encoding's pool (see
// UConverterPool), which takes no lock.
#ifndef KOLVO_SUPPORT_WIDESTRINGCONVERTER_H
#define KOLVO_SUPPORT_WIDESTRINGCONVERTER_H

#include "support/IWStringConverter.h"
#include "support/UConverterPool.h"

#include <atomic>
#include <memory>

namespace Kolvo
{
namespace Support
{
    class WideStringConverter : public IWStringConverter
    {
    public:
        WideStringConverter();
        ~WideStringConverter() override;

        WideStringConverter(const WideStringConverter&) = delete;
        WideStringConverter& operator=(const WideStringConverter&) = delete;

        void ConvertToWString(
            const void* in_buffer, int32_t in_length, EncodingType in_encoding, kolvo_wstring& out_text) override;

        int32_t GetUpperBoundLengthAsEncoding(const kolvo_wstring& in_text, EncodingType in_encoding) override;
        int32_t GetUpperBoundLengthAsEncoding(
            const UChar* in_buffer, int32_t in_unitCount, EncodingType in_encoding) override;

        int32_t GetLengthAsEncoding(const kolvo_wstring& in_text, EncodingType in_encoding) override;
        int32_t GetLengthAsEncoding(const UChar* in_buffer, int32_t in_unitCount, EncodingType in_encoding) override;

        int32_t ConvertFromWString(const kolvo_wstring& in_text,
            void* out_buffer,
            int32_t in_outLength,
            EncodingType in_encoding,
            bool& out_truncated) override;
        int32_t ConvertFromWString(const UChar* in_buffer,
            int32_t in_unitCount,
            void* out_buffer,
            int32_t in_outLength,
            EncodingType in_encoding,
            bool& out_truncated) override;

        int32_t GetNulTerminatedStringLength(const void* in_buffer, EncodingType in_encoding) override;

        bool ConvertFromASCIIString(const char* in_text,
            int32_t in_length,
            void* out_buffer,
            int32_t in_outLength,
            EncodingType in_encoding,
            bool in_addTerminator) override;

        bool ConvertToASCIIString(const void* in_buffer,
            int32_t in_length,
            EncodingType in_encoding,
            char* out_buffer,
            int32_t in_outLength) override;

        // The bytes before the first all-zero code unit of the encoding's
        // width; needs no converter.
        static int32_t NulTerminatedLength(const void* in_buffer, EncodingType in_encoding);

    private:
        UConverterPool& GetPool(EncodingType in_encoding);

        // One pool per encoding, indexed by EncodingType, made at its first
        // use.
        std::unique_ptr<std::atomic<UConverterPool*>[]> m_pools;
    };
}
}

#endif
