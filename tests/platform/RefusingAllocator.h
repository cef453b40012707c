// This program's operator new and delete, through malloc and free: they
// count the bytes the program holds, and refuse, on the thread that asks
// for it, every allocation from a size on.
#ifndef KOLVO_TESTS_PLATFORM_REFUSINGALLOCATOR_H
#define KOLVO_TESTS_PLATFORM_REFUSINGALLOCATOR_H

#include <cstddef>

namespace RefusingAllocator
{
    // The bytes that operator new has handed out and delete not taken back.
    std::ptrdiff_t Held();

    // While it lives, operator new on this thread throws std::bad_alloc for
    // a size of in_from or more.
    class Refusal
    {
    public:
        explicit Refusal(std::size_t in_from);
        ~Refusal();

        Refusal(const Refusal&) = delete;
        Refusal& operator=(const Refusal&) = delete;

        // How many allocations were refused.
        int Refused() const;
    };
}

#endif
