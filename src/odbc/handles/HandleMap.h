// The objects of one kind of handle, by handle value. Every map of the driver
// draws its values from one shared generator, so no two live handles are
// equal whatever their kinds. The map owns no object.
//
// Every ODBC call looks its handle up, from many threads at once, so lookups
// take no lock: the generator draws small values (released ones first), and
// a value below DIRECT_LIMIT has its own atomic slot in pages that are made
// on first use and kept until the map goes. Adding and removing take the
// map's lock. A value at or above the limit (only after a million handles
// live at once, or a generator started high) is kept in a search tree under
// the lock.
#ifndef KOLVO_ODBC_HANDLEMAP_H
#define KOLVO_ODBC_HANDLEMAP_H

#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/HandleGenerator.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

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
            const uintptr_t key = Key(in_handle);
            if (key < DIRECT_LIMIT)
            {
                const Page* page = m_pages[key / PAGE_SIZE].load(std::memory_order_acquire);
                return (page == nullptr) ? nullptr : (*page)[key % PAGE_SIZE].load(std::memory_order_acquire);
            }
            Support::CriticalSectionGuard guard(m_lock);
            typename EntryMap::const_iterator found = m_farEntries.find(key);
            return (found == m_farEntries.end()) ? nullptr : found->second;
        }

        // Erases the entry and gives the value back; the object is untouched.
        // A handle the map does not hold is not given back, so removing an
        // entry twice never lets two live handles share a value.
        void RemoveObject(void* in_handle)
        {
            Support::CriticalSectionGuard guard(m_lock);
            const uintptr_t key = Key(in_handle);
            bool held = false;
            if (key < DIRECT_LIMIT)
            {
                Page* page = m_pages[key / PAGE_SIZE].load(std::memory_order_relaxed);
                held = (page != nullptr) && ((*page)[key % PAGE_SIZE].exchange(nullptr, std::memory_order_acq_rel) != nullptr);
            }
            else
            {
                held = (m_farEntries.erase(key) != 0);
            }
            if (held)
            {
                m_generator->RemoveHandle(in_handle);
            }
        }

    private:
        static constexpr size_t PAGE_SIZE = 1024;
        static constexpr size_t PAGE_COUNT = 1024;
        static constexpr uintptr_t DIRECT_LIMIT = PAGE_SIZE * PAGE_COUNT;

        typedef std::array<std::atomic<T*>, PAGE_SIZE> Page;
        typedef std::map<uintptr_t, T*> EntryMap;

        static uintptr_t Key(void* in_handle) { return reinterpret_cast<uintptr_t>(in_handle); }

        // Under the lock; the object is complete before a lookup can see it.
        void Enter(void* in_handle, T* in_object)
        {
            const uintptr_t key = Key(in_handle);
            if (key >= DIRECT_LIMIT)
            {
                m_farEntries[key] = in_object;
                return;
            }
            std::atomic<Page*>& slot = m_pages[key / PAGE_SIZE];
            Page* page = slot.load(std::memory_order_relaxed);
            if (page == nullptr)
            {
                page = new Page();
                for (std::atomic<T*>& entry : *page)
                {
                    entry.store(nullptr, std::memory_order_relaxed);
                }
                slot.store(page, std::memory_order_release);
            }
            (*page)[key % PAGE_SIZE].store(in_object, std::memory_order_release);
        }

        std::array<std::atomic<Page*>, PAGE_COUNT> m_pages;
        EntryMap m_farEntries;
        Support::CriticalSection m_lock;
        Support::HandleGenerator<void*>* m_generator;
    };
}
}

#endif
