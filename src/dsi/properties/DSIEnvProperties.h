// The environment property table and the maps from environment attributes
// and SQLGetInfo information types to environment property keys.
#ifndef KOLVO_DSI_DSIENVPROPERTIES_H
#define KOLVO_DSI_DSIENVPROPERTIES_H

#include "dsi/interfaces/DSITypes.h"
#include "dsi/properties/DSIPropertyDefinition.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIEnvProperties
    {
    public:
        static const DSIEnvProperties* GetInstance();

        // True and the key when the code is in the map; else false and the
        // key untouched.
        bool MapEnvAttrKeyToDSIEnvPropKey(int in_attribute, DSIEnvPropertyKey& out_key) const;
        bool MapEnvInfoKeyToDSIEnvPropKey(int in_infoType, DSIEnvPropertyKey& out_key) const;

        // The keys the environment base fills (key 4 is the ODBC layer's), ascending.
        static const std::vector<DSIPropertyDefinition>& GetDefinitions();

    private:
        DSIEnvProperties();

        DSIPropertyKeyMap m_attributeMap;
        DSIPropertyKeyMap m_infoMap;
    };
}
}

#endif
