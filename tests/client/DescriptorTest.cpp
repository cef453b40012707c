// The client library's descriptors stay off 0, 1 and 2 and are closed on
// exec, also in a process started with its standard descriptors closed; its
// system texts are the same in every locale.
#include "client/tools/xDescriptor.h"

#include "platform/ForkedProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using PelloxData::xDescriptor;

namespace {

// "" when the descriptor is above 2 and closed on exec.
std::string wrongWith(const char* what, int fd)
{
    // The test also catches -1, so a call that failed is reported as "socket gave -1" and does not
    // pass unnoticed.
    if (fd <= STDERR_FILENO) {
        return std::string(what) + " gave " + std::to_string(fd) + "; ";
    }
    return (fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0 ? std::string(what) + " open on exec; " : "";
}

} // namespace

TEST(xDescriptor, NeverTakesAStandardDescriptor)
{
    // Run in a child process, because the test needs its own standard descriptors for its output.
    // A new descriptor gets the lowest free number, so with 0 to 2 closed a plain call would
    // return one of them.
    const std::string wrong = RunInChild([] {
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        const int listener = xDescriptor::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port is left at 0, so the system picks a free one and getsockname reads it back for
        // the client.
        bind(listener, reinterpret_cast<sockaddr*>(&address), size);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The listen queue completes the connection, so one thread can connect first and accept
        // afterwards.
        connect(client, reinterpret_cast<sockaddr*>(&address), size);
        std::string text = wrongWith("socket", listener) + wrongWith("accept", xDescriptor::accept(listener)) +
                           wrongWith("open", xDescriptor::open("/proc/self/status", O_RDONLY));
        for (int fd = 0; fd <= STDERR_FILENO; ++fd) {
            // The client comes from the plain ::socket and may hold a low number itself, so it is
            // left out. Another open one would be a leftover of the xDescriptor calls.
            if (fd != client && fcntl(fd, F_GETFD) >= 0) {
                text += std::to_string(fd) + " is open; ";
            }
        }
        return text;
    });
    EXPECT_EQ("", wrong);
}

TEST(xDescriptor, SystemTextIsEnglishInEveryLocale)
{
    for (const char* locale : {"C", "tr_TR.UTF-8"}) {
        // The child keeps setlocale from changing the locale of later tests.
        const std::string text = RunInChild([locale] {
            // A missing locale returns a text that fails the comparison below, so it is reported
            // and not skipped.
            if (setlocale(LC_ALL, locale) == nullptr) {
                return std::string("<no locale ") + locale + ", see scripts/install-deps.sh>";
            }
            return xDescriptor::systemText(ECONNREFUSED) + "|" + xDescriptor::systemText(EMFILE);
        });
        EXPECT_EQ("Connection refused|Too many open files", text) << locale;
    }
    // These mean that this machine ran out of descriptors, buffers or memory; the second list
    // holds failures of the peer or the network.
    for (int error : {EMFILE, ENFILE, ENOBUFS, ENOMEM}) {
        EXPECT_TRUE(xDescriptor::isLocalShortage(error)) << error;
    }
    for (int error : {ECONNREFUSED, ETIMEDOUT, EHOSTUNREACH, ENETUNREACH}) {
        EXPECT_FALSE(xDescriptor::isLocalShortage(error)) << error;
    }
}
