/*
 * Builds exceptions that carry a user text, a technical text, a source position and an owned
 * cause, which together form a chain. Each one writes itself to the log as it is constructed, not
 * when it is caught. The static and query methods then walk the chain to find a message, a
 * category or the root. Ownership of the cause moves on copying, so a chain has one owner at a
 * time.
 */
#include "client/tools/QXException.h"

#include "client/tools/MemoryManager.h"
#include "client/tools/StackTrace.h"

namespace PelloxData {

namespace {

const char* const kExceptionFile = "./source/Tools/QXException";

// A null pointer gives null, which is what ends the loops over the chain.
const QXException* asQX(const std::exception* e)
{
    return dynamic_cast<const QXException*>(e);
}

bool isBlank(const std::string& s)
{
    return s.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

} // namespace

const char* const QXException::QX_EXCEPTION_CLASS_ID = "PELLOX";

// Without copyCause this object takes over the given pointer and later deletes it, so it must come
// from the heap. With copyCause the caller keeps its object.
QXException::QXException(UserMessage user, TechMessage tech, const std::string& function, const std::string& file,
                         int line, std::exception* cause, const PelloxLog::Severity_E* severityOverride,
                         bool copyCause, bool trace)
    : m_user(std::move(user)), m_tech(std::move(tech)), m_function(function), m_file(file), m_line(line)
{
    if (!copyCause) {
        m_cause = cause;
    } else if (cause != nullptr) {
        if (const QXException* qx = asQX(cause)) {
            // The copy constructor moves the deeper causes into the new object, so the caller's
            // exception keeps its own texts but loses its chain.
            m_cause = new ("QXException", kExceptionFile, 88) QXException(*qx);
        } else {
            const std::string text = cause->what();
            PelloxLog::LogMessage(getLoggingSeverity(), PelloxLog::CATEGORY_NONE, "%s", text.c_str());
            // A foreign exception is wrapped so that its text can join the chain. The wrapper runs
            // this same constructor and so goes through dumpToLog before the outer exception does.
            m_cause = new ("QXException", kExceptionFile, 96)
                QXException(UserMessage::plain(text),
                            TechMessage::plain(getLoggingSeverity(), PelloxLog::CATEGORY_NONE, text), "QXException",
                            kExceptionFile, 96);
        }
    }
    // Comes last because dumpToLog looks at m_cause to decide on a stack trace.
    dumpToLog(trace, severityOverride);
}

QXException::QXException(const QXException& other)
    : std::exception(other),
      m_user(other.m_user),
      m_tech(other.m_tech),
      m_function(other.m_function),
      m_file(other.m_file),
      m_line(other.m_line),
      m_cause(other.m_cause)
{
    // Two owners would delete the cause twice, so the source gives it up, even though it is const.
    other.m_cause = nullptr;
}

QXException::~QXException()
{
    delete m_cause;
}

// Returns the fixed class id, not the message; getDisplayMessage gives the readable text.
const char* QXException::what() const noexcept
{
    return QX_EXCEPTION_CLASS_ID;
}

PelloxLog::Severity_E QXException::getLoggingSeverity() const
{
    return PelloxLog::SEVERITY_ERROR;
}

std::string QXException::composeLine(const std::string& text) const
{
    return text + ", FILE: " + m_file + ", FUNCTION: " + m_function + ", LINE: " + std::to_string(m_line);
}

void QXException::dumpToLog(bool trace, const PelloxLog::Severity_E* severityOverride) const
{
    if (!m_user.getText().empty()) {
        PelloxLog::Severity_E severity = getLoggingSeverity();
        // The override counts only when it is above the technical severity: WARNING with an
        // override of FATAL logs the user line at FATAL. The technical line below keeps its own
        // severity.
        if (severityOverride != nullptr && m_tech.getSeverity() < *severityOverride) {
            severity = *severityOverride;
        }
        PelloxLog::LogMessage(severity, PelloxLog::CATEGORY_GENERAL, "%s", composeLine(m_user.getText()).c_str());
    }
    if (!m_tech.getText().empty() && m_tech.getCategory() != PelloxLog::CATEGORY_NONE) {
        PelloxLog::LogMessage(m_tech.getSeverity(), m_tech.getCategory(), "%s",
                              composeLine(m_tech.getText()).c_str());
        // An exception with a cause skips the stack trace, which leaves it to the innermost one in
        // the chain.
        if (m_cause == nullptr && m_tech.getSeverity() >= PelloxLog::SEVERITY_ERROR) {
            std::string stack;
            StackTrace::GetStacTrace(stack);
            if (trace) {
                PelloxLog::LogMessage(PelloxLog::SEVERITY_TRACE,
                                      PelloxLog::CATEGORY_INTERNAL_EXCEPTION_STACKTRACE_DEFAULT, "%s", stack.c_str());
            } else {
                PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_INTERNAL_EXCEPTION_STACKTRACE,
                                      "%s", stack.c_str());
            }
        }
    }
}

std::string QXException::getUserExceptionStack() const
{
    std::string stack;
    // Goes from the outermost exception inwards and stops at a cause that is not a QXException.
    for (const QXException* e = this; e != nullptr; e = asQX(e->m_cause)) {
        stack += e->m_user.getText();
        stack += '\n';
    }
    return stack;
}

std::string QXException::getDisplayMessage(const std::exception& e)
{
    if (const QXException* qx = asQX(&e)) {
        std::string stack = qx->getUserExceptionStack();
        // Two exceptions with empty user texts give "\n\n", hence the test for blank rather than
        // empty; the fallback is the outermost technical text alone.
        return isBlank(stack) ? qx->m_tech.getText() : stack;
    }
    return e.what();
}

bool QXException::isPelloxExceptionOfCategory(PelloxLog::Category_E category)
{
    return getPelloxExceptionOfCategory(category) != nullptr;
}

// Returns the outermost match, which may be this object. The pointer is into the chain and stays
// owned by it.
QXException* QXException::getPelloxExceptionOfCategory(PelloxLog::Category_E category)
{
    for (QXException* e = this; e != nullptr; e = dynamic_cast<QXException*>(e->m_cause)) {
        if (e->m_tech.getCategory() == category) {
            return e;
        }
    }
    return nullptr;
}

// Follows causes to the last one, which may be of another exception type if it was stored without
// copying. The reference is valid only while the chain lives.
const std::exception& QXException::getRootQXException(const std::exception& e)
{
    const std::exception* current = &e;
    for (const QXException* qx = asQX(current); qx != nullptr && qx->m_cause != nullptr; qx = asQX(current)) {
        current = qx->m_cause;
    }
    return *current;
}

} // namespace PelloxData
