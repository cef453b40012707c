/*
 * Builds technical messages from a placeholder, a printf format or finished text; plain bypasses
 * formatString, so a percent sign stays as written.
 */
#include "client/tools/TechMessage.h"

namespace PelloxData {

TechMessage::TechMessage()
    : StructuredInfo(QX_DUMMY_ID, ""), m_severity(PelloxLog::SEVERITY_ERROR), m_category(PelloxLog::CATEGORY_NONE)
{
}

TechMessage::TechMessage(PelloxLog::Severity_E severity, PelloxLog::Category_E category, const char* format, ...)
{
    // Returning before va_start leaves the in-class defaults, SEVERITY_TRACE and CATEGORY_PROCESS,
    // in place.
    if (format == nullptr) {
        return;
    }
    m_severity = severity;
    m_category = category;
    va_list args;
    va_start(args, format);
    formatString(format, args);
    va_end(args);
}

TechMessage TechMessage::plain(PelloxLog::Severity_E severity, PelloxLog::Category_E category, const std::string& text)
{
    TechMessage m;
    m.m_severity = severity;
    m.m_category = category;
    m.m_format = text;
    m.m_text = text;
    return m;
}

} // namespace PelloxData
