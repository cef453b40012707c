// A process that has used up its descriptors, for tests of what the driver
// does then: every descriptor above 2 taken, the limit lowered to just above
// the highest one open, until the object goes. Standard input and output are
// closed and left free, as a daemon leaves them: the driver never takes a
// descriptor below 3, so for it every descriptor is taken, while the
// sanitizers' check of an object's type, which makes a pipe, finds room
// there. Use it in a child: the lowered limit stays until the object goes,
// standard input and output stay closed.
#ifndef KOLVO_TESTS_PLATFORM_DESCRIPTORSHORTAGE_H
#define KOLVO_TESTS_PLATFORM_DESCRIPTORSHORTAGE_H

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

class DescriptorShortage
{
public:
    DescriptorShortage()
    {
        getrlimit(RLIMIT_NOFILE, &m_before);
        rlimit low = m_before;
        low.rlim_cur = static_cast<rlim_t>(HighestOpen() + 1);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        {
            m_taken.push_back(fd);
        }
        m_error = errno;
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        m_taken.erase(std::remove_if(m_taken.begin(), m_taken.end(), [](int in_fd) { return in_fd < STDERR_FILENO; }), m_taken.end());
    }

    ~DescriptorShortage()
    {
        for (const int fd : m_taken)
        {
            close(fd);
        }
        setrlimit(RLIMIT_NOFILE, &m_before);
    }

    DescriptorShortage(const DescriptorShortage&) = delete;
    DescriptorShortage& operator=(const DescriptorShortage&) = delete;

    // EMFILE once every descriptor was taken.
    int Error() const { return m_error; }

private:
    static int HighestOpen()
    {
        int highest = STDERR_FILENO;
        DIR* folder = opendir("/proc/self/fd");
        for (dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder))
        {
            highest = std::max(highest, atoi(entry->d_name));
        }
        closedir(folder);
        return highest;
    }

    rlimit m_before{};
    std::vector<int> m_taken;
    int m_error = 0;
};

#endif
