/*
 * Keeps one memory budget per process and decides who may use how much of it. A consumer takes a
 * token, reserves bytes under its context, turns them into allocations and releases them; apart
 * from memory file blocks, the manager counts bytes and hands out no memory. The total, the
 * records per token and the records per context are changed together under the one condition in
 * ManagerStatics. Releases wake the reservations that wait on that condition. Memory file blocks
 * count in the total alone, without token or context.
 */
#include "dsi/memory/MemoryManager.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/exceptions/OperationCanceledException.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/memory/IMemoryContext.h"
#include "dsi/memory/MemoryErrorKeys.h"
#include "dsi/memory/MemoryFileBlock.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "platform/SwapFile.h"
#include "support/AutoPtr.h"
#include "support/ConditionVariable.h"
#include "support/CriticalSectionGuard.h"
#include "support/InvalidArgumentException.h"
#include "support/NumberConverter.h"
#include "support/ProcessLocal.h"
#include "support/Trace.h"

#include <chrono>
#include <cstdint>
#include <new>
#include <vector>

KOLVO_TRACE_FILE("dsi/memory/MemoryManager");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        constexpr unsigned long long MEGABYTE = 1ULL << 20;
        // The largest number of megabytes that fits in 64 bits of bytes.
        constexpr unsigned long long MAX_MEGABYTES = 17592186044415ULL;
        // Applies when the driver gives no usable limit; 2048 megabytes are 2147483648 bytes.
        constexpr unsigned long long DEFAULT_LIMIT_MEGABYTES = 2048;
        // At this share of the limit, unreserved blocks and memory file blocks start to be
        // refused. ReserveBlocks and AllocateBlocks may still go up to the limit itself.
        constexpr unsigned short DEFAULT_THRESHOLD_PERCENT = 80;
        // The one strategy under which ChooseBlockCount passes its count through.
        constexpr unsigned short DEFAULT_STRATEGY = 2;
        // No swapping, the whole limit usable.
        constexpr unsigned short STRATEGY_MEMORY_ONLY = 1;

        // One per process: a forked child makes its own manager.
        struct ManagerStatics
        {
            // Both the lock for these statics and the manager's records, and the signal that
            // memory came back or work was cancelled.
            ConditionVariable Condition;
            AutoPtr<MemoryManager> Instance;
            // Kept outside the manager, so SetInstance leaves it unchanged.
            unsigned short Strategy = DEFAULT_STRATEGY;
            // Tokens whose records are gone, ready to be handed out again, last one first.
            std::vector<const void*> ReleasedTokens;
            // Source of new token values. They are identities and must not be dereferenced.
            uintptr_t TokenCounter = 0;
        };

        // The function-local static is built on first use, and C++ makes that initialisation
        // happen once even when threads race for it.
        ManagerStatics& Statics()
        {
            static ProcessLocal<ManagerStatics> s_statics;
            return s_statics.Get();
        }

        [[noreturn]] void InvalidArgument(int in_line)
        {
            std::vector<kolvo_wstring> params{kolvo_wstring("MemoryManager"), NumberConverter::ConvertInt32ToWString(in_line)};
            KOLVO_THROW(InvalidArgumentException(DIAG_GENERAL_ERROR, DSI_ERROR, SupportError(ZV_ERR_INVALID_ARG), params));
        }

        // One error for several refusals: a request over the limit, a wait that timed out and a
        // reservation used without being made.
        [[noreturn]] void OutOfBudget()
        {
            KOLVO_THROW(DSIException(kolvo_wstring(MF_EK_MEM_ALLOC_ERROR)));
        }

        // Bookkeeping never wraps below zero, even for a caller that hands
        // back more than it holds.
        void Reduce(unsigned long long& io_value, unsigned long long in_amount)
        {
            // Taking 15 from 10 leaves 0, where a plain unsigned subtraction would give a huge
            // number and block the budget.
            io_value = (in_amount < io_value) ? io_value - in_amount : 0;
        }

        // A driver property read as an unsigned number; false when the
        // driver or the property is missing or holds no unsigned number.
        bool ReadDriverProperty(DSIDriverPropertyKey in_key, unsigned long long& out_value)
        {
            IDriver* driver = DSIDriverSingleton::GetDSIDriver();
            if (nullptr == driver)
            {
                return false;
            }
            try
            {
                const AttributeValue value = driver->GetProperty(in_key);
                if (nullptr == value)
                {
                    return false;
                }
                // A signed or text property falls to the default branch, and the caller then keeps
                // its own default value.
                switch (value->GetType())
                {
                    case ATTR_UINT16: out_value = value->GetUInt16Value(); return true;
                    case ATTR_UINT32: out_value = value->GetUInt32Value(); return true;
                    case ATTR_UINT_NATIVE: out_value = value->GetUIntNativeValue(); return true;
                    default: return false;
                }
            }
            catch (const ErrorException&)
            {
                return false;
            }
        }

        unsigned long long MegabytesToBytes(unsigned long long in_megabytes)
        {
            // Too large a number becomes the largest byte count instead of wrapping round to a
            // small one.
            return (in_megabytes > MAX_MEGABYTES) ? UINT64_MAX : in_megabytes * MEGABYTE;
        }
    }

    // Splitting the limit keeps the product small: for 250 bytes at 80 percent, 2 * 80 plus 50 *
    // 80 / 100 gives 160 + 40 = 200.
    MemoryManager::MemoryManager(unsigned long long in_memoryLimit, unsigned short in_thresholdPercent) :
        m_memoryLimit(in_memoryLimit),
        // limit * percent / 100 without overflowing the product.
        m_threshold((in_thresholdPercent >= 100)
                ? in_memoryLimit
                : (in_memoryLimit / 100) * in_thresholdPercent + (in_memoryLimit % 100) * in_thresholdPercent / 100),
        m_used(0)
    {
    }

    MemoryManager::~MemoryManager()
    {
    }

    // Makes the manager on the first call and returns the same one afterwards. The driver's
    // properties are read just while no manager exists, so changing them later has no effect on a
    // manager already made. The strategy is settled first, because the threshold and the swap
    // limit depend on it.
    MemoryManager* MemoryManager::GetInstance()
    {
        KOLVO_ENTRANCE();
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        if (!statics.Instance.IsNull())
        {
            return statics.Instance.Get();
        }
        unsigned long long value = 0;
        // The range is tested before the cast; otherwise 65538 would be cut to 2 and pass as a
        // valid strategy.
        if (ReadDriverProperty(DSI_DRIVER_MEMORY_STRATEGY, value) && (value <= 0xFFFF) &&
            IsValidMemoryStrategy(static_cast<unsigned short>(value)))
        {
            statics.Strategy = static_cast<unsigned short>(value);
        }
        unsigned long long limit = DEFAULT_LIMIT_MEGABYTES * MEGABYTE;
        // Zero or a number whose byte count would overflow leaves the default limit in place.
        if (ReadDriverProperty(DSI_DRIVER_MEMORY_LIMIT, value) && (value >= 1) && (value <= MAX_MEGABYTES))
        {
            limit = value * MEGABYTE;
        }
        unsigned short percent = DEFAULT_THRESHOLD_PERCENT;
        if (STRATEGY_MEMORY_ONLY == statics.Strategy)
        {
            percent = 100;
        }
        else if (ReadDriverProperty(DSI_DRIVER_MEMORY_THRESHOLD_PERCENT, value))
        {
            // Values above 100 count as 100. A value of 0 is kept and makes the threshold 0, so
            // unreserved requests are always refused.
            percent = (value > 100) ? 100 : static_cast<unsigned short>(value);
        }
        unsigned long long swapLimit = 0;
        // Under the memory-only strategy, or without the property, the swap file limit is set to
        // 0.
        if ((STRATEGY_MEMORY_ONLY != statics.Strategy) && ReadDriverProperty(DSI_DRIVER_SWAP_DISK_LIMIT, value))
        {
            swapLimit = MegabytesToBytes(value);
        }
        SwapFile::SetSwapFileLimit(swapLimit);
        // Attached last, so if an earlier step throws, no manager is left behind and the next call
        // starts afresh.
        statics.Instance.Attach(new MemoryManager(limit, percent));
        return statics.Instance.Get();
    }

    void MemoryManager::SetInstance(MemoryManager* in_manager)
    {
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        statics.Instance.Attach(in_manager);
    }

    bool MemoryManager::IsValidMemoryStrategy(unsigned short in_strategy)
    {
        return (in_strategy >= 1) && (in_strategy <= 3);
    }

    // Prefers a token given back earlier to a new one. A consumer must therefore stop using its
    // token once its record is gone, since the same value may by then belong to someone else. The
    // counter is raised before use, so the first token is 1 and not null.
    const void* MemoryManager::GetUniqeMemoryToken()
    {
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        if (!statics.ReleasedTokens.empty())
        {
            const void* token = statics.ReleasedTokens.back();
            statics.ReleasedTokens.pop_back();
            return token;
        }
        return reinterpret_cast<const void*>(++statics.TokenCounter);
    }

    unsigned long long MemoryManager::GetUsedMemory()
    {
        CriticalSectionGuard guard(Statics().Condition);
        return m_used;
    }

    // Gives 0 when the total has reached the limit, so callers need no check for a negative rest.
    // The caller holds the lock.
    unsigned long long MemoryManager::FreeMemory() const
    {
        return (m_used < m_memoryLimit) ? m_memoryLimit - m_used : 0;
    }

    // Finds the context's record or makes it. The wait time is asked of the context just when the
    // record is made; later calls see what earlier waits have left of it. The caller holds the
    // lock.
    MemoryManager::Status& MemoryManager::StatusOf(const IMemoryContext& in_context)
    {
        std::map<const void*, Status>::iterator found = m_status.find(in_context.GetContextID());
        if (found == m_status.end())
        {
            found = m_status.emplace(in_context.GetContextID(), Status()).first;
            found->second.WaitTime = in_context.GetWaitTime();
        }
        return found->second;
    }

    // Adds the bytes to the total, the token and the context in one step, so that the three stay
    // in agreement. It does not set the token's ContextId: callers see to that first, because a
    // release finds the context through it. The caller holds the lock and has checked that the
    // bytes fit.
    void MemoryManager::Charge(const void* in_token, const void* in_contextId, unsigned int in_waitTime, unsigned long long in_bytes)
    {
        m_used += in_bytes;
        m_usage[in_token].Allocated += in_bytes;
        std::map<const void*, Status>::iterator status = m_status.find(in_contextId);
        if (status == m_status.end())
        {
            status = m_status.emplace(in_contextId, Status()).first;
            status->second.WaitTime = in_waitTime;
        }
        status->second.Bytes += in_bytes;
        status->second.Tokens.insert(in_token);
    }

    bool MemoryManager::AllocateUnreservedBlock(const IMemoryContext& in_context, const void* in_token, unsigned long long in_size)
    {
        CriticalSectionGuard guard(Statics().Condition);
        // The threshold is compared with what is used before the request. With a limit of 1000 and
        // a threshold of 800, a request for 200 at 790 used is granted and brings the total to
        // 990; the next one is refused.
        if ((m_used >= m_threshold) || (FreeMemory() < in_size))
        {
            return false;
        }
        MemoryUsage& usage = m_usage[in_token];
        if (nullptr == usage.ContextId)
        {
            usage.ContextId = in_context.GetContextID();
        }
        else if (usage.ContextId != in_context.GetContextID())
        {
            KOLVO_TRACE("The query specific id does not match the records.");
        }
        Charge(in_token, in_context.GetContextID(), in_context.GetWaitTime(), in_size);
        return true;
    }

    // Refuses with null instead of waiting or throwing, except for a size of 0. The caller gives
    // the block back through ReleaseBlock, which also deletes it.
    MemoryFileBlock* MemoryManager::AllocateMemoryFileBlock(unsigned long in_size)
    {
        if (0 == in_size)
        {
            InvalidArgument(__LINE__);
        }
        CriticalSectionGuard guard(Statics().Condition);
        // The overhead is part of the price: a block of 65536 bytes costs 65568. ReleaseBlock must
        // take off the same sum, or the total would drift.
        const unsigned long long charge = static_cast<unsigned long long>(in_size) + MEMORY_FILE_BLOCK_OVERHEAD;
        if ((m_used >= m_threshold) || (FreeMemory() < charge))
        {
            return nullptr;
        }
        MemoryFileBlock* block = nullptr;
        try
        {
            block = new MemoryFileBlock(in_size);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
        // Charged after the block exists, so a failed allocation leaves the total untouched.
        m_used += charge;
        return block;
    }

    // Returns how many blocks were granted, which may be fewer than asked or 0; it does not wait.
    // A sufficient reservation yields the full count. Otherwise the free budget decides: with 100
    // reserved, 20 more free and 5 blocks of 30 wanted, the 100 go back, 120 are free and 4 blocks
    // are granted.
    unsigned int MemoryManager::AllocateBlocks(
        const IMemoryContext& in_context,
        const void* in_token,
        unsigned int in_count,
        unsigned long long in_blockSize,
        bool in_fromReserve)
    {
        // A block size of 0 would divide by zero below.
        if ((0 == in_count) || (0 == in_blockSize))
        {
            InvalidArgument(__LINE__);
        }
        CriticalSectionGuard guard(Statics().Condition);
        // Held at the largest value on overflow, so a wrapped product cannot pass for a small
        // request.
        const unsigned long long request =
            (in_blockSize > UINT64_MAX / in_count) ? UINT64_MAX : in_blockSize * in_count;
        std::map<const void*, MemoryUsage>::iterator usage = m_usage.find(in_token);
        const unsigned long long reserved = (usage == m_usage.end()) ? 0 : usage->second.Reserved;
        KOLVO_TRACE("The reseve flag was set to %d so %llu was reserved and %llu is being requested",
            in_fromReserve ? 1 : 0, reserved, request);

        const void* contextId = in_context.GetContextID();
        unsigned int waitTime = in_context.GetWaitTime();
        if (in_fromReserve)
        {
            if (0 == reserved)
            {
                KOLVO_TRACE("Trying to allocate the reseved space twice or to allocate unreserved memory");
                OutOfBudget();
            }
            // The bytes belong to the context that made the reservation, whichever context was
            // passed in.
            contextId = usage->second.ContextId;
            std::map<const void*, Status>::iterator status = m_status.find(contextId);
            if (reserved >= request)
            {
                KOLVO_TRACE("Memory consumer has reserved %llu and is requesting %llu", reserved, request);
                // The bytes just change from reserved to allocated. The total and the context have
                // counted them since the reservation, so adding them again would charge them
                // twice.
                usage->second.Reserved -= request;
                usage->second.Allocated += request;
                return in_count;
            }
            // Too small a reservation goes back to the budget; the request
            // goes on without it.
            Reduce(m_used, reserved);
            usage->second.Reserved = 0;
            if (status != m_status.end())
            {
                Reduce(status->second.Bytes, reserved);
                waitTime = status->second.WaitTime;
            }
        }
        else
        {
            // Ties a new token to its context before the charge; ReleaseBlock needs this link to
            // lower the context's bytes.
            MemoryUsage& record = m_usage[in_token];
            if (nullptr == record.ContextId)
            {
                record.ContextId = contextId;
            }
        }
        // Whole blocks that fit under the limit; the threshold plays no part here.
        const unsigned long long fitting = FreeMemory() / in_blockSize;
        const unsigned int granted = (fitting < in_count) ? static_cast<unsigned int>(fitting) : in_count;
        if (0 != granted)
        {
            Charge(in_token, contextId, waitTime, granted * in_blockSize);
        }
        return granted;
    }

    // Gives back part or all of what a token has allocated. An unknown token is ignored. Reserved
    // bytes are not touched, and while there are some the record stays.
    void MemoryManager::ReleaseBlock(const void* in_token, unsigned long long in_size)
    {
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        std::map<const void*, MemoryUsage>::iterator usage = m_usage.find(in_token);
        if (usage == m_usage.end())
        {
            return;
        }
        KOLVO_TRACE("Record shows %llu is is used for token %p, and %llu is being freed.",
            usage->second.Allocated, in_token, in_size);
        Reduce(usage->second.Allocated, in_size);
        Reduce(m_used, in_size);
        std::map<const void*, Status>::iterator status = m_status.find(usage->second.ContextId);
        if (status != m_status.end())
        {
            Reduce(status->second.Bytes, in_size);
        }
        // With nothing allocated or reserved the token can be reused. The context's own record
        // stays, and with it the wait time it has left.
        if ((0 == usage->second.Allocated) && (0 == usage->second.Reserved))
        {
            if (status != m_status.end())
            {
                status->second.Tokens.erase(in_token);
            }
            m_usage.erase(usage);
            statics.ReleasedTokens.push_back(in_token);
        }
        // Wakes every waiter, because their requests differ in size and each has to test for
        // itself whether it now fits.
        statics.Condition.NotifyAll();
    }

    // Deletes the block, so the pointer is dead afterwards. A null block is accepted, and the
    // result is true either way.
    bool MemoryManager::ReleaseBlock(MemoryFileBlock* in_block)
    {
        if (nullptr == in_block)
        {
            return true;
        }
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        // The size is read from the block, so this has to come before the delete.
        Reduce(m_used, in_block->GetBlockSize() + MEMORY_FILE_BLOCK_OVERHEAD);
        delete in_block;
        statics.Condition.NotifyAll();
        return true;
    }

    // Blocks the calling thread until the request fits under the limit, then sets the bytes aside
    // for the token. It ends in an exception when the request can never fit, when the wait time
    // runs out or when the work is cancelled. A request that fits at once does not wait and does
    // not look at the cancel flag.
    void MemoryManager::ReserveBlocks(
        const IMemoryContext& in_context, const void* in_token, unsigned int in_count, unsigned long long in_blockSize)
    {
        KOLVO_ENTRANCE();
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        const unsigned long long request =
            ((0 != in_count) && (in_blockSize > UINT64_MAX / in_count)) ? UINT64_MAX : in_blockSize * in_count;
        const void* contextId = in_context.GetContextID();
        {
            Status& status = StatusOf(in_context);
            // Refuses what no release by others could make possible: a context holding 700 of 1000
            // that asks for 400 more would wait for itself. The sum is written as a subtraction to
            // avoid overflow, and the first test keeps that subtraction from going below zero.
            if ((request > m_memoryLimit) || (status.Bytes > m_memoryLimit - request))
            {
                OutOfBudget();
            }
            status.Bytes += request;
            status.Tokens.insert(in_token);
        }

        const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
        const unsigned int waitTime = StatusOf(in_context).WaitTime;
        // Tested again after each wake, since another waiter may have taken the released memory
        // first.
        while (FreeMemory() < request)
        {
            unsigned int remaining = 0;
            if (0 != waitTime)
            {
                const unsigned long long elapsed = static_cast<unsigned long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count());
                // Of 500 milliseconds, 200 spent leave 300. Once the time is used up the rest is 1
                // and not 0, because 0 stands for a wait without limit.
                remaining = (elapsed < waitTime) ? static_cast<unsigned int>(waitTime - elapsed) : 1;
                // The context's wait time shrinks by what this call has waited.
                StatusOf(in_context).WaitTime = remaining;
            }
            const bool woken = statics.Condition.Wait(remaining);
            // Looked at before the timeout, so cancelled work reports the cancellation even if its
            // time ran out as well.
            if (in_context.GetCancelFlag().load())
            {
                KOLVO_THROW(OperationCanceledException(ODBC_ERROR, kolvo_wstring(L"OperationCanceled")));
            }
            if (!woken)
            {
                OutOfBudget();
            }
        }

        MemoryUsage& usage = m_usage[in_token];
        if ((nullptr != usage.ContextId) && (usage.ContextId != contextId))
        {
            KOLVO_TRACE("A memory requester has requested memory from two different contexts.");
            OutOfBudget();
        }
        usage.ContextId = contextId;
        // Counts as used from now on, so other requests cannot take the bytes before
        // AllocateBlocks claims them.
        m_used += request;
        usage.Reserved += request;
    }

    // Adds to the reservation of a token that already has a record with a context, and throws for
    // others. It returns the bytes gained, which may be 0, and does not wait.
    unsigned long long MemoryManager::ReserveMax(const void* in_token)
    {
        CriticalSectionGuard guard(Statics().Condition);
        std::map<const void*, MemoryUsage>::iterator usage = m_usage.find(in_token);
        if ((usage == m_usage.end()) || (nullptr == usage->second.ContextId))
        {
            KOLVO_TRACE("The memory requester has not reqserved before and now it is calling ReserveMax.");
            OutOfBudget();
        }
        // A third of what is free leaves room for other consumers: with 900 free, a first call
        // takes 300 and a second one 200.
        const unsigned long long amount = FreeMemory() / 3;
        m_used += amount;
        usage->second.Reserved += amount;
        Status& status = m_status[usage->second.ContextId];
        status.Bytes += amount;
        status.Tokens.insert(in_token);
        return amount;
    }

    // The answer holds for the moment of the call. Nothing is set aside, so a later allocation can
    // still be refused.
    bool MemoryManager::IsMemoryAvailable(unsigned long long in_size)
    {
        if (0 == in_size)
        {
            InvalidArgument(__LINE__);
        }
        CriticalSectionGuard guard(Statics().Condition);
        return (m_used < m_threshold) && (FreeMemory() >= in_size);
    }

    // Gives the default until GetInstance has read the driver's property.
    unsigned short MemoryManager::GetMemoryStrategy()
    {
        CriticalSectionGuard guard(Statics().Condition);
        return Statics().Strategy;
    }

    unsigned long long MemoryManager::ChooseBlockCount(unsigned long long in_count)
    {
        // The count passes through under strategy 2; strategies 1 and 3 give 0.
        return (DEFAULT_STRATEGY == GetMemoryStrategy()) ? in_count : 0;
    }

    bool MemoryManager::CanSwap()
    {
        return STRATEGY_MEMORY_ONLY != GetMemoryStrategy();
    }

    // The context's cancel flag has to be set before this call: a woken reservation that still
    // reads false and does not fit goes back to waiting.
    void MemoryManager::NotifyCancellation()
    {
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        statics.Condition.NotifyAll();
    }

    // Drops a token's record with everything it has allocated and reserved, and the context's
    // record too once that holds no bytes. The caller holds the lock and notifies the waiters
    // afterwards. The iterator is invalid on return.
    void MemoryManager::Forget(std::map<const void*, MemoryUsage>::iterator in_usage)
    {
        const unsigned long long held = in_usage->second.Allocated + in_usage->second.Reserved;
        Reduce(m_used, held);
        std::map<const void*, Status>::iterator status = m_status.find(in_usage->second.ContextId);
        if (status != m_status.end())
        {
            Reduce(status->second.Bytes, held);
            status->second.Tokens.erase(in_usage->first);
            if (0 == status->second.Bytes)
            {
                m_status.erase(status);
            }
        }
        // The key lives inside the record, so it is saved before the record is erased.
        Statics().ReleasedTokens.push_back(in_usage->first);
        m_usage.erase(in_usage);
    }

    // Ends a token's use in one call, reservations included, whereas ReleaseBlock takes back
    // allocated bytes by size. An unknown token is ignored.
    void MemoryManager::ReleaseMemoryResources(const void* in_token)
    {
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        std::map<const void*, MemoryUsage>::iterator usage = m_usage.find(in_token);
        if (usage == m_usage.end())
        {
            return;
        }
        Forget(usage);
        statics.Condition.NotifyAll();
    }

    // Ends a context: its remaining tokens are released and its wait time is forgotten, so a later
    // use of the same identity starts with a fresh one.
    void MemoryManager::CleanupMemoryRecords(const void* in_contextId)
    {
        ManagerStatics& statics = Statics();
        CriticalSectionGuard guard(statics.Condition);
        std::map<const void*, Status>::iterator status = m_status.find(in_contextId);
        if (status == m_status.end())
        {
            return;
        }
        // A copy, because Forget erases from the context's set and may erase the whole record
        // during the loop.
        const std::set<const void*> tokens = status->second.Tokens;
        bool erased = false;
        for (const void* token : tokens)
        {
            std::map<const void*, MemoryUsage>::iterator usage = m_usage.find(token);
            // A token handed out again to another context is not this one's.
            if ((usage != m_usage.end()) && (usage->second.ContextId == in_contextId))
            {
                Forget(usage);
                erased = true;
            }
        }
        // Erased by key, since Forget may already have removed the record and left the iterator
        // invalid.
        m_status.erase(in_contextId);
        if (erased)
        {
            statics.Condition.NotifyAll();
        }
    }
}
}
