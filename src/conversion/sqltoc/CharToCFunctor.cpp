#include "conversion/sqltoc/CharToCFunctor.h"

#include "typeddata/TDWGuid.h"

namespace Kolvo
{
namespace Support
{
    bool ParseGuidText(const char* in_text, int64_t in_length, SQLGUID& out_guid)
    {
        const char* text = in_text;
        uint64_t length = static_cast<uint64_t>(std::max<int64_t>(in_length, 0));
        StringTypesConversion::TrimBlanks(text, length);
        if (length > 44 && '{' == text[0])
        {
            static const char OPEN[] = "{guid '";
            const uint64_t open = sizeof(OPEN) - 1;
            if (0 != std::memcmp(text, OPEN, open) || '\'' != text[length - 2] || '}' != text[length - 1])
            {
                return false;
            }
            text += open;
            length -= open + 2;
        }
        if (0 == length)
        {
            return false;
        }
        const TDWGuid guid(text, static_cast<size_t>(length), false);
        if (!guid.IsValid())
        {
            return false;
        }
        std::memcpy(&out_guid, &guid, sizeof(out_guid));
        return true;
    }
}
}
