// The objects of one kind of handle, by handle value. Every map of the driver
// draws its values from one shared generator, so no two live handles are
// equal whatever their kinds. The map owns no object.
//
// Every ODBC call looks its handle up, from many threads at once, so lookups
// take no lock: the generator draws small values (released ones first), and
// a value below DIRECT_LIMIT has its own atomic slot in pages that are made
// on first use and kept until the map goes. Adding and removing take the
// map's lock. A value at or above the limit (only after a million handles
// live at once, or a generator started high) has its slot in a search tree
// under the lock, kept as well once made.
//
// A call on a handle of any kind holds its object through Use, which counts
// the call in the slot until the call ends. A free or a disconnect
// first seals the slots of what it is to free: Seal tells whether a call
// other than the freeing one was inside, and a call that comes meanwhile
// waits for the decision. Open undoes the seal; Close turns it into an
// answer that the handle names nothing, until the object is removed. One
// atomic word holds the count and both marks, so a call and a seal always
// see each other in one order. A removed object's value goes back to the
// generator only once no call counts on it (see HandleCalls).
#ifndef KOLVO_ODBC_HANDLEMAP_H
#define KOLVO_ODBC_HANDLEMAP_H

#include "odbc/handles/HandleUse.h"
#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/HandleGenerator.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <thread>
#include <utility>

namespace Kolvo
{
namespace ODBC
{
    template <typename T>
    class HandleMap;

    template <typename T>
    class HandleMap<T*>
    {
    public:
        explicit HandleMap(Support::HandleGenerator<void*>* in_generator) : m_generator(in_generator)
        {
            for (std::atomic<Page*>& page : m_pages)
            {
                page.store(nullptr, std::memory_order_relaxed);
            }
        }

        virtual ~HandleMap()
        {
            for (std::atomic<Page*>& page : m_pages)
            {
                delete page.load(std::memory_order_relaxed);
            }
        }

        HandleMap(const HandleMap&) = delete;
        HandleMap& operator=(const HandleMap&) = delete;

        // The generator's next value; "TooManyHandles" (HY014) when none is
        // left.
        void* GenerateHandle()
        {
            void* handle = m_generator->GenerateHandle();
            if (handle == nullptr)
            {
                throw Support::ErrorException(
                    Support::DIAG_HANDLE_LIMIT_EXCEEDED, Support::ODBC_ERROR, Support::kolvo_wstring(L"TooManyHandles"));
            }
            return handle;
        }

        // The object for one call, counted until the hold goes; empty for a
        // handle the map does not hold or whose slot is closed. Waits while
        // the slot is sealed.
        HandleUse<T> Use(void* in_handle)
        {
            Slot* slot = FindSlot(Key(in_handle));
            if (slot == nullptr)
            {
                return HandleUse<T>();
            }
            for (;;)
            {
                const uint32_t before = slot->m_calls.Enter();
                if ((before & (HandleCalls::SEALED | HandleCalls::CLOSED)) == 0)
                {
                    HandleUse<T> use(slot->m_object.load(std::memory_order_acquire), &slot->m_calls);
                    return use ? std::move(use) : HandleUse<T>();
                }
                slot->m_calls.Leave();
                if ((before & HandleCalls::CLOSED) != 0)
                {
                    return HandleUse<T>();
                }
                // A disconnect is deciding: a few atomic steps away.
                std::this_thread::yield();
            }
        }

        // Makes calls that come from now on wait; true when no call was
        // inside but at most in_ownCalls, those of the sealing thread.
        // Followed by Close or Open, or by the object's removal.
        bool Seal(void* in_handle, uint32_t in_ownCalls = 0)
        {
            Slot* slot = FindSlot(Key(in_handle));
            return slot == nullptr || (slot->m_calls.Mark(HandleCalls::SEALED) & HandleCalls::COUNT) <= in_ownCalls;
        }

        // Sealed to closed: calls answer that the handle names nothing.
        void Close(void* in_handle)
        {
            if (Slot* slot = FindSlot(Key(in_handle)))
            {
                slot->m_calls.Mark(HandleCalls::CLOSED);
                slot->m_calls.Unmark(HandleCalls::SEALED);
            }
        }

        // Calls may come in again.
        void Open(void* in_handle)
        {
            if (Slot* slot = FindSlot(Key(in_handle)))
            {
                slot->m_calls.Unmark(HandleCalls::SEALED | HandleCalls::CLOSED);
            }
        }

        // The object entered under the value, read without any lock (for a
        // forked child, which must take no lock its parent may have held):
        // null for a value at or above the direct limit.
        const T* FindWithoutLock(void* in_handle) const
        {
            const uintptr_t key = Key(in_handle);
            if (key >= DIRECT_LIMIT)
            {
                return nullptr;
            }
            const Page* page = m_pages[key / PAGE_SIZE].load(std::memory_order_acquire);
            return (page == nullptr) ? nullptr : (*page)[key % PAGE_SIZE].m_object.load(std::memory_order_acquire);
        }
        bool HoldsWithoutLock(void* in_handle) const { return FindWithoutLock(in_handle) != nullptr; }

    protected:
        // Draws a value and enters the object under it.
        void* AddObject(T* in_object)
        {
            Support::CriticalSectionGuard guard(m_lock);
            void* handle = GenerateHandle();
            Enter(handle, in_object);
            return handle;
        }

        // Enters the object under a value drawn before.
        void AddObject(void* in_handle, T* in_object)
        {
            Support::CriticalSectionGuard guard(m_lock);
            Enter(in_handle, in_object);
        }

        // The object, or null (also for null). No lock for a value below the
        // limit.
        T* MapObject(void* in_handle)
        {
            const Slot* slot = FindSlot(Key(in_handle));
            return (slot == nullptr) ? nullptr : slot->m_object.load(std::memory_order_acquire);
        }

        // Erases the entry, opens its slot and gives the value back once no
        // call counts on it; the object is untouched. A handle the map does
        // not hold is not given back, so removing an entry twice never lets
        // two live handles share a value.
        void RemoveObject(void* in_handle)
        {
            Support::CriticalSectionGuard guard(m_lock);
            Slot* slot = FindSlot(Key(in_handle));
            if (slot != nullptr && slot->m_object.exchange(nullptr, std::memory_order_acq_rel) != nullptr)
            {
                // After the object is gone, so that no later handle of the
                // value is sealed.
                slot->m_calls.Retire();
            }
        }

    private:
        static constexpr size_t PAGE_SIZE = 1024;
        static constexpr size_t PAGE_COUNT = 1024;
        static constexpr uintptr_t DIRECT_LIMIT = PAGE_SIZE * PAGE_COUNT;
        struct Slot
        {
            std::atomic<T*> m_object{ nullptr };
            HandleCalls m_calls;
        };
        typedef std::array<Slot, PAGE_SIZE> Page;
        typedef std::map<uintptr_t, Slot> SlotMap;

        static uintptr_t Key(void* in_handle) { return reinterpret_cast<uintptr_t>(in_handle); }

        // The value's slot, or null when none was made. Slots are never
        // freed before the map, so a call may keep one past a removal.
        Slot* FindSlot(uintptr_t in_key)
        {
            if (in_key < DIRECT_LIMIT)
            {
                Page* page = m_pages[in_key / PAGE_SIZE].load(std::memory_order_acquire);
                return (page == nullptr) ? nullptr : &(*page)[in_key % PAGE_SIZE];
            }
            Support::CriticalSectionGuard guard(m_lock);
            typename SlotMap::iterator found = m_farSlots.find(in_key);
            return (found == m_farSlots.end()) ? nullptr : &found->second;
        }

        // Under the lock; the object is complete before a lookup can see it.
        void Enter(void* in_handle, T* in_object)
        {
            const uintptr_t key = Key(in_handle);
            if (key >= DIRECT_LIMIT)
            {
                std::pair<typename SlotMap::iterator, bool> made = m_farSlots.try_emplace(key);
                if (made.second)
                {
                    made.first->second.m_calls.Bind(in_handle, m_generator);
                }
                made.first->second.m_object.store(in_object, std::memory_order_release);
                return;
            }
            std::atomic<Page*>& slot = m_pages[key / PAGE_SIZE];
            Page* page = slot.load(std::memory_order_relaxed);
            if (page == nullptr)
            {
                page = new Page();
                const uintptr_t first = key - key % PAGE_SIZE;
                for (size_t i = 0; i < PAGE_SIZE; ++i)
                {
                    (*page)[i].m_calls.Bind(reinterpret_cast<void*>(first + i), m_generator);
                }
                slot.store(page, std::memory_order_release);
            }
            (*page)[key % PAGE_SIZE].m_object.store(in_object, std::memory_order_release);
        }

        std::array<std::atomic<Page*>, PAGE_COUNT> m_pages;
        SlotMap m_farSlots;
        Support::CriticalSection m_lock;
        Support::HandleGenerator<void*>* m_generator;
    };
}
}

#endif
