/*
 * Gives the base class an empty user message and a socket-category technical message, and keeps
 * the error number so callers can read it.
 */
#include "client/net/QXLocalFailure.h"

#include "client/tools/xDescriptor.h"

namespace PelloxData {

QXLocalFailure::QXLocalFailure(const std::string& text, int error, const char* function, int line)
    : QXException(UserMessage(),
                  TechMessage::plain(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_SOCKETS,
                                     text + ": " + xDescriptor::systemText(error)),
                  function, "Socket", line),
      m_error(error)
{
}

} // namespace PelloxData
