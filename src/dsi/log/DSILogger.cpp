/*
 * Decides whether a log call is worth writing and passes it on. A level method tests the message
 * level first, then the caller's namespace against the filter, and hands what is left to the
 * virtual LogLine of the derived class. The tests and the conversions between levels and text are
 * thin calls into the shared log utilities.
 */
#include "dsi/log/DSILogger.h"

#include "dsi/log/LogUtilities.h"
#include "platform/KolvoSettingReader.h"
#include "support/ErrorException.h"

namespace Kolvo
{
namespace DSI
{
    using Support::KolvoSettingReader;
    using Support::LogLevel;
    using Support::kolvo_wstring;

    DSILogger::DSILogger() :
        m_level(LogLevelFromSetting(KolvoSettingReader::GetLogLevel())),
        m_namespace(KolvoSettingReader::GetLogNamespace()),
        m_locale(KolvoSettingReader::GetDriverLocale())
    {
    }

    DSILogger::DSILogger(LogLevel in_level, const std::string& in_logNamespace) :
        m_level(in_level),
        m_namespace(in_logNamespace),
        m_locale(KolvoSettingReader::GetDriverLocale())
    {
    }

    DSILogger::DSILogger(LogLevel in_level, const std::string& in_logNamespace, const std::string& in_locale) :
        m_level(in_level),
        m_namespace(in_logNamespace),
        m_locale(in_locale)
    {
    }

    DSILogger::~DSILogger()
    {
    }

    // Each expanded method opens and closes its va_list around LogLine, so an override may read
    // the arguments during the call but must not keep them.
    KOLVO_DSI_DEFINE_LOG_LEVEL_METHODS(DSILogger)

    void DSILogger::LogFunctionEntrance(const char* in_namespace, const char* in_className, const char* in_functionName)
    {
        // Goes through LogTrace, so entrances show up at level TRACE and at no lower one.
        LogTrace(in_namespace, in_className, in_functionName, "+++++ enter +++++");
    }

    void DSILogger::LogError(
        const char* in_namespace, const char* in_className, const char* in_functionName, const Support::ErrorException& in_exception)
    {
        if (!IsInLevel(Support::LOG_ERROR) || !IsInNamespace(in_namespace))
        {
            return;
        }
        // The text is passed as the value of "%s", so a percent sign in it is not read as a
        // format. This picks the printf-style overload, which runs both tests again; the temporary
        // string lives until that call returns.
        LogError(in_namespace, in_className, in_functionName, "%s", ErrorLogText(in_exception, m_locale).c_str());
    }

    const char* DSILogger::ConvertLogLevelToCString(LogLevel in_level)
    {
        return LogLevelWord(in_level);
    }

    std::string DSILogger::ConvertLogLevelToString(LogLevel in_level)
    {
        return LogLevelWord(in_level);
    }

    LogLevel DSILogger::ConvertStringToLogLevel(const std::string& in_text)
    {
        return LogLevelFromSetting(in_text);
    }

    bool DSILogger::IsInNamespace(const char* in_namespace) const
    {
        return LogNamespaceAdmits(m_namespace, in_namespace);
    }

    bool DSILogger::IsInLevel(LogLevel in_level) const
    {
        return LogLevelAdmits(m_level.load(std::memory_order_relaxed), in_level);
    }
}
}
