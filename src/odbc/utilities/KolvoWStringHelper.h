// Hands a wide string back to the application in an SQLWCHAR output buffer:
// in the driver manager's encoding, terminated, cut at a character boundary
// when the buffer is too small, with the whole text's length reported. A
// cut posts "01004" to the listener (when there is one) and sets the
// truncation output. Lengths count code units of the driver manager's
// encoding ("characters") or bytes, by the caller's flag. A buffer that an
// ANSI getter lent the call to take the text itself (CallOutput) gets
// nothing: the text goes to that getter whole, and the cut, its 01004 and
// the length are the getter's.
#ifndef KOLVO_ODBC_KOLVOWSTRINGHELPER_H
#define KOLVO_ODBC_KOLVOWSTRINGHELPER_H

#include "support/kolvo_wstring.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IODBCStringConverter;
    class IWarningListener;
}

namespace ODBC
{
    class KolvoWStringHelper
    {
    public:
        KolvoWStringHelper() = delete;

        // A length too large for 16 bits is reported as 32,767 and counts as
        // a truncation (not for a text handed over).
        static void ExtractWStringForODBCReturnValue(
            const Support::kolvo_wstring& in_text,
            bool in_isLengthInChars,
            wchar_t* out_buffer,
            int16_t in_bufferLength,
            int16_t* out_length,
            Support::IWarningListener* in_listener,
            bool* out_truncated);

        static void ExtractWStringForODBCReturnValue(
            const Support::kolvo_wstring& in_text,
            bool in_isLengthInChars,
            wchar_t* out_buffer,
            int32_t in_bufferLength,
            int32_t* out_length,
            Support::IWarningListener* in_listener,
            bool* out_truncated);

        // The process's SQLWCHAR converter; an operation error before the
        // platform object exists.
        static Support::IODBCStringConverter* GetODBCStringConverter();

        // The copy alone. A null buffer writes nothing and is not a cut; a
        // negative buffer length (SQL_NTS too) raises HY090 with nothing
        // written.
        static void DoExtract(
            Support::IODBCStringConverter* in_converter,
            const Support::kolvo_wstring& in_text,
            bool in_isLengthInChars,
            wchar_t* out_buffer,
            int32_t in_bufferLength,
            Support::IWarningListener* in_listener,
            bool* out_truncated);
    };
}
}

#endif
