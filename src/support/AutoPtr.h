// The sole owner of one object. Ownership moves with the holder: functions
// that hand it over take or return an AutoPtr by value (std::move at the
// call site); a moved-from holder is empty.
#ifndef KOLVO_SUPPORT_AUTOPTR_H
#define KOLVO_SUPPORT_AUTOPTR_H

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // Deletes through the object's (virtual) destructor.
    template <typename T>
    struct AutoPtr_DefaultDeallocator
    {
        void operator()(T* in_object) const { delete in_object; }
    };

    template <typename T, typename D = AutoPtr_DefaultDeallocator<T>>
    class AutoPtr
    {
    public:
        AutoPtr() noexcept : m_object(nullptr) {}
        explicit AutoPtr(T* in_object) noexcept : m_object(in_object) {}

        AutoPtr(AutoPtr&& io_other) noexcept : m_object(io_other.Detach()) {}

        // From an owner of a derived type, both with the default deallocator.
        template <typename U,
            typename = typename std::enable_if<std::is_convertible<U*, T*>::value &&
                std::is_same<D, AutoPtr_DefaultDeallocator<T>>::value>::type>
        AutoPtr(AutoPtr<U>&& io_other) noexcept : m_object(io_other.Detach())
        {
        }

        AutoPtr(const AutoPtr&) = delete;
        AutoPtr& operator=(const AutoPtr&) = delete;

        ~AutoPtr() { Attach(nullptr); }

        AutoPtr& operator=(AutoPtr&& io_other) noexcept
        {
            if (this != &io_other)
            {
                Attach(io_other.Detach());
            }
            return *this;
        }

        template <typename U,
            typename = typename std::enable_if<std::is_convertible<U*, T*>::value &&
                std::is_same<D, AutoPtr_DefaultDeallocator<T>>::value>::type>
        AutoPtr& operator=(AutoPtr<U>&& io_other) noexcept
        {
            Attach(io_other.Detach());
            return *this;
        }

        T* Get() const { return m_object; }
        T* operator->() const { return m_object; }
        T& operator*() const { return *m_object; }
        bool IsNull() const { return m_object == nullptr; }
        explicit operator bool() const { return m_object != nullptr; }

        // Hands the object out; the holder becomes empty.
        T* Detach()
        {
            T* object = m_object;
            m_object = nullptr;
            return object;
        }

        // Deletes the held object (unless it is the one given) and holds the new one.
        void Attach(T* in_object)
        {
            if (in_object != m_object)
            {
                T* old = m_object;
                m_object = in_object;
                if (old != nullptr)
                {
                    D()(old);
                }
            }
        }

        // Deletes the held object; the holder becomes empty.
        void Reset() { Attach(nullptr); }

    private:
        T* m_object;
    };
}
}

#endif
