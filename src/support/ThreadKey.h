// A pointer of each thread's own, under a POSIX key rather than in
// thread_local storage: the library is loaded at run time, and the leak
// checker at exit cannot scan a loaded library's dynamic TLS. Kept in an
// Immortal, whose maker only creates the key.
#ifndef KOLVO_SUPPORT_THREADKEY_H
#define KOLVO_SUPPORT_THREADKEY_H

#include <pthread.h>

namespace Kolvo
{
namespace Support
{
    class ThreadKey
    {
    public:
        ThreadKey() : m_valid(pthread_key_create(&m_key, nullptr) == 0) {}
        // Only a key built in a lost race to be the first goes.
        ~ThreadKey()
        {
            if (m_valid)
            {
                pthread_key_delete(m_key);
            }
        }
        ThreadKey(const ThreadKey&) = delete;
        ThreadKey& operator=(const ThreadKey&) = delete;

        // Without a key (none left in the process) every thread's pointer is
        // null, and a set is lost.
        void* Get() const { return m_valid ? pthread_getspecific(m_key) : nullptr; }
        void Set(const void* in_value) const
        {
            if (m_valid)
            {
                pthread_setspecific(m_key, in_value);
            }
        }

    private:
        pthread_key_t m_key;
        const bool m_valid;
    };
}
}

#endif
