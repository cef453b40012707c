/*
 * Turns each log call into one printf-style line format and hands it, with the caller's arguments,
 * to a file handler that the logger owns. The constructors differ in where the path, level, filter
 * and limits come from, but all of them end with a handler in place, which the other methods use
 * without a null check. When the handler cannot write or something throws, the same line goes to
 * standard error.
 */
#include "dsi/log/DSIFileLogger.h"

#include "dsi/log/LogUtilities.h"
#include "platform/FileHandler.h"
#include "platform/KolvoSettingReader.h"
#include "platform/LogFile.h"
#include "support/SystemPath.h"

namespace Kolvo
{
namespace DSI
{
    using Support::FileHandler;
    using Support::KolvoSettingReader;
    using Support::LogLevel;
    using Support::kolvo_wstring;

    namespace
    {
        // 20 × 1024 × 1024. This and the count below are the defaults passed along when the
        // setting texts are converted.
        const unsigned long DEFAULT_MAX_FILE_SIZE = 20971520;
        const unsigned int DEFAULT_MAX_FILE_COUNT = 50;

        FileHandler* MakeHandler(const kolvo_wstring& in_path)
        {
            return new FileHandler(
                in_path,
                FileHandler::ConvertStringToMaxFileSize(KolvoSettingReader::GetLogFileSize(), DEFAULT_MAX_FILE_SIZE),
                FileHandler::ConvertStringToMaxFileCount(KolvoSettingReader::GetLogFileCount(), DEFAULT_MAX_FILE_COUNT));
        }
    }

    // Directory and name are joined as they stand, with no separator added here. The base class is
    // default-constructed, unlike in the other two constructors, which pass it a level and a
    // namespace.
    DSIFileLogger::DSIFileLogger(const kolvo_wstring& in_fileName) :
        m_handler(MakeHandler(Support::SystemPath::ToText(KolvoSettingReader::GetLogPath()) + in_fileName))
    {
    }

    DSIFileLogger::DSIFileLogger(const kolvo_wstring& in_fileName, LogLevel in_level, const std::string& in_logNamespace) :
        DSILogger(in_level, in_logNamespace),
        m_handler(MakeHandler(in_fileName))
    {
    }

    DSIFileLogger::DSIFileLogger(
        const kolvo_wstring& in_fileName,
        LogLevel in_level,
        const std::string& in_logNamespace,
        unsigned long in_maxFileSize,
        unsigned int in_maxFileCount) :
        DSILogger(in_level, in_logNamespace),
        m_handler(new FileHandler(in_fileName, in_maxFileSize, in_maxFileCount))
    {
    }

    DSIFileLogger::~DSIFileLogger()
    {
    }

    void DSIFileLogger::SetFilename(const kolvo_wstring& in_fileName)
    {
        m_handler->SetFilepath(in_fileName);
    }

    void DSIFileLogger::LogLine(
        LogLevel in_level,
        const char* in_namespace,
        const char* in_className,
        const char* in_functionName,
        const char* in_format,
        va_list in_arguments)
    {
        // Declared outside the try block so that a line already composed survives an exception and
        // can still be written below.
        std::string line;
        try
        {
            line.reserve(256);
            CreateFormatString(in_level, in_namespace, in_className, in_functionName, in_format, line);
            if (m_handler->CanWrite())
            {
                va_list arguments;
                // Writing consumes a va_list. The copy keeps in_arguments unread, so the fallback
                // below can still format from the first argument if this write throws.
                va_copy(arguments, in_arguments);
                m_handler->WriteFormattedLine(line.c_str(), arguments);
                va_end(arguments);
                return;
            }
        }
        catch (...)
        {
            // Falls through to standard error.
        }
        // Still empty when the failure came before any text was composed; then there is nothing to
        // write.
        if (!line.empty())
        {
            // The file handler ends its lines itself, but standard error is written directly here,
            // so the newline has to be added.
            line += '\n';
            Support::LogFile standardError;
            standardError.Write(line.c_str(), in_arguments);
        }
    }

    void DSIFileLogger::CreateFormatString(
        LogLevel in_level,
        const char*,
        const char* in_className,
        const char* in_functionName,
        const char* in_format,
        std::string& io_line)
    {
        AppendLogLineFormat(io_line, in_level, in_className, in_functionName, in_format, true);
    }
}
}
