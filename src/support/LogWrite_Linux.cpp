#include "support/LogWrite.h"

#include "support/Descriptor.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Kolvo
{
namespace Support
{
    bool LogWrite::ThreadHoldsSigpipe()
    {
        // The thread's own pending set is the status's "SigPnd:" line (the
        // process's is "ShdPnd:"). System calls and the stack alone: this
        // runs inside a log write, with cancellation off. Whatever cannot be
        // read (no /proc, a status longer than the buffer before the line)
        // counts as holding one, so that the application's is never taken in
        // place of the write's.
        const int descriptor = Descriptor::Open("/proc/thread-self/status", O_RDONLY);
        if (descriptor < 0)
        {
            return true;
        }
        char status[4096];
        size_t size = 0;
        while (size < sizeof(status) - 1)
        {
            const ssize_t count = read(descriptor, status + size, sizeof(status) - 1 - size);
            if ((count < 0) && (errno == EINTR))
            {
                continue;
            }
            if (count <= 0)
            {
                break;
            }
            size += static_cast<size_t>(count);
        }
        close(descriptor);
        status[size] = '\0';
        const char* const line = std::strstr(status, "\nSigPnd:");
        if ((line == nullptr) || (std::strchr(line + 1, '\n') == nullptr))
        {
            return true;
        }
        const unsigned long long mask = std::strtoull(line + 8, nullptr, 16);
        return ((mask >> (SIGPIPE - 1)) & 1) != 0;
    }
}
}
