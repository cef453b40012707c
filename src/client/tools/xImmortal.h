// A constant of static storage duration that is never destroyed: built at its
// first use and kept until the process ends, so that a thread still running
// while the process exits never reads a destroyed one. Constant-initialised
// (nothing runs at load or at exit, no guard). Building takes no lock and
// waits for nothing: threads that meet it unbuilt may each build one, and all
// but the first kept are destroyed unused, so the maker must only build.
// Read-only: get() gives const access.
#pragma once

#include <atomic>

template <typename T>
class xImmortal {
public:
    using Maker = T* (*)();

    constexpr xImmortal() : m_make(&makeDefault), m_object(nullptr) {}
    constexpr explicit xImmortal(Maker make) : m_make(make), m_object(nullptr) {}
    xImmortal(const xImmortal&) = delete;
    xImmortal& operator=(const xImmortal&) = delete;

    const T& get() const
    {
        const T* object = m_object.load(std::memory_order_acquire);
        return object != nullptr ? *object : build();
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }

private:
    static T* makeDefault() { return new T(); }

    const T& build() const
    {
        T* made = m_make();
        T* kept = nullptr;
        if (m_object.compare_exchange_strong(kept, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
            return *made;
        }
        delete made;
        return *kept;
    }

    const Maker m_make;
    mutable std::atomic<T*> m_object;
};
