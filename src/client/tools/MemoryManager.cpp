/*
 * Implements the allocation operators that carry a call site. Both forms of new go through one
 * helper, which asks the budget first and then the ordinary allocator, and turns a refusal or a
 * failure into the same exception. The budget is only read here: an allocation does not lower the
 * available figure.
 */
#include "client/tools/MemoryManager.h"

#include "client/tools/QXException.h"

#include <new>

std::atomic<unsigned long long> g_availableMemory{16777216ULL};
std::atomic<unsigned long long> g_minAvailableMemory{1048576ULL};
unsigned int g_availableMemoryPercentage = 0;

namespace {

const char* const kMemoryFile = "./source/Tools/MemoryManager";

bool passesBudget(std::size_t size)
{
    if (size < PelloxData::MemoryManager::LARGE_ALLOCATION) {
        return true;
    }
    const unsigned long long reserve = g_minAvailableMemory.load();
    if (reserve == 0) {
        return true;
    }
    const unsigned long long available = g_availableMemory.load();
    // The first comparison keeps the unsigned subtraction from wrapping. With 300000000 available,
    // a request of 209715200 leaves 90284800, which covers a reserve of 1048576, so it passes;
    // with 209715200 available it is refused.
    return available > size && available - size >= reserve;
}

void* allocate(std::size_t size, const char* function, const char* file, int line, bool array)
{
    void* block = nullptr;
    if (passesBudget(size)) {
        // The nothrow forms return null instead of throwing std::bad_alloc, so a failure here
        // reaches the same throw as a budget refusal.
        block = array ? ::operator new[](size, std::nothrow) : ::operator new(size, std::nothrow);
    }
    if (block == nullptr) {
        throw PelloxData::QXException(
            PelloxData::UserMessage("[] Memory Allocation Failure"),
            PelloxData::TechMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_MEMORY_MANAGER,
                                    "Allocation failed at function %s, file: %s, line %d. allocation size %ld.",
                                    function, file, line, static_cast<long>(size)),
            array ? "operator new[]" : "operator new", kMemoryFile, array ? 72 : 51);
    }
    return block;
}

} // namespace

// Never returns null: the caller gets a block or a QXException.
void* operator new(std::size_t size, const char* function, const char* file, int line)
{
    return allocate(size, function, file, line, false);
}

void* operator new[](std::size_t size, const char* function, const char* file, int line)
{
    return allocate(size, function, file, line, true);
}

// Blocks come from the ordinary operator new, so they go back through the
// ordinary operator delete (callers also release them with plain delete).
void operator delete(void* block, const char*, const char*, int) noexcept
{
    ::operator delete(block);
}

// The size is not needed to release the block and is ignored.
void operator delete(void* block, std::size_t, const char*, const char*, int) noexcept
{
    ::operator delete(block);
}

void operator delete[](void* block, const char*, const char*, int) noexcept
{
    ::operator delete[](block);
}

void operator delete[](void* block, std::size_t, const char*, const char*, int) noexcept
{
    ::operator delete[](block);
}
