// The client library's exception: a message for the user, a technical
// message with log severity and category, the throw site and an optional
// cause that it owns. Its what() is always the class identifier "PELLOX";
// the text to show comes from getDisplayMessage().
#pragma once

#include "client/tools/PelloxLog.h"
#include "client/tools/TechMessage.h"
#include "client/tools/UserMessage.h"

#include <exception>
#include <string>

namespace PelloxData {

class QXException : public std::exception {
public:
    static const char* const QX_EXCEPTION_CLASS_ID; // "PELLOX"

    // copyCause true: a QXException cause is copied (the copy takes over its
    // cause), any other cause is wrapped in a new QXException carrying its
    // what() text; the caller keeps the given object. copyCause false: the
    // exception takes ownership of `cause` as it is.
    QXException(UserMessage user, TechMessage tech, const std::string& function, const std::string& file, int line,
                std::exception* cause = nullptr, const PelloxLog::Severity_E* severityOverride = nullptr,
                bool copyCause = true, bool trace = true);
    // Takes over the source's cause: one exception owns a cause at any time.
    QXException(const QXException& other);
    QXException& operator=(const QXException&) = delete;
    ~QXException() override;

    const char* what() const noexcept override;
    virtual PelloxLog::Severity_E getLoggingSeverity() const;

    void dumpToLog(bool trace, const PelloxLog::Severity_E* severityOverride) const;

    // The user texts of this exception and its causes, one line each.
    std::string getUserExceptionStack() const;
    // The text to show for any exception: for a QXException its user stack,
    // or its technical text when the stack is blank; else what().
    static std::string getDisplayMessage(const std::exception& e);

    bool isPelloxExceptionOfCategory(PelloxLog::Category_E category);
    QXException* getPelloxExceptionOfCategory(PelloxLog::Category_E category);
    static const std::exception& getRootQXException(const std::exception& e);

    const UserMessage& getUserMessage() const { return m_user; }
    const TechMessage& getTechMessage() const { return m_tech; }
    const std::string& getFunction() const { return m_function; }
    const std::string& getFile() const { return m_file; }
    int getLine() const { return m_line; }
    const std::exception* getCause() const { return m_cause; }

private:
    std::string composeLine(const std::string& text) const;

    UserMessage m_user;
    TechMessage m_tech;
    std::string m_function;
    std::string m_file;
    int m_line;
    mutable std::exception* m_cause = nullptr;
};

} // namespace PelloxData
