/*
 * Turns level settings into levels and builds the head of a log line. AppendLogLineFormat puts the
 * time, level word, thread number and function in front of the caller's format and leaves the
 * values to be filled in when the line is printed. The functions keep no state between calls; the
 * tables they read are constant. A level serves both as an enum value and as an index from 0 to 6,
 * so the tables and the enum have to stay in the same order.
 */
#include "dsi/log/LogUtilities.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IDriver.h"
#include "support/ErrorException.h"
#include "support/NameCase.h"
#include "platform/threading/Thread.h"
#include "support/NumberConverter.h"
#include "support/tools/tools.h"

#include <sys/time.h>
#include <time.h>

#include <cstring>

namespace Kolvo
{
namespace DSI
{
    using Support::LogLevel;

    namespace
    {
        // Indexed by the level's number; the shorter words are padded with blanks to keep the
        // columns of a log aligned.
        const char* const LEVEL_WORDS[] = { "OFF  ", "FATAL", "ERROR", "WARN ", "INFO ", "DEBUG", "TRACE" };
        const char* const MONTHS[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

        // One level under its two spellings in a setting, the word and the digit.
        struct LevelName
        {
            const char* m_word;
            const char* m_number;
            LogLevel m_level;
        };

        const LevelName LEVEL_NAMES[] = {
            { "Off", "0", Support::LOG_OFF },
            { "Fatal", "1", Support::LOG_FATAL },
            { "Error", "2", Support::LOG_ERROR },
            { "Warning", "3", Support::LOG_WARNING },
            { "Info", "4", Support::LOG_INFO },
            { "Debug", "5", Support::LOG_DEBUG },
            { "Trace", "6", Support::LOG_TRACE },
        };
    }

    const char* LogLevelWord(LogLevel in_level)
    {
        const int level = static_cast<int>(in_level);
        // The range test keeps a level cast from a stray number from reading outside the table.
        return (level >= 0 && level <= 6) ? LEVEL_WORDS[level] : "UNKWN";
    }

    bool LogNamespaceAdmits(const std::string& in_filter, const char* in_namespace)
    {
        if (in_filter.empty())
        {
            return true;
        }
        const char* name = (in_namespace == nullptr) ? "" : in_namespace;
        // Comparing over the filter's length makes this a prefix test: the filter "Kolvo::D"
        // admits "Kolvo::DSI" but not "Kolvo", which ends too early.
        return std::strncmp(name, in_filter.c_str(), in_filter.size()) == 0;
    }

    std::string ErrorLogText(const Support::ErrorException& in_error, const std::string& in_locale)
    {
        Support::ErrorException error(in_error);
        IDriver* driver = DSIDriverSingleton::GetDSIDriver();
        const Support::kolvo_wstring text =
            (driver != nullptr) ? error.GetMessageText(driver->GetMessageSource(), in_locale) : error.ToString();
        return text.GetAsAnsiString(Support::ENC_UTF8);
    }

    void AppendLogTime(std::string& io_line, bool in_withMilliseconds)
    {
        struct timeval now;
        gettimeofday(&now, nullptr);
        struct tm local;
        const time_t seconds = now.tv_sec;
        // localtime_r fills the struct of this call, whereas localtime would share one buffer
        // between threads.
        localtime_r(&seconds, &local);
        char buffer[32];
        if (in_withMilliseconds)
        {
            // Microseconds are cut, not rounded: 42999 prints as .042. A stamp such as "Jan 05
            // 13:07:09.042 " takes 20 characters and a terminator, which the buffer holds.
            Kolvo::kolvo_sprintf(
                buffer,
                sizeof(buffer),
                "%s %02d %02d:%02d:%02d.%03d ",
                MONTHS[local.tm_mon % 12],
                local.tm_mday,
                local.tm_hour,
                local.tm_min,
                local.tm_sec,
                static_cast<int>(now.tv_usec / 1000));
        }
        else
        {
            Kolvo::kolvo_sprintf(
                buffer,
                sizeof(buffer),
                "%s %02d %02d:%02d:%02d ",
                MONTHS[local.tm_mon % 12],
                local.tm_mday,
                local.tm_hour,
                local.tm_min,
                local.tm_sec);
        }
        io_line += buffer;
    }

    void AppendLogLineFormat(
        std::string& io_line,
        LogLevel in_level,
        const char* in_className,
        const char* in_functionName,
        const char* in_format,
        bool in_withMilliseconds)
    {
        AppendLogTime(io_line, in_withMilliseconds);
        io_line += LogLevelWord(in_level);
        io_line += ' ';
        io_line += Support::NumberConverter::ConvertUInt32ToString(Support::Thread::GetThreadId());
        io_line += ' ';
        // Appending a null pointer to a std::string is undefined, so a missing name becomes empty
        // text.
        io_line += (in_className == nullptr) ? "" : in_className;
        io_line += "::";
        io_line += (in_functionName == nullptr) ? "" : in_functionName;
        io_line += ": ";
        io_line += (in_format == nullptr) ? "" : in_format;
    }

    LogLevel LogLevelFromSetting(const std::string& in_text)
    {
        if (in_text.empty())
        {
            return Support::LOG_OFF;
        }
        const char* word = in_text.c_str();
        size_t length = in_text.size();
        // The length must exceed 4, so a bare "LOG_" is not cut down to an empty word.
        if (length > 4 && Support::NameCase::Equal(word, 4, "LOG_", 4))
        {
            word += 4;
            length -= 4;
        }
        for (const LevelName& name : LEVEL_NAMES)
        {
            // "LOG_3" arrives here as "3" and matches the digit of Warning.
            if (Support::NameCase::Equal(word, length, name.m_word, std::strlen(name.m_word)) ||
                std::strcmp(word, name.m_number) == 0)
            {
                return name.m_level;
            }
        }
        try
        {
            // Reached by numbers the table does not spell, such as 9, which is held to TRACE, or
            // -1, which becomes OFF. The conversion gets the whole text, with a "LOG_" prefix if
            // there was one.
            const int level = Support::NumberConverter::ConvertStringToInt32(in_text, true);
            if (level < 0)
            {
                return Support::LOG_OFF;
            }
            return (level > 6) ? Support::LOG_TRACE : static_cast<LogLevel>(level);
        }
        catch (...)
        {
            return Support::LOG_OFF;
        }
    }

    LogLevel LogLevelFromSetting(const Support::kolvo_wstring& in_text)
    {
        return LogLevelFromSetting(in_text.GetAsAnsiString(Support::ENC_UTF8));
    }
}
}
