/*
 * Counts the holders of an object and deletes it when the last one lets go.
 */
#include "support/ThreadSafeSharedObject.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("support/ThreadSafeSharedObject");

namespace Kolvo
{
namespace Support
{
    ThreadSafeSharedObject::~ThreadSafeSharedObject()
    {
    }

    void ThreadSafeSharedObject::Retain() const
    {
        uint32_t count = m_refCount.load();
        // A failed exchange reloads count, so the loop needs no body.
        while (!m_refCount.compare_exchange_weak(count, count + 1))
        {
        }
        if (count + 1 == 0)
        {
            KOLVO_ABORT("Incrementing the refcount should never result in 0.");
        }
    }

    void ThreadSafeSharedObject::Release() const
    {
        uint32_t count = m_refCount.load();
        while (!m_refCount.compare_exchange_weak(count, count - 1))
        {
        }
        // Tests the local value: once the count is lowered, another thread's Release may already
        // have deleted the object.
        if (count - 1 == 0)
        {
            delete this;
        }
    }
}
}
