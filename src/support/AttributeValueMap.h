// The one store of attribute and property values that threads share. A
// value, once stored, is published: it never changes (AttributeData has no
// setters), and a reader gets the value itself, shared (AttributeValue),
// copied out under the map's lock. A store replaces the entry under the
// same lock; the value it replaced lives on while a reader still holds it.
// No getter lends a pointer into the map, so a set on one thread never
// frees what another is reading.
//
// The lock is a leaf: nothing else is called while it is held (a replaced
// value is released after it is left). A compound change (read, check,
// then store) needs its owner's own lock around the calls.
#ifndef KOLVO_SUPPORT_ATTRIBUTEVALUEMAP_H
#define KOLVO_SUPPORT_ATTRIBUTEVALUEMAP_H

#include "support/AttributeValue.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Kolvo
{
namespace Support
{
    template <typename K>
    class AttributeValueMap
    {
    public:
        AttributeValueMap() {}
        AttributeValueMap(const AttributeValueMap&) = delete;
        AttributeValueMap& operator=(const AttributeValueMap&) = delete;

        // The value of the key; null when absent (or when null is held).
        AttributeValue Get(const K& in_key) const
        {
            std::lock_guard<std::mutex> guard(m_lock);
            typename std::map<K, AttributeValue>::const_iterator found = m_values.find(in_key);
            return (found == m_values.end()) ? AttributeValue() : found->second;
        }

        // Whether the key is present; then out_value is its value (maybe null).
        bool Find(const K& in_key, AttributeValue& out_value) const
        {
            std::lock_guard<std::mutex> guard(m_lock);
            typename std::map<K, AttributeValue>::const_iterator found = m_values.find(in_key);
            if (found == m_values.end())
            {
                return false;
            }
            out_value = found->second;
            return true;
        }

        // The values of several keys at one moment, under one lock: a caller
        // that reads many values together pays the lock once. Null where a
        // key is absent. out_values come empty, so that nothing is released
        // under the lock.
        void Get(const K* in_keys, size_t in_count, AttributeValue* out_values) const
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (size_t i = 0; i < in_count; ++i)
            {
                typename std::map<K, AttributeValue>::const_iterator found = m_values.find(in_keys[i]);
                out_values[i] = (found == m_values.end()) ? AttributeValue() : found->second;
            }
        }

        bool Contains(const K& in_key) const
        {
            std::lock_guard<std::mutex> guard(m_lock);
            return m_values.find(in_key) != m_values.end();
        }

        // Publishes the value (owned from the call on, also when it throws;
        // null is kept as null) in place of the key's.
        void Set(const K& in_key, AttributeData* in_value) { Set(in_key, AttributeValue(in_value)); }

        void Set(const K& in_key, AttributeValue in_value)
        {
            AttributeValue replaced;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                AttributeValue& slot = m_values[in_key];
                replaced = std::move(slot);
                slot = std::move(in_value);
            }
        }

        // Publishes every value in place of its key's, under one lock; the
        // values replaced come back in io_values, released by the caller
        // outside the lock.
        void Set(std::vector<std::pair<K, AttributeValue>>& io_values)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (std::pair<K, AttributeValue>& entry : io_values)
            {
                m_values[entry.first].Swap(entry.second);
            }
        }

        // Publishes the value only when the key is absent; true when it did.
        bool Add(const K& in_key, AttributeData* in_value)
        {
            AttributeValue value(in_value);
            std::lock_guard<std::mutex> guard(m_lock);
            return m_values.emplace(in_key, std::move(value)).second;
        }

        void Clear()
        {
            std::map<K, AttributeValue> cleared;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                cleared.swap(m_values);
            }
        }

        // Every entry at one moment, the values shared.
        std::map<K, AttributeValue> GetAll() const
        {
            std::lock_guard<std::mutex> guard(m_lock);
            return m_values;
        }

    private:
        mutable std::mutex m_lock;
        std::map<K, AttributeValue> m_values;
    };
}
}

#endif
