// The logging interface of every layer. Each call names the caller's
// namespace, class and function; the formatted calls take a printf format.
// A call finer than the log's level writes nothing.
#ifndef KOLVO_SUPPORT_ILOGGER_H
#define KOLVO_SUPPORT_ILOGGER_H

#include "support/LogLevel.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    // A declaration is enough, as the exception is only passed by reference here.
    class ErrorException;

// Member functions count the implicit this as argument 1, so the format is argument 5 and its
// values start at 6. The compiler then checks the values against the format.
#define KOLVO_LOG_FORMAT __attribute__((format(printf, 5, 6)))

    class ILogger
    {
    public:
        // Virtual, so that an implementation can be deleted through an ILogger pointer.
        virtual ~ILogger() {}

        // Returns a reference, so an implementation must return a string that outlives the call,
        // not a local one.
        virtual const std::string& GetLocale() = 0;
        virtual LogLevel GetLogLevel() = 0;

        virtual void LogDebug(
            const char* in_namespace, const char* in_className, const char* in_functionName,
            const char* in_format, ...) KOLVO_LOG_FORMAT = 0;
        // The exception is const but its GetMessageText is not, so an implementation that wants
        // the loaded text has to load it into a copy.
        virtual void LogError(
            const char* in_namespace, const char* in_className, const char* in_functionName,
            const ErrorException& in_exception) = 0;
        // Chosen over the overload above when the fourth argument is a format string.
        virtual void LogError(
            const char* in_namespace, const char* in_className, const char* in_functionName,
            const char* in_format, ...) KOLVO_LOG_FORMAT = 0;
        virtual void LogFatal(
            const char* in_namespace, const char* in_className, const char* in_functionName,
            const char* in_format, ...) KOLVO_LOG_FORMAT = 0;
        virtual void LogFunctionEntrance(
            const char* in_namespace, const char* in_className, const char* in_functionName) = 0;
        virtual void LogInfo(
            const char* in_namespace, const char* in_className, const char* in_functionName,
            const char* in_format, ...) KOLVO_LOG_FORMAT = 0;
        virtual void LogTrace(
            const char* in_namespace, const char* in_className, const char* in_functionName,
            const char* in_format, ...) KOLVO_LOG_FORMAT = 0;
        virtual void LogWarning(
            const char* in_namespace, const char* in_className, const char* in_functionName,
            const char* in_format, ...) KOLVO_LOG_FORMAT = 0;

        virtual void SetLocale(const std::string& in_locale) = 0;
        virtual void SetLogLevel(LogLevel in_level) = 0;
    };

#undef KOLVO_LOG_FORMAT
}
}

#endif
