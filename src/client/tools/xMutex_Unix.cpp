#include "client/tools/xMutex.h"

xMutex::xMutex()
{
    pthread_mutex_init(&m_mutex, nullptr);
}

xMutex::~xMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void xMutex::lock()
{
    pthread_mutex_lock(&m_mutex);
}

void xMutex::unlock()
{
    pthread_mutex_unlock(&m_mutex);
}

bool xMutex::tryLock()
{
    return pthread_mutex_trylock(&m_mutex) == 0;
}
