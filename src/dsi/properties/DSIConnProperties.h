// The connection property table: which SQLGetInfo information type and which
// ODBC connection attribute each connection property key answers, and the
// default that the connection base stores under it. The ODBC layer turns
// information types and attributes into keys through the two maps.
#ifndef KOLVO_DSI_DSICONNPROPERTIES_H
#define KOLVO_DSI_DSICONNPROPERTIES_H

#include "dsi/interfaces/DSITypes.h"
#include "dsi/properties/DSIPropertyDefinition.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    // The computed defaults of the connection table.
    enum DSIConnPropertyDefault
    {
        DSI_DEFAULT_COLLATION_SEQ = 1,  // database WCHAR encoding name, "_", default collation name
        DSI_DEFAULT_DRIVER_NAME,        // driver property 3
        DSI_DEFAULT_DRIVER_VERSION,     // driver property 5
        DSI_DEFAULT_APP_CHAR_ENCODING   // the application's CHAR encoding
    };

    class DSIConnProperties
    {
    public:
        static const DSIConnProperties* GetInstance();

        // True and the key when the code is in the map; else false and the
        // key untouched.
        bool MapConnAttrKeyToDSIConnPropKey(int in_attribute, DSIConnPropertyKey& out_key) const;
        bool MapConnInfoKeyToDSIConnPropKey(int in_infoType, DSIConnPropertyKey& out_key) const;

        // Keys 1 to 166 and 169 to 172, ascending.
        const std::vector<DSIConnPropertyKey>& GetPropertyList() const { return m_propertyList; }

        size_t GetAttributeCount() const { return m_attributeMap.GetSize(); }
        size_t GetInfoTypeCount() const { return m_infoMap.GetSize(); }

        // Every key the connection base fills, ascending by key.
        static const std::vector<DSIPropertyDefinition>& GetDefinitions();

    private:
        DSIConnProperties();

        DSIPropertyKeyMap m_attributeMap;
        DSIPropertyKeyMap m_infoMap;
        std::vector<DSIConnPropertyKey> m_propertyList;
    };
}
}

#endif
