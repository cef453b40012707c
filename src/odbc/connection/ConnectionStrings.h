// The ODBC names of the information types and connection attributes, for
// the lines the connection's information and attribute entries trace and log.
#ifndef KOLVO_ODBC_CONNECTIONSTRINGS_H
#define KOLVO_ODBC_CONNECTIONSTRINGS_H

#include <cstddef>
#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class ConnectionStrings
    {
    public:
        ConnectionStrings() = delete;

        static constexpr size_t INFO_TYPE_COUNT = 185;
        static constexpr size_t CONNECTION_ATTRIBUTE_COUNT = 22;

        // "Unknown InfoType" for a type without a name.
        static const char* GetInfoTypeString(uint16_t in_infoType);
        // "Unknown Attribute" for an attribute without a name.
        static const char* GetConnAttrString(int32_t in_attribute);

        static size_t GetInfoTypeCount();
        static size_t GetConnAttrCount();
    };
}
}

#endif
