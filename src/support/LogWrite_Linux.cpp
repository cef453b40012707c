#include "support/LogWrite.h"

#include "support/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Kolvo
{
namespace Support
{
    bool LogWrite::PendingOfStatus(int in_descriptor, unsigned long long& out_pending)
    {
        // Read in pieces through the stack: the status holds a line per
        // supplementary group list, as long as the groups make it. The buffer
        // keeps the end of a piece that may begin the key, and a line found
        // whose end is still to come. Every line begins with a line feed, the
        // first one too.
        static constexpr char KEY[] = "\nSigPnd:";
        constexpr size_t KEY_LENGTH = sizeof(KEY) - 1;
        char text[1024];
        text[0] = '\n';
        size_t size = 1;
        for (;;)
        {
            const ssize_t count = read(in_descriptor, text + size, sizeof(text) - 1 - size);
            if ((count < 0) && (errno == EINTR))
            {
                continue;
            }
            if (count <= 0)
            {
                return false;
            }
            size += static_cast<size_t>(count);
            text[size] = '\0';
            const char* const line = static_cast<const char*>(memmem(text, size, KEY, KEY_LENGTH));
            if (line == nullptr)
            {
                const size_t kept = std::min(size, KEY_LENGTH - 1);
                std::memmove(text, text + size - kept, kept);
                size = kept;
            }
            else if (std::memchr(line + 1, '\n', size - static_cast<size_t>(line + 1 - text)) != nullptr)
            {
                out_pending = std::strtoull(line + KEY_LENGTH, nullptr, 16);
                return true;
            }
            else
            {
                size -= static_cast<size_t>(line - text);
                std::memmove(text, line, size);
            }
        }
    }

    bool LogWrite::ThreadPending(unsigned long long& out_pending)
    {
        // The thread's own set (the process's is "ShdPnd:"). System calls and
        // the stack alone: this runs inside a line.
        const int descriptor = Descriptor::Open("/proc/thread-self/status", O_RDONLY);
        if (descriptor < 0)
        {
            return false;
        }
        const bool read = PendingOfStatus(descriptor, out_pending);
        close(descriptor);
        return read;
    }
}
}
