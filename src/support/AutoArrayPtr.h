// The sole owner of an array made with new[], with its element count.
// Handing it over (by value, with std::move) leaves the source empty: count
// 0, null pointer.
#ifndef KOLVO_SUPPORT_AUTOARRAYPTR_H
#define KOLVO_SUPPORT_AUTOARRAYPTR_H

#include <cstddef>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    template <typename T>
    class AutoArrayPtr
    {
    public:
        AutoArrayPtr() noexcept : m_length(0), m_array(nullptr) {}

        // A new array of in_length value-initialised elements.
        explicit AutoArrayPtr(size_t in_length) :
            m_length(in_length), m_array(in_length == 0 ? nullptr : new T[in_length]())
        {
        }

        // Takes an array made with new[].
        AutoArrayPtr(T* in_array, size_t in_length) noexcept : m_length(in_length), m_array(in_array) {}

        AutoArrayPtr(AutoArrayPtr&& io_other) noexcept : m_length(io_other.m_length), m_array(io_other.m_array)
        {
            io_other.m_length = 0;
            io_other.m_array = nullptr;
        }

        AutoArrayPtr(const AutoArrayPtr&) = delete;
        AutoArrayPtr& operator=(const AutoArrayPtr&) = delete;

        ~AutoArrayPtr() { delete[] m_array; }

        AutoArrayPtr& operator=(AutoArrayPtr&& io_other) noexcept
        {
            if (this != &io_other)
            {
                size_t length = static_cast<size_t>(io_other.m_length);
                Attach(io_other.Detach(), length);
            }
            return *this;
        }

        T* Get() const { return m_array; }
        size_t GetLength() const { return static_cast<size_t>(m_length); }
        bool IsNull() const { return m_array == nullptr; }
        T& operator[](size_t in_index) const { return m_array[in_index]; }

        // Hands the array out; the holder becomes empty.
        T* Detach()
        {
            T* array = m_array;
            m_array = nullptr;
            m_length = 0;
            return array;
        }

        // Frees the held array (unless it is the one given) and holds the new one.
        void Attach(T* in_array, size_t in_length)
        {
            if (in_array != m_array)
            {
                delete[] m_array;
                m_array = in_array;
            }
            m_length = in_length;
        }

        // Frees the array; the holder becomes empty.
        void Reset() { Attach(nullptr, 0); }

    private:
        uint64_t m_length;
        T* m_array;
    };
}
}

#endif
