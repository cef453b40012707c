/*
 * Provides the shared machinery behind the property tables: creating fixed default values, finding
 * a row by key, copying and reading stored values, and mapping ODBC codes to keys. The table
 * functions work on rows sorted by key, while the value functions work on an AttributeValueMap
 * filled by their caller. Both value readers report a missing property through PropertyNotFound,
 * with a message key chosen by the caller.
 */
#include "dsi/properties/DSIPropertyDefinition.h"

#include "dsi/exceptions/DSIException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <algorithm>

KOLVO_TRACE_FILE("dsi/properties/DSIPropertyDefinition");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    // Only the row's type, text and number are read, so a computed default has to be resolved by
    // the caller instead of being passed here.
    AttributeData* MakeFixedPropertyValue(const DSIPropertyDefinition& in_definition)
    {
        switch (in_definition.Type)
        {
            case ATTR_WSTRING:
                // A null text, as in driver key 24, is passed on as a null string pointer, because
                // building a kolvo_wstring from it would not be valid.
                if (nullptr == in_definition.Text)
                {
                    return AttributeData::MakeNewWStringAttributeData(static_cast<kolvo_wstring*>(nullptr));
                }
                return AttributeData::MakeNewWStringAttributeData(kolvo_wstring(in_definition.Text));
            case ATTR_INT16:
                // The row's type must be wide enough for its number, as the cast drops higher
                // bits: 65532 would turn into -4 here, which ATTR_INT32 avoids.
                return AttributeData::MakeNewInt16AttributeData(static_cast<short>(in_definition.Number));
            case ATTR_UINT16:
                return AttributeData::MakeNewUInt16AttributeData(static_cast<unsigned short>(in_definition.Number));
            case ATTR_INT32:
                return AttributeData::MakeNewInt32AttributeData(static_cast<int>(in_definition.Number));
            case ATTR_UINT32:
                return AttributeData::MakeNewUInt32AttributeData(static_cast<unsigned int>(in_definition.Number));
            case ATTR_INT_NATIVE:
                return AttributeData::MakeNewIntNativeAttributeData(static_cast<long long>(in_definition.Number));
            case ATTR_UINT_NATIVE:
                return AttributeData::MakeNewUIntNativeAttributeData(in_definition.Number);
            case ATTR_POINTER:
                return AttributeData::MakeNewPointerAttributeData(in_definition.Number);
            case ATTR_UNUSED:
                break;
        }
        // Reached for ATTR_UNUSED and for a type value outside the enumeration.
        KOLVO_ABORT("A property table names a value type that holds no value.");
    }

    const DSIPropertyDefinition* FindPropertyDefinition(const std::vector<DSIPropertyDefinition>& in_table, int in_key)
    {
        std::vector<DSIPropertyDefinition>::const_iterator found = std::lower_bound(
            in_table.begin(),
            in_table.end(),
            in_key,
            [](const DSIPropertyDefinition& in_definition, int in_wanted) { return in_definition.Key < in_wanted; });
        // The search stops at the first key not below the wanted one, so equality still needs
        // checking: with environment keys 1, 2, 3, 5 and 6, looking for 4 stops at 5 and gives
        // null. The end test must come first, since looking for 7 leaves nothing to dereference.
        // The result points into in_table and is valid only while that vector is unchanged.
        return ((found != in_table.end()) && (found->Key == in_key)) ? &*found : nullptr;
    }

    void ClonePropertyValues(const AttributeValueMap<int>& in_properties, std::map<int, AttributeData*>& io_copy)
    {
        // The target map owns its pointers, so the old values are deleted before clear drops them.
        // Null entries are harmless to delete.
        for (std::pair<const int, AttributeData*>& entry : io_copy)
        {
            delete entry.second;
        }
        io_copy.clear();
        for (const std::pair<const int, AttributeValue>& property : in_properties.GetAll())
        {
            // A null value keeps its key in the copy, so the two maps hold the same set of keys.
            io_copy[property.first] = (nullptr == property.second) ? nullptr : property.second->Clone();
        }
    }

    namespace
    {
        [[noreturn]] void PropertyNotFound(int in_key, const wchar_t* in_notFoundKey)
        {
            std::vector<kolvo_wstring> params(1, NumberConverter::ConvertInt32ToWString(in_key));
            KOLVO_THROW(DSIException(kolvo_wstring(in_notFoundKey), params));
        }
    }

    AttributeValue GetPropertyValue(const AttributeValueMap<int>& in_properties, int in_key, const wchar_t* in_notFoundKey)
    {
        AttributeValue value;
        // Absence is decided by Find's result, not by looking at the value.
        if (!in_properties.Find(in_key, value))
        {
            PropertyNotFound(in_key, in_notFoundKey);
        }
        return value;
    }

    void GetPropertyValues(const AttributeValueMap<int>& in_properties,
        const int* in_keys,
        size_t in_count,
        AttributeValue* out_values,
        const wchar_t* in_notFoundKey)
    {
        in_properties.Get(in_keys, in_count, out_values);
        for (size_t i = 0; i < in_count; ++i)
        {
            // Here a null slot counts as missing. The first such key in the caller's order is the
            // one reported, after Get has already run for the whole batch; out_values needs room
            // for in_count entries.
            if (out_values[i] == nullptr)
            {
                PropertyNotFound(in_keys[i], in_notFoundKey);
            }
        }
    }

    void DSIPropertyKeyMap::AddCodes(const std::vector<DSIPropertyDefinition>& in_table, bool in_byAttribute)
    {
        for (const DSIPropertyDefinition& definition : in_table)
        {
            const int code = in_byAttribute ? definition.Attribute : definition.InfoType;
            // Rows without a code of the chosen kind are left out. Codes should be distinct within
            // a table, since the map holds one key per code.
            if (DSI_NO_CODE != code)
            {
                Add(code, definition.Key);
            }
        }
    }

    bool DSIPropertyKeyMap::Map(int in_code, int& out_key) const
    {
        // Using find keeps an unknown code from being inserted with key 0, as operator[] would do.
        std::map<int, int>::const_iterator found = m_keys.find(in_code);
        if (found == m_keys.end())
        {
            return false;
        }
        out_key = found->second;
        return true;
    }
}
}
