// The technical message of a QXException: text, log severity and category.
#pragma once

#include "client/tools/PelloxLog.h"
#include "client/tools/StructuredInfo.h"

namespace PelloxData {

class TechMessage : public StructuredInfo {
public:
    // Format text "[1] Dummy info.", no text, severity error, no category.
    TechMessage();
    // A null format leaves both texts empty, severity and category 0.
    TechMessage(PelloxLog::Severity_E severity, PelloxLog::Category_E category, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // Both texts are `text`, never read as a format.
    static TechMessage plain(PelloxLog::Severity_E severity, PelloxLog::Category_E category, const std::string& text);

    PelloxLog::Severity_E getSeverity() const { return m_severity; }
    PelloxLog::Category_E getCategory() const { return m_category; }

private:
    PelloxLog::Severity_E m_severity = PelloxLog::SEVERITY_TRACE;
    PelloxLog::Category_E m_category = PelloxLog::CATEGORY_PROCESS;
};

} // namespace PelloxData
