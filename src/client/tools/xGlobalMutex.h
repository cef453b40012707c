// A lock shared between processes: one System V semaphore, created for the
// owner only (permissions 0600). Every construction sets it free (value 1).
#pragma once

class xGlobalMutex {
public:
    // The name selects the semaphore set: processes that use the same name
    // share it. Throws MutexExcp when the set cannot be created or set.
    explicit xGlobalMutex(const char* name);
    // Removes the semaphore set from the system.
    ~xGlobalMutex();
    xGlobalMutex(const xGlobalMutex&) = delete;
    xGlobalMutex& operator=(const xGlobalMutex&) = delete;

    void Lock();   // waits while taken; throws MutexExcp on failure
    void Unlock(); // throws MutexExcp on failure

    int id() const { return m_id; }
    static int keyFor(const char* name);

private:
    int m_id;
};
