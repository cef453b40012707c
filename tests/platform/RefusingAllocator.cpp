/*
 * Replaces the global operator new and delete with a counting pair over malloc and free. Each form
 * of new goes through Take, which refuses or counts, and each form of delete through Give, which
 * takes the same amount off again. The byte count is shared by all threads, while the refusal
 * threshold belongs to one thread and is set by a Refusal object's lifetime.
 */
#include "RefusingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{
    // Atomic because a block may be taken on one thread and given back on another.
    std::atomic<std::ptrdiff_t> s_held{ 0 };
    // Zero means that nothing is refused.
    thread_local std::size_t t_refuseFrom = 0;
    thread_local int t_refused = 0;

    void* Take(std::size_t in_size)
    {
        if ((t_refuseFrom != 0) && (in_size >= t_refuseFrom))
        {
            ++t_refused;
            return nullptr;
        }
        // operator new must return a non-null pointer even for size 0, which malloc does not
        // promise.
        void* block = std::malloc((in_size == 0) ? 1 : in_size);
        if (block != nullptr)
        {
            s_held += static_cast<std::ptrdiff_t>(malloc_usable_size(block));
        }
        return block;
    }

    void Give(void* in_block)
    {
        if (in_block != nullptr)
        {
            // The size has to be read before free, after which the block may not be touched.
            s_held -= static_cast<std::ptrdiff_t>(malloc_usable_size(in_block));
            std::free(in_block);
        }
    }

    void* TakeOrThrow(std::size_t in_size)
    {
        void* block = Take(in_size);
        if (block == nullptr)
        {
            throw std::bad_alloc();
        }
        return block;
    }
}

namespace RefusingAllocator
{
    std::ptrdiff_t Held()
    {
        return s_held.load();
    }

    Refusal::Refusal(std::size_t in_from)
    {
        t_refuseFrom = in_from;
        t_refused = 0;
    }

    Refusal::~Refusal()
    {
        // Ends refusal altogether instead of restoring an earlier threshold, so Refusal objects
        // must not be nested on a thread.
        t_refuseFrom = 0;
    }

    int Refusal::Refused() const
    {
        return t_refused;
    }
}

// Every form that pairs with a plain delete, so that what one form takes
// another gives back through the same malloc and free.
void* operator new(std::size_t in_size)
{
    return TakeOrThrow(in_size);
}

void* operator new[](std::size_t in_size)
{
    return TakeOrThrow(in_size);
}

void* operator new(std::size_t in_size, const std::nothrow_t&) noexcept
{
    return Take(in_size);
}

void* operator new[](std::size_t in_size, const std::nothrow_t&) noexcept
{
    return Take(in_size);
}

void operator delete(void* in_block) noexcept
{
    Give(in_block);
}

void operator delete[](void* in_block) noexcept
{
    Give(in_block);
}

void operator delete(void* in_block, std::size_t) noexcept
{
    Give(in_block);
}

void operator delete[](void* in_block, std::size_t) noexcept
{
    Give(in_block);
}

void operator delete(void* in_block, const std::nothrow_t&) noexcept
{
    Give(in_block);
}

void operator delete[](void* in_block, const std::nothrow_t&) noexcept
{
    Give(in_block);
}
