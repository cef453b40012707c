#include "odbc/utilities/AttributeUtilities.h"

#include <cstring>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    uint64_t AttributeUtilities::ToUInt64(const AttributeValue& in_data)
    {
        if (in_data == nullptr)
        {
            return 0;
        }
        switch (in_data->GetType())
        {
            case ATTR_INT16:
                return static_cast<uint16_t>(in_data->GetInt16Value());
            case ATTR_UINT16:
                return in_data->GetUInt16Value();
            case ATTR_INT32:
                return static_cast<uint32_t>(in_data->GetInt32Value());
            case ATTR_UINT32:
                return in_data->GetUInt32Value();
            case ATTR_INT_NATIVE:
                return static_cast<uint64_t>(in_data->GetIntNativeValue());
            case ATTR_UINT_NATIVE:
                return in_data->GetUIntNativeValue();
            default:
                return 0;
        }
    }

    bool AttributeUtilities::IsYes(const AttributeValue& in_data)
    {
        return ToWString(in_data) == kolvo_wstring(L"Y");
    }

    kolvo_wstring AttributeUtilities::ToWString(const AttributeValue& in_data)
    {
        if (in_data == nullptr || in_data->GetType() != ATTR_WSTRING || in_data->GetWStringValue() == nullptr)
        {
            return kolvo_wstring();
        }
        const kolvo_wstring& text = *in_data->GetWStringValue();
        if (text.IsNull())
        {
            return kolvo_wstring();
        }
        // A copy of the units into a buffer of its own. A plain copy would
        // share the value's buffer through a count the Unicode library keeps
        // itself, out of the thread sanitizer's sight: the value, released
        // by whichever thread replaces it, and the readers' texts would then
        // seem to free and read the buffer unordered.
        const int bytes = text.GetLength() * static_cast<int>(sizeof(UChar));
        kolvo_wstring copy;
        UChar* units = copy.GetWritableBuffer(bytes);
        if (units == nullptr)
        {
            return text;
        }
        memcpy(units, text.GetConstBuffer(), static_cast<size_t>(bytes));
        copy.ReleaseWritableBuffer(bytes);
        return copy;
    }
}
}
