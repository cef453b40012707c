// The driver's side of the step hook. A host program that wants to follow
// the driver exports a POSIX thread-specific key under the symbol
// "Kolvo_stepKey" whose per-thread value is that thread's step channel.
// Without the symbol every step is a pointer test and nothing more.
#ifndef KOLVO_PLATFORM_STEPUTILITIES_H
#define KOLVO_PLATFORM_STEPUTILITIES_H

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

        // Sends the step name on the calling thread's channel, if the host
        // exported the key and gave this thread a channel. Never fails.
        static void SendStepMessage(const char* in_stepName);
    };
}
}

#endif
