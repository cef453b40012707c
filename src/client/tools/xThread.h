// Thread start, end, sleep and identity. glibc declares the free function
// gettid() itself (<unistd.h>), so the library uses that one.
#pragma once

#include <pthread.h>

#include <cstdint>

class xThread {
public:
    // Starts a thread that calls fn(arg); detached unless joinable. The thread
    // blocks every asynchronous signal, the faults excepted; the caller's mask
    // is left as it was. The stack size is not used (the platform default
    // applies). Throws PelloxData::QXException when the thread cannot be
    // created.
    static pthread_t Begin(void (*fn)(void*), void* arg, unsigned int stackSize, bool joinable);
    [[noreturn]] static void throwCreateFailed(int result, int error);
    [[noreturn]] static void End();
    static void Wait(int milliseconds);
    static void WaitForTermination(pthread_t thread);
    // The system-wide thread id, truncated to 32 bits, sign-extended; printed as a pointer.
    static void* GetThreadId();
    static std::uint64_t GetProcessId();
    // No processor binding on this platform.
    static void SetThreadAffinity(pthread_t thread, unsigned long long mask);
};
