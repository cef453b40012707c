// LockQueue: order, a full queue holding its producer until an entry is
// taken, close releasing a waiter on either side for good, and the take
// that never waits.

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

// The bounded take: an entry at once, nothing within the limit, a close
// during the wait, and no limit at all.
TEST(LockQueue, PopForEndsOnAnEntryTheLimitOrAClose)
{
    using Outcome = LockQueue<int>::PopOutcome;
    LockQueue<int> queue(2);
    int value = 0;
    queue.push(7);
    EXPECT_EQ(Outcome::Taken, queue.popFor(value, std::chrono::milliseconds(1)));
    EXPECT_EQ(7, value);
    EXPECT_EQ(Outcome::TimedOut, queue.popFor(value, std::chrono::milliseconds(1)));

    auto unlimited = std::async(std::launch::async, [&] {
        int out = 0;
        return std::make_pair(queue.popFor(out, std::chrono::milliseconds(0)), out);
    });
    EXPECT_EQ(std::future_status::timeout, unlimited.wait_for(std::chrono::milliseconds(20)));
    queue.push(8);
    ASSERT_EQ(std::future_status::ready, unlimited.wait_for(kWatchdog));
    EXPECT_EQ(std::make_pair(Outcome::Taken, 8), unlimited.get());

    auto closed = std::async(std::launch::async, [&] {
        int out = 0;
        return queue.popFor(out, std::chrono::hours(1));
    });
    EXPECT_EQ(std::future_status::timeout, closed.wait_for(std::chrono::milliseconds(20)));
    queue.close();
    ASSERT_EQ(std::future_status::ready, closed.wait_for(kWatchdog));
    EXPECT_EQ(Outcome::Closed, closed.get());
}

// The take that never waits: an entry at hand, Empty while the queue is
// open with none, Closed once closed, its entries dropped.
TEST(LockQueue, TryPopTakesOnlyWhatIsAtHand)
{
    using Outcome = LockQueue<int>::PopOutcome;
    LockQueue<int> queue(2);
    int value = 0;
    EXPECT_EQ(Outcome::Empty, queue.tryPop(value));
    queue.push(7);
    queue.push(8);
    EXPECT_EQ(Outcome::Taken, queue.tryPop(value));
    EXPECT_EQ(7, value);
    queue.close();
    EXPECT_EQ(Outcome::Closed, queue.tryPop(value));
    EXPECT_EQ(7, value);
}
