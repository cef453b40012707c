// How the driver's log lines reach a descriptor.
//
// A line is one step of its thread: from its entry to its end (the file
// opened, the text written, the file rotated and the old one closed) it is
// no cancellation point. A cancel that comes meanwhile waits for the
// thread's next cancellation point after the line.
//
// A log write never raises a signal in the application. A write that fails
// may raise one for the writing thread: SIGPIPE on a pipe, a FIFO or a
// socket whose reader has gone (EPIPE), SIGXFSZ on a file that has reached
// the process's size limit, RLIMIT_FSIZE (EFBIG). So the thread blocks the
// signals its descriptor's kind may raise around the write and, after a
// write that failed with the error of one, takes that signal only when the
// thread's own pending set gained it during the write: one the thread held
// before is the application's and stays (signals of a kind do not queue,
// so the write's merged with it), one pending for the process stays, and a
// write that raised none (a SOCK_SEQPACKET socket raises none) takes none.
// The thread's own set is read from /proc; when it cannot be (no /proc, no
// descriptor free), the driver chooses what cannot end the process: with
// the signal pending before the write it takes none (the application's
// handler may then run once more, for the write's), else it takes the one
// pending now. Dispositions are never touched, and the thread's mask is as it
// was once the write returns. While nothing fails, a write pays one
// pthread_sigmask each way, or, with the signals blocked already, one
// pthread_sigmask and a sigpending; it reads /proc before the write only
// when the application has one of them blocked and pending.
//
// A log stops when its write fails with EPIPE (the reader has gone), EFBIG
// (the file has reached the size limit; the text is written up to the
// limit) or EBADF (the descriptor is closed: standard error, which the
// driver never replaces, may be): nothing more will reach it.
//
// Standard error is shared by every log of this copy of the library that
// writes there: one lock for all of them, so that their lines never split
// one another. Another copy loaded in the process has its own lock: between
// copies, as between processes, a pipe keeps only writes of up to PIPE_BUF
// bytes whole.
#ifndef KOLVO_SUPPORT_LOGWRITE_H
#define KOLVO_SUPPORT_LOGWRITE_H

#include "support/CriticalSection.h"

#include <cerrno>
#include <cstddef>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Kolvo
{
namespace Support
{
    class LogWrite
    {
    public:
        enum End
        {
            WRITTEN,
            // The log stops: its reader has gone, its file has reached the
            // size limit, or its descriptor is closed.
            STOPPED,
            // Any other failure (a full disk, for instance).
            FAILED
        };

        // The signals a failed write may raise, as bits.
        enum Signals
        {
            NO_SIGNAL = 0,
            // SIGPIPE: a pipe, a FIFO or a socket.
            BROKEN_PIPE = 1,
            // SIGXFSZ: a regular file.
            FILE_SIZE = 2,
            // Either: standard error, which may be anything at any line, a
            // descriptor of another kind, or one the system cannot describe.
            ANY_SIGNAL = 3
        };

        // A log line from its entry to its end: no cancellation point.
        class Line
        {
        public:
            Line()
            {
                pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &m_cancelState);
            }

            ~Line()
            {
                pthread_setcancelstate(m_cancelState, nullptr);
            }

            Line(const Line&) = delete;
            Line& operator=(const Line&) = delete;

        private:
            int m_cancelState;
        };

        LogWrite() = delete;

        // The signals a failed write on the descriptor may raise, by its kind.
        static Signals SignalsOf(int in_descriptor);

        // The whole text, written again after a signal or a short write, in a
        // line. A descriptor that raises no signal pays its system call alone.
        static End Whole(const Line&, int in_descriptor, const char* in_text, size_t in_length, Signals in_signals)
        {
            return (NO_SIGNAL == in_signals) ? EndOf(All(in_descriptor, in_text, in_length))
                                             : Guarded(in_descriptor, in_text, in_length, in_signals);
        }

        // The lock that ToStandardError takes for each text. Recursive: a
        // writer may hold it around the call (to report that it waits).
        static CriticalSection& StandardErrorLock();

        // The whole text on standard error, as a line, under
        // StandardErrorLock. Standard error may be anything at any time (the
        // application may replace or close it), so always as a descriptor
        // that may raise either signal. Once it has stopped, nothing more is
        // written there by this copy of the library.
        static void ToStandardError(const char* in_text, size_t in_length);

        // The pending set of the "SigPnd:" line of a status text (see
        // proc(5)) read from the descriptor to its end, wherever the line
        // lies; false when the text holds no whole such line.
        static bool PendingOfStatus(int in_descriptor, unsigned long long& out_pending);

        // The signals pending for this thread itself, not only for the
        // process, as bits by number (bit 0 is signal 1); false when they
        // cannot be read (no /proc, no descriptor free).
        static bool ThreadPending(unsigned long long& out_pending);

    private:
        // 0 when the whole text is written, else the error (EIO for a write
        // that wrote nothing without one). In line: a file's line costs its
        // system call and no more. Not write(): no cancellation bookkeeping.
        static int All(int in_descriptor, const char* in_text, size_t in_length)
        {
            size_t written = 0;
            while (written < in_length)
            {
                const long result = syscall(SYS_write, in_descriptor, in_text + written, in_length - written);
                if (result > 0)
                {
                    written += static_cast<size_t>(result);
                }
                else if (result == 0)
                {
                    return EIO;
                }
                else if (errno != EINTR)
                {
                    return errno;
                }
            }
            return 0;
        }

        static End EndOf(int in_error)
        {
            if (in_error == 0)
            {
                return WRITTEN;
            }
            return ((in_error == EPIPE) || (in_error == EFBIG) || (in_error == EBADF)) ? STOPPED : FAILED;
        }

        static End Guarded(int in_descriptor, const char* in_text, size_t in_length, Signals in_signals);
    };
}
}

#endif
