/*
 * Copies a text into an application's SQLWCHAR buffer and works out the length and truncation to
 * report. Both overloads first offer the text to HandedOver, and a text taken there ends the call
 * before the converter is fetched. Otherwise DoExtract makes the copy and the converter then
 * measures the text separately, so the length covers the whole text even after a cut. The platform
 * object must exist before either overload can go past HandedOver.
 */
#include "odbc/utilities/KolvoWStringHelper.h"

#include "odbc/diagnostics/CallOutput.h"
#include "support/ErrorException.h"
#include "support/ErrorLocation.h"
#include "support/IODBCStringConverter.h"
#include "support/IWarningListener.h"
#include "support/InvalidOperationException.h"
#include "support/Platform.h"
#include "support/Trace.h"

#include <sql.h>

#include <algorithm>
#include <limits>

KOLVO_TRACE_FILE("odbc/utilities/KolvoWStringHelper");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    IODBCStringConverter* KolvoWStringHelper::GetODBCStringConverter()
    {
        // Read once into a local, so the pointer that is tested is the one that is used.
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
        // The warning and the flag are independent: a caller may pass null for one and still get
        // the other.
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

        // The text into a buffer that its caller lent the call to take the
        // text itself (an ANSI getter's, CallOutput::TakerOf): handed over
        // whole, with the taker's cut and length; false for any other buffer.
        // The taker posts the cut's 01004 itself, once.
        template <typename LengthT>
        bool HandedOver(const kolvo_wstring& in_text, const void* in_buffer, LengthT* out_length, bool* out_truncated)
        {
            CallOutput* taker = CallOutput::TakerOf(in_buffer);
            if (taker == nullptr)
            {
                return false;
            }
            int64_t length = 0;
            const bool cut = taker->TakeText(in_text, length);
            if (out_truncated != nullptr)
            {
                *out_truncated = cut;
            }
            // Limited before the narrowing cast, which would otherwise turn 40,000 into -25,536 in
            // 16 bits.
            if (out_length != nullptr)
            {
                *out_length = static_cast<LengthT>(std::min<int64_t>(length, std::numeric_limits<LengthT>::max()));
            }
            return true;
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
        if (HandedOver(in_text, out_buffer, out_length, out_truncated))
        {
            return;
        }
        IODBCStringConverter* converter = GetODBCStringConverter();
        // A local flag, because the caller's may be null and the length check below must know
        // whether DoExtract has already reported a cut. A 40,000-character text cut to a small
        // buffer thus warns once; with a null buffer nothing is cut, and the oversized length
        // brings the one warning.
        bool truncated = false;
        DoExtract(converter, in_text, in_isLengthInChars, out_buffer, in_bufferLength, in_listener, &truncated);
        if (out_truncated != nullptr)
        {
            *out_truncated = truncated;
        }
        if (out_length != nullptr)
        {
            // The flag is inverted because the converter is told whether to count bytes. In
            // UTF-16, 20,000 code units are reported as 20,000 characters but as 40,000 bytes,
            // which is over the 16-bit limit.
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
        if (HandedOver(in_text, out_buffer, out_length, out_truncated))
        {
            return;
        }
        IODBCStringConverter* converter = GetODBCStringConverter();
        // The caller's flag goes straight through, since the 32-bit length is not limited here and
        // cannot add a second warning.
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
        // Tested before the buffer length, so a null buffer with a negative length raises nothing
        // and the caller can still get the text's length.
        if (out_buffer == nullptr)
        {
            if (out_truncated != nullptr)
            {
                *out_truncated = false;
            }
            return;
        }
        // Raised before any output is written, so the caller's length and flag keep their earlier
        // values.
        if (in_bufferLength < 0)
        {
            // SQL_NTS too: an output buffer's room is its length, never
            // what the application left in it.
            KOLVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, kolvo_wstring(L"InvalidStrOrBuffLen"), -1, -1));
        }
        bool truncated = false;
        in_converter->ConvertWStringToSQLWCHARString(in_text, out_buffer, in_bufferLength, !in_isLengthInChars, truncated);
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
