/*
 * Starts, stops and joins pthreads, for Thread objects and for detached functions. Both kinds are
 * created through CreateThread, which sets the signal mask; a joinable thread then goes through
 * StartRoutine and Execute to Run, a detached one through RunDetached. Under m_lock, m_running
 * tells whether the body is taken to be running and m_hasThread whether a pthread is left to join,
 * so a thread whose body has finished still needs Join.
 */
#include "platform/threading/Thread.h"

#include "platform/INotifiable.h"
#include "support/CriticalSectionGuard.h"
#include "support/ProductException.h"
#include "support/SystemText.h"
#include "support/Trace.h"

#include <signal.h>
#include <unistd.h>

#include <vector>

KOLVO_TRACE_FILE("platform/threading/Thread_Linux");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Carries a function and its argument through the single pointer pthread_create passes on.
        // It lives on the heap because StartDetachedThread may return before the new thread reads
        // it. The new thread owns and deletes it once creation succeeds.
        struct DetachedStart
        {
            void (*m_function)(void*);
            void* m_argument;
        };

        void* RunDetached(void* in_start)
        {
            DetachedStart* start = static_cast<DetachedStart*>(in_start);
            start->m_function(start->m_argument);
            delete start;
            return nullptr;
        }

        // Every thread of the layer starts here. It blocks every asynchronous
        // signal from its first instruction, so the kernel hands the process's
        // signals to the application's threads, the only ones their handlers
        // may run on. Faults stay open: they go to the thread that raised
        // them. The caller's mask is put back.
        int CreateThread(
            pthread_t* out_thread, const pthread_attr_t* in_attributes, void* (*in_start)(void*), void* in_argument)
        {
            sigset_t asynchronous;
            sigfillset(&asynchronous);
            for (const int fault : { SIGSEGV, SIGBUS, SIGFPE, SIGILL })
            {
                sigdelset(&asynchronous, fault);
            }
            sigset_t caller;
            // A new thread inherits its creator's mask, so the mask is set here before the
            // creation. Setting it inside the new thread would leave a gap in which a signal could
            // be delivered there.
            pthread_sigmask(SIG_SETMASK, &asynchronous, &caller);
            const int result = pthread_create(out_thread, in_attributes, in_start, in_argument);
            pthread_sigmask(SIG_SETMASK, &caller, nullptr);
            return result;
        }

        // pthread_create answers the error number itself ("Resource
        // temporarily unavailable" once the process or its user may start no
        // more threads).
        [[noreturn]] void CreationFailed(const char* in_role, int in_error)
        {
            std::vector<kolvo_wstring> params;
            params.emplace_back(in_role);
            params.emplace_back(SystemText::Of(in_error).c_str());
            KOLVO_THROW(ProductException(L"ThreadCreationFailed", params));
        }

        // Attributes for one creation, destroyed on every path.
        class ScopedAttributes
        {
        public:
            ScopedAttributes()
            {
                if (pthread_attr_init(&m_attributes) != 0)
                {
                    // A constructor that throws gets no destructor call, so attributes that were
                    // never initialised are not destroyed.
                    KOLVO_THROW(ProductException(L"ThreadAttributeCreationFailed"));
                }
            }

            ~ScopedAttributes() { pthread_attr_destroy(&m_attributes); }

            ScopedAttributes(const ScopedAttributes&) = delete;
            ScopedAttributes& operator=(const ScopedAttributes&) = delete;

            pthread_attr_t* Get() { return &m_attributes; }

        private:
            pthread_attr_t m_attributes;
        };
    }

    Thread::Thread(INotifiable* in_notifiable, const char* in_role) :
        m_thread(), m_hasThread(false), m_notifiable(in_notifiable), m_role(in_role), m_joining(false), m_running(false)
    {
        KOLVO_ENTRANCE();
        if (pthread_attr_init(&m_attributes) != 0)
        {
            KOLVO_THROW(ProductException(L"ThreadAttributeCreationFailed"));
        }
        if (pthread_attr_setdetachstate(&m_attributes, PTHREAD_CREATE_JOINABLE) != 0)
        {
            // The attributes are already initialised here, and ~Thread does not run after a throw
            // from the constructor, so they are released by hand.
            pthread_attr_destroy(&m_attributes);
            KOLVO_THROW(ProductException(L"ThreadAttributeCreationFailed"));
        }
    }

    Thread::~Thread()
    {
        try
        {
            Join();
        }
        catch (...)
        {
            // A destructor cannot report it; the thread stays unjoined.
        }
        CriticalSectionGuard guard(m_lock);
        pthread_attr_destroy(&m_attributes);
    }

    void Thread::Start()
    {
        KOLVO_ENTRANCE();
        // Held until m_running is set below. A body that finishes at once waits for this lock in
        // Execute before clearing the flag; otherwise the flag could be cleared first and then
        // stay true for a finished body.
        CriticalSectionGuard guard(m_lock);
        if (m_running)
        {
            KOLVO_THROW(ProductException(L"ThreadAlreadyStarted"));
        }
        const int result = CreateThread(&m_thread, &m_attributes, &Thread::StartRoutine, this);
        if (result != 0)
        {
            // A failed pthread_create leaves the handle undefined, so it is reset and a later Join
            // finds nothing to wait for.
            m_thread = pthread_t();
            m_hasThread = false;
            CreationFailed(m_role, result);
        }
        m_hasThread = true;
        m_running = true;
    }

    void Thread::Join()
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(m_lock);
        if (m_joining || !m_hasThread)
        {
            return;
        }
        // While the lock is open during the wait, this flag keeps a second caller from joining the
        // same pthread, which POSIX leaves undefined.
        m_joining = true;
        pthread_t thread = m_thread;
        // The ending thread takes m_lock in Execute to clear m_running; keeping it during
        // pthread_join would leave each waiting for the other.
        m_lock.Leave();
        int result = pthread_join(thread, nullptr);
        m_lock.Enter();
        m_joining = false;
        if (result != 0)
        {
            KOLVO_THROW(ProductException(L"ThreadWaitFailed"));
        }
        m_thread = pthread_t();
        m_hasThread = false;
    }

    void Thread::Stop()
    {
        CriticalSectionGuard guard(m_lock);
        if (m_running)
        {
            // OnStop runs with m_lock held, so an override must not wait for the thread to end:
            // Execute needs this lock on its way out.
            OnStop();
            m_running = false;
        }
    }

    void Thread::Execute()
    {
        try
        {
            Run();
        }
        catch (...)
        {
            // The body's outcome is its own business.
        }
        {
            // The inner block releases the lock before Notify, so the notifiable is not called
            // with it held. The pthread itself is still alive at that point, and only Join waits
            // for its end.
            CriticalSectionGuard guard(m_lock);
            m_running = false;
        }
        if (m_notifiable != nullptr)
        {
            m_notifiable->Notify();
        }
    }

    unsigned int Thread::GetThreadId()
    {
        return static_cast<unsigned int>(gettid());
    }

    void Thread::StartDetachedThread(void (*in_function)(void*), void* in_argument, const char* in_role)
    {
        KOLVO_ENTRANCE();
        ScopedAttributes attributes;
        if (pthread_attr_setdetachstate(attributes.Get(), PTHREAD_CREATE_DETACHED) != 0)
        {
            KOLVO_THROW(ProductException(L"ThreadAttributeCreationFailed"));
        }
        DetachedStart* start = new DetachedStart{ in_function, in_argument };
        pthread_t thread;
        const int result = CreateThread(&thread, attributes.Get(), &RunDetached, start);
        if (result != 0)
        {
            // No thread was made to delete the record, so it is freed here, before CreationFailed
            // throws.
            delete start;
            CreationFailed(in_role, result);
        }
    }

    void* Thread::StartRoutine(void* in_thread)
    {
        static_cast<Thread*>(in_thread)->Execute();
        return nullptr;
    }
}
}
