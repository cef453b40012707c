// How the driver's log lines reach a descriptor. A log write never raises a
// signal in the application: a pipe, a FIFO or a socket whose reader has
// gone raises SIGPIPE, so the writing thread blocks SIGPIPE around such a
// write and takes the one that write raised before it restores its mask.
// The application's dispositions are never touched, and its mask is as it
// was once the write returns. A regular file pays nothing for it. No log
// write is a cancellation point.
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
            // The reader has gone (EPIPE): nothing more will reach it.
            READER_GONE,
            // Any other failure (a full disk, for instance).
            FAILED
        };

        LogWrite() = delete;

        // Whether a write on the descriptor may raise SIGPIPE: a pipe or a
        // FIFO, a socket, or a descriptor the system cannot describe.
        static bool MayRaiseSignal(int in_descriptor);

        // The whole text, written again after a signal or a short write.
        static End Whole(int in_descriptor, const char* in_text, size_t in_length, bool in_mayRaiseSignal)
        {
            return in_mayRaiseSignal ? WithoutSignal(in_descriptor, in_text, in_length) : All(in_descriptor, in_text, in_length);
        }

        // The lock that ToStandardError takes for each text. Recursive: a
        // writer may hold it around the call (to report that it waits).
        static CriticalSection& StandardErrorLock();

        // The whole text on standard error, under StandardErrorLock. Standard
        // error may be anything at any time (the application may replace it),
        // so always as a descriptor that may raise SIGPIPE. Once its reader
        // has gone, nothing more is written there by this process.
        static void ToStandardError(const char* in_text, size_t in_length);

    private:
        // In line: a regular file's line costs its system call and no more.
        // Not write(): a log line is no cancellation point of the
        // application's threads, and pays no cancellation bookkeeping.
        static End All(int in_descriptor, const char* in_text, size_t in_length)
        {
            size_t written = 0;
            while (written < in_length)
            {
                const long result = syscall(SYS_write, in_descriptor, in_text + written, in_length - written);
                if (result > 0)
                {
                    written += static_cast<size_t>(result);
                }
                else if ((result == 0) || (errno != EINTR))
                {
                    return ((result < 0) && (errno == EPIPE)) ? READER_GONE : FAILED;
                }
            }
            return WRITTEN;
        }

        static End WithoutSignal(int in_descriptor, const char* in_text, size_t in_length);

        // Whether a SIGPIPE is pending for this thread itself, not only for
        // the process; true when that cannot be known.
        static bool ThreadHoldsSigpipe();
    };
}
}

#endif
