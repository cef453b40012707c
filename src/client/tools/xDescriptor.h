// The client library's descriptors and system texts, by the driver's rules
// (the library uses no Kolvo layer, so it keeps its own copy of them):
// - every descriptor it opens is closed on exec and never 0, 1 or 2: an
//   application started with its standard descriptors closed would otherwise
//   find its standard output or error in one of the library's sockets, and
//   the driver's lines for standard error with it;
// - a system error's text is the untranslated one, the same in every locale.
// scripts/check-host-independence.sh fails on any other call in src/ that
// opens a descriptor or asks the system for an error's text.
#pragma once

#include <string>

namespace PelloxData {

class xDescriptor {
public:
    xDescriptor() = delete;

    // socket(2), close-on-exec; -1 with errno.
    static int socket(int domain, int type, int protocol);
    // accept(2) of a connection, close-on-exec; -1 with errno.
    static int accept(int listener);
    // open(2), close-on-exec; -1 with errno. A signal does not end it.
    static int open(const char* path, int flags);

    // A descriptor numbered 0, 1 or 2 replaced by one above them and closed;
    // -1 with errno when no number above 2 is free. Others come back as
    // they are.
    static int aboveStandard(int descriptor);

    // Whether a failure to make a descriptor is the process's or the
    // system's passing shortage (descriptors, buffers, memory), which says
    // nothing of the host it was meant for.
    static bool isLocalShortage(int error);

    // "Connection refused" for ECONNREFUSED, in every locale.
    static std::string systemText(int error);
};

} // namespace PelloxData
