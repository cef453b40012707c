/*
 * Builds user messages from a printf format or from finished text, which plain stores unformatted,
 * so "50% done" stays as written.
 */
#include "client/tools/UserMessage.h"

namespace PelloxData {

UserMessage::UserMessage() : StructuredInfo(QX_DUMMY_ID, "") {}

UserMessage::UserMessage(const char* format, ...)
{
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    formatString(format, args);
    va_end(args);
}

UserMessage UserMessage::plain(const std::string& text)
{
    UserMessage m;
    m.m_format = text;
    m.m_text = text;
    return m;
}

} // namespace PelloxData
