/*
 * Writes formatted lines to a log file and, once it reaches a size limit, shifts it through a
 * fixed set of numbered files. The file is opened on demand: CanWrite and WriteFormattedLine open
 * it for appending whenever m_opened is false, so a failed open is tried again at the next call.
 * Both hold m_lock, as does SetFilepath, while OpenFile, CloseFile, BuildNames and RotateLogFiles
 * take no lock themselves. The two Convert methods turn text into a file count and a size, falling
 * back to a default for unusable input.
 */
#include "platform/FileHandler.h"

#include "platform/FileSystemUtils.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/LogWrite.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <cmath>
#include <limits>

KOLVO_TRACE_FILE("platform/FileHandler");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Compares characters directly, so the result depends neither on the locale nor on whether
        // char is signed.
        bool IsBlank(char in_char)
        {
            return in_char == '\t' || in_char == '\n' || in_char == '\v' || in_char == '\f' || in_char == '\r' ||
                   in_char == ' ';
        }

        void TrimTrailingBlanks(std::string& io_text)
        {
            while (!io_text.empty() && IsBlank(io_text.back()))
            {
                io_text.pop_back();
            }
        }
    }

    FileHandler::FileHandler(const kolvo_wstring& in_path, uint64_t in_maxFileSize, uint32_t in_maxFileCount) :
        m_opened(false), m_maxFileSize(in_maxFileSize), m_maxFileCount(in_maxFileCount), m_path(in_path)
    {
        KOLVO_ENTRANCE();
        // At least one file is needed, since the log itself counts as one of them.
        if (in_maxFileCount == 0)
        {
            std::vector<kolvo_wstring> msgParams = LocationErrorParams(kolvo_trace_src, __LINE__);
            KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG), msgParams));
        }
        BuildNames();
    }

    FileHandler::~FileHandler()
    {
    }

    bool FileHandler::CanWrite()
    {
        // Declared before the guard, so it is destroyed only after the lock has been released.
        const LogWrite::Line whole;
        CriticalSectionGuard guard(m_lock);
        if (!m_opened)
        {
            try
            {
                OpenFile(OPENMODE_APPEND);
            }
            catch (const ErrorException&)
            {
                return false;
            }
        }
        return IsOpen();
    }

    void FileHandler::WriteFormattedLine(const char* in_format, va_list in_arguments)
    {
        // The file opened, rotated and closed within the line.
        const LogWrite::Line whole;
        CriticalSectionGuard guard(m_lock);
        if (!m_opened)
        {
            OpenFile(OPENMODE_APPEND);
        }
        // The line feed goes with the text, in the line's one write.
        std::string line(in_format);
        line += '\n';
        m_file->Write(line.c_str(), in_arguments);
        // A limit of 0 turns rotation off. The size is taken after the write, so the line that
        // reaches the limit stays in the old file: with a limit of 1000, a 20-byte line added to
        // 990 bytes leaves 1010 and then rotates.
        if (m_maxFileSize != 0)
        {
            const long long size = m_file->GetSize();
            // The sign is tested before the cast, which would turn -1 into a huge size and force a
            // rotation.
            if (size >= 0 && static_cast<uint64_t>(size) >= m_maxFileSize)
            {
                RotateLogFiles();
            }
        }
    }

    void FileHandler::SetFilepath(const kolvo_wstring& in_path)
    {
        CriticalSectionGuard guard(m_lock);
        m_path = in_path;
        BuildNames();
        // The previous LogFile stays in m_file until OpenFile drops it; the cleared flag is what
        // makes the next line open the new path.
        m_opened = false;
    }

    void FileHandler::OpenFile(FileOpenMode in_mode)
    {
        // The old file is let go and the flag cleared first, so an exception from the steps below
        // leaves the handler closed and ready for another try.
        m_file = AutoPtr<LogFile>();
        m_opened = false;
        FileSystemUtils::CreateFileDirectory(m_path);
        const bool empty = (in_mode == OPENMODE_WRITEONLY) || (in_mode == OPENMODE_READWRITE_NEW);
        m_file = AutoPtr<LogFile>(new LogFile(m_path, empty));
        m_opened = true;
    }

    bool FileHandler::IsOpen() const
    {
        // Both are needed: after SetFilepath m_file may still hold the old log while m_opened is
        // false.
        return m_opened && !m_file.IsNull();
    }

    void FileHandler::CloseFile()
    {
        m_file = AutoPtr<LogFile>();
        m_opened = false;
    }

    // Puts the current log at index 0 and older ones at rising indexes. A count of 3 gives the
    // path itself and the names numbered 1 and 2. It has to run again whenever m_path changes, or
    // rotation would move the wrong files.
    void FileHandler::BuildNames()
    {
        kolvo_wstring directory;
        kolvo_wstring file;
        FileSystemUtils::SplitPath(m_path, directory, file);
        kolvo_wstring base;
        kolvo_wstring extension;
        FileSystemUtils::SplitFilenameExt(file, base, extension);
        m_names.clear();
        m_names.push_back(m_path);
        for (uint32_t i = 1; i < m_maxFileCount; ++i)
        {
            kolvo_wstring name("");
            name += directory;
            name += base;
            name += ".";
            name += NumberConverter::ConvertUInt32ToWString(i);
            name += extension;
            m_names.push_back(name);
        }
    }

    void FileHandler::RotateLogFiles()
    {
        KOLVO_ENTRANCE();
        CloseFile();
        FileSystemUtils::RemoveFile(m_names.back());
        // Goes from the oldest name down, so each target has been vacated before it is filled.
        // With three names, number 2 is removed, 1 becomes 2 and the log becomes 1. With one name
        // the loop does not run and the log is just removed. m_names is never empty here, as
        // BuildNames adds the path first; an empty list would make the unsigned index wrap.
        for (size_t i = m_names.size() - 1; i >= 1; --i)
        {
            FileSystemUtils::RenameFile(m_names[i - 1], m_names[i]);
        }
        // A log that cannot be opened again is opened at the next write.
        try
        {
            OpenFile(OPENMODE_WRITEONLY);
        }
        catch (const ErrorException&)
        {
            CloseFile();
        }
    }

    uint32_t FileHandler::ConvertStringToMaxFileCount(const std::string& in_text, uint32_t in_default)
    {
        if (in_text.empty())
        {
            return in_default;
        }
        try
        {
            const uint32_t count = NumberConverter::ConvertStringToUInt32(in_text, true);
            // Zero gives the default too, because the constructor rejects a count of 0.
            return (count == 0) ? in_default : count;
        }
        catch (const ErrorException&)
        {
            return in_default;
        }
    }

    // Strips the suffix from the right: blanks, an optional B, an optional K, M or G, then blanks
    // again. "10 MB" becomes "10" with a multiplier of 1048576, giving 10485760, and "1.5K" gives
    // 1536. A suffix with no number gives the default, while a number too large gives the largest
    // 64-bit value.
    uint64_t FileHandler::ConvertStringToMaxFileSize(const std::string& in_text, uint64_t in_default)
    {
        if (in_text.empty())
        {
            return in_default;
        }
        std::string text(in_text);
        TrimTrailingBlanks(text);
        if (!text.empty() && (text.back() == 'B' || text.back() == 'b'))
        {
            text.pop_back();
        }
        uint64_t multiplier = 1;
        if (!text.empty())
        {
            switch (text.back())
            {
            case 'K':
            case 'k':
                multiplier = 1024ull;
                break;
            case 'M':
            case 'm':
                multiplier = 1048576ull;
                break;
            case 'G':
            case 'g':
                multiplier = 1073741824ull;
                break;
            default:
                break;
            }
            if (multiplier != 1)
            {
                text.pop_back();
            }
        }
        TrimTrailingBlanks(text);
        if (text.empty())
        {
            return in_default;
        }
        double number = 0.0;
        try
        {
            number = NumberConverter::ConvertStringToFloatingPoint<double>(text.c_str(), text.size(), true);
        }
        catch (const ErrorException&)
        {
            return in_default;
        }
        // NaN needs its own test, as it compares false with everything and would pass the range
        // checks to the cast.
        if (std::isnan(number) || number < 0.0)
        {
            return in_default;
        }
        const uint64_t largest = std::numeric_limits<uint64_t>::max();
        // For K the quotient 2^54 - 1 rounds up to 2^54 as a double, so a number of exactly 2^54
        // passes here and is caught by the check on the product.
        if (number > static_cast<double>(largest / multiplier))
        {
            return largest;
        }
        const double bytes = number * static_cast<double>(multiplier);
        // 2^64 itself no longer fits.
        if (bytes >= 18446744073709551616.0)
        {
            return largest;
        }
        // The cast drops a fraction: "0.3K" is 307.2 and gives 307.
        return static_cast<uint64_t>(bytes);
    }
}
}
