// The events of task-pool worker threads, and the process callback told of them.
#ifndef KOLVO_PLATFORM_THREADING_THREADEVENTID_H
#define KOLVO_PLATFORM_THREADING_THREADEVENTID_H

namespace Kolvo
{
namespace Support
{
    enum ThreadEventID
    {
        THREAD_EVENT_BEGIN = 0, // a worker thread begins
        THREAD_EVENT_END = 1    // a worker thread ends
    };

    // Told of each event with a null data pointer.
    typedef void (*ThreadEventHandler)(ThreadEventID in_event, void* in_data);
}
}

#endif
