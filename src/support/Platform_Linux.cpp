// The executable's name from the link the kernel keeps for every process.
#include "support/Platform.h"

#include <unistd.h>
#include <vector>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const size_t FIRST_SIZE = 2048;
        const size_t SECOND_SIZE = 65536;
    }

    kolvo_wstring Platform::GetApplicationName()
    {
        std::vector<char> path(FIRST_SIZE);
        // readlink adds no terminator and cuts a long path silently, so a result that fills the
        // buffer counts as possibly cut.
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length >= static_cast<ssize_t>(path.size()))
        {
            // Perhaps cut: once more with room to spare.
            path.resize(SECOND_SIZE);
            length = readlink("/proc/self/exe", path.data(), path.size());
        }
        // Covers a failed call (-1) and a path that fills even the larger buffer.
        if (length <= 0 || length >= static_cast<ssize_t>(path.size()))
        {
            return kolvo_wstring("Unknown");
        }
        // Ends just past the last slash: "/usr/bin/app" has slashes at 0, 4 and 8, so start is 9
        // and the 3 characters "app" remain.
        size_t start = 0;
        for (ssize_t i = 0; i < length; ++i)
        {
            if (path[static_cast<size_t>(i)] == '/')
            {
                start = static_cast<size_t>(i) + 1;
            }
        }
        return kolvo_wstring(path.data() + start, static_cast<int>(static_cast<size_t>(length) - start));
    }
}
}
