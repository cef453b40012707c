// Which process of a line of forks this is: 0 in the process that loaded the
// driver, and one more in each forked child than in its parent. Objects that a
// process changes or locks are kept per generation (ProcessLocal), so that a
// child never reaches one that a thread of its parent, which the child does
// not have, may have held or half changed at the fork.
#ifndef KOLVO_SUPPORT_PROCESSGENERATION_H
#define KOLVO_SUPPORT_PROCESSGENERATION_H

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class ProcessGeneration
    {
    public:
        ProcessGeneration() = delete;

        static uint32_t Current() { return s_generation.load(std::memory_order_acquire); }

    private:
        // The child-side fork handler, registered when the library loads. It
        // runs where any lock may be held, so it only counts: it takes no
        // lock, allocates nothing and makes no static.
        static void ForkChild();

        static std::atomic<uint32_t> s_generation;
        static const int s_handlerRegistered;
    };
}
}

#endif
