/*
 * Wraps the system calls that make descriptors, so that each result passes through AboveStandard
 * and is close-on-exec from the call itself, which leaves no moment for another thread's fork and
 * exec to inherit it. OpenStream turns its mode into flags, opens through Open and hands the
 * descriptor to Stream. Failures come back as -1 or null, with errno kept across the closing of
 * descriptors.
 */
#include "support/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Repeats the call while a signal cuts it short; any other error is returned at once with
        // errno untouched.
        template <typename Call>
        int Uninterrupted(Call in_call)
        {
            int result;
            while (((result = in_call()) < 0) && (errno == EINTR))
            {
            }
            return result;
        }
    }

    int Descriptor::AboveStandard(int in_descriptor)
    {
        if ((in_descriptor < 0) || (in_descriptor > STDERR_FILENO))
        {
            return in_descriptor;
        }
        // Takes the lowest free number from 3 up. The duplicate must be made before the low one is
        // closed, and its errno is saved because close may change it.
        const int moved = fcntl(in_descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        const int error = errno;
        close(in_descriptor);
        errno = error;
        return moved;
    }

    int Descriptor::Open(const char* in_path, int in_flags, mode_t in_mode)
    {
        return AboveStandard(Uninterrupted([&] { return open(in_path, in_flags | O_CLOEXEC, in_mode); }));
    }

    FILE* Descriptor::OpenStream(const char* in_path, const char* in_mode)
    {
        int flags = 0;
        switch (in_mode[0])
        {
            case 'r':
                flags = O_RDONLY;
                break;
            case 'w':
                flags = O_WRONLY | O_CREAT | O_TRUNC;
                break;
            case 'a':
                flags = O_WRONLY | O_CREAT | O_APPEND;
                break;
            default:
                errno = EINVAL;
                return nullptr;
        }
        // An empty mode has already ended in the default case, so there is a character to step
        // over.
        const char* const rest = in_mode + 1;
        if (std::strchr(rest, '+') != nullptr)
        {
            // The access bits are replaced, not added to: O_WRONLY and O_RDWR together are no
            // valid access mode.
            flags = (flags & ~O_ACCMODE) | O_RDWR;
        }
        if (std::strchr(rest, 'x') != nullptr)
        {
            flags |= O_EXCL;
        }
        const int descriptor = Open(in_path, flags);
        if (descriptor < 0)
        {
            return nullptr;
        }
        // fdopen takes the access mode alone; the flags are the descriptor's.
        const char stream[] = { in_mode[0], (flags & O_ACCMODE) == O_RDWR ? '+' : '\0', '\0' };
        return Stream(descriptor, stream);
    }

    FILE* Descriptor::Stream(int in_descriptor, const char* in_mode)
    {
        FILE* const file = fdopen(in_descriptor, in_mode);
        if (file == nullptr)
        {
            const int error = errno;
            close(in_descriptor);
            errno = error;
        }
        return file;
    }

    int Descriptor::Socket(int in_domain, int in_type, int in_protocol)
    {
        return AboveStandard(socket(in_domain, in_type | SOCK_CLOEXEC, in_protocol));
    }

    int Descriptor::Accept(int in_listener)
    {
        return AboveStandard(Uninterrupted([&] { return accept4(in_listener, nullptr, nullptr, SOCK_CLOEXEC); }));
    }

    int Descriptor::SocketPair(int in_domain, int in_type, int in_protocol, int out_pair[2])
    {
        // A local pair, so that out_pair stays untouched on failure.
        int pair[2];
        if (socketpair(in_domain, in_type | SOCK_CLOEXEC, in_protocol, pair) != 0)
        {
            return -1;
        }
        // Ends 1 and 2 become, say, 3 and 4. Both are moved before either is checked, so that
        // after one failure the other end is still known and closed below.
        pair[0] = AboveStandard(pair[0]);
        pair[1] = AboveStandard(pair[1]);
        if ((pair[0] < 0) || (pair[1] < 0))
        {
            const int error = errno;
            for (int end : pair)
            {
                if (end >= 0)
                {
                    close(end);
                }
            }
            errno = error;
            return -1;
        }
        out_pair[0] = pair[0];
        out_pair[1] = pair[1];
        return 0;
    }

    // ENOENT or EACCES, for instance, gives false.
    bool Descriptor::IsPassingShortage(int in_error)
    {
        switch (in_error)
        {
            case EMFILE:
            case ENFILE:
            case ENOMEM:
            case ENOBUFS:
            case EINTR:
                return true;
            default:
                return false;
        }
    }
}
}
