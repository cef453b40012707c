// A failure of this process, not of the host it was meant for: no socket
// could be made, or a call on one failed for want of descriptors, buffers or
// memory (xDescriptor::isLocalShortage). It says nothing of the host, so
// every caller in the library lets it through as it is, marks no host
// inactive for it and tries no other host: the call fails with its text,
// which names what failed and the system's reason.
#pragma once

#include "client/tools/QXException.h"

#include <string>

namespace PelloxData {

class QXLocalFailure : public QXException {
public:
    // `text` is what failed, the system's text for `error` is put after it.
    QXLocalFailure(const std::string& text, int error, const char* function, int line);

    int error() const { return m_error; }

private:
    int m_error;
};

} // namespace PelloxData
