#include "support/LogWrite.h"

#include "support/CriticalSectionGuard.h"
#include "support/ProcessLocal.h"

#include <csignal>
#include <ctime>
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
            bool m_stopped = false;
        };

        ProcessLocal<StandardError> s_standardError;

        // Each signal bit with its signal and the error of the write that
        // raises it.
        constexpr struct
        {
            LogWrite::Signals m_bit;
            int m_signal;
            int m_error;
        } SIGNALS[] = {
            { LogWrite::BROKEN_PIPE, SIGPIPE, EPIPE },
            { LogWrite::FILE_SIZE, SIGXFSZ, EFBIG },
        };

        sigset_t SetOf(LogWrite::Signals in_signals)
        {
            sigset_t set;
            sigemptyset(&set);
            for (const auto& signal : SIGNALS)
            {
                if ((in_signals & signal.m_bit) != 0)
                {
                    sigaddset(&set, signal.m_signal);
                }
            }
            return set;
        }

        // The signals of the set among those asked.
        LogWrite::Signals In(const sigset_t& in_set, LogWrite::Signals in_asked)
        {
            int found = LogWrite::NO_SIGNAL;
            for (const auto& signal : SIGNALS)
            {
                if (((in_asked & signal.m_bit) != 0) && (sigismember(&in_set, signal.m_signal) == 1))
                {
                    found |= signal.m_bit;
                }
            }
            return static_cast<LogWrite::Signals>(found);
        }

        // Of the signals asked, those pending for this thread itself, not
        // only for the process; in_unknown when that cannot be read.
        LogWrite::Signals OwnPending(LogWrite::Signals in_asked, LogWrite::Signals in_unknown)
        {
            unsigned long long pending = 0;
            if (!LogWrite::ThreadPending(pending))
            {
                return in_unknown;
            }
            int found = LogWrite::NO_SIGNAL;
            for (const auto& signal : SIGNALS)
            {
                if (((in_asked & signal.m_bit) != 0) && (((pending >> (signal.m_signal - 1)) & 1) != 0))
                {
                    found |= signal.m_bit;
                }
            }
            return static_cast<LogWrite::Signals>(found);
        }

        // The signal a write that failed with the error may have raised.
        LogWrite::Signals RaisedBy(int in_error)
        {
            for (const auto& signal : SIGNALS)
            {
                if (in_error == signal.m_error)
                {
                    return signal.m_bit;
                }
            }
            return LogWrite::NO_SIGNAL;
        }
    }

    LogWrite::Signals LogWrite::SignalsOf(int in_descriptor)
    {
        struct stat status;
        if (fstat(in_descriptor, &status) != 0)
        {
            return ANY_SIGNAL;
        }
        if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        {
            return BROKEN_PIPE;
        }
        return S_ISREG(status.st_mode) ? FILE_SIZE : ANY_SIGNAL;
    }

    LogWrite::End LogWrite::Guarded(int in_descriptor, const char* in_text, size_t in_length, Signals in_signals)
    {
        const sigset_t blocked = SetOf(in_signals);
        sigset_t before;
        if (pthread_sigmask(SIG_BLOCK, &blocked, &before) != 0)
        {
            return FAILED;
        }
        // Only a signal the thread blocked can be pending for it already, and
        // only one pending for the thread or the process (sigpending joins
        // them) needs the thread's own set.
        const Signals blockedBefore = In(before, in_signals);
        Signals heldBefore = NO_SIGNAL;
        if (blockedBefore != NO_SIGNAL)
        {
            sigset_t pending;
            const Signals pendingBefore = (sigpending(&pending) == 0) ? In(pending, blockedBefore) : blockedBefore;
            heldBefore = (pendingBefore == NO_SIGNAL) ? NO_SIGNAL : OwnPending(pendingBefore, pendingBefore);
        }
        const int error = All(in_descriptor, in_text, in_length);
        const Signals raised = static_cast<Signals>(RaisedBy(error) & in_signals & ~heldBefore);
        if ((raised != NO_SIGNAL) && (OwnPending(raised, raised) != NO_SIGNAL))
        {
            // The thread's own first, before the process's.
            const sigset_t taken = SetOf(raised);
            const timespec now = { 0, 0 };
            while ((sigtimedwait(&taken, nullptr, &now) < 0) && (errno == EINTR))
            {
            }
        }
        if (blockedBefore != in_signals)
        {
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
        }
        return EndOf(error);
    }

    CriticalSection& LogWrite::StandardErrorLock()
    {
        return s_standardError->m_lock;
    }

    void LogWrite::ToStandardError(const char* in_text, size_t in_length)
    {
        const Line line;
        StandardError& standardError = *s_standardError;
        CriticalSectionGuard guard(standardError.m_lock);
        if (!standardError.m_stopped && (STOPPED == Whole(line, STDERR_FILENO, in_text, in_length, ANY_SIGNAL)))
        {
            standardError.m_stopped = true;
        }
    }
}
}
