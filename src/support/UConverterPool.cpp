/*
 * Lends each conversion a converter by emptying an atomic slot, and takes it back by filling one.
 * A null slot means never filled, or emptied by a lease; a converter out of its slot belongs to
 * the lease alone. Construction fills just the first slot, and the others fill as overlapping
 * leases end. A lease refers to its pool, so the pool must outlive it.
 */
#include "support/UConverterPool.h"

#include "support/UConverterPtr.h"

namespace Kolvo
{
namespace Support
{
    // The reset comes before the return, because another thread may take the converter as soon as
    // it is in a slot.
    UConverterPool::Lease::~Lease()
    {
        if (m_needsReset)
        {
            ucnv_reset(m_converter);
        }
        m_pool.GiveBack(m_converter);
    }

    UConverterPool::UConverterPool(EncodingType in_encoding) : m_encoding(in_encoding)
    {
        for (std::atomic<UConverter*>& slot : m_slots)
        {
            slot.store(nullptr, std::memory_order_relaxed);
        }
        // A failure to open is thrown from here, so a pool that exists has opened its encoding
        // once.
        m_slots[0].store(OpenUConverter(in_encoding).release(), std::memory_order_relaxed);
    }

    UConverterPool::~UConverterPool()
    {
        for (std::atomic<UConverter*>& slot : m_slots)
        {
            UConverter* converter = slot.load(std::memory_order_acquire);
            if (converter != nullptr)
            {
                ucnv_close(converter);
            }
        }
    }

    UConverter* UConverterPool::Take()
    {
        for (std::atomic<UConverter*>& slot : m_slots)
        {
            // An empty slot is passed over without a write to its line.
            if (slot.load(std::memory_order_relaxed) != nullptr)
            {
                // Another thread may empty the slot after the load, so the result is tested again.
                // Acquire pairs with the release in GiveBack and makes the last user's changes to
                // the converter visible.
                UConverter* converter = slot.exchange(nullptr, std::memory_order_acquire);
                if (converter != nullptr)
                {
                    return converter;
                }
            }
        }
        return OpenUConverter(m_encoding).release();
    }

    void UConverterPool::GiveBack(UConverter* in_converter)
    {
        for (std::atomic<UConverter*>& slot : m_slots)
        {
            // A failed exchange overwrites this expected value, so each slot starts with a fresh
            // null.
            UConverter* empty = nullptr;
            if (slot.load(std::memory_order_relaxed) == nullptr &&
                slot.compare_exchange_strong(empty, in_converter, std::memory_order_release, std::memory_order_relaxed))
            {
                return;
            }
        }
        ucnv_close(in_converter);
    }
}
}
