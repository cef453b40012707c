// A log that keeps its lines in memory: "LEVEL Class::Function text".
#ifndef KOLVO_TESTS_PLATFORM_RECORDINGLOGGER_H
#define KOLVO_TESTS_PLATFORM_RECORDINGLOGGER_H

#include "support/ErrorException.h"
#include "support/ILogger.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// Turns each log call into one string in m_lines, so a test can check what was logged, in order.
// The logging overrides all end in Add, which compares the call's level with m_level and appends
// either the finished line or an "UNASKED" marker. Lines then picks out one tag's entries. The
// level passed to the constructor thus decides which calls count as a caller's mistake; it does
// not quietly filter them.
class RecordingLogger : public Kolvo::Support::ILogger
{
public:
    explicit RecordingLogger(Kolvo::Support::LogLevel in_level = Kolvo::Support::LOG_TRACE) : m_level(in_level) {}

    std::vector<std::string> m_lines;

    const std::string& GetLocale() override { return m_locale; }
    Kolvo::Support::LogLevel GetLogLevel() override { return m_level; }
    void SetLocale(const std::string& in_locale) override { m_locale = in_locale; }
    void SetLogLevel(Kolvo::Support::LogLevel in_level) override { m_level = in_level; }

    void LogFunctionEntrance(const char*, const char* in_class, const char* in_function) override
    {
        Add(Kolvo::Support::LOG_TRACE, "ENTER", in_class, in_function, std::string());
    }

    void LogError(const char*, const char* in_class, const char* in_function,
                  const Kolvo::Support::ErrorException& in_exception) override
    {
        Add(Kolvo::Support::LOG_ERROR, "ERROR", in_class, in_function,
            in_exception.ToString().GetAsAnsiString(Kolvo::Support::ENC_UTF8));
    }

// Text beyond 4095 characters is cut off, because vsnprintf keeps the last byte of the buffer for
// the terminator.
#define RECORDING_LOGGER_LEVEL(Method, level, tag) \
    void Method(const char*, const char* in_class, const char* in_function, const char* in_format, ...) override \
    { \
        va_list args; \
        va_start(args, in_format); \
        char text[4096]; \
        vsnprintf(text, sizeof(text), in_format, args); \
        va_end(args); \
        Add(level, tag, in_class, in_function, text); \
    }
    RECORDING_LOGGER_LEVEL(LogDebug, Kolvo::Support::LOG_DEBUG, "DEBUG")
    RECORDING_LOGGER_LEVEL(LogError, Kolvo::Support::LOG_ERROR, "ERROR")
    RECORDING_LOGGER_LEVEL(LogFatal, Kolvo::Support::LOG_FATAL, "FATAL")
    RECORDING_LOGGER_LEVEL(LogInfo, Kolvo::Support::LOG_INFO, "INFO")
    RECORDING_LOGGER_LEVEL(LogTrace, Kolvo::Support::LOG_TRACE, "TRACE")
    RECORDING_LOGGER_LEVEL(LogWarning, Kolvo::Support::LOG_WARNING, "WARNING")
#undef RECORDING_LOGGER_LEVEL

    // The lines of one tag, without it.
    std::vector<std::string> Lines(const std::string& in_tag) const
    {
        std::vector<std::string> result;
        for (const std::string& line : m_lines)
        {
            // The space is part of the comparison, so a tag matches only as a whole word. For
            // "INFO", the line "INFO A::B text" yields "A::B text", while "UNASKED INFO" is passed
            // over.
            if (line.compare(0, in_tag.size() + 1, in_tag + " ") == 0)
            {
                result.push_back(line.substr(in_tag.size() + 1));
            }
        }
        return result;
    }

private:
    void Add(Kolvo::Support::LogLevel in_level, const char* in_tag, const char* in_class, const char* in_function,
             const std::string& in_text)
    {
        // A write finer than the level is a fault of the caller: it asks first.
        if (in_level > m_level)
        {
            m_lines.push_back(std::string("UNASKED ") + in_tag);
            return;
        }
        std::string line = std::string(in_tag) + " " + in_class + "::" + in_function;
        // An entry without text, as LogFunctionEntrance makes, ends right after the function name,
        // with no trailing space.
        if (!in_text.empty())
        {
            line += " " + in_text;
        }
        m_lines.push_back(line);
    }

    Kolvo::Support::LogLevel m_level;
    std::string m_locale;
};

#endif
