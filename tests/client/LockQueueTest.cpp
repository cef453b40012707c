// LockQueue: order, a full queue holding its producer until an entry is
// taken, and close releasing a waiter on either side for good.

#include "client/tools/LockQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using PelloxData::LockQueue;

namespace {

constexpr auto kWatchdog = std::chrono::seconds(30);

} // namespace

TEST(LockQueue, EntriesLeaveInTheOrderTheyCame)
{
    LockQueue<int> queue(3);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(queue.push(i));
    }
    EXPECT_EQ(3u, queue.size());
    int value = 0;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(queue.pop(value));
        EXPECT_EQ(i, value);
    }
    EXPECT_EQ(1u, LockQueue<int>(0).capacity());
}

TEST(LockQueue, AFullQueueHoldsTheProducerUntilAnEntryIsTaken)
{
    LockQueue<int> queue(2);
    queue.push(1);
    queue.push(2);
    std::atomic<bool> pushed{false};
    auto producer = std::async(std::launch::async, [&] {
        const bool ok = queue.push(3);
        pushed = true;
        return ok;
    });
    // Still waiting: nothing has been taken.
    EXPECT_EQ(std::future_status::timeout, producer.wait_for(std::chrono::milliseconds(50)));
    EXPECT_FALSE(pushed);

    int value = 0;
    ASSERT_TRUE(queue.pop(value));
    ASSERT_EQ(std::future_status::ready, producer.wait_for(kWatchdog));
    EXPECT_TRUE(producer.get());
    for (int expected : {2, 3}) {
        ASSERT_TRUE(queue.pop(value));
        EXPECT_EQ(expected, value);
    }
}

TEST(LockQueue, CloseReleasesWaitersOnBothSidesForGood)
{
    LockQueue<std::shared_ptr<int>> empty(1);
    auto consumer = std::async(std::launch::async, [&] {
        std::shared_ptr<int> out;
        return empty.pop(out);
    });
    LockQueue<std::shared_ptr<int>> full(1);
    full.push(std::make_shared<int>(1));
    auto producer = std::async(std::launch::async, [&] { return full.push(std::make_shared<int>(2)); });

    EXPECT_EQ(std::future_status::timeout, consumer.wait_for(std::chrono::milliseconds(20)));
    empty.close();
    full.close();
    ASSERT_EQ(std::future_status::ready, consumer.wait_for(kWatchdog));
    ASSERT_EQ(std::future_status::ready, producer.wait_for(kWatchdog));
    EXPECT_FALSE(consumer.get());
    EXPECT_FALSE(producer.get());

    // Closed for good: entries are dropped, nothing goes in or out.
    auto kept = std::make_shared<int>(3);
    EXPECT_FALSE(full.push(kept));
    EXPECT_EQ(1, kept.use_count());
    EXPECT_EQ(0u, full.size());
    std::shared_ptr<int> out;
    EXPECT_FALSE(full.pop(out));
    EXPECT_TRUE(full.closed());
}
