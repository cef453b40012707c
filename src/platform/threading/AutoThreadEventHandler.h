// The scope of a worker thread: tells the process pool's thread-event
// handler that the thread begins when constructed and that it ends when
// destroyed. The handler is read once, from the process pool, so the two
// events always go to the same function.
#ifndef KOLVO_PLATFORM_THREADING_AUTOTHREADEVENTHANDLER_H
#define KOLVO_PLATFORM_THREADING_AUTOTHREADEVENTHANDLER_H

#include "platform/threading/ThreadEventID.h"

namespace Kolvo
{
namespace Support
{
    class AutoThreadEventHandler
    {
    public:
        AutoThreadEventHandler();
        ~AutoThreadEventHandler();

        AutoThreadEventHandler(const AutoThreadEventHandler&) = delete;
        AutoThreadEventHandler& operator=(const AutoThreadEventHandler&) = delete;

    private:
        ThreadEventHandler m_handler;
    };
}
}

#endif
