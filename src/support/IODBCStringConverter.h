// Conversion of the driver manager's SQLWCHAR buffers and of the
// application's SQLCHAR arguments, with the ODBC rules for lengths,
// terminators and truncation.
//
// SQLWCHAR text is in the driver manager's encoding (UTF-16LE under one
// driver manager, UTF-32LE under another): its code units are sized by that
// encoding, never by sizeof(SQLWCHAR) or sizeof(wchar_t).
#ifndef KOLVO_SUPPORT_IODBCSTRINGCONVERTER_H
#define KOLVO_SUPPORT_IODBCSTRINGCONVERTER_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;

    class IODBCStringConverter
    {
    public:
        virtual ~IODBCStringConverter() {}

        // Writes the text and a terminator into a buffer of in_length bytes
        // (or code units when in_lengthInBytes is false): only whole code
        // points, a terminator whenever one fits, out_truncated set when the
        // text did not fit whole. Returns what was written without the
        // terminator, in the unit of in_length. A negative length, SQL_NTS
        // included, is refused.
        virtual int32_t ConvertWStringToSQLWCHARString(const kolvo_wstring& in_text,
            void* out_buffer,
            int32_t in_length,
            bool in_lengthInBytes,
            bool& out_truncated) = 0;

        // The whole text's length without terminator, in bytes or code
        // units; 0 for the null string.
        virtual int32_t GetLengthAsSQLWCHARString(const kolvo_wstring& in_text, bool in_lengthInBytes) = 0;

        // Null buffer: the null string; length 0: the empty string; SQL_NTS:
        // up to the zero code unit; otherwise that many bytes or code units.
        virtual void ConvertSQLWCHARCharsToWString(
            const void* in_buffer, int32_t in_length, bool in_lengthInBytes, kolvo_wstring& out_text) = 0;

        // The same for the application's narrow text, whose length is always
        // in bytes (the flag has no effect).
        virtual void ConvertSQLCHARCharsToWString(
            const void* in_buffer, int32_t in_length, bool in_lengthInBytes, kolvo_wstring& out_text) = 0;

        // A buffer size enough for narrow text of in_length characters
        // (SQL_NTS: NUL-terminated) as SQLWCHAR text: one largest code point
        // per character (and for the terminator), in bytes or code units.
        virtual int32_t GetSQLCHARToSQLWCHARMaxBufferLength(
            const char* in_text, int32_t in_length, bool in_lengthInBytes, bool in_addTerminator) = 0;
    };
}
}

#endif
