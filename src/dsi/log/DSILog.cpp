/*
 * Formats log lines and appends them to one file, with standard error standing in when the file
 * cannot be opened. A line's format is composed before the lock is taken; the lock then covers the
 * file pointer, the reopen flag and the write. Changing the level or the file name opens or closes
 * the file under the same lock, while the level is atomic so that callers can test it without
 * locking. The namespace and the locale are read without the lock.
 */
#include "dsi/log/DSILog.h"

#include "dsi/log/LogUtilities.h"
#include "platform/KolvoSettingReader.h"
#include "support/CriticalSectionGuard.h"
#include "support/Descriptor.h"
#include "support/ErrorException.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/log/DSILog");

namespace Kolvo
{
namespace DSI
{
    using Support::CriticalSectionGuard;
    using Support::KolvoSettingReader;
    using Support::LogLevel;
    using Support::kolvo_wstring;

    DSILog::DSILog(const kolvo_wstring& in_fileName) :
        m_level(LogLevelFromSetting(KolvoSettingReader::GetLogLevel())),
        m_fileName(Support::SystemPath::ToText(KolvoSettingReader::GetLogPath()) + in_fileName),
        m_namespace(KolvoSettingReader::GetLogNamespace()),
        m_locale(KolvoSettingReader::GetDriverLocale())
    {
        // No lock is taken, since no other thread can know the object during construction. With
        // the level OFF the file is not even created; SetLogLevel opens it later.
        if (m_level.load() != Support::LOG_OFF)
        {
            OpenFile();
        }
    }

    DSILog::DSILog(const std::string& in_fileName, LogLevel in_level, const std::string& in_logNamespace) :
        m_level(in_level),
        m_fileName(Support::SystemPath::ToText(in_fileName)),
        m_namespace(in_logNamespace),
        m_locale(KolvoSettingReader::GetDriverLocale())
    {
        if (m_level.load() != Support::LOG_OFF)
        {
            OpenFile();
        }
    }

    DSILog::~DSILog()
    {
        CriticalSectionGuard guard(m_lock);
        CloseFile();
    }

    KOLVO_DSI_DEFINE_LOG_LEVEL_METHODS(DSILog)

    void DSILog::LogFunctionEntrance(const char* in_namespace, const char* in_className, const char* in_functionName)
    {
        // Tests for exactly TRACE before calling LogTrace, so at other levels a function entry
        // costs one atomic read.
        if (GetLogLevel() == Support::LOG_TRACE)
        {
            LogTrace(in_namespace, in_className, in_functionName, "+++++ enter +++++");
        }
    }

    void DSILog::LogError(
        const char* in_namespace, const char* in_className, const char* in_functionName, const Support::ErrorException& in_exception)
    {
        // Composing the text costs a lookup: only for a line that is written.
        if (!IsInLevel(Support::LOG_ERROR) || !IsInNamespace(in_namespace))
        {
            return;
        }
        // The text is passed as an argument to "%s", not as the format: an error text such as
        // "100% full" would otherwise have its percent sign read as a conversion.
        LogError(in_namespace, in_className, in_functionName, "%s", ErrorLogText(in_exception, m_locale).c_str());
    }

    void DSILog::SetLogLevel(LogLevel in_level)
    {
        CriticalSectionGuard guard(m_lock);
        m_level.store(in_level);
        // Moving between two levels that both log leaves the file alone, because OpenFile returns
        // at once when one is already held.
        if (in_level != Support::LOG_OFF)
        {
            OpenFile();
        }
        else
        {
            CloseFile();
        }
    }

    void DSILog::SetFilename(const kolvo_wstring& in_fileName)
    {
        CriticalSectionGuard guard(m_lock);
        // While the level is OFF only the name is stored, and the file is opened by a later
        // SetLogLevel. While logging, the old file must be closed first, or OpenFile would find it
        // still held and keep writing there.
        const bool logging = m_level.load() != Support::LOG_OFF;
        if (logging)
        {
            CloseFile();
        }
        m_fileName = in_fileName;
        if (logging)
        {
            OpenFile();
        }
    }

    void DSILog::FormatLogLine(
        LogLevel in_level,
        const char*,
        const char* in_className,
        const char* in_functionName,
        const char* in_format,
        std::string& io_line)
    {
        // The result is itself a printf format: the caller's conversions stay in it and are filled
        // in by the write in LogLine. The false leaves out the milliseconds that DSIFileLogger
        // asks for with true.
        AppendLogLineFormat(io_line, in_level, in_className, in_functionName, in_format, false);
        io_line += '\n';
    }

    const char* DSILog::ConvertLogLevelToCString(LogLevel in_level)
    {
        return LogLevelWord(in_level);
    }

    std::string DSILog::ConvertLogLevelToString(LogLevel in_level)
    {
        return LogLevelWord(in_level);
    }

    LogLevel DSILog::ConvertStringToLogLevel(const std::string& in_text)
    {
        return LogLevelFromSetting(in_text);
    }

    LogLevel DSILog::ConvertStringToLogLevel(const kolvo_wstring& in_text)
    {
        return LogLevelFromSetting(in_text);
    }

    bool DSILog::IsInNamespace(const char* in_namespace) const
    {
        return LogNamespaceAdmits(m_namespace, in_namespace);
    }

    bool DSILog::IsInLevel(LogLevel in_level) const
    {
        // Relaxed order is enough because the level guards no other data: LogLine looks at the
        // file again under the lock.
        return LogLevelAdmits(m_level.load(std::memory_order_relaxed), in_level);
    }

    void DSILog::LogLine(
        LogLevel in_level,
        const char* in_namespace,
        const char* in_className,
        const char* in_functionName,
        const char* in_format,
        va_list in_arguments)
    {
        std::string line;
        line.reserve(256);
        FormatLogLine(in_level, in_namespace, in_className, in_functionName, in_format, line);
        CriticalSectionGuard guard(m_lock);
        if (m_openAgain)
        {
            CloseFile();
            OpenFile();
        }
        // Null when another thread switched the level to OFF after this line had passed the level
        // check; the line is then dropped.
        if (!m_file.IsNull())
        {
            m_file->Write(line.c_str(), in_arguments);
        }
    }

    // Leaves m_file set whichever way it ends. If opening fails for lack of descriptors,
    // m_openAgain becomes true and the next line tries again; if it fails for a reason that is not
    // a passing shortage, the flag stays false and standard error remains until the level goes OFF
    // and back or the name is changed. An empty name goes straight to standard error.
    void DSILog::OpenFile()
    {
        if (!m_file.IsNull())
        {
            return;
        }
        m_openAgain = false;
        if (!m_fileName.IsEmpty())
        {
            int error = 0;
            m_file.Attach(Support::LogFile::Open(m_fileName, false, error));
            if (!m_file.IsNull())
            {
                return;
            }
            // A passing shortage is not the file's: it is tried again.
            m_openAgain = Support::Descriptor::IsPassingShortage(error);
        }
        // No file: the lines go to standard error, without a word.
        m_file.Attach(new Support::LogFile());
    }

    void DSILog::CloseFile()
    {
        m_file.Reset();
        // Clearing the flag keeps a later line from reopening the file after the level went OFF.
        m_openAgain = false;
    }
}
}
