// Tries an xMutex once without blocking; holds it for the scope if it got it.
#pragma once

#include "client/tools/xMutex.h"

class xMutexTry {
public:
    explicit xMutexTry(xMutex* mutex) : m_mutex(mutex) { m_locked = m_mutex->tryLock(); }
    ~xMutexTry()
    {
        if (m_locked) {
            m_mutex->unlock();
        }
    }
    xMutexTry(const xMutexTry&) = delete;
    xMutexTry& operator=(const xMutexTry&) = delete;

    bool isLocked() const { return m_locked; }

private:
    xMutex* m_mutex;
    bool m_locked = false;
};
