// Every descriptor the driver makes stays off 0, 1 and 2 and is closed on
// exec, also in a process started with its standard descriptors closed; the
// system's error texts are the same in every locale.
#include "support/Descriptor.h"
#include "support/SystemText.h"

#include "platform/ForkedProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using Kolvo::Support::Descriptor;
using Kolvo::Support::SystemText;

namespace
{
    // "" when every descriptor is above 2 and closed on exec, else what is wrong.
    std::string Check(const char* in_what, const std::vector<int>& in_descriptors)
    {
        std::string wrong;
        for (int fd : in_descriptors)
        {
            // A maker that failed with -1 lands here too, and errno then tells why.
            if (fd <= STDERR_FILENO)
            {
                wrong += std::string(in_what) + " gave " + std::to_string(fd) + " (errno " + std::to_string(errno) + "); ";
            }
            else if ((fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0)
            {
                wrong += std::string(in_what) + " left " + std::to_string(fd) + " open on exec; ";
            }
        }
        return wrong;
    }

    // Listens on the loopback address. The port stays 0, so the system picks a free one and
    // parallel runs do not collide.
    int Listener()
    {
        const int listener = Descriptor::Socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        bind(listener, reinterpret_cast<sockaddr*>(&address), size);
        listen(listener, 1);
        return listener;
    }

    // Asks the listener for the port it was given, connects to it and returns the accepted side.
    // One thread is enough, because the kernel completes the connection from the listen queue
    // before Accept is called. The client stays open until the child process ends.
    int Accepted(int in_listener)
    {
        sockaddr_in address{};
        socklen_t size = sizeof(address);
        getsockname(in_listener, reinterpret_cast<sockaddr*>(&address), &size);
        const int client = Descriptor::Socket(AF_INET, SOCK_STREAM, 0);
        connect(client, reinterpret_cast<sockaddr*>(&address), size);
        return Descriptor::Accept(in_listener);
    }
}

TEST(Descriptor, NeverTakesAStandardDescriptor)
{
    // Each maker runs in a child whose 0, 1 and 2 are closed, as an
    // application's started with `0<&- 1>&- 2>&-`.
    const std::vector<std::pair<const char*, std::function<std::vector<int>()>>> makers = {
        { "Open", [] { return std::vector<int>{ Descriptor::Open("/dev/null", O_RDONLY) }; } },
        { "Open for writing", [] { return std::vector<int>{ Descriptor::Open("/dev/null", O_WRONLY | O_APPEND) }; } },
        { "OpenStream", [] {
              FILE* stream = Descriptor::OpenStream("/dev/null", "r");
              // A null stream becomes -1, which Check reports as a failure instead of fileno
              // crashing.
              return std::vector<int>{ stream ? fileno(stream) : -1 };
          } },
        { "OpenStream for appending", [] {
              FILE* stream = Descriptor::OpenStream("/dev/null", "a+");
              return std::vector<int>{ stream ? fileno(stream) : -1 };
          } },
        { "Socket", [] { return std::vector<int>{ Descriptor::Socket(AF_INET, SOCK_STREAM, 0) }; } },
        { "SocketPair", [] {
              // Starting from -1 makes a failed call visible to Check.
              int pair[2] = { -1, -1 };
              Descriptor::SocketPair(AF_UNIX, SOCK_STREAM, 0, pair);
              return std::vector<int>{ pair[0], pair[1] };
          } },
        { "Accept", [] { return std::vector<int>{ Accepted(Listener()) }; } },
    };
    for (const auto& maker : makers)
    {
        // The child keeps the closing of 0, 1 and 2 away from the test process, which still needs
        // them for its own output.
        const std::string wrong = RunInChild([&maker] {
            close(STDIN_FILENO);
            close(STDOUT_FILENO);
            close(STDERR_FILENO);
            std::string text = Check(maker.first, maker.second());
            // The system hands out the lowest free number, so a maker can be given 0, 1 or 2 at
            // first. It must not leave them open after moving its descriptor up; F_GETFD fails on
            // a closed number.
            for (int fd = 0; fd <= STDERR_FILENO; ++fd)
            {
                if (fcntl(fd, F_GETFD) >= 0)
                {
                    text += std::to_string(fd) + " is open; ";
                }
            }
            return text;
        });
        EXPECT_EQ("", wrong) << maker.first;
    }
}

TEST(Descriptor, AStandardNumberWithNoRoomAboveFailsAndIsClosed)
{
    // Descriptors 0 to 2 free, the channel on 3 and no number above it
    // allowed: nothing is left at 0, 1 or 2, and the failure says why.
    int status = -1;
    // The lambda runs in the child and sends its result over the channel as raw bytes. Exit codes
    // 2, 3 and 4 tell which step failed: moving the channel, setting the limit or writing the
    // result.
    const std::string outcome = RunChildWithChannel(
        [](int in_channel) {
            const int channel = 3;
            // Moving the channel to 3 makes the numbering known, whatever number it came with. The
            // copy is skipped when it is already there.
            if ((in_channel != channel) && (dup2(in_channel, channel) != channel))
            {
                _exit(2);
            }
            // Closes inherited descriptors from 4 to 1023, including the channel's old number if
            // it lay in that range.
            for (int fd = channel + 1; fd < 1024; ++fd)
            {
                close(fd);
            }
            // The limit is one more than the highest number allowed, so 4 permits 0 to 3. With 3
            // taken by the channel, a descriptor can be opened at 0 but has nowhere to move above
            // 2.
            const rlimit limit = { channel + 1, channel + 1 };
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            {
                _exit(3);
            }
            close(STDIN_FILENO);
            close(STDOUT_FILENO);
            close(STDERR_FILENO);
            const int fd = Descriptor::Open("/dev/null", O_RDONLY);
            // errno has to be read before the loop below, whose fcntl calls set it when they find
            // a closed number. The expected text also needs EMFILE to survive the closing of the
            // low descriptor inside Open.
            std::string text = std::to_string(fd) + " " + SystemText::Of(errno);
            for (int low = 0; low <= STDERR_FILENO; ++low)
            {
                if (fcntl(low, F_GETFD) >= 0)
                {
                    text += ", " + std::to_string(low) + " left open";
                }
            }
            const ssize_t written = write(channel, text.data(), text.size());
            // _exit skips the exit handlers and the stream buffers copied from the parent, which
            // could otherwise write test output twice. A short write counts as failure.
            _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 4);
        },
        status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("-1 Too many open files", outcome);
}

TEST(Descriptor, PassingShortagesAreTold)
{
    // These errors come from used-up resources or an interrupting signal, so the same call may
    // succeed later. Those in the second list concern the path, the access rights or the peer.
    for (int error : { EMFILE, ENFILE, ENOMEM, ENOBUFS, EINTR })
    {
        EXPECT_TRUE(Descriptor::IsPassingShortage(error)) << error;
    }
    for (int error : { ENOENT, EACCES, EISDIR, ENXIO, ELOOP, ENAMETOOLONG, ECONNREFUSED })
    {
        EXPECT_FALSE(Descriptor::IsPassingShortage(error)) << error;
    }
}

TEST(SystemText, IsEnglishInEveryLocale)
{
    for (const char* locale : { "C", "tr_TR.UTF-8", "de_DE.UTF-8" })
    {
        // setlocale changes the whole process, so each locale is set in its own child and the
        // other tests keep theirs.
        const std::string text = RunInChild([locale] {
            if (setlocale(LC_ALL, locale) == nullptr)
            {
                // The returned text does not match the expected one, so a missing locale fails the
                // test with its cause instead of passing unnoticed.
                return std::string("<no locale ") + locale + ", see scripts/install-deps.sh>";
            }
            // The locale's own text differs, where it has one.
            const bool translated = std::string(std::strerror(ECONNREFUSED)) != "Connection refused";
            // For Turkish the C library's own text must differ from the English one. Without its
            // translations installed, the comparison below would prove nothing, since strerror
            // would be English as well.
            if ((std::string(locale) == "tr_TR.UTF-8") && !translated)
            {
                return std::string("<no Turkish texts of the C library: libc-l10n, see scripts/install-deps.sh>");
            }
            // 99999 is not a system error number, so it covers the fallback text with the number
            // in it.
            return SystemText::Of(ECONNREFUSED) + "|" + SystemText::Of(EMFILE) + "|" + SystemText::Of(99999);
        });
        EXPECT_EQ("Connection refused|Too many open files|Unknown error 99999", text) << locale;
    }
}
