// The base of objects with several holders (SharedPtr): an intrusive
// reference count changed by compare-and-swap, 0 in a new object. The
// Release that brings it back to 0 deletes the object.
#ifndef KOLVO_SUPPORT_THREADSAFESHAREDOBJECT_H
#define KOLVO_SUPPORT_THREADSAFESHAREDOBJECT_H

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class ThreadSafeSharedObject
    {
    public:
        ThreadSafeSharedObject() : m_refCount(0) {}
        virtual ~ThreadSafeSharedObject();

        // Adds a reference; a count that wraps to 0 stops the process.
        void Retain() const;
        // Drops a reference the caller owns; deletes the object at 0.
        void Release() const;

        // For diagnostics and tests; may be stale as soon as it is read.
        uint32_t GetRefCount() const { return m_refCount.load(); }

    protected:
        // A copy is a new object: it starts without holders.
        ThreadSafeSharedObject(const ThreadSafeSharedObject&) : m_refCount(0) {}
        ThreadSafeSharedObject& operator=(const ThreadSafeSharedObject&) { return *this; }

    private:
        mutable std::atomic<uint32_t> m_refCount;
    };
}
}

#endif
