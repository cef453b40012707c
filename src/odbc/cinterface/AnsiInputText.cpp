/*
 * Decodes an ANSI argument and re-encodes it for the wide operation, all in the constructor: the
 * length is checked, the buffer sized for the worst case, then the text converted and m_length
 * replaced by the converted length.
 */
#include "odbc/cinterface/AnsiInputText.h"

#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "platform/StepUtilities.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/IODBCStringConverter.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/cinterface/AnsiInputText");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    AnsiInputText::AnsiInputText(const SQLCHAR* in_text, int64_t in_length, bool in_lengthInBytes) :
        m_length(static_cast<SQLINTEGER>(in_length))
    {
        // Returning here keeps the caller's length; the conversion below would answer a null text
        // with 0.
        if (in_text == nullptr)
        {
            return;
        }
        CInterfaceUtilities::CheckTextLength(in_length);
        // The converter takes 32-bit lengths, so 2147483646 is the largest let through to the
        // casts below.
        if (in_length > INT32_MAX - 1)
        {
            CInterfaceUtilities::ThrowInvalidLength();
        }
        // Room for every byte as a largest code point, and a terminator.
        const int32_t capacity = KolvoWStringHelper::GetODBCStringConverter()->GetSQLCHARToSQLWCHARMaxBufferLength(
            reinterpret_cast<const char*>(in_text), static_cast<int32_t>(in_length), in_lengthInBytes, true);
        const int32_t unit = CInterfaceUtilities::GetCodeUnitSize();
        const size_t bytes = in_lengthInBytes ? static_cast<size_t>(capacity) : static_cast<size_t>(capacity) * unit;
        // One spare code unit lies past the capacity the converter is told of.
        m_buffer = AutoArrayPtr<unsigned char>(bytes + unit);
        StepUtilities::SendStepMessage("ConvertText_AnsiInputText");
        bool truncated = false;
        m_length = CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(
            in_text, static_cast<SQLINTEGER>(in_length), Get(), capacity, in_lengthInBytes, truncated);
        if (truncated)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"InputStringToUnicodeConvErr")));
        }
    }
}
}
