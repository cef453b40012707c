#include "platform/StepUtilities.h"

#include "platform/StepChannel.h"
#include "support/ProcessLocal.h"
#include "support/Trace.h"

#include <atomic>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>

KOLVO_TRACE_FILE("platform/StepUtilities");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // A step and its answer on one channel at a time: the driver's
        // threads share their application thread's channel, and an answer
        // names no thread. Kept for the life of the process (only hosts
        // that follow the driver have channels, and few).
        struct ChannelLocks
        {
            std::mutex m_lock;
            std::map<void*, std::mutex> m_locks;
        };

        ProcessLocal<ChannelLocks> s_channelLocks;

        std::mutex& ChannelLock(void* in_channel)
        {
            ChannelLocks& locks = s_channelLocks.Get();
            std::lock_guard<std::mutex> guard(locks.m_lock);
            return locks.m_locks[in_channel];
        }

        void Send(void* in_channel, const char* in_stepName)
        {
            std::lock_guard<std::mutex> guard(ChannelLock(in_channel));
            step_at(static_cast<step_channel*>(in_channel), in_stepName);
        }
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
        s_key.store(static_cast<pthread_key_t*>(key));
    }

    void* StepUtilities::CurrentChannel()
    {
        pthread_key_t* key = s_key.load(std::memory_order_relaxed);
        return (key != nullptr) ? pthread_getspecific(*key) : nullptr;
    }

    void StepUtilities::SetCurrentChannel(void* in_channel)
    {
        pthread_key_t* key = s_key.load(std::memory_order_relaxed);
        if (key != nullptr)
        {
            pthread_setspecific(*key, in_channel);
        }
    }

    void StepUtilities::SendOnCurrentChannel(const char* in_stepName)
    {
        if (in_stepName == nullptr)
        {
            return;
        }
        if (void* channel = CurrentChannel())
        {
            Send(channel, in_stepName);
        }
    }

    void StepUtilities::SendOnCurrentChannel(const char* in_prefix, const char* in_name)
    {
        if (void* channel = CurrentChannel())
        {
            try
            {
                Send(channel, (std::string(in_prefix) + in_name).c_str());
            }
            catch (...)
            {
                // A step never fails its caller; without room for the name
                // it is not sent.
            }
        }
    }

    void StepUtilities::SendStepMessageOn(void* in_channel, const char* in_stepName)
    {
        if (in_channel != nullptr)
        {
            Send(in_channel, in_stepName);
        }
    }
}
}
