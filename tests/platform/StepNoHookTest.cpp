// This executable has a "Kolvo_stepKey" of its own but does not export it
// (its symbols are not in the dynamic table): every step must be dropped.
#include "StepPeer.h"

#include "platform/StepChannel.h"
#include "platform/StepUtilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pthread.h>
#include <string>

extern "C" {
pthread_key_t Kolvo_stepKey;
}

using Kolvo::Support::StepUtilities;

TEST(StepHookAbsent, StepsAreDropped)
{
    StepUtilities::GetStepKey();
    StepPeer peer;
    ASSERT_TRUE(peer.IsListening());
    setenv("STEP", ("app:127.0.0.1:" + std::to_string(peer.Port())).c_str(), 1);
    step_channel* channel = step_create(nullptr);
    unsetenv("STEP");
    ASSERT_NE(nullptr, channel);

    ASSERT_EQ(0, pthread_key_create(&Kolvo_stepKey, nullptr));
    pthread_setspecific(Kolvo_stepKey, channel);
    StepUtilities::SendStepMessage("GetConnectionLock_SQLExecute");
    StepUtilities::SendStepMessage("GetConnectionLock_", "SQLExecute");
    step_at(channel, "probe");
    EXPECT_EQ(std::vector<std::string>{ "@app:probe" }, peer.Messages());

    pthread_setspecific(Kolvo_stepKey, nullptr);
    pthread_key_delete(Kolvo_stepKey);
    step_destroy(channel);
}
