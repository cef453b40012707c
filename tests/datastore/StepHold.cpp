/*
 * Connects a channel to a local peer that is already set to hold one step, then binds it to the
 * thread that calls Join through a process-wide key.
 */
#include "StepHold.h"

#include "platform/StepUtilities.h"

#include <cstdlib>

#include <pthread.h>

// Made before main, where the driver looks the key up.
extern "C" {
__attribute__((visibility("default"))) pthread_key_t Kolvo_stepKey;
}

namespace QMTest
{
    namespace
    {
        // No key destructor, so a joined thread's exit leaves the channel for StepHold to destroy.
        const bool STEP_KEY_MADE = (0 == pthread_key_create(&Kolvo_stepKey, nullptr));
    }

    StepHold::StepHold(const std::string& in_step) : m_step("@fetch:" + in_step)
    {
        Kolvo::Support::StepUtilities::GetStepKey();
        m_peer.HoldAt(m_step);
        // The peer's port is known only at run time; STEP stays set just for step_create.
        setenv("STEP", ("fetch:127.0.0.1:" + std::to_string(m_peer.Port())).c_str(), 1);
        m_channel = step_create(nullptr);
        unsetenv("STEP");
    }

    StepHold::~StepHold()
    {
        // Released first, so a thread still held can go on before its channel is destroyed.
        m_peer.Release();
        step_destroy(m_channel);
    }

    bool StepHold::IsReady() const
    {
        return STEP_KEY_MADE && (nullptr != m_channel);
    }

    void StepHold::Join()
    {
        pthread_setspecific(Kolvo_stepKey, m_channel);
    }
}
