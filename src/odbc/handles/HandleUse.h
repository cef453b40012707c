// One call's hold on the object behind a handle, from the lookup that starts
// the call to its end. The object is held through the count of calls in its
// handle map's slot (see HandleMap, HandleCalls), whatever its kind, so that
// a free or a disconnect sees the call and never frees the object under it,
// and the handle's value is not drawn again before the call ends. Empty when
// the handle named no object.
#ifndef KOLVO_ODBC_HANDLEUSE_H
#define KOLVO_ODBC_HANDLEUSE_H

#include "odbc/handles/HandleCalls.h"

#include <cstdint>
#include <utility>

namespace Kolvo
{
namespace ODBC
{
    template <typename T>
    class HandleUse
    {
    public:
        HandleUse() = default;

        // in_calls: the count this call was entered in, or null.
        HandleUse(T* in_object, HandleCalls* in_calls) : m_object(in_object), m_calls(in_calls) {}

        // A part of the held object (or the object as another type), held
        // by the call that held the object.
        template <typename U>
        HandleUse(T* in_object, HandleUse<U>&& io_hold) : m_object(in_object), m_calls(std::exchange(io_hold.m_calls, nullptr))
        {
            io_hold.m_object = nullptr;
        }

        HandleUse(HandleUse&& io_other) noexcept :
            m_object(std::exchange(io_other.m_object, nullptr)), m_calls(std::exchange(io_other.m_calls, nullptr))
        {
        }

        HandleUse& operator=(HandleUse&& io_other) noexcept
        {
            if (this != &io_other)
            {
                Leave();
                m_object = std::exchange(io_other.m_object, nullptr);
                m_calls = std::exchange(io_other.m_calls, nullptr);
            }
            return *this;
        }

        HandleUse(const HandleUse&) = delete;
        HandleUse& operator=(const HandleUse&) = delete;

        ~HandleUse() { Leave(); }

        T* Get() const { return m_object; }
        // The calls this hold counts in the handle's slot: 1, or 0 for an
        // empty hold.
        uint32_t HeldCalls() const { return (m_calls != nullptr) ? 1 : 0; }
        T* operator->() const { return m_object; }
        T& operator*() const { return *m_object; }
        explicit operator bool() const { return m_object != nullptr; }

    private:
        template <typename U>
        friend class HandleUse;

        void Leave()
        {
            if (m_calls != nullptr)
            {
                m_calls->Leave();
                m_calls = nullptr;
            }
        }

        T* m_object = nullptr;
        HandleCalls* m_calls = nullptr;
    };
}
}

#endif
