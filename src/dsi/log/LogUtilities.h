// What every log of the data-store layer shares: the level words, the level
// test, the namespace filter, the time stamp of a line and the reading of
// the "LogLevel" setting.
#ifndef KOLVO_DSI_LOGUTILITIES_H
#define KOLVO_DSI_LOGUTILITIES_H

#include "support/LogLevel.h"
#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    class ErrorException;
}

namespace DSI
{
    // Exactly five characters: "OFF  " ... "TRACE", "UNKWN" above TRACE.
    const char* LogLevelWord(Support::LogLevel in_level);

    // A log at in_logLevel writes a message of in_messageLevel.
    inline bool LogLevelAdmits(Support::LogLevel in_logLevel, Support::LogLevel in_messageLevel)
    {
        return in_logLevel != Support::LOG_OFF && in_logLevel >= in_messageLevel;
    }

    // The filter is a prefix of the caller's namespace (bytewise); an empty
    // filter admits everything.
    bool LogNamespaceAdmits(const std::string& in_filter, const char* in_namespace);

    // The error's text in the locale, in UTF-8: loaded through the driver's
    // message source, or the error's own form before a driver exists.
    std::string ErrorLogText(const Support::ErrorException& in_error, const std::string& in_locale);

    // Appends the local time as "Mon DD HH:MM:SS" (English month names,
    // whatever the process's locale), with ".mmm" when asked.
    void AppendLogTime(std::string& io_line, bool in_withMilliseconds);

    // Appends the format of one line without its end: the time, the level
    // word, the calling thread's number, "Class::Function: " and the caller's
    // format. The namespace is not written.
    void AppendLogLineFormat(
        std::string& io_line,
        Support::LogLevel in_level,
        const char* in_className,
        const char* in_functionName,
        const char* in_format,
        bool in_withMilliseconds);

    // The level a "LogLevel" setting names: a word or a number, optionally
    // after "LOG_"; anything else is OFF.
    Support::LogLevel LogLevelFromSetting(const std::string& in_text);
    Support::LogLevel LogLevelFromSetting(const Support::kolvo_wstring& in_text);
}
}

// Defines the six printf-style level methods of a log class that has
// IsInLevel, IsInNamespace and a LogLine taking a va_list: each writes only
// what passes the level test and the namespace filter.
#define KOLVO_DSI_DEFINE_LOG_LEVEL_METHODS(Class) \
    KOLVO_DSI_DEFINE_LOG_LEVEL_METHOD(Class, LogFatal, ::Kolvo::Support::LOG_FATAL) \
    KOLVO_DSI_DEFINE_LOG_LEVEL_METHOD(Class, LogError, ::Kolvo::Support::LOG_ERROR) \
    KOLVO_DSI_DEFINE_LOG_LEVEL_METHOD(Class, LogWarning, ::Kolvo::Support::LOG_WARNING) \
    KOLVO_DSI_DEFINE_LOG_LEVEL_METHOD(Class, LogInfo, ::Kolvo::Support::LOG_INFO) \
    KOLVO_DSI_DEFINE_LOG_LEVEL_METHOD(Class, LogDebug, ::Kolvo::Support::LOG_DEBUG) \
    KOLVO_DSI_DEFINE_LOG_LEVEL_METHOD(Class, LogTrace, ::Kolvo::Support::LOG_TRACE)

#define KOLVO_DSI_DEFINE_LOG_LEVEL_METHOD(Class, method, level) \
    void Class::method( \
        const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...) \
    { \
        if (!IsInLevel(level) || !IsInNamespace(in_namespace)) \
        { \
            return; \
        } \
        va_list arguments; \
        va_start(arguments, in_format); \
        LogLine(level, in_namespace, in_className, in_functionName, in_format, arguments); \
        va_end(arguments); \
    }

#endif
