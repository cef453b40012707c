#include "platform/StepUtilities.h"

#include "platform/StepChannel.h"
#include "support/Trace.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

KOLVO_TRACE_FILE("platform/StepUtilities");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The host's key variable; null when the host exports none. Written
        // once at start-up, read by every step.
        std::atomic<pthread_key_t*> Kolvo_StepKey(nullptr);
    }

    void StepUtilities::GetStepKey()
    {
        KOLVO_ENTRANCE();
        void* key = nullptr;
        void* self = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
        if (self != nullptr)
        {
            key = dlsym(self, "Kolvo_stepKey");
            dlclose(self);
        }
        Kolvo_StepKey.store(static_cast<pthread_key_t*>(key));
    }

    void StepUtilities::SendStepMessage(const char* in_stepName)
    {
        pthread_key_t* key = Kolvo_StepKey.load(std::memory_order_relaxed);
        if (key != nullptr)
        {
            step_at(static_cast<step_channel*>(pthread_getspecific(*key)), in_stepName);
        }
    }
}
}
