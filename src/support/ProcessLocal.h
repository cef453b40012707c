// An object of static storage duration that the process changes or locks (a
// cache, a pool, a lock, a registry): each process has its own, made at its
// first use there and never destroyed, so that an exit destroys nothing that a
// thread still running in the driver may use.
//
// A forked child makes its own at its first use and never uses, locks or
// destroys the one it inherited: a thread of the parent, which the child does
// not have, may have held its lock or been changing it at the fork. The
// inherited objects stay reachable (ForEachInherited), for reading only.
//
// Making takes no lock and waits for nothing: threads that meet it unmade may
// each make one, and all but the first kept are destroyed unused. The maker
// must therefore only build.
#ifndef KOLVO_SUPPORT_PROCESSLOCAL_H
#define KOLVO_SUPPORT_PROCESSLOCAL_H

#include "support/ProcessGeneration.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Kolvo
{
namespace Support
{
    template <typename T>
    class ProcessLocal
    {
    public:
        typedef T* (*Maker)();

        // Constant-initialised: no guard, nothing runs at load or at exit.
        constexpr ProcessLocal() : m_make(&MakeDefault), m_entry(nullptr) {}
        constexpr explicit ProcessLocal(Maker in_make) : m_make(in_make), m_entry(nullptr) {}

        ProcessLocal(const ProcessLocal&) = delete;
        ProcessLocal& operator=(const ProcessLocal&) = delete;

        // This process's object, made now when it has none.
        T& Get()
        {
            const uint32_t generation = ProcessGeneration::Current();
            Entry* entry = m_entry.load(std::memory_order_acquire);
            return (entry != nullptr && entry->m_generation == generation) ? *entry->m_object : Make(entry, generation);
        }
        T& operator*() { return Get(); }
        T* operator->() { return &Get(); }

        // This process's object, or null when it has made none yet.
        T* Find() const
        {
            const Entry* entry = m_entry.load(std::memory_order_acquire);
            return (entry != nullptr && entry->m_generation == ProcessGeneration::Current()) ? entry->m_object : nullptr;
        }

        // The objects of the processes this one was forked from, newest
        // first, until in_visit answers false. Read them only.
        template <typename Visit>
        void ForEachInherited(Visit in_visit) const
        {
            const Entry* entry = m_entry.load(std::memory_order_acquire);
            if (entry != nullptr && entry->m_generation == ProcessGeneration::Current())
            {
                entry = entry->m_inherited;
            }
            for (; entry != nullptr; entry = entry->m_inherited)
            {
                if (!in_visit(static_cast<const T&>(*entry->m_object)))
                {
                    return;
                }
            }
        }

    private:
        struct Entry
        {
            uint32_t m_generation;
            T* m_object;
            // Kept, so that what a child inherited stays reachable.
            Entry* m_inherited;
        };

        static T* MakeDefault() { return new T(); }

        T& Make(Entry* in_seen, uint32_t in_generation)
        {
            std::unique_ptr<T> object(m_make());
            std::unique_ptr<Entry> made(new Entry{ in_generation, object.get(), in_seen });
            for (;;)
            {
                if (m_entry.compare_exchange_weak(in_seen, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
                {
                    object.release();
                    return *made.release()->m_object;
                }
                if (in_seen != nullptr && in_seen->m_generation == in_generation)
                {
                    // Another thread of this process kept its own first.
                    return *in_seen->m_object;
                }
                made->m_inherited = in_seen;
            }
        }

        const Maker m_make;
        std::atomic<Entry*> m_entry;
    };

    // A value, one per process, that the process sets and reads as an atomic:
    // a forked child reads the value's default until it sets its own.
    template <typename V>
    class ProcessAtomic
    {
    public:
        constexpr ProcessAtomic() = default;

        ProcessAtomic(const ProcessAtomic&) = delete;
        ProcessAtomic& operator=(const ProcessAtomic&) = delete;

        V load() const { return m_value->load(std::memory_order_acquire); }
        void store(V in_value) { m_value->store(in_value, std::memory_order_release); }
        V exchange(V in_value) { return m_value->exchange(in_value, std::memory_order_acq_rel); }

        operator V() const { return load(); }
        ProcessAtomic& operator=(V in_value)
        {
            store(in_value);
            return *this;
        }
        V operator++(int) { return m_value->fetch_add(1, std::memory_order_acq_rel); }
        V operator--() { return m_value->fetch_sub(1, std::memory_order_acq_rel) - 1; }

    private:
        mutable ProcessLocal<std::atomic<V>> m_value;
    };

    // A pointer, one per process, to an object that the process installs: in
    // a forked child it reads null until the child stores one of its own, and
    // the parent's object stays the parent's.
    template <typename T>
    class ProcessPointer : public ProcessAtomic<T*>
    {
    public:
        constexpr ProcessPointer() = default;

        T* operator->() const { return this->load(); }
        ProcessPointer& operator=(T* in_object)
        {
            this->store(in_object);
            return *this;
        }
    };
}
}

#endif
