// The calls on one handle value of a handle map, counted in the value's slot
// (see HandleMap), with the marks the map sets there: sealed, closed, and
// retired once the object is removed while calls still count. The value goes
// back to the generator when it is retired and no call counts on it any
// more, so that it is never drawn for another object while a call of the old
// one is still counted. One atomic word holds the count and the marks.
#ifndef KOLVO_ODBC_HANDLECALLS_H
#define KOLVO_ODBC_HANDLECALLS_H

#include "support/HandleGenerator.h"

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class HandleCalls
    {
    public:
        static constexpr uint32_t SEALED = 1U << 31;
        static constexpr uint32_t CLOSED = 1U << 30;
        static constexpr uint32_t RETIRED = 1U << 29;
        static constexpr uint32_t COUNT = RETIRED - 1;

        HandleCalls() = default;
        HandleCalls(const HandleCalls&) = delete;
        HandleCalls& operator=(const HandleCalls&) = delete;

        // Once, when the slot is made, before any call can find it.
        void Bind(void* in_value, Support::HandleGenerator<void*>* in_generator)
        {
            m_value = in_value;
            m_generator = in_generator;
        }

        // A call counted in; the word before it.
        uint32_t Enter() { return m_word.fetch_add(1, std::memory_order_acq_rel); }

        // A call counted out: the last one out of a retired slot gives the
        // value back.
        void Leave()
        {
            if (m_word.fetch_sub(1, std::memory_order_acq_rel) - 1 == RETIRED)
            {
                GiveBack();
            }
        }

        // The word before the marks were added.
        uint32_t Mark(uint32_t in_marks) { return m_word.fetch_or(in_marks, std::memory_order_acq_rel); }
        void Unmark(uint32_t in_marks) { m_word.fetch_and(~in_marks, std::memory_order_acq_rel); }

        // The object was removed: the seal and closing end, and the value
        // goes back now when no call counts, else with the last call out.
        // Nothing marks the slot again before the value is drawn anew.
        void Retire()
        {
            uint32_t word = m_word.load(std::memory_order_acquire);
            while (!m_word.compare_exchange_weak(word, (word & COUNT) | RETIRED, std::memory_order_acq_rel))
            {
            }
            if ((word & COUNT) == 0)
            {
                GiveBack();
            }
        }

    private:
        // Whoever finds the slot retired and empty first gives the value
        // back; a call that came in meanwhile gives it back when it leaves.
        void GiveBack()
        {
            uint32_t retired = RETIRED;
            if (m_word.compare_exchange_strong(retired, 0, std::memory_order_acq_rel))
            {
                m_generator->RemoveHandle(m_value);
            }
        }

        std::atomic<uint32_t> m_word{ 0 };
        void* m_value = nullptr;
        Support::HandleGenerator<void*>* m_generator = nullptr;
    };
}
}

#endif
