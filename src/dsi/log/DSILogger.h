// A log that holds a level, a namespace filter and a locale and leaves the
// writing of a line to a derived class.
#ifndef KOLVO_DSI_DSILOGGER_H
#define KOLVO_DSI_DSILOGGER_H

#include "support/ILogger.h"

#include <atomic>
#include <cstdarg>
#include <string>

// The implicit this counts as argument 1, so the format is number 5 and its values start at 6. The
// compiler can then check the values of a call against its format string.
#define KOLVO_DSILOGGER_FORMAT __attribute__((format(printf, 5, 6)))

namespace Kolvo
{
namespace DSI
{
    class DSILogger : public Support::ILogger
    {
    public:
        // Level, filter and locale from the settings.
        DSILogger();
        // The locale from the settings.
        DSILogger(Support::LogLevel in_level, const std::string& in_logNamespace);
        // Reads no setting; the two shorter constructors take at least the locale from
        // KolvoSettingReader.
        DSILogger(Support::LogLevel in_level, const std::string& in_logNamespace, const std::string& in_locale);
        ~DSILogger() override;

        // Hands out a reference to the member, so a caller that keeps it sees the text change with
        // a later SetLocale.
        const std::string& GetLocale() override { return m_locale; }
        // A relaxed load is enough, because no other data is published through the level.
        Support::LogLevel GetLogLevel() override { return m_level.load(std::memory_order_relaxed); }

        void LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOGGER_FORMAT;
        // Composes the error's text only for a line that is written.
        void LogError(
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const Support::ErrorException& in_exception) override;
        void LogError(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOGGER_FORMAT;
        void LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOGGER_FORMAT;
        void LogFunctionEntrance(const char* in_namespace, const char* in_className, const char* in_functionName) override;
        void LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOGGER_FORMAT;
        void LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOGGER_FORMAT;
        void LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOGGER_FORMAT;

        void SetLocale(const std::string& in_locale) override { m_locale = in_locale; }
        // May run while other threads log: a line tested at that moment is judged by either the
        // old or the new level.
        void SetLogLevel(Support::LogLevel in_level) override { m_level.store(in_level); }

        // Writes one line that passed the level test and the filter.
        virtual void LogLine(
            Support::LogLevel in_level,
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const char* in_format,
            va_list in_arguments) = 0;

        // Points into static text, so the result needs no freeing and stays valid.
        static const char* ConvertLogLevelToCString(Support::LogLevel in_level);
        static std::string ConvertLogLevelToString(Support::LogLevel in_level);
        // Text that names no level gives OFF, so a misspelt setting silences the log instead of
        // raising an error.
        static Support::LogLevel ConvertStringToLogLevel(const std::string& in_text);

        // A null name counts as an empty one and passes just when the filter is empty.
        bool IsInNamespace(const char* in_namespace) const;
        bool IsInLevel(Support::LogLevel in_level) const;

    private:
        std::atomic<Support::LogLevel> m_level;
        // Prefix that a caller's namespace must start with; set at construction and left alone
        // afterwards.
        std::string m_namespace;
        // Locale in which ErrorLogText loads the text of an exception.
        std::string m_locale;
    };
}
}

#undef KOLVO_DSILOGGER_FORMAT

#endif
