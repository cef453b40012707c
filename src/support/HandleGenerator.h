// Draws the handle values given to the application: released values first,
// oldest first, otherwise the next value of a counter from 1. A value is
// never an address. When the counter has wrapped to 0 and nothing was
// released, no value is left and the draw gives null. The counter is read
// without the lock by a forked child, whose handles start above it.
#ifndef KOLVO_SUPPORT_HANDLEGENERATOR_H
#define KOLVO_SUPPORT_HANDLEGENERATOR_H

#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"

#include <atomic>
#include <cstdint>
#include <deque>

namespace Kolvo
{
namespace Support
{
    template <typename HandleT>
    class HandleGenerator
    {
    public:
        // The counter starts at 1; tests start it elsewhere.
        explicit HandleGenerator(uint64_t in_firstValue = 1) : m_nextValue(in_firstValue) {}

        HandleGenerator(const HandleGenerator&) = delete;
        HandleGenerator& operator=(const HandleGenerator&) = delete;

        // Never throws; null when no value is left.
        HandleT GenerateHandle()
        {
            CriticalSectionGuard guard(m_lock);
            if (!m_released.empty())
            {
                HandleT handle = m_released.front();
                m_released.pop_front();
                return handle;
            }
            if (m_nextValue == 0)
            {
                return HandleT();
            }
            const uint64_t value = m_nextValue.load(std::memory_order_relaxed);
            m_nextValue.store(value + 1, std::memory_order_relaxed);
            return reinterpret_cast<HandleT>(static_cast<uintptr_t>(value));
        }

        // The counter's value: no value at or above it was ever drawn. Takes
        // no lock.
        uint64_t GetNextValue() const { return m_nextValue.load(std::memory_order_relaxed); }

        // Gives a value back; not checked for duplicates.
        void RemoveHandle(HandleT in_handle)
        {
            CriticalSectionGuard guard(m_lock);
            m_released.push_back(in_handle);
        }

    private:
        CriticalSection m_lock;
        std::deque<HandleT> m_released;
        std::atomic<uint64_t> m_nextValue;
    };
}
}

#endif
