// Every descriptor the driver may open taken, for tests of what the driver
// does while descriptors are short (EMFILE) and once they are free again.
// Only in a child process: the limit of open descriptors is lowered with
// setrlimit, so that filling it is quick, until End (or the object goes).
//
// Standard input and output are closed meanwhile and their numbers left
// free. The driver never keeps a descriptor numbered 0, 1 or 2
// (support/Descriptor.h): given one, it finds no number above them and
// fails with EMFILE, as with none at all. The sanitizers' own checks take a
// pipe now and then (UndefinedBehaviorSanitizer's check of an object's
// type, at its first meeting with the type), and get those numbers.
#ifndef KOLVO_TESTS_PLATFORM_DESCRIPTORSHORTAGE_H
#define KOLVO_TESTS_PLATFORM_DESCRIPTORSHORTAGE_H

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

class DescriptorShortage
{
public:
    DescriptorShortage() = default;
    DescriptorShortage(const DescriptorShortage&) = delete;
    DescriptorShortage& operator=(const DescriptorShortage&) = delete;

    ~DescriptorShortage()
    {
        End();
    }

    // "" once every descriptor is taken, else what failed.
    std::string Begin()
    {
        const int first = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (first < 0 || getrlimit(RLIMIT_NOFILE, &m_limit) != 0)
        {
            return std::string("no descriptor to begin with: ") + std::strerror(errno);
        }
        m_taken.push_back(first);
        for (int standard : { STDIN_FILENO, STDOUT_FILENO })
        {
            m_standard[standard] = fcntl(standard, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            close(standard);
        }
        const rlimit lowered = { static_cast<rlim_t>(first) + 64, m_limit.rlim_max };
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0)
        {
            return std::string("setrlimit: ") + std::strerror(errno);
        }
        for (int fd; (fd = fcntl(first, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)) >= 0;)
        {
            m_taken.push_back(fd);
        }
        return (errno == EMFILE) ? std::string() : std::string("dup: ") + std::strerror(errno);
    }

    // Every descriptor given back, the standard ones and the limit.
    void End()
    {
        if (m_taken.empty())
        {
            return;
        }
        for (int fd : m_taken)
        {
            close(fd);
        }
        m_taken.clear();
        setrlimit(RLIMIT_NOFILE, &m_limit);
        for (int standard : { STDIN_FILENO, STDOUT_FILENO })
        {
            if (m_standard[standard] >= 0)
            {
                dup2(m_standard[standard], standard);
                close(m_standard[standard]);
                m_standard[standard] = -1;
            }
        }
    }

private:
    rlimit m_limit{};
    std::vector<int> m_taken;
    int m_standard[2] = { -1, -1 };
};

#endif
