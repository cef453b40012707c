/*
 * Holds one owned value per connection property key in a map. The constructor puts in a default
 * for each key of PSConnectionPropertyKey, in the type that the enum's comments give, so a lookup
 * fails just for keys outside the enum that SetProperty has not added. GetProperty lends out the
 * stored pointers and SetProperty replaces them.
 */
#include "sqlengine/parser/PSDefaultConnectionProperties.h"

#include "sqlengine/errors/SEErrorHelpers.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/parser/PSDefaultConnectionProperties");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    PSDefaultConnectionProperties::PSDefaultConnectionProperties()
    {
        const int uint16Keys[] = {
            PS_CONN_MAX_CATALOG_NAME_LEN, PS_CONN_MAX_COLUMN_NAME_LEN, PS_CONN_MAX_COLUMNS_IN_GROUP_BY,
            PS_CONN_MAX_COLUMNS_IN_INDEX, PS_CONN_MAX_COLUMNS_IN_ORDER_BY, PS_CONN_MAX_COLUMNS_IN_SELECT,
            PS_CONN_MAX_COLUMNS_IN_TABLE, PS_CONN_MAX_CURSOR_NAME_LEN, PS_CONN_MAX_PROCEDURE_NAME_LEN,
            PS_CONN_MAX_TABLE_NAME_LEN, PS_CONN_MAX_TABLES_IN_SELECT, PS_CONN_MAX_USER_NAME_LEN};
        for (int key : uint16Keys)
        {
            SetProperty(key, AttributeData::MakeNewUInt16AttributeData(0));
        }
        // These two are 16-bit limits as well, but have defaults other than 0 and so are left out
        // of the list above.
        SetProperty(PS_CONN_MAX_IDENTIFIER_LEN, AttributeData::MakeNewUInt16AttributeData(255));
        SetProperty(PS_CONN_MAX_SCHEMA_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(256));

        const int uint32Keys[] = {
            PS_CONN_MAX_BINARY_LITERAL_LEN, PS_CONN_MAX_CHAR_LITERAL_LEN, PS_CONN_MAX_INDEX_SIZE,
            PS_CONN_MAX_ROW_SIZE, PS_CONN_MAX_STATEMENT_LEN};
        for (int key : uint32Keys)
        {
            SetProperty(key, AttributeData::MakeNewUInt32AttributeData(0));
        }

        SetProperty(PS_CONN_KEYWORDS, AttributeData::MakeNewWStringAttributeData(SEUtf8("")));
        SetProperty(PS_CONN_MAX_ROW_SIZE_INCLUDES_LONG, AttributeData::MakeNewWStringAttributeData(SEUtf8("N")));
    }

    const AttributeData* PSDefaultConnectionProperties::GetProperty(int in_key) const
    {
        std::map<int, std::unique_ptr<AttributeData>>::const_iterator found = m_properties.find(in_key);
        if (found == m_properties.end())
        {
            SE_THROW_INVALID_ARG();
        }
        // The map keeps ownership: the pointer is good until the key is set again or this object
        // is destroyed.
        return found->second.get();
    }

    void PSDefaultConnectionProperties::SetProperty(int in_key, AttributeData* in_value)
    {
        // A new key gets an entry; for a known key the old value is deleted, so in_value must not
        // be the pointer already held.
        m_properties[in_key].reset(in_value);
    }
}
}
