// The driver's side of the step hook. A host program that wants to follow
// the driver exports a POSIX thread-specific key under the symbol
// "Kolvo_stepKey" whose per-thread value is that thread's step channel.
// Without the symbol every step is a pointer test and nothing more.
//
// A thread the driver runs on behalf of an application thread (a task pool
// worker for the task it runs, a result's reader, a host pool's reconnect
// thread) reports its steps on that application thread's channel, so the
// host must keep a channel open as long as such a thread may use it. The
// threads of one channel report one at a time: while the peer holds one, the
// others wait at their next step.
#ifndef KOLVO_PLATFORM_STEPUTILITIES_H
#define KOLVO_PLATFORM_STEPUTILITIES_H

#include <pthread.h>

#include <atomic>

namespace Kolvo
{
namespace Support
{
    class StepUtilities
    {
    public:
        // Looks the host's key up among the process's symbols. Called once by
        // the start-up of the process singletons, before any step is sent.
        static void GetStepKey();

        // The calling thread's channel; null when it has none or the host
        // exported no key.
        static void* CurrentChannel();
        // Gives the calling thread the channel (null: none); nothing when the
        // host exported no key.
        static void SetCurrentChannel(void* in_channel);

        // Sends the step name on the calling thread's channel, if the host
        // exported the key and gave this thread a channel; a null name is
        // no step. Never fails. Without the key a step is a load and a test,
        // in line: steps lie on the hot paths.
        static void SendStepMessage(const char* in_stepName)
        {
            if (s_key.load(std::memory_order_relaxed) != nullptr)
            {
                SendOnCurrentChannel(in_stepName);
            }
        }
        // The same for the step named by two parts (a prefix such as
        // "GetConnectionLock_" and a call's name), joined only when the
        // thread has a channel: a step costs its callers no name built.
        static void SendStepMessage(const char* in_prefix, const char* in_name)
        {
            if (s_key.load(std::memory_order_relaxed) != nullptr)
            {
                SendOnCurrentChannel(in_prefix, in_name);
            }
        }
        // Sends the step name on the channel (null: nothing is sent), from
        // whichever thread calls it. Never fails.
        static void SendStepMessageOn(void* in_channel, const char* in_stepName);

    private:
        static void SendOnCurrentChannel(const char* in_stepName);
        static void SendOnCurrentChannel(const char* in_prefix, const char* in_name);

        // The host's key variable; null when the host exports none. Written
        // once at start-up, read by every step.
        static inline std::atomic<pthread_key_t*> s_key{ nullptr };
    };
}
}

#endif
