// The work a memory consumer does, as the memory manager sees it: tokens of
// one context are charged and released together. Implemented by the caller;
// never deleted through this interface.
#ifndef KOLVO_DSI_IMEMORYCONTEXT_H
#define KOLVO_DSI_IMEMORYCONTEXT_H

#include <atomic>

namespace Kolvo
{
namespace DSI
{
    class IMemoryContext
    {
    public:
        // Becomes true, on another thread, when the work is cancelled.
        virtual const std::atomic<bool>& GetCancelFlag() const = 0;
        // The identity that groups the context's tokens.
        virtual const void* GetContextID() const = 0;
        // Milliseconds a reservation of this context may wait; 0 without limit.
        virtual unsigned int GetWaitTime() const = 0;

    protected:
        ~IMemoryContext() {}
    };
}
}

#endif
