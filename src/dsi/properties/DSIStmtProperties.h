// The statement property table: the ODBC statement attributes that map to
// statement property keys, and the pair of limit keys of each limited key.
#ifndef KOLVO_DSI_DSISTMTPROPERTIES_H
#define KOLVO_DSI_DSISTMTPROPERTIES_H

#include "dsi/interfaces/DSITypes.h"
#include "dsi/properties/DSIPropertyDefinition.h"
#include "dsi/properties/DSIStmtPropertyLimitKeys.h"

#include <map>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIStmtProperties
    {
    public:
        static const DSIStmtProperties* GetInstance();

        // True and the key when the attribute is in the map; else false and
        // the key untouched.
        bool MapStmtAttrKeyToDSIStmtPropKey(int in_attribute, DSIStmtPropertyKey& out_key) const;

        // True and the limit keys of a limited key; else false.
        bool MapDSIStmtPropKeyToDSIStmtPropLimitations(DSIStmtPropertyKey in_key, DSIStmtPropertyLimitKeys& out_limits) const;

        // Keys 1 to 6, 100 to 105 and 108.
        const std::vector<DSIStmtPropertyKey>& GetPropertyList() const { return m_propertyList; }

        // The defaults the statement base stores, in the order it stores them.
        static const std::vector<DSIPropertyDefinition>& GetDefinitions();

    private:
        DSIStmtProperties();

        DSIPropertyKeyMap m_attributeMap;
        std::map<DSIStmtPropertyKey, DSIStmtPropertyLimitKeys> m_limits;
        std::vector<DSIStmtPropertyKey> m_propertyList;
    };
}
}

#endif
