// A constant of static storage duration that is never destroyed: built at its
// first use and kept until the process ends, so that an exit, whatever
// threads still run in the driver, destroys nothing they may read. Building
// takes no lock and waits for nothing, so neither a forked child nor a thread
// that meets it unbuilt can wait for a thread that will never finish it:
// threads that meet it unbuilt may each build one, and all but the first
// kept are destroyed unused. The maker must therefore only build.
//
// Read-only: an object that threads change or lock is a ProcessLocal.
#ifndef KOLVO_SUPPORT_IMMORTAL_H
#define KOLVO_SUPPORT_IMMORTAL_H

#include <atomic>

namespace Kolvo
{
namespace Support
{
    template <typename T>
    class Immortal
    {
    public:
        typedef T* (*Maker)();

        // Constant-initialised: no guard, nothing runs at load or at exit.
        constexpr Immortal() : m_make(&MakeDefault), m_object(nullptr) {}
        constexpr explicit Immortal(Maker in_make) : m_make(in_make), m_object(nullptr) {}

        Immortal(const Immortal&) = delete;
        Immortal& operator=(const Immortal&) = delete;

        const T& Get() const
        {
            const T* object = m_object.load(std::memory_order_acquire);
            return (object != nullptr) ? *object : Build();
        }
        const T& operator*() const { return Get(); }
        const T* operator->() const { return &Get(); }

    private:
        static T* MakeDefault() { return new T(); }

        const T& Build() const
        {
            T* made = m_make();
            T* kept = nullptr;
            if (m_object.compare_exchange_strong(kept, made, std::memory_order_acq_rel, std::memory_order_acquire))
            {
                return *made;
            }
            delete made;
            return *kept;
        }

        const Maker m_make;
        mutable std::atomic<T*> m_object;
    };
}
}

#endif
