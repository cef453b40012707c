// Allocation operators that take the call site and refuse large requests
// when the process-wide memory budget says too little is left. A refused or
// failed allocation throws a PelloxData::QXException naming the call site.
// Blocks come from the ordinary allocator: release them with plain delete.
#pragma once

#include <atomic>
#include <cstddef>

namespace PelloxData {

class MemoryManager {
public:
    MemoryManager() = default;
    ~MemoryManager() = default;

    // Requests below this many bytes always pass the budget.
    static constexpr std::size_t LARGE_ALLOCATION = 209715200;
};

} // namespace PelloxData

// The bytes counted as available, and the reserve a large request must leave
// (0 turns the budget check off).
extern std::atomic<unsigned long long> g_availableMemory;
extern std::atomic<unsigned long long> g_minAvailableMemory;
extern unsigned int g_availableMemoryPercentage;

void* operator new(std::size_t size, const char* function, const char* file, int line);
void* operator new[](std::size_t size, const char* function, const char* file, int line);
void operator delete(void* block, const char* function, const char* file, int line) noexcept;
void operator delete(void* block, std::size_t size, const char* function, const char* file, int line) noexcept;
void operator delete[](void* block, const char* function, const char* file, int line) noexcept;
void operator delete[](void* block, std::size_t size, const char* function, const char* file, int line) noexcept;
