// The log of this system: appends lines to one text file, or to standard
// error when the file cannot be opened. Its level comes from "LogLevel", its
// directory from "LogPath", its namespace filter from "LogNamespace".
//
// A line: "Mon DD HH:MM:SS LEVEL <thread> Class::Function: message". Each
// line is written whole, in one piece (see Support::LogFile); lines of
// different threads never interleave.
#ifndef KOLVO_DSI_DSILOG_H
#define KOLVO_DSI_DSILOG_H

#include "platform/LogFile.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"
#include "support/ILogger.h"
#include "support/kolvo_wstring.h"

#include <atomic>
#include <cstdarg>
#include <string>

#define KOLVO_DSILOG_FORMAT __attribute__((format(printf, 5, 6)))

namespace Kolvo
{
namespace DSI
{
    class DSILog : public Support::ILogger
    {
    public:
        // The file in_fileName under the "LogPath" directory; level and
        // filter from the settings.
        explicit DSILog(const Support::kolvo_wstring& in_fileName);
        // The file name's bytes as given (carried as SystemPath carries
        // them); level and filter as given.
        DSILog(const std::string& in_fileName, Support::LogLevel in_level, const std::string& in_logNamespace);
        ~DSILog() override;

        DSILog(const DSILog&) = delete;
        DSILog& operator=(const DSILog&) = delete;

        const std::string& GetLocale() override { return m_locale; }
        Support::LogLevel GetLogLevel() override { return m_level.load(std::memory_order_relaxed); }

        void LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOG_FORMAT;
        // The error's text in this log's locale (its own form before a driver exists).
        void LogError(
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const Support::ErrorException& in_exception) override;
        void LogError(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOG_FORMAT;
        void LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOG_FORMAT;
        // "+++++ enter +++++" at TRACE.
        void LogFunctionEntrance(const char* in_namespace, const char* in_className, const char* in_functionName) override;
        void LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOG_FORMAT;
        void LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOG_FORMAT;
        void LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName, const char* in_format, ...)
            override KOLVO_DSILOG_FORMAT;

        // Not locked: set before other threads log.
        void SetLocale(const std::string& in_locale) override { m_locale = in_locale; }
        // Opens the file for any level but OFF; OFF closes it.
        void SetLogLevel(Support::LogLevel in_level) override;

        // Not locked: set before other threads log.
        virtual void SetLogNamespace(const std::string& in_logNamespace) { m_namespace = in_logNamespace; }
        // The name is used as given (no log path); the file is reopened.
        virtual void SetFilename(const Support::kolvo_wstring& in_fileName);
        // Appends the format of one line: time, level word, thread, class and
        // function, the caller's format, a newline.
        virtual void FormatLogLine(
            Support::LogLevel in_level,
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const char* in_format,
            std::string& io_line);

        static const char* ConvertLogLevelToCString(Support::LogLevel in_level);
        static std::string ConvertLogLevelToString(Support::LogLevel in_level);
        static Support::LogLevel ConvertStringToLogLevel(const std::string& in_text);
        static Support::LogLevel ConvertStringToLogLevel(const Support::kolvo_wstring& in_text);

        bool IsInNamespace(const char* in_namespace) const;
        bool IsInLevel(Support::LogLevel in_level) const;

        const Support::kolvo_wstring& GetFileName() const { return m_fileName; }

    protected:
        void LogLine(
            Support::LogLevel in_level,
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const char* in_format,
            va_list in_arguments);

    private:
        // Under the lock.
        void OpenFile();
        void CloseFile();

        // Null while the level is OFF; standard error when the file cannot
        // be opened.
        Support::AutoPtr<Support::LogFile> m_file;
        // The file could not be opened for want of descriptors or memory:
        // standard error stands in until a line finds them free again.
        bool m_openAgain = false;
        std::atomic<Support::LogLevel> m_level;
        Support::kolvo_wstring m_fileName;
        std::string m_namespace;
        Support::CriticalSection m_lock;
        std::string m_locale;
    };
}
}

#undef KOLVO_DSILOG_FORMAT

#endif
