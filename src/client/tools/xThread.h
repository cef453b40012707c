// Thread start, end, sleep and identity. glibc declares the free function
// gettid() itself (<unistd.h>), so the library uses that one.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <stdexcept>

// A thread that could not start. Its what() names the thread by its role and
// gives the system's reason ("could not start the result's reader: Resource
// temporarily unavailable"), so the text reaches whoever reports it: a
// QXException's what() would only say "PELLOX". Not a QXClientException,
// which tells a host's refusal.
class xThreadStartFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class xThread {
public:
    // Starts a thread of the role ("the result's reader") that calls fn(arg);
    // detached unless joinable. The thread blocks every asynchronous signal,
    // the faults excepted; the caller's mask is left as it was. The stack size
    // is not used (the platform default applies). Throws xThreadStartFailed
    // when the thread cannot be created.
    static pthread_t Begin(void (*fn)(void*), void* arg, unsigned int stackSize, bool joinable, const char* role);
    [[noreturn]] static void throwCreateFailed(const char* role, int result);
    [[noreturn]] static void End();
    static void Wait(int milliseconds);
    static void WaitForTermination(pthread_t thread);
    // The system-wide thread id, truncated to 32 bits, sign-extended; printed as a pointer.
    static void* GetThreadId();
    static std::uint64_t GetProcessId();
    // No processor binding on this platform.
    static void SetThreadAffinity(pthread_t thread, unsigned long long mask);
};
