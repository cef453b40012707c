// The converter of the driver manager's SQLWCHAR buffers, for one encoding
// fixed when it is made (the platform object gives it the process's
// driver-manager encoding). It writes through a converter of the Unicode
// library lent from its pool for each conversion, so that threads on
// connections that share nothing never wait for one another here; it
// decodes through the process's whole-string converter.
#ifndef KOLVO_SUPPORT_ODBCSTRINGCONVERTER_H
#define KOLVO_SUPPORT_ODBCSTRINGCONVERTER_H

#include "support/EncodingType.h"
#include "support/IODBCStringConverter.h"
#include "support/UConverterPool.h"

#include <unicode/umachine.h>

namespace Kolvo
{
namespace Support
{
    class IWStringConverter;

    class ODBCStringConverter : public IODBCStringConverter
    {
    public:
        // Opens the encoding's converter ("ICUCreateUConverterErr" when it
        // cannot); in_decoder must outlive this converter.
        ODBCStringConverter(EncodingType in_encoding, IWStringConverter& in_decoder);
        ~ODBCStringConverter() override;

        ODBCStringConverter(const ODBCStringConverter&) = delete;
        ODBCStringConverter& operator=(const ODBCStringConverter&) = delete;

        int32_t ConvertWStringToSQLWCHARString(const kolvo_wstring& in_text,
            void* out_buffer,
            int32_t in_length,
            bool in_lengthInBytes,
            bool& out_truncated) override;

        int32_t GetLengthAsSQLWCHARString(const kolvo_wstring& in_text, bool in_lengthInBytes) override;

        void ConvertSQLWCHARCharsToWString(
            const void* in_buffer, int32_t in_length, bool in_lengthInBytes, kolvo_wstring& out_text) override;

        void ConvertSQLCHARCharsToWString(
            const void* in_buffer, int32_t in_length, bool in_lengthInBytes, kolvo_wstring& out_text) override;

        int32_t GetSQLCHARToSQLWCHARMaxBufferLength(
            const char* in_text, int32_t in_length, bool in_lengthInBytes, bool in_addTerminator) override;

        // Bytes before the terminator of a SQLWCHAR buffer.
        int32_t GetSQLWCHARStringLength(const void* in_buffer);

        EncodingType GetEncoding() const { return m_encoding; }
        // Bytes per SQLWCHAR code unit: 2 for UTF-16, 4 for UTF-32, else 1.
        int GetCodeUnitSize() const { return m_unitSize; }

    private:
        // Encodes [io_source, in_sourceEnd) up to in_limit. When that
        // overflows, what this call wrote is zeroed again, the position
        // returns and the result is false.
        static bool EncodeWhole(UConverterPool::Lease& io_converter,
            const UChar*& io_source,
            const UChar* in_sourceEnd,
            bool in_flush,
            char*& io_position,
            const char* in_limit);

        const EncodingType m_encoding;
        const uint8_t m_unitSize;
        const uint8_t m_unitsPerCodePoint;
        const uint8_t m_bytesPerCodePoint;
        IWStringConverter& m_decoder;
        UConverterPool m_converters;
    };
}
}

#endif
