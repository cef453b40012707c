// A joinable thread with an abstract body, and the static helpers that start
// a detached thread and tell the calling thread's number. Every thread
// started here blocks every asynchronous signal but the faults, so that the
// application's handlers never run on it; the starting thread's mask is left
// as it was. Each thread has a role ("a task worker"), which a failure to
// start it names, with the system's reason.
//
// A subclass joins in its own destructor: the base's destructor joins too,
// but by then the subclass part that Run uses is already gone.
#ifndef KOLVO_PLATFORM_THREADING_THREAD_H
#define KOLVO_PLATFORM_THREADING_THREAD_H

#include "support/CriticalSection.h"

#include <pthread.h>

namespace Kolvo
{
namespace Support
{
    class INotifiable;

    class Thread
    {
    public:
        // The notifiable (may be null) is told once the body has finished.
        // The role names the thread in a failure to start it (a text that
        // outlives the object). Raises "ThreadAttributeCreationFailed".
        Thread(INotifiable* in_notifiable, const char* in_role);

        // Joins, then releases the attributes.
        virtual ~Thread();

        Thread(const Thread&) = delete;
        Thread& operator=(const Thread&) = delete;

        // Runs the body on a new thread; "ThreadAlreadyStarted" while it
        // runs, "ThreadCreationFailed" with the role and the system's reason
        // when no thread can be made.
        void Start();

        // Waits for the thread; returns at once when none was started or
        // another join is in progress. "ThreadWaitFailed" keeps the thread.
        void Join();

        // Asks a running body to stop (OnStop); neither waits nor joins.
        void Stop();

        // Runs the body on the calling thread.
        void Execute();

        // The kernel's number of the calling thread.
        static unsigned int GetThreadId();

        // Runs the function with the argument on a new detached thread of
        // the role. Raises "ThreadAttributeCreationFailed" or
        // "ThreadCreationFailed" (with the role and the system's reason).
        static void StartDetachedThread(void (*in_function)(void*), void* in_argument, const char* in_role);

    protected:
        // The body; exceptions that leave it are discarded.
        virtual void Run() = 0;

        // Called by Stop while the body runs.
        virtual void OnStop() {}

    private:
        static void* StartRoutine(void* in_thread);

        CriticalSection m_lock;
        pthread_t m_thread;
        bool m_hasThread;
        pthread_attr_t m_attributes;
        INotifiable* m_notifiable;
        const char* m_role;
        bool m_joining;
        bool m_running;
    };
}
}

#endif
