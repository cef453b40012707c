// The step hook in the data-store tests. This program exports the step key,
// so that a test can hold a thread of its own at a step of the data store;
// the threads without a channel send nothing.
#ifndef KOLVO_TESTS_DATASTORE_STEPHOLD_H
#define KOLVO_TESTS_DATASTORE_STEPHOLD_H

#include "platform/StepChannel.h"
#include "platform/StepPeer.h"

#include <string>

namespace QMTest
{
    // A step peer and a channel to it for the thread that joins: the peer
    // holds that thread at the named step until released, and lets every
    // other step pass. The data store looks the key up as the driver's
    // start-up would.
    class StepHold
    {
    public:
        explicit StepHold(const std::string& in_step);
        ~StepHold();
        StepHold(const StepHold&) = delete;
        StepHold& operator=(const StepHold&) = delete;

        bool IsReady() const;
        // On the thread to hold.
        void Join();
        // Whether the thread has arrived at the step (within a minute), where
        // it stays until released.
        bool WaitUntilHeld() { return m_peer.WaitForMessage(m_step); }
        // Lets the thread go on.
        void Release() { m_peer.Release(); }

    private:
        const std::string m_step;
        StepPeer m_peer;
        step_channel* m_channel = nullptr;
    };
}

#endif
