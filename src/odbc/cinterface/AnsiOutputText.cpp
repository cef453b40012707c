#include "odbc/cinterface/AnsiOutputText.h"

#include "odbc/cinterface/CInterfaceUtilities.h"
#include "support/EncodingInfo.h"
#include "support/kolvo_wstring.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        template <typename LengthT>
        void KeepLarger(LengthT* io_length, int64_t in_length)
        {
            if (io_length != nullptr && *io_length < in_length)
            {
                *io_length = static_cast<LengthT>(std::min<int64_t>(in_length, std::numeric_limits<LengthT>::max()));
            }
        }

        template <typename LengthT>
        void Divide(LengthT* io_length)
        {
            if (io_length != nullptr)
            {
                *io_length = static_cast<LengthT>(*io_length / CInterfaceUtilities::GetCodeUnitSize());
            }
        }
    }

    AnsiOutputText::AnsiOutputText(const void* in_appBuffer, int64_t in_bufferLength, bool in_lengthInBytes, int32_t in_largest) :
        m_length(static_cast<int32_t>(std::min<int64_t>(in_bufferLength, INT32_MAX)))
    {
        if (in_appBuffer == nullptr)
        {
            return;
        }
        const EncodingType encoding = kolvo_wstring::s_driverManagerEncoding;
        const int64_t unit = EncodingInfo::GetNumBytesInCodeUnit(encoding);
        const int64_t unitsPerCharacter = EncodingInfo::GetMaxCodeUnitsInCodePoint(encoding);
        int64_t room = in_bufferLength * unitsPerCharacter * (in_lengthInBytes ? unit : 1);
        int64_t largest = in_largest;
        if (in_lengthInBytes)
        {
            largest -= largest % unit;
        }
        room = std::min(room, largest);
        m_length = static_cast<int32_t>(room);
        const int64_t bytes = in_lengthInBytes ? room : room * unit;
        // Zeroed, with a spare unit: a wide call that writes nothing leaves
        // the empty text.
        m_buffer = AutoArrayPtr<unsigned char>(static_cast<size_t>(bytes + unit));
    }

    bool AnsiOutputText::Convert(SQLCHAR* out_buffer, int64_t in_bufferLength, int64_t& out_length) const
    {
        bool truncated = false;
        SQLINTEGER length = 0;
        CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(Get(), static_cast<SQLINTEGER>(m_length == 0 ? 0 : SQL_NTS), out_buffer,
            static_cast<SQLINTEGER>(std::min<int64_t>(in_bufferLength, INT32_MAX)), &length, false, truncated);
        out_length = length;
        return truncated;
    }

    bool AnsiOutputText::Return(SQLCHAR* out_buffer, int64_t in_bufferLength, SQLSMALLINT* io_length) const
    {
        int64_t length = 0;
        const bool truncated = Convert(out_buffer, in_bufferLength, length);
        KeepLarger(io_length, length);
        return truncated;
    }

    bool AnsiOutputText::Return(SQLCHAR* out_buffer, int64_t in_bufferLength, SQLINTEGER* io_length) const
    {
        int64_t length = 0;
        const bool truncated = Convert(out_buffer, in_bufferLength, length);
        KeepLarger(io_length, length);
        return truncated;
    }

    void AnsiOutputText::BytesToCodeUnits(SQLSMALLINT* io_length)
    {
        Divide(io_length);
    }

    void AnsiOutputText::BytesToCodeUnits(SQLINTEGER* io_length)
    {
        Divide(io_length);
    }
}
}
