// The memory manager: its configuration from the driver's properties, the
// budget rules of each allocation and reservation, waiting, cancellation,
// and the release of tokens and contexts.
#include "dsi/bases/BaseTestDataStore.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/exceptions/OperationCanceledException.h"
#include "dsi/memory/IMemoryContext.h"
#include "dsi/memory/MemoryFileBlock.h"
#include "dsi/memory/MemoryManager.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "platform/SwapFile.h"
#include "support/InvalidArgumentException.h"

#include "dsi/bases/TestErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using KolvoTest::BaseTestDriver;
using KolvoTest::ErrorOf;

namespace
{
    // GetContextID returns the object's own address, so two TestContext objects count as different
    // owners. A wait time of 0 does not mean giving up at once: the waiter in
    // ReservationsWaitForReleasedMemory has it and still gets its memory after 50 ms.
    class TestContext : public IMemoryContext
    {
    public:
        explicit TestContext(unsigned int in_waitTime = 0) : m_cancelled(false), m_waitTime(in_waitTime) {}

        const std::atomic<bool>& GetCancelFlag() const override { return m_cancelled; }
        const void* GetContextID() const override { return this; }
        unsigned int GetWaitTime() const override { return m_waitTime; }

        // Atomic because a test sets it from a second thread while the manager reads it through
        // the reference from GetCancelFlag.
        std::atomic<bool> m_cancelled;
        unsigned int m_waitTime;
    };

    const void* Token(uintptr_t in_value)
    {
        // The number becomes a pointer value that points at nothing; it serves as a key and must
        // not be dereferenced.
        return reinterpret_cast<const void*>(in_value);
    }


    // The process singleton made from a driver's memory properties; the
    // driver is removed and the singleton forgotten afterwards.
    class MemorySingleton : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // The driver is a local of the test body and is already destroyed when TearDown runs,
            // so the pointer to it must go. The swap file limit is static and would otherwise
            // carry over into the next test.
            DSIDriverSingleton::SetInstance(nullptr, 0);
            MemoryManager::SetInstance(nullptr);
            SwapFile::SetSwapFileLimit(0);
        }

        MemoryManager* Build(BaseTestDriver& io_driver)
        {
            // The driver must be registered before GetInstance, which takes its settings from it.
            // Without dropping the old manager, GetInstance would return it with its earlier
            // settings.
            DSIDriverSingleton::SetInstance(&io_driver, 1);
            MemoryManager::SetInstance(nullptr);
            return MemoryManager::GetInstance();
        }
    };
}

TEST_F(MemorySingleton, ConfiguredFromTheDriverProperties)
{
    BaseTestDriver driver;
    MemoryManager* manager = Build(driver);
    EXPECT_EQ(2048ULL << 20, manager->GetMemoryLimit());
    EXPECT_EQ((2048ULL << 20) * 80 / 100, manager->GetThreshold());
    EXPECT_EQ(2, manager->GetMemoryStrategy());
    EXPECT_TRUE(manager->CanSwap());
    EXPECT_EQ(7u, manager->ChooseBlockCount(7));
    EXPECT_EQ(0u, SwapFile::GetSwapFileLimit());
    EXPECT_EQ(manager, MemoryManager::GetInstance());

    // The limits are given in megabytes and the threshold in percent: 10 becomes 10485760 bytes,
    // 50 percent of that 5242880, and the swap limit of 3 becomes 3145728.
    driver.SetProperty(DSI_DRIVER_MEMORY_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(10));
    driver.SetProperty(DSI_DRIVER_MEMORY_THRESHOLD_PERCENT, AttributeData::MakeNewUInt16AttributeData(50));
    driver.SetProperty(DSI_DRIVER_SWAP_DISK_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(3));
    manager = Build(driver);
    EXPECT_EQ(10ULL << 20, manager->GetMemoryLimit());
    EXPECT_EQ(5ULL << 20, manager->GetThreshold());
    EXPECT_EQ(3ULL << 20, SwapFile::GetSwapFileLimit());

    // Memory only: the whole limit usable, no swapping, whatever the settings.
    driver.SetProperty(DSI_DRIVER_MEMORY_STRATEGY, AttributeData::MakeNewUInt16AttributeData(1));
    manager = Build(driver);
    EXPECT_EQ(manager->GetMemoryLimit(), manager->GetThreshold());
    EXPECT_FALSE(manager->CanSwap());
    EXPECT_EQ(0u, manager->ChooseBlockCount(7));
    EXPECT_EQ(0u, SwapFile::GetSwapFileLimit());

    driver.SetProperty(DSI_DRIVER_MEMORY_STRATEGY, AttributeData::MakeNewUInt16AttributeData(3));
    // Strategy 3 may swap like 2 but answers 0 for the block count like 1, so neither result can
    // be derived from the other.
    manager = Build(driver);
    EXPECT_TRUE(manager->CanSwap());
    EXPECT_EQ(0u, manager->ChooseBlockCount(7));

    // An invalid strategy leaves the one in force; 0 MB is no limit of its own.
    driver.SetProperty(DSI_DRIVER_MEMORY_STRATEGY, AttributeData::MakeNewUInt16AttributeData(9));
    driver.SetProperty(DSI_DRIVER_MEMORY_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(0));
    manager = Build(driver);
    // The 3 comes from the previous build, so the strategy outlives the manager object. The limit
    // does not: it returns to 2048 MB instead of keeping the earlier 10 MB.
    EXPECT_EQ(3, manager->GetMemoryStrategy());
    EXPECT_EQ(2048ULL << 20, manager->GetMemoryLimit());

    // TearDown does not reset the strategy, so ending on 2 keeps the 3 from reaching a later test.
    driver.SetProperty(DSI_DRIVER_MEMORY_STRATEGY, AttributeData::MakeNewUInt16AttributeData(2));
    EXPECT_EQ(2, Build(driver)->GetMemoryStrategy());
}

TEST(MemoryManagerBudget, ValidStrategies)
{
    EXPECT_FALSE(MemoryManager::IsValidMemoryStrategy(0));
    EXPECT_TRUE(MemoryManager::IsValidMemoryStrategy(1));
    EXPECT_TRUE(MemoryManager::IsValidMemoryStrategy(3));
    EXPECT_FALSE(MemoryManager::IsValidMemoryStrategy(4));
}

TEST(MemoryManagerBudget, FileBlocksNeedTheirOverheadAndRespectTheThreshold)
{
    TestContext context;
    MemoryManager manager(1000, 100);
    // With 869 used the file block is refused, with 868 it fits and brings the total to exactly
    // 1000. A block of 100 therefore costs 132, which is 32 of overhead, and reaching the limit
    // exactly is allowed.
    ASSERT_TRUE(manager.AllocateUnreservedBlock(context, Token(1), 869));
    EXPECT_EQ(nullptr, manager.AllocateMemoryFileBlock(100));
    manager.ReleaseBlock(Token(1), 1);
    MemoryFileBlock* block = manager.AllocateMemoryFileBlock(100);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1000u, manager.GetUsedMemory());
    EXPECT_EQ(0, block->GetData()[99]);
    EXPECT_TRUE(manager.ReleaseBlock(block));
    EXPECT_EQ(868u, manager.GetUsedMemory());
    EXPECT_TRUE(manager.ReleaseBlock(static_cast<MemoryFileBlock*>(nullptr)));

    MemoryManager halfway(1000, 50);
    // Half of 1000 gives a threshold of 500, which this allocation fills exactly. From there even
    // one more byte is refused, although 500 below the limit are still free.
    ASSERT_TRUE(halfway.AllocateUnreservedBlock(context, Token(2), 500));
    EXPECT_EQ(nullptr, halfway.AllocateMemoryFileBlock(10));
    EXPECT_FALSE(halfway.AllocateUnreservedBlock(context, Token(2), 1));
    EXPECT_FALSE(halfway.IsMemoryAvailable(1));
}

TEST(MemoryManagerBudget, BlocksAreGrantedAsFarAsTheyFit)
{
    TestContext context;
    MemoryManager manager(1000, 80);
    ASSERT_TRUE(manager.AllocateUnreservedBlock(context, Token(1), 450));
    // 450 used leaves 550, so five of the ten blocks fit. The return value is the number granted,
    // and a caller must be ready for fewer than it asked for, even 0.
    EXPECT_EQ(5u, manager.AllocateBlocks(context, Token(2), 10, 100, false));
    EXPECT_EQ(950u, manager.GetUsedMemory());
    // The threshold does not apply to blocks.
    EXPECT_EQ(0u, manager.AllocateBlocks(context, Token(2), 1, 100, false));
    manager.ReleaseMemoryResources(Token(2));
    EXPECT_EQ(450u, manager.GetUsedMemory());
}

TEST(MemoryManagerBudget, ReservationsFeedAllocationsFromTheReserve)
{
    TestContext context;
    MemoryManager manager(1000, 100);
    EXPECT_EQ("DSIMemAllocErr", ErrorOf([&]() { manager.AllocateBlocks(context, Token(1), 1, 10, true); }).m_key);
    EXPECT_EQ("DSIMemAllocErr", ErrorOf([&]() { manager.ReserveMax(Token(1)); }).m_key);

    // The reserve of 4 * 25 counts as used at once. Taking 2 * 25 from it moves memory from
    // reserved to allocated, so the total stays at 100.
    manager.ReserveBlocks(context, Token(1), 4, 25);
    EXPECT_EQ(100u, manager.GetUsedMemory());
    EXPECT_EQ(2u, manager.AllocateBlocks(context, Token(1), 2, 25, true));
    EXPECT_EQ(100u, manager.GetUsedMemory());

    // 900 free: a third of it.
    EXPECT_EQ(300u, manager.ReserveMax(Token(1)));
    EXPECT_EQ(400u, manager.GetUsedMemory());

    // A reserve too small for the request goes back; the request is served unreserved.
    EXPECT_EQ(4u, manager.AllocateBlocks(context, Token(1), 4, 100, true));
    EXPECT_EQ(450u, manager.GetUsedMemory());

    TestContext other;
    // The first call fails because the token already belongs to another context. The second wants
    // 2000 of a limit of 1000, which no release could satisfy, so it fails instead of waiting.
    EXPECT_EQ("DSIMemAllocErr", ErrorOf([&]() { manager.ReserveBlocks(other, Token(1), 1, 1); }).m_key);
    EXPECT_EQ("DSIMemAllocErr", ErrorOf([&]() { manager.ReserveBlocks(other, Token(7), 2, 1000); }).m_key);

    manager.CleanupMemoryRecords(&context);
    EXPECT_EQ(0u, manager.GetUsedMemory());
}

TEST(MemoryManagerBudget, ReleasedTokensAreHandedOutAgain)
{
    TestContext context;
    MemoryManager manager(1000, 100);
    const void* token = MemoryManager::GetUniqeMemoryToken();
    EXPECT_NE(nullptr, token);
    ASSERT_TRUE(manager.AllocateUnreservedBlock(context, token, 40));
    manager.ReleaseBlock(token, 15);
    EXPECT_EQ(25u, manager.GetUsedMemory());
    manager.ReleaseBlock(token, 25);
    EXPECT_EQ(0u, manager.GetUsedMemory());
    // Releasing 15 and then 25 of the 40 empties the token, which makes it available again. Its
    // former owner must stop using it at that point.
    EXPECT_EQ(token, MemoryManager::GetUniqeMemoryToken());
    // An unknown token is ignored.
    manager.ReleaseBlock(Token(12345), 10);
    manager.ReleaseMemoryResources(Token(12345));
    EXPECT_EQ(0u, manager.GetUsedMemory());
}

TEST(MemoryManagerBudget, ReservationsWaitForReleasedMemory)
{
    MemoryManager manager(1000, 100);
    TestContext holder;
    ASSERT_TRUE(manager.AllocateUnreservedBlock(holder, Token(1), 900));

    TestContext waiter;
    // The reservation needs 400 with 100 free and blocks this thread, so the release must come
    // from another one. The result is 900 - 500 + 400 = 800.
    std::thread release([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        manager.ReleaseBlock(Token(1), 500);
    });
    manager.ReserveBlocks(waiter, Token(2), 2, 200);
    release.join();
    EXPECT_EQ(800u, manager.GetUsedMemory());

    TestContext patient(30);
    EXPECT_EQ("DSIMemAllocErr", ErrorOf([&]() { manager.ReserveBlocks(patient, Token(3), 1, 500); }).m_key);

    TestContext cancelled;
    std::thread cancel([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The flag is set before the notification, so that a waiter woken by it finds the flag set
        // and does not go back to waiting.
        cancelled.m_cancelled = true;
        manager.NotifyCancellation();
    });
    EXPECT_EQ("OperationCanceled", ErrorOf([&]() { manager.ReserveBlocks(cancelled, Token(4), 1, 500); }).m_key);
    cancel.join();
}

TEST(MemoryManagerBudget, InvalidArguments)
{
    TestContext context;
    MemoryManager manager(1000, 100);
    for (auto call : std::vector<std::function<void()>>{
             [&]() { manager.AllocateMemoryFileBlock(0); },
             [&]() { manager.AllocateBlocks(context, Token(1), 0, 10, false); },
             [&]() { manager.IsMemoryAvailable(0); },
         })
    {
        try
        {
            call();
            ADD_FAILURE();
        }
        catch (const InvalidArgumentException& e)
        {
            EXPECT_EQ(kolvo_wstring(L"InvalidArgument"), e.GetMessageKeyOrText());
            EXPECT_EQ(DSI_ERROR, e.GetComponentId());
            // The size is asserted before the first parameter is read; a mismatch ends the test
            // without trying the remaining calls.
            ASSERT_EQ(2u, e.GetMessageParams().size());
            EXPECT_EQ(kolvo_wstring(L"MemoryManager"), e.GetMessageParams()[0]);
        }
    }
}
