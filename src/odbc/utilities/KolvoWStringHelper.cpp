#include "odbc/utilities/KolvoWStringHelper.h"

#include "support/EncodingInfo.h"
#include "support/ErrorLocation.h"
#include "support/IODBCStringConverter.h"
#include "support/IWarningListener.h"
#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/Platform.h"
#include "support/Trace.h"

#include <sql.h>

#include <cstring>

KOLVO_TRACE_FILE("odbc/utilities/KolvoWStringHelper");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    IODBCStringConverter* KolvoWStringHelper::GetODBCStringConverter()
    {
        Platform* platform = Platform::s_platform.load();
        if (platform == nullptr)
        {
            KOLVO_THROW(InvalidOperationException(
                SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams(__func__, kolvo_trace_src, __LINE__)));
        }
        return platform->GetODBCStringConverter();
    }

    namespace
    {
        // Bytes before the first zero code unit of the driver manager's
        // encoding.
        int32_t TerminatedByteLength(const wchar_t* in_buffer)
        {
            const int unitSize = EncodingInfo::GetNumBytesInCodeUnit(kolvo_wstring::s_driverManagerEncoding);
            static const unsigned char zero[4] = { 0, 0, 0, 0 };
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(in_buffer);
            int32_t length = 0;
            while (memcmp(bytes + length, zero, unitSize) != 0)
            {
                length += unitSize;
            }
            return length;
        }

        void ReportTruncation(IWarningListener* in_listener, bool* out_truncated)
        {
            if (in_listener != nullptr)
            {
                in_listener->PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(L"StrRightTruncWarn"), -1, -1);
            }
            if (out_truncated != nullptr)
            {
                *out_truncated = true;
            }
        }
    }

    void KolvoWStringHelper::ExtractWStringForODBCReturnValue(
        const kolvo_wstring& in_text,
        bool in_isLengthInChars,
        wchar_t* out_buffer,
        int16_t in_bufferLength,
        int16_t* out_length,
        IWarningListener* in_listener,
        bool* out_truncated)
    {
        IODBCStringConverter* converter = GetODBCStringConverter();
        bool truncated = false;
        DoExtract(converter, in_text, in_isLengthInChars, out_buffer, in_bufferLength, in_listener, &truncated);
        if (out_truncated != nullptr)
        {
            *out_truncated = truncated;
        }
        if (out_length != nullptr)
        {
            const int32_t length = converter->GetLengthAsSQLWCHARString(in_text, !in_isLengthInChars);
            if (length > INT16_MAX)
            {
                // Never a negative length: the largest one, and a cut.
                *out_length = INT16_MAX;
                if (!truncated)
                {
                    ReportTruncation(in_listener, out_truncated);
                }
            }
            else
            {
                *out_length = static_cast<int16_t>(length);
            }
        }
    }

    void KolvoWStringHelper::ExtractWStringForODBCReturnValue(
        const kolvo_wstring& in_text,
        bool in_isLengthInChars,
        wchar_t* out_buffer,
        int32_t in_bufferLength,
        int32_t* out_length,
        IWarningListener* in_listener,
        bool* out_truncated)
    {
        IODBCStringConverter* converter = GetODBCStringConverter();
        DoExtract(converter, in_text, in_isLengthInChars, out_buffer, in_bufferLength, in_listener, out_truncated);
        if (out_length != nullptr)
        {
            *out_length = converter->GetLengthAsSQLWCHARString(in_text, !in_isLengthInChars);
        }
    }

    void KolvoWStringHelper::DoExtract(
        IODBCStringConverter* in_converter,
        const kolvo_wstring& in_text,
        bool in_isLengthInChars,
        wchar_t* out_buffer,
        int32_t in_bufferLength,
        IWarningListener* in_listener,
        bool* out_truncated)
    {
        if (out_buffer == nullptr)
        {
            if (out_truncated != nullptr)
            {
                *out_truncated = false;
            }
            return;
        }
        bool lengthInBytes = !in_isLengthInChars;
        int32_t capacity = in_bufferLength;
        if (in_bufferLength == SQL_NTS)
        {
            // The converter takes no SQL_NTS: the room is that of the text
            // already in the buffer, in bytes whatever the caller's unit.
            capacity = TerminatedByteLength(out_buffer);
            lengthInBytes = true;
        }
        else if (in_bufferLength < 0)
        {
            KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG), LocationErrorParams("KolvoWStringHelper", __LINE__)));
        }
        bool truncated = false;
        in_converter->ConvertWStringToSQLWCHARString(in_text, out_buffer, capacity, lengthInBytes, truncated);
        if (truncated)
        {
            ReportTruncation(in_listener, out_truncated);
        }
        else if (out_truncated != nullptr)
        {
            *out_truncated = false;
        }
    }
}
}
