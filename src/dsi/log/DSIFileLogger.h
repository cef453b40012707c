// A DSILogger that writes through a size-limited rotating file writer; a
// line it cannot write goes to standard error instead. No exception leaves it.
#ifndef KOLVO_DSI_DSIFILELOGGER_H
#define KOLVO_DSI_DSIFILELOGGER_H

#include "dsi/log/DSILogger.h"
#include "support/AutoPtr.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class FileHandler;
}

namespace DSI
{
    class DSIFileLogger : public DSILogger
    {
    public:
        // The file under the "LogPath" directory; level and filter from the
        // settings, size and count from "LogFileSize" and "LogFileCount".
        explicit DSIFileLogger(const Support::kolvo_wstring& in_fileName);
        // The file as given; size and count from the settings.
        DSIFileLogger(const Support::kolvo_wstring& in_fileName, Support::LogLevel in_level, const std::string& in_logNamespace);
        DSIFileLogger(
            const Support::kolvo_wstring& in_fileName,
            Support::LogLevel in_level,
            const std::string& in_logNamespace,
            unsigned long in_maxFileSize,
            unsigned int in_maxFileCount);
        ~DSIFileLogger() override;

        // The writer moves to the path at its next line.
        void SetFilename(const Support::kolvo_wstring& in_fileName);

        void LogLine(
            Support::LogLevel in_level,
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const char* in_format,
            va_list in_arguments) override;

        // The format of one line, with milliseconds and without a newline
        // (the writer ends the line).
        virtual void CreateFormatString(
            Support::LogLevel in_level,
            const char* in_namespace,
            const char* in_className,
            const char* in_functionName,
            const char* in_format,
            std::string& io_line);

    private:
        Support::AutoPtr<Support::FileHandler> m_handler;
    };
}
}

#endif
