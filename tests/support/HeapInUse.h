// What the process's heap holds in use, for the tests that check that cycles
// of work leave nothing behind: the sanitizer allocator's count under
// AddressSanitizer or ThreadSanitizer (which replace malloc), else malloc's.
#ifndef KOLVO_TESTS_SUPPORT_HEAPINUSE_H
#define KOLVO_TESTS_SUPPORT_HEAPINUSE_H

#include <cstddef>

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

#endif
