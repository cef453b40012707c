// Every descriptor the driver opens (files, sockets, its reads of /proc) goes
// through here. An application may start with its standard descriptors
// closed (`app 1>&- 2>&-`); the system then numbers the driver's next
// descriptors 0, 1 and 2, and whatever the process writes to standard output
// or error (the driver's own fallback log among it) lands in the driver's
// file or socket. So a descriptor numbered 0, 1 or 2 is moved above them,
// and every descriptor is closed on exec. Standard error stays descriptor 2,
// whatever it is.
//
// The client library, which uses no Kolvo layer, keeps the same rule in
// client/tools/xDescriptor.h. scripts/check-host-independence.sh fails on
// any other call in src/ that opens a descriptor.
#ifndef KOLVO_SUPPORT_DESCRIPTOR_H
#define KOLVO_SUPPORT_DESCRIPTOR_H

#include <cstdio>
#include <sys/types.h>

namespace Kolvo
{
namespace Support
{
    class Descriptor
    {
    public:
        Descriptor() = delete;

        // open(2), close-on-exec; -1 with errno. A signal does not end it.
        static int Open(const char* in_path, int in_flags, mode_t in_mode = 0666);

        // A stream over Open's descriptor, as fopen's mode asks ("r", "w",
        // "a", with "+" and "x"; "e" is implied); null with errno.
        static FILE* OpenStream(const char* in_path, const char* in_mode);

        // A stream over a descriptor that Open made, in fopen's mode ("r",
        // "w", "a", with "+"); null with errno, the descriptor then closed.
        static FILE* Stream(int in_descriptor, const char* in_mode);

        // socket(2), close-on-exec; -1 with errno.
        static int Socket(int in_domain, int in_type, int in_protocol);

        // accept(2) of a connection, close-on-exec; -1 with errno.
        static int Accept(int in_listener);

        // socketpair(2), both ends close-on-exec; -1 with errno.
        static int SocketPair(int in_domain, int in_type, int in_protocol, int out_pair[2]);

        // The rule: a descriptor numbered 0, 1 or 2 is replaced by one above
        // them (close-on-exec), and closed. -1 with errno (EMFILE) when no
        // number above 2 is free: the low one is closed then too. Others,
        // and -1, come back as they are.
        static int AboveStandard(int in_descriptor);

        // Whether a failure to open or make a descriptor is passing: the
        // process or the system out of descriptors or memory, a signal. Such
        // a failure says nothing of the file or host: try again later.
        static bool IsPassingShortage(int in_error);
    };
}
}

#endif
