// A value as the stores that threads share hand it out (see
// AttributeValueMap): one share of a published AttributeData. Whoever holds
// a share keeps the value alive, whatever the store holds by then; the last
// share deletes it. The count lives in the value itself, so publishing
// allocates nothing beside the value, and a share is one atomic step.
#ifndef KOLVO_SUPPORT_ATTRIBUTEVALUE_H
#define KOLVO_SUPPORT_ATTRIBUTEVALUE_H

#include "support/AttributeData.h"

#include <cstddef>
#include <utility>

namespace Kolvo
{
namespace Support
{
    class AttributeValue
    {
    public:
        AttributeValue() noexcept : m_data(nullptr) {}
        AttributeValue(std::nullptr_t) noexcept : m_data(nullptr) {}
        // Takes the first share of a value nobody shares yet (null stays null).
        explicit AttributeValue(const AttributeData* in_data) noexcept : m_data(in_data) { Share(); }

        AttributeValue(const AttributeValue& in_other) noexcept : m_data(in_other.m_data) { Share(); }
        AttributeValue(AttributeValue&& in_other) noexcept : m_data(in_other.m_data) { in_other.m_data = nullptr; }
        ~AttributeValue() { Release(); }

        AttributeValue& operator=(const AttributeValue& in_other) noexcept
        {
            AttributeValue copy(in_other);
            Swap(copy);
            return *this;
        }

        AttributeValue& operator=(AttributeValue&& in_other) noexcept
        {
            AttributeValue moved(std::move(in_other));
            Swap(moved);
            return *this;
        }

        const AttributeData* get() const noexcept { return m_data; }
        const AttributeData* operator->() const noexcept { return m_data; }
        const AttributeData& operator*() const noexcept { return *m_data; }
        explicit operator bool() const noexcept { return m_data != nullptr; }

        void Swap(AttributeValue& io_other) noexcept
        {
            const AttributeData* data = m_data;
            m_data = io_other.m_data;
            io_other.m_data = data;
        }

        friend bool operator==(const AttributeValue& in_left, const AttributeValue& in_right) noexcept
        {
            return in_left.m_data == in_right.m_data;
        }
        friend bool operator!=(const AttributeValue& in_left, const AttributeValue& in_right) noexcept
        {
            return in_left.m_data != in_right.m_data;
        }
        friend bool operator==(const AttributeValue& in_value, std::nullptr_t) noexcept { return in_value.m_data == nullptr; }
        friend bool operator==(std::nullptr_t, const AttributeValue& in_value) noexcept { return in_value.m_data == nullptr; }
        friend bool operator!=(const AttributeValue& in_value, std::nullptr_t) noexcept { return in_value.m_data != nullptr; }
        friend bool operator!=(std::nullptr_t, const AttributeValue& in_value) noexcept { return in_value.m_data != nullptr; }

    private:
        void Share() noexcept
        {
            if (m_data != nullptr)
            {
                m_data->m_shares.fetch_add(1, std::memory_order_relaxed);
            }
        }

        void Release() noexcept
        {
            // The last share's delete sees every write the other holders made.
            if (m_data != nullptr && m_data->m_shares.fetch_sub(1, std::memory_order_acq_rel) == 1)
            {
                delete m_data;
            }
        }

        const AttributeData* m_data;
    };
}
}

#endif
