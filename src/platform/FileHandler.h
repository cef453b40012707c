// A log sink: appends formatted lines to one file and, once the file has
// reached its size limit, rotates it through numbered files ("driver.log",
// "driver.1.log", ...), dropping the oldest. Also parses the settings that
// give the limits.
#ifndef KOLVO_PLATFORM_FILEHANDLER_H
#define KOLVO_PLATFORM_FILEHANDLER_H

#include "platform/FileOpenMode.h"
#include "platform/LogFile.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"
#include "support/kolvo_wstring.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class FileHandler
    {
    public:
        // A size of 0 never rotates; the count, at least 1, is the number of
        // files kept with the current one. A count of 0 raises
        // "InvalidArgument". Nothing is opened yet.
        FileHandler(const kolvo_wstring& in_path, uint64_t in_maxFileSize, uint32_t in_maxFileCount);
        ~FileHandler();

        FileHandler(const FileHandler&) = delete;
        FileHandler& operator=(const FileHandler&) = delete;

        // Opens the file for appending when needed; false when it cannot be
        // opened (the next call tries again). No cancellation point.
        bool CanWrite();

        // Writes the formatted text and a line feed, in one piece (see
        // LogFile), and rotates when the file has reached the size limit. A
        // file that cannot be opened raises "CannotOpenFile" and nothing is
        // written. No cancellation point: opening, rotation and closing
        // included (see LogWrite::Line).
        void WriteFormattedLine(const char* in_format, va_list in_arguments);

        // The next write opens this path; the old file stays open until then.
        void SetFilepath(const kolvo_wstring& in_path);

        // For a single thread: no lock is taken. Every mode opens the file for
        // appending, creating its directory's last level when missing; the
        // modes that create or truncate empty it first.
        void OpenFile(FileOpenMode in_mode);
        bool IsOpen() const;
        void CloseFile();

        // The settings' parsers: the default for empty, unreadable or zero
        // counts, and for empty, unreadable or negative sizes. A size is a
        // number with an optional unit K, M or G (powers of 1024) and an
        // optional B.
        static uint32_t ConvertStringToMaxFileCount(const std::string& in_text, uint32_t in_default);
        static uint64_t ConvertStringToMaxFileSize(const std::string& in_text, uint64_t in_default);

    private:
        void BuildNames();
        void RotateLogFiles();

        bool m_opened;
        uint64_t m_maxFileSize;
        uint32_t m_maxFileCount;
        CriticalSection m_lock;
        kolvo_wstring m_path;
        AutoPtr<LogFile> m_file;
        // 0 is the path itself, i the path with ".i" before its extension.
        std::vector<kolvo_wstring> m_names;
    };
}
}

#endif
