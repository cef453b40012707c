/*
 * Reports the begin and end of the current thread to the process pool's callback. Without a pool
 * instance or a callback, m_handler stays null and both constructor and destructor send nothing.
 */
#include "platform/threading/AutoThreadEventHandler.h"

#include "support/SingletonWrapperT.h"
#include "platform/threading/ThreadPool.h"

namespace Kolvo
{
namespace Support
{
    AutoThreadEventHandler::AutoThreadEventHandler() : m_handler(nullptr)
    {
        ThreadPool* pool = SingletonWrapperT<ThreadPool>::s_instance;
        if (pool != nullptr)
        {
            m_handler = pool->GetThreadEventHandler();
        }
        if (m_handler != nullptr)
        {
            m_handler(THREAD_EVENT_BEGIN, nullptr);
        }
    }

    AutoThreadEventHandler::~AutoThreadEventHandler()
    {
        if (m_handler != nullptr)
        {
            m_handler(THREAD_EVENT_END, nullptr);
        }
    }
}
}
