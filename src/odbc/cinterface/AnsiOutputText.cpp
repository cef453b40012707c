/*
 * Carries one text from the wide call back to the ANSI application: LentLength sizes the loan,
 * Take encodes and measures the text, and Return later copies what fits.
 */
#include "odbc/cinterface/AnsiOutputText.h"

#include "support/kolvo_wstring.h"

#include <cstring>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    int32_t AnsiOutputText::LentLength(const void* in_buffer, int64_t in_bufferLength, bool in_lengthInBytes)
    {
        // Seven bytes at a two-byte code unit are lent as 3 units; the division rounds down, so
        // the room is not overstated.
        const int64_t room = (in_buffer == nullptr || in_lengthInBytes) ? in_bufferLength : in_bufferLength / CInterfaceUtilities::GetCodeUnitSize();
        return static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX));
    }

    bool AnsiOutputText::Text::Take(const kolvo_wstring& in_text, const void* in_buffer, int64_t in_bufferLength, int64_t& out_length)
    {
        m_encoded = in_text.IsNull() ? std::string() : in_text.GetAsAnsiString(kolvo_wstring::s_appCharEncoding);
        m_fitting = 0;
        m_cut = false;
        // A null buffer leaves only the length to report, so it does not count as a cut.
        if (in_buffer != nullptr)
        {
            m_fitting = CInterfaceUtilities::FittingBytes(in_text, m_encoded, static_cast<size_t>(in_bufferLength), m_cut);
        }
        m_taken = true;
        out_length = static_cast<int64_t>(m_encoded.size());
        return m_cut;
    }

    bool AnsiOutputText::Text::Return(SQLCHAR* out_buffer, int64_t in_bufferLength) const
    {
        if (out_buffer != nullptr && in_bufferLength > 0)
        {
            // Without a Take, m_encoded is empty and m_fitting is 0, so just the terminator is
            // written.
            memcpy(out_buffer, m_encoded.data(), m_fitting);
            out_buffer[m_fitting] = 0;
        }
        return m_cut;
    }
}
}
