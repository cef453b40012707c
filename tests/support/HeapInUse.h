// What the process's heap holds in use, for the tests that check that cycles
// of work leave nothing behind: the sanitizer allocator's count under
// AddressSanitizer or ThreadSanitizer (which replace malloc), else malloc's.
#ifndef KOLVO_TESTS_SUPPORT_HEAPINUSE_H
#define KOLVO_TESTS_SUPPORT_HEAPINUSE_H

#include <cstddef>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's (GCC ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

inline size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Empty when in_cycles(in_count) run twice leaves the heap (as in_heap reads
// it) within 64 KiB of what it held after the first run, which fills what
// stays for good (caches, pools, buffers grown to their size); else by how
// much it grew.
template <typename Cycles, typename Heap>
std::string HeapGrowthOver(Cycles in_cycles, int in_count, Heap in_heap)
{
    in_cycles(in_count);
    const size_t before = in_heap();
    in_cycles(in_count);
    const size_t after = in_heap();
    return (after < before + 64 * 1024) ? std::string()
                                        : "the heap grew by " + std::to_string(after - before) + " bytes from " + std::to_string(before);
}

#endif
