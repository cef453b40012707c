/*
 * Wraps the calls that make descriptors: each sets close-on-exec in the call itself, so no fork
 * and exec in another thread can slip in between, and passes its result through aboveStandard.
 */
#include "client/tools/xDescriptor.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace PelloxData {

int xDescriptor::aboveStandard(int descriptor)
{
    if (descriptor < 0 || descriptor > STDERR_FILENO) {
        return descriptor;
    }
    // Takes the lowest free number from 3 up. The old descriptor is closed even when this fails,
    // so the caller never has to clean up.
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    // close may change errno, and callers need the one from fcntl.
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return moved;
}

int xDescriptor::socket(int domain, int type, int protocol)
{
    return aboveStandard(::socket(domain, type | SOCK_CLOEXEC, protocol));
}

int xDescriptor::accept(int listener)
{
    int fd;
    while ((fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) < 0 && errno == EINTR) {
    }
    return aboveStandard(fd);
}

int xDescriptor::open(const char* path, int flags)
{
    int fd;
    while ((fd = ::open(path, flags | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    return aboveStandard(fd);
}

bool xDescriptor::isLocalShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

std::string xDescriptor::systemText(int error)
{
    // Not strerror's: that one follows the application's LC_MESSAGES.
    const char* text = ::strerrordesc_np(error);
    // The description is null for numbers the C library does not know.
    return text != nullptr ? std::string(text) : "Unknown error " + std::to_string(error);
}

} // namespace PelloxData
