// For a child process run as root: 1,000 supplementary groups, which put the
// thread's pending signals past 4 KiB of its /proc status (its Groups line
// comes first).
#ifndef KOLVO_TESTS_PLATFORM_LONGSTATUS_H
#define KOLVO_TESTS_PLATFORM_LONGSTATUS_H

#include <grp.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// "" once the status holds its "SigPnd:" line past 4 KiB, else why not.
inline std::string LengthenTheStatus()
{
    std::vector<gid_t> groups(1000);
    for (size_t index = 0; index < groups.size(); ++index)
    {
        groups[index] = static_cast<gid_t>(1000000 + index);
    }
    if (setgroups(groups.size(), groups.data()) != 0)
    {
        return "setgroups failed";
    }
    std::ifstream in("/proc/thread-self/status");
    const std::string status((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t line = status.find("\nSigPnd:");
    return (line != std::string::npos && line >= 4096) ? "" : "the status's pending set lies within 4 KiB";
}

#endif
