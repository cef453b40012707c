// A vector of pointers that owns its elements: each non-null element is
// deleted through D when it leaves by DeleteClear, DeleteResize or DeleteErase,
// or when the vector goes. The plain vector operations (clear, erase,
// assignment to an element) do not delete.
#ifndef KOLVO_SUPPORT_AUTOVECTOR_H
#define KOLVO_SUPPORT_AUTOVECTOR_H

#include "support/AutoPtr.h"

#include <cstddef>
#include <vector>

namespace Kolvo
{
namespace Support
{
    template <typename T, typename D = AutoPtr_DefaultDeallocator<T>>
    class AutoVector : public std::vector<T*>
    {
    public:
        typedef std::vector<T*> Base;

        AutoVector() {}
        AutoVector(AutoVector&& io_other) noexcept : Base(std::move(io_other)) {}
        AutoVector(const AutoVector&) = delete;
        AutoVector& operator=(const AutoVector&) = delete;

        AutoVector& operator=(AutoVector&& io_other) noexcept
        {
            if (this != &io_other)
            {
                DeleteClear();
                Base::operator=(std::move(io_other));
            }
            return *this;
        }

        ~AutoVector() { DeleteClear(); }

        // Appends without leaking when the vector cannot grow.
        void PushBack(AutoPtr<T, D> in_element)
        {
            Base::push_back(in_element.Get());
            in_element.Detach();
        }

        void DeleteClear()
        {
            for (T* element : *this)
            {
                Delete(element);
            }
            Base::clear();
        }

        // Deletes the elements from in_size on, or appends copies of in_fill
        // up to in_size.
        void DeleteResize(size_t in_size, T* in_fill = nullptr)
        {
            for (size_t i = in_size; i < Base::size(); ++i)
            {
                Delete((*this)[i]);
            }
            Base::resize(in_size, in_fill);
        }

        typename Base::iterator DeleteErase(typename Base::iterator in_position)
        {
            Delete(*in_position);
            return Base::erase(in_position);
        }

    private:
        static void Delete(T* in_element)
        {
            if (in_element != nullptr)
            {
                D()(in_element);
            }
        }
    };
}
}

#endif
