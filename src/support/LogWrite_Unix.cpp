#include "support/LogWrite.h"

#include "support/CriticalSectionGuard.h"
#include "support/ProcessLocal.h"

#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/stat.h>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        struct StandardError
        {
            CriticalSection m_lock;
            // Under the lock.
            bool m_readerGone = false;
        };

        ProcessLocal<StandardError> s_standardError;
    }

    bool LogWrite::MayRaiseSignal(int in_descriptor)
    {
        struct stat status;
        return (fstat(in_descriptor, &status) != 0) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    }

    LogWrite::End LogWrite::WithoutSignal(int in_descriptor, const char* in_text, size_t in_length)
    {
        // No cancellation point (sigtimedwait is one, so is opening /proc):
        // a thread cancelled here would leave with SIGPIPE blocked.
        int cancelState;
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
        // SIGPIPE blocked in this thread for the write. The write raises its
        // SIGPIPE for this thread, where it merges with one the thread
        // already had (signals of a kind do not queue): that one is the
        // application's and stays. Otherwise the write's is taken, so that
        // it never reaches the application once the mask is restored; one
        // pending for the process is another signal, which stays, since
        // sigtimedwait takes the thread's own first.
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigset_t before;
        if (pthread_sigmask(SIG_BLOCK, &pipeOnly, &before) != 0)
        {
            pthread_setcancelstate(cancelState, nullptr);
            return FAILED;
        }
        bool ownBefore = false;
        if (sigismember(&before, SIGPIPE) == 1)
        {
            // sigpending joins the thread's set and the process's: only
            // when it has one is the thread's own set read.
            sigset_t pending;
            ownBefore = (sigpending(&pending) == 0) && (sigismember(&pending, SIGPIPE) == 1) && ThreadHoldsSigpipe();
        }
        const End end = All(in_descriptor, in_text, in_length);
        if ((READER_GONE == end) && !ownBefore)
        {
            const timespec now = { 0, 0 };
            while ((sigtimedwait(&pipeOnly, nullptr, &now) < 0) && (errno == EINTR))
            {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        pthread_setcancelstate(cancelState, nullptr);
        return end;
    }

    CriticalSection& LogWrite::StandardErrorLock()
    {
        return s_standardError->m_lock;
    }

    void LogWrite::ToStandardError(const char* in_text, size_t in_length)
    {
        StandardError& standardError = *s_standardError;
        CriticalSectionGuard guard(standardError.m_lock);
        if (!standardError.m_readerGone && (READER_GONE == WithoutSignal(STDERR_FILENO, in_text, in_length)))
        {
            standardError.m_readerGone = true;
        }
    }
}
}
