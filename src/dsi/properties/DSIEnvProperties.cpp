/*
 * Keeps the environment property rows and answers two lookups from them: environment attribute to
 * key, and information type to key. Both maps are filled from the same rows when GetInstance first
 * creates the object, and are only read afterwards. Each row carries just one of the two codes, so
 * a key found through one map is absent from the other.
 */
#include "dsi/properties/DSIEnvProperties.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/properties/DSIEnvProperties");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Key, SQLGetInfo type, environment attribute, then the default.
        constexpr DSIPropertyDefinition DEFINITIONS[] = {
            DSINumberProperty(1, DSI_NO_CODE, 10001, ATTR_UINT32, 1), // SQL_ATTR_OUTPUT_NTS
            DSINumberProperty(2, 0, DSI_NO_CODE, ATTR_UINT16, 0),     // SQL_MAX_DRIVER_CONNECTIONS
            DSINumberProperty(3, DSI_NO_CODE, 200, ATTR_INT32, 3),    // SQL_ATTR_ODBC_VERSION
            DSITextProperty(5, DSI_NO_CODE, 203, ""),
            DSITextProperty(6, DSI_NO_CODE, 204, ""),
        };
    }

    const std::vector<DSIPropertyDefinition>& DSIEnvProperties::GetDefinitions()
    {
        return PropertyTable<DEFINITIONS>();
    }

    DSIEnvProperties::DSIEnvProperties()
    {
        // The flag picks the code column: attributes 10001, 200, 203 and 204 lead to keys 1, 3, 5
        // and 6.
        m_attributeMap.AddCodes(GetDefinitions(), true);
        // Only key 2 lands here, under information type 0, so zero is a real code.
        m_infoMap.AddCodes(GetDefinitions(), false);
    }

    const DSIEnvProperties* DSIEnvProperties::GetInstance()
    {
        static const Immortal<DSIEnvProperties> s_instance([] { return new DSIEnvProperties(); });
        return &s_instance.Get();
    }

    bool DSIEnvProperties::MapEnvAttrKeyToDSIEnvPropKey(int in_attribute, DSIEnvPropertyKey& out_key) const
    {
        return m_attributeMap.Map(in_attribute, out_key);
    }

    bool DSIEnvProperties::MapEnvInfoKeyToDSIEnvPropKey(int in_infoType, DSIEnvPropertyKey& out_key) const
    {
        return m_infoMap.Map(in_infoType, out_key);
    }
}
}
