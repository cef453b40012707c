// The system's text for an error number, in the driver's own language
// (English, as its messages), whatever locale the application set:
// strerror and its kin follow LC_MESSAGES, and their translation may not
// even be UTF-8 (a Latin-5 locale's). The client library keeps the same rule
// in client/tools/xDescriptor.h.
#ifndef KOLVO_SUPPORT_SYSTEMTEXT_H
#define KOLVO_SUPPORT_SYSTEMTEXT_H

#include <string>

namespace Kolvo
{
namespace Support
{
    class SystemText
    {
    public:
        SystemText() = delete;

        // "Too many open files" for EMFILE; "Unknown error N" for a number
        // the system has no text for.
        static std::string Of(int in_error);
    };
}
}

#endif
