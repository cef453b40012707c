// One row of a property table: a property key, the SQLGetInfo information
// type and the ODBC attribute it answers (if any), its value type and how
// its default is made. The driver, environment, connection and statement
// tables are arrays of these.
#ifndef KOLVO_DSI_DSIPROPERTYDEFINITION_H
#define KOLVO_DSI_DSIPROPERTYDEFINITION_H

#include "support/AttributeValueMap.h"
#include "support/Immortal.h"

#include <iterator>
#include <map>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    // No information type or attribute.
    constexpr int DSI_NO_CODE = -1;

    // The default is the row's number or text; a table names its computed
    // defaults with numbers above this.
    constexpr int DSI_FIXED_DEFAULT = 0;

    struct DSIPropertyDefinition
    {
        int Key;
        int InfoType;
        int Attribute;
        Support::AttributeType Type;
        int Default;                // DSI_FIXED_DEFAULT or the table's computed kind
        unsigned long long Number;  // the fixed number
        const char* Text;           // the fixed text (ASCII); null: the null string
    };

    constexpr DSIPropertyDefinition DSINumberProperty(
        int in_key, int in_info, int in_attribute, Support::AttributeType in_type, unsigned long long in_value)
    {
        return DSIPropertyDefinition{in_key, in_info, in_attribute, in_type, DSI_FIXED_DEFAULT, in_value, nullptr};
    }

    constexpr DSIPropertyDefinition DSITextProperty(int in_key, int in_info, int in_attribute, const char* in_text)
    {
        return DSIPropertyDefinition{in_key, in_info, in_attribute, Support::ATTR_WSTRING, DSI_FIXED_DEFAULT, 0, in_text};
    }

    constexpr DSIPropertyDefinition DSIComputedProperty(
        int in_key, int in_info, int in_attribute, Support::AttributeType in_type, int in_how)
    {
        return DSIPropertyDefinition{in_key, in_info, in_attribute, in_type, in_how, 0, nullptr};
    }

    // A constant table's rows as the vector its users walk: built at the
    // first call and never destroyed.
    template <const auto& ROWS>
    const std::vector<DSIPropertyDefinition>& PropertyTable()
    {
        static const Support::Immortal<std::vector<DSIPropertyDefinition>> s_table(
            [] { return new std::vector<DSIPropertyDefinition>(std::begin(ROWS), std::end(ROWS)); });
        return *s_table;
    }

    // A new value of a fixed default, owned by the caller.
    Support::AttributeData* MakeFixedPropertyValue(const DSIPropertyDefinition& in_definition);

    // The row of a key in a table sorted by key, or null.
    const DSIPropertyDefinition* FindPropertyDefinition(
        const std::vector<DSIPropertyDefinition>& in_table, int in_key);

    // Copies of the properties into the caller's map, whose earlier values
    // are freed first; the caller owns the copies.
    void ClonePropertyValues(const Support::AttributeValueMap<int>& in_properties, std::map<int, Support::AttributeData*>& io_copy);

    // The value of a property, shared; a key not in the map throws
    // in_notFoundKey with the key.
    Support::AttributeValue GetPropertyValue(
        const Support::AttributeValueMap<int>& in_properties, int in_key, const wchar_t* in_notFoundKey);

    // The values of several properties at one moment, read under one lock
    // of the map; a key not in the map, or holding null, throws
    // in_notFoundKey with the key.
    void GetPropertyValues(const Support::AttributeValueMap<int>& in_properties,
        const int* in_keys,
        size_t in_count,
        Support::AttributeValue* out_values,
        const wchar_t* in_notFoundKey);

    // Lookups from an ODBC code to a property key.
    class DSIPropertyKeyMap
    {
    public:
        void Add(int in_code, int in_key) { m_keys[in_code] = in_key; }

        // True and the key when the code is known; else false and the key untouched.
        bool Map(int in_code, int& out_key) const;

        size_t GetSize() const { return m_keys.size(); }

        // The attribute (in_byAttribute) or the information type of every
        // row of a table that has one.
        void AddCodes(const std::vector<DSIPropertyDefinition>& in_table, bool in_byAttribute);

    private:
        std::map<int, int> m_keys;
    };
}
}

#endif
