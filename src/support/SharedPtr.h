// A holder of a ThreadSafeSharedObject: copying retains, destruction
// releases. A SharedPtr variable itself is not safe for concurrent
// assignment; its owner guards a shared one with a lock.
#ifndef KOLVO_SUPPORT_SHAREDPTR_H
#define KOLVO_SUPPORT_SHAREDPTR_H

#include <cstddef>

namespace Kolvo
{
namespace Support
{
    // T must offer Retain() and Release(). The count lives in the object, so a raw pointer to an
    // object already held can be wrapped again and shares that count.
    template <typename T>
    class SharedPtr
    {
    public:
        SharedPtr() : m_object(nullptr) {}

        SharedPtr(T* in_object) : m_object(in_object)
        {
            if (m_object != nullptr)
            {
                m_object->Retain();
            }
        }

        SharedPtr(const SharedPtr& in_other) : SharedPtr(in_other.m_object) {}

        // Accepts a holder of any U whose pointer converts to T*, such as derived to base. A
        // template never counts as the copy constructor, hence the separate one above.
        template <typename U>
        SharedPtr(const SharedPtr<U>& in_other) : SharedPtr(in_other.Get())
        {
        }

        // Takes over the other holder's reference, so the count does not change.
        SharedPtr(SharedPtr&& in_other) noexcept : m_object(in_other.m_object)
        {
            in_other.m_object = nullptr;
        }

        ~SharedPtr()
        {
            if (m_object != nullptr)
            {
                m_object->Release();
            }
        }

        // Retains the new object before releasing the old one, so assigning
        // the object already held is safe.
        SharedPtr& operator=(T* in_object)
        {
            if (in_object != nullptr)
            {
                in_object->Retain();
            }
            // The new pointer is stored before the old object is released, because that release
            // may run a destructor that reaches this holder again.
            T* old = m_object;
            m_object = in_object;
            if (old != nullptr)
            {
                old->Release();
            }
            return *this;
        }

        SharedPtr& operator=(const SharedPtr& in_other)
        {
            if (this != &in_other)
            {
                *this = in_other.m_object;
            }
            return *this;
        }

        SharedPtr& operator=(SharedPtr&& in_other) noexcept
        {
            // Needed here: on a self-move the steps below would null m_object and then release the
            // object it held.
            if (this != &in_other)
            {
                T* old = m_object;
                m_object = in_other.m_object;
                in_other.m_object = nullptr;
                if (old != nullptr)
                {
                    old->Release();
                }
            }
            return *this;
        }

        // The pointer is borrowed: no reference is added, so it is good only while some holder
        // keeps the object.
        T* Get() const { return m_object; }
        bool IsNull() const { return m_object == nullptr; }
        T* operator->() const { return m_object; }
        // Like operator->, needs a non-empty holder.
        T& operator*() const { return *m_object; }
        explicit operator bool() const { return m_object != nullptr; }

        // Drops the reference; the holder becomes empty.
        void Reset() { *this = static_cast<T*>(nullptr); }

    private:
        // Owns exactly one reference when not null.
        T* m_object;
    };

    // Compares identity, not content: two holders are equal when they point to the same object or
    // are both empty.
    template <typename T, typename U>
    bool operator==(const SharedPtr<T>& in_left, const SharedPtr<U>& in_right)
    {
        return in_left.Get() == in_right.Get();
    }

    template <typename T, typename U>
    bool operator!=(const SharedPtr<T>& in_left, const SharedPtr<U>& in_right)
    {
        return in_left.Get() != in_right.Get();
    }
}
}

#endif
