// A plain (not recursive) POSIX mutex: a thread never locks one it holds.
#pragma once

#include <pthread.h>

class xMutex {
public:
    xMutex();
    ~xMutex();
    xMutex(const xMutex&) = delete;
    xMutex& operator=(const xMutex&) = delete;

    void lock();
    void unlock();
    bool tryLock(); // true when the lock was taken
    // Waits at most limitMs for the lock; true when it was taken.
    bool lockFor(int limitMs);

private:
    pthread_mutex_t m_mutex;
};
