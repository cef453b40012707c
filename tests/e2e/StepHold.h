// The driver's step hook, held from an end-to-end test. This program exports
// the key the driver looks for ("Kolvo_stepKey", made before main, so before
// the driver is loaded). A thread that joins a StepHold sends the driver's
// steps over a socket pair to the hold's reader, which answers each at once
// but the named step: that one it answers only once the test releases it,
// so the thread waits there, inside the driver.
#ifndef KOLVO_TESTS_E2E_STEPHOLD_H
#define KOLVO_TESTS_E2E_STEPHOLD_H

#include "platform/StepChannel.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

extern "C" pthread_key_t Kolvo_stepKey;

namespace KolvoE2E
{
    class StepHold
    {
    public:
        explicit StepHold(const std::string& in_step);
        // Releases the step, then closes the channel.
        ~StepHold();

        StepHold(const StepHold&) = delete;
        StepHold& operator=(const StepHold&) = delete;

        // The calling thread's steps come here until it leaves.
        void Join();
        void Leave();

        // Whether a joined thread reached the step (within a minute, so
        // that a fault cannot hang the suite).
        bool WaitUntilHeld();
        // The held thread goes on.
        void Release();

    private:
        void Read();

        const std::string m_step;
        int m_driverEnd = -1;
        int m_readerEnd = -1;
        step_channel* m_channel = nullptr;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_held = false;
        bool m_released = false;
        std::thread m_reader;
    };
}

#endif
