// The address space of a child process bounded a little above what it uses
// now (setrlimit), so that a test of something that must not read without
// end (/dev/zero) fails there, at once, instead of filling the machine's
// memory. Also under AddressSanitizer, whose reserved ranges the bound
// counts from.
#ifndef KOLVO_TESTS_PLATFORM_BOUNDEDMEMORY_H
#define KOLVO_TESTS_PLATFORM_BOUNDEDMEMORY_H

#include <fstream>
#include <string>
#include <sys/resource.h>

// False when the bound could not be set.
inline bool BoundMemory(unsigned long long in_room = 1ULL << 30)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 7, "VmSize:") == 0)
        {
            const unsigned long long used = std::stoull(line.substr(7)) * 1024;
            const rlimit limit = { used + in_room, used + in_room };
            return setrlimit(RLIMIT_AS, &limit) == 0;
        }
    }
    return false;
}

#endif
