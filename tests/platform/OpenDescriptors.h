// The process's open descriptors (from /proc): what each names and whether
// it is closed on exec, for tests that no program the process starts
// inherits a descriptor of the driver's.
#ifndef KOLVO_TESTS_PLATFORM_OPENDESCRIPTORS_H
#define KOLVO_TESTS_PLATFORM_OPENDESCRIPTORS_H

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>

struct OpenDescriptor
{
    // The link's target: a path, or "socket:[...]", "pipe:[...]".
    std::string Target;
    bool CloseOnExec;
};

// By descriptor number.
inline std::map<int, OpenDescriptor> OpenDescriptors()
{
    std::map<int, OpenDescriptor> open;
    for (int fd = 0; fd < 4096; ++fd)
    {
        const int flags = fcntl(fd, F_GETFD);
        if (flags < 0)
        {
            continue;
        }
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = readlink(link.c_str(), target, sizeof(target));
        open[fd] = OpenDescriptor{ std::string(target, (length > 0) ? static_cast<size_t>(length) : 0), (flags & FD_CLOEXEC) != 0 };
    }
    return open;
}

#endif
