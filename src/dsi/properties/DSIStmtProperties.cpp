/*
 * Keeps the fixed defaults of the statement properties as a constant table and answers lookups
 * from it. The one instance, built at the first GetInstance, fills its attribute map from the same
 * rows that GetDefinitions hands out, so a statement attribute is named in one place. The limit
 * pairs and the property list are separate literals, to be kept in step with the table by hand.
 * Nothing changes after construction.
 */
#include "dsi/properties/DSIStmtProperties.h"

#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/properties/DSIStmtProperties");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Key, (no information type), statement attribute, then the default.
        constexpr DSIPropertyDefinition DEFINITIONS[] = {
            DSINumberProperty(DSI_STMT_MAX_LENGTH, DSI_NO_CODE, 3, ATTR_UINT_NATIVE, 0),
            DSINumberProperty(DSI_STMT_MAX_ROWS, DSI_NO_CODE, 1, ATTR_UINT_NATIVE, 0),
            DSINumberProperty(DSI_STMT_QUERY_TIMEOUT, DSI_NO_CODE, 0, ATTR_UINT_NATIVE, 0),
            DSINumberProperty(4, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT16, 0),
            DSINumberProperty(DSI_STMT_RETRIEVE_DATA, DSI_NO_CODE, 11, ATTR_UINT_NATIVE, 1),
            DSINumberProperty(DSI_STMT_ROWSET_SIZE, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT_NATIVE, 1),
            DSINumberProperty(DSI_STMT_MAX_LENGTH_MAXIMUM, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT_NATIVE, 4294967295ULL),
            DSINumberProperty(DSI_STMT_QUERY_TIMEOUT_MAXIMUM, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT_NATIVE, 0),
            DSINumberProperty(DSI_STMT_QUERY_TIMEOUT_MINIMUM, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT_NATIVE, 0),
            DSINumberProperty(DSI_STMT_NOSCAN, DSI_NO_CODE, 2, ATTR_UINT_NATIVE, 0),
        };
    }

    const std::vector<DSIPropertyDefinition>& DSIStmtProperties::GetDefinitions()
    {
        return PropertyTable<DEFINITIONS>();
    }

    // Limit keys 101, 102, 103, 106 and 107 are named here but have no row in the table, so by
    // default they set no limit on their side.
    DSIStmtProperties::DSIStmtProperties() :
        m_limits{
            {DSI_STMT_MAX_LENGTH, {DSI_STMT_MAX_LENGTH_MAXIMUM, DSI_STMT_MAX_LENGTH_MINIMUM}},
            {DSI_STMT_MAX_ROWS, {DSI_STMT_MAX_ROWS_MAXIMUM, DSI_STMT_MAX_ROWS_MINIMUM}},
            {DSI_STMT_QUERY_TIMEOUT, {DSI_STMT_QUERY_TIMEOUT_MAXIMUM, DSI_STMT_QUERY_TIMEOUT_MINIMUM}},
            {DSI_STMT_ROWSET_SIZE, {DSI_STMT_ROWSET_SIZE_MAXIMUM, DSI_STMT_ROWSET_SIZE_MINIMUM}}},
        // The rowset-size limits are left out.
        m_propertyList{1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104, 105, 108}
    {
        // The rows with an attribute give the codes 0, 1, 2, 3 and 11. Attribute 0 is a real code,
        // so absence is marked by -1 instead.
        m_attributeMap.AddCodes(GetDefinitions(), true);
    }

    const DSIStmtProperties* DSIStmtProperties::GetInstance()
    {
        static const Immortal<DSIStmtProperties> s_instance([] { return new DSIStmtProperties(); });
        return &s_instance.Get();
    }

    bool DSIStmtProperties::MapStmtAttrKeyToDSIStmtPropKey(int in_attribute, DSIStmtPropertyKey& out_key) const
    {
        return m_attributeMap.Map(in_attribute, out_key);
    }

    // Gives the keys of the limits, not their values: key 3 yields maximum key 104 and minimum key
    // 105. An unlimited key leaves out_limits untouched.
    bool DSIStmtProperties::MapDSIStmtPropKeyToDSIStmtPropLimitations(
        DSIStmtPropertyKey in_key, DSIStmtPropertyLimitKeys& out_limits) const
    {
        std::map<DSIStmtPropertyKey, DSIStmtPropertyLimitKeys>::const_iterator found = m_limits.find(in_key);
        if (found == m_limits.end())
        {
            return false;
        }
        out_limits = found->second;
        return true;
    }
}
}
