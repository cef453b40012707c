#include "support/ProcessGeneration.h"

#include <pthread.h>

namespace Kolvo
{
namespace Support
{
    std::atomic<uint32_t> ProcessGeneration::s_generation{ 0 };

    // At load, before any thread of the driver exists; the handler is
    // inherited by every child, so it is registered once in a line of forks.
    const int ProcessGeneration::s_handlerRegistered = pthread_atfork(nullptr, nullptr, &ProcessGeneration::ForkChild);

    void ProcessGeneration::ForkChild()
    {
        s_generation.fetch_add(1, std::memory_order_acq_rel);
    }
}
}
