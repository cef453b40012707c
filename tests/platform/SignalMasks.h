// Signal masks of the process's threads, and the one every thread the driver
// starts keeps for its whole life: every asynchronous signal blocked, so that
// the kernel hands the process's signals to the application's threads, and
// no fault blocked, since a fault goes to the thread that raised it.
#ifndef KOLVO_TESTS_PLATFORM_SIGNALMASKS_H
#define KOLVO_TESTS_PLATFORM_SIGNALMASKS_H

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

// The kernel's number of the calling thread.
inline pid_t OwnThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// The ids of the process's threads.
inline std::set<pid_t> ThreadIds()
{
    std::set<pid_t> ids;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
        {
            if (entry->d_name[0] != '.')
            {
                ids.insert(static_cast<pid_t>(std::atoi(entry->d_name)));
            }
        }
        closedir(tasks);
    }
    return ids;
}

// Bit n - 1 stands for signal n, as in /proc.
inline uint64_t MaskBits(const sigset_t& in_mask)
{
    uint64_t bits = 0;
    for (int signal = 1; signal <= 64; ++signal)
    {
        if (sigismember(&in_mask, signal) == 1)
        {
            bits |= uint64_t{ 1 } << (signal - 1);
        }
    }
    return bits;
}

inline uint64_t OwnMask()
{
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return MaskBits(mask);
}

// The thread's blocked signals as the kernel shows them (SigBlk); false when
// the thread has gone.
inline bool BlockedSignalsOf(pid_t in_thread, uint64_t& out_blocked)
{
    std::ifstream status("/proc/self/task/" + std::to_string(in_thread) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 7, "SigBlk:") == 0)
        {
            out_blocked = std::strtoull(line.c_str() + 7, nullptr, 16);
            return true;
        }
    }
    return false;
}

// Whether the mask is the one glibc gives a thread while it starts it (until
// the new thread sets its own) or while the thread starts another: every
// signal, glibc's own SIGCANCEL among them, which no thread can block itself.
inline bool StartingAThread(uint64_t in_blocked)
{
    return ((in_blocked >> (32 - 1)) & 1) != 0;
}

// What a driver thread's mask gets wrong: the asynchronous signals it leaves
// open and the faults it blocks; empty when nothing.
inline std::string DriverMaskFaults(uint64_t in_blocked)
{
    std::string open;
    std::string faults;
    for (int signal = 1; signal <= 64; ++signal)
    {
        // No thread can block SIGKILL and SIGSTOP, nor glibc's own signals
        // below SIGRTMIN.
        if (signal == SIGKILL || signal == SIGSTOP || (signal >= 32 && signal < SIGRTMIN))
        {
            continue;
        }
        const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
        const bool blocked = ((in_blocked >> (signal - 1)) & 1) != 0;
        if (blocked == fault)
        {
            (fault ? faults : open) += " " + std::to_string(signal);
        }
    }
    return (open.empty() ? "" : "leaves open" + open) + (open.empty() || faults.empty() ? "" : "; ") +
           (faults.empty() ? "" : "blocks" + faults);
}

#endif
