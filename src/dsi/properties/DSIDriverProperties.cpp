/*
 * Holds the driver-level property rows as constants, each giving a key, the SQLGetInfo type it
 * answers if it has one, and a fixed or computed default. The first GetInstance call builds the
 * one lookup object, whose constructor reads the rows through GetDefinitions and turns their
 * information types into a code-to-key map. After that the map is only read: a lookup takes an
 * information type and yields a property key, not a value. The rows use bare numbers as keys,
 * which have to agree with DSIDriverPropertyKeys.
 */
#include "dsi/properties/DSIDriverProperties.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/properties/DSIDriverProperties");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Key, SQLGetInfo type, (no attribute), then the default.
        constexpr DSIPropertyDefinition DEFINITIONS[] = {
            DSINumberProperty(1, 116, DSI_NO_CODE, ATTR_UINT16, 0),        // SQL_ACTIVE_ENVIRONMENTS
            DSINumberProperty(2, 10021, DSI_NO_CODE, ATTR_UINT32, 2),      // SQL_ASYNC_MODE: per statement
            DSITextProperty(3, DSI_NO_CODE, DSI_NO_CODE, ""),
            DSIComputedProperty(4, 77, DSI_NO_CODE, ATTR_WSTRING, DSI_DEFAULT_ODBC_VERSION), // SQL_DRIVER_ODBC_VER
            DSIComputedProperty(5, DSI_NO_CODE, DSI_NO_CODE, ATTR_WSTRING, DSI_DEFAULT_DRIVER_VERSION_TEXT),
            DSINumberProperty(6, 84, DSI_NO_CODE, ATTR_UINT16, 0),         // SQL_FILE_USAGE
            DSINumberProperty(7, DSI_NO_CODE, DSI_NO_CODE, ATTR_INT32, 65532),
            DSINumberProperty(8, DSI_NO_CODE, DSI_NO_CODE, ATTR_INT32, 65532),
            DSINumberProperty(9, DSI_NO_CODE, DSI_NO_CODE, ATTR_INT32, 65532),
            DSINumberProperty(10, DSI_NO_CODE, DSI_NO_CODE, ATTR_INT32, 0),
            DSINumberProperty(11, 152, DSI_NO_CODE, ATTR_UINT32, 1),       // SQL_ODBC_INTERFACE_CONFORMANCE: core
            DSINumberProperty(12, DSI_NO_CODE, DSI_NO_CODE, ATTR_INT16, 1),
            DSINumberProperty(13, 166, DSI_NO_CODE, ATTR_UINT32, 2),       // SQL_STANDARD_CLI_CONFORMANCE
            DSIComputedProperty(14, DSI_NO_CODE, DSI_NO_CODE, ATTR_INT16, DSI_DEFAULT_DATABASE_CHAR_ENCODING),
            DSINumberProperty(15, DSI_NO_CODE, DSI_NO_CODE, ATTR_INT16, ENC_UTF16_LE),
            DSITextProperty(16, 10000, DSI_NO_CODE, "1995"),               // SQL_XOPEN_CLI_YEAR
            DSINumberProperty(17, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSIComputedProperty(18, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT16, DSI_DEFAULT_MEMORY_SETTING),
            DSIComputedProperty(19, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT_NATIVE, DSI_DEFAULT_MEMORY_SETTING),
            DSINumberProperty(20, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(21, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(22, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 1),
            DSIComputedProperty(23, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT16, DSI_DEFAULT_MEMORY_SETTING),
            DSITextProperty(24, DSI_NO_CODE, DSI_NO_CODE, nullptr),
            DSINumberProperty(25, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(26, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(27, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 1),
            DSINumberProperty(28, 10023, DSI_NO_CODE, ATTR_UINT32, 1),     // SQL_ASYNC_DBC_FUNCTIONS
            DSINumberProperty(29, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 1),
            DSINumberProperty(30, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 1),
            DSIComputedProperty(31, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT_NATIVE, DSI_DEFAULT_MEMORY_SETTING),
            DSINumberProperty(32, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSIComputedProperty(33, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, DSI_DEFAULT_ENCRYPT_SWAP_FILE),
            DSINumberProperty(34, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 1),
            DSINumberProperty(35, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(36, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(37, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(38, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 1),
        };
    }

    // Rows must stay in ascending key order, because FindPropertyDefinition does a binary search
    // on such a table. A fixed row such as key 2 carries its value, while a computed row such as
    // key 19 only names a DSIDriverPropertyDefault that must be resolved first. Keys 18, 19, 23
    // and 31 share DSI_DEFAULT_MEMORY_SETTING, so resolving it takes the key as well.
    const std::vector<DSIPropertyDefinition>& DSIDriverProperties::GetDefinitions()
    {
        return PropertyTable<DEFINITIONS>();
    }

    DSIDriverProperties::DSIDriverProperties()
    {
        // Eight of the 38 rows have an information type and enter the map, for example 10021
        // leading to key 2; AddCodes skips the rest. No row has an attribute code, so there is no
        // attribute map to fill.
        m_infoMap.AddCodes(GetDefinitions(), false);
    }

    const DSIDriverProperties* DSIDriverProperties::GetInstance()
    {
        // The lambda calls new because the constructor is private and is accessible from this
        // member function. Being a function-local static, the object is initialised once even if
        // several threads make the first call together.
        static const Immortal<DSIDriverProperties> s_instance([] { return new DSIDriverProperties(); });
        return &s_instance.Get();
    }

    // Information type 152 gives key 11, for instance. Keys 3 and 5 have no information type in
    // the table, so no code leads to them here.
    bool DSIDriverProperties::MapDriverInfoKeyToDSIDriverPropKey(int in_infoType, DSIDriverPropertyKey& out_key) const
    {
        return m_infoMap.Map(in_infoType, out_key);
    }
}
}
