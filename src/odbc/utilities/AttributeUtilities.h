// Reading an attribute or property value as a number whatever integer type
// it is held in (the layer's tables do not always agree on the width), or as
// text. They take the shared value a store handed out, never a pointer into
// a store.
#ifndef KOLVO_ODBC_ATTRIBUTEUTILITIES_H
#define KOLVO_ODBC_ATTRIBUTEUTILITIES_H

#include "support/AttributeData.h"

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class AttributeUtilities
    {
    public:
        AttributeUtilities() = delete;

        // The integer value (bit pattern of the held width, widened); 0 for
        // null, a string or a pointer-sized value.
        static uint64_t ToUInt64(const Support::AttributeValue& in_data);

        // Whether the value is the text "Y".
        static bool IsYes(const Support::AttributeValue& in_data);

        // The text of a wide string value, in a buffer of its own; null for
        // null or another type.
        static Support::kolvo_wstring ToWString(const Support::AttributeValue& in_data);
    };
}
}

#endif
