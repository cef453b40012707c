// The process-wide budget of memory taken in blocks. Consumers, each known
// by a token, reserve and allocate against one limit and may wait until
// others release memory; tokens are grouped by the context (the query) they
// work for, so that everything a context holds can be released at once.
//
// One lock (that of the manager's condition) guards the instance, the
// strategy, the records and the token generator; every operation holds it
// for its whole run, and a reservation releases it only while it waits.
#ifndef KOLVO_DSI_MEMORYMANAGER_H
#define KOLVO_DSI_MEMORYMANAGER_H

#include <map>
#include <set>

namespace Kolvo
{
namespace DSI
{
    class IMemoryContext;
    class MemoryFileBlock;

    class MemoryManager
    {
    public:
        // A limit in bytes; the threshold above which unreserved and
        // file-block allocations are refused is that percentage of it.
        MemoryManager(unsigned long long in_memoryLimit, unsigned short in_thresholdPercent);
        virtual ~MemoryManager();

        MemoryManager(const MemoryManager&) = delete;
        MemoryManager& operator=(const MemoryManager&) = delete;

        // Grants the bytes when used is below the threshold and they fit
        // under the limit.
        virtual bool AllocateUnreservedBlock(const IMemoryContext& in_context, const void* in_token, unsigned long long in_size);
        // A zero-filled block owned by the caller until handed back, or null.
        virtual MemoryFileBlock* AllocateMemoryFileBlock(unsigned long in_size);
        // The number of blocks granted: all of them from a reservation that
        // covers them, else as many whole blocks as fit under the limit.
        virtual unsigned int AllocateBlocks(
            const IMemoryContext& in_context,
            const void* in_token,
            unsigned int in_count,
            unsigned long long in_blockSize,
            bool in_fromReserve);
        virtual void ReleaseBlock(const void* in_token, unsigned long long in_size);
        virtual bool ReleaseBlock(MemoryFileBlock* in_block);
        // Waits (within the context's wait time) until the blocks fit.
        virtual void ReserveBlocks(
            const IMemoryContext& in_context, const void* in_token, unsigned int in_count, unsigned long long in_blockSize);
        // A third of what is free, for a token that already has a context.
        virtual unsigned long long ReserveMax(const void* in_token);
        virtual bool IsMemoryAvailable(unsigned long long in_size);
        virtual unsigned short GetMemoryStrategy();
        virtual unsigned long long ChooseBlockCount(unsigned long long in_count);
        virtual bool CanSwap();
        // Wakes every waiting reservation to test its cancel flag.
        virtual void NotifyCancellation();

        // The singleton, made at the first call from the driver's memory
        // properties.
        static MemoryManager* GetInstance();
        // Replaces the singleton (owned from now on), deleting the previous one.
        static void SetInstance(MemoryManager* in_manager);
        static bool IsValidMemoryStrategy(unsigned short in_strategy);
        // A token that no record uses: the one released last, else a new one.
        static const void* GetUniqeMemoryToken();

        // Releases everything the token holds and forgets it.
        void ReleaseMemoryResources(const void* in_token);
        // Releases everything the context's tokens hold and forgets them.
        void CleanupMemoryRecords(const void* in_contextId);

        unsigned long long GetMemoryLimit() const { return m_memoryLimit; }
        unsigned long long GetThreshold() const { return m_threshold; }
        unsigned long long GetUsedMemory();

    private:
        struct MemoryUsage
        {
            const void* ContextId = nullptr;
            unsigned long long Allocated = 0;
            unsigned long long Reserved = 0;
        };

        struct Status
        {
            unsigned long long Bytes = 0;
            unsigned int WaitTime = 0;
            std::set<const void*> Tokens;
        };

        unsigned long long FreeMemory() const;
        Status& StatusOf(const IMemoryContext& in_context);
        // Charges the granted bytes to the token and the context.
        void Charge(const void* in_token, const void* in_contextId, unsigned int in_waitTime, unsigned long long in_bytes);
        // Takes the token's bytes out of the budget and erases its record.
        void Forget(std::map<const void*, MemoryUsage>::iterator in_usage);

        unsigned long long m_memoryLimit;
        unsigned long long m_threshold;
        unsigned long long m_used;
        std::map<const void*, MemoryUsage> m_usage;
        std::map<const void*, Status> m_status;
    };
}
}

#endif
