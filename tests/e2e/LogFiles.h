// What the driver wrote into a folder of log files, for tests that look
// for a text that must not be there.
#ifndef KOLVO_TESTS_E2E_LOGFILES_H
#define KOLVO_TESTS_E2E_LOGFILES_H

#include "platform/TempDirectory.h"

#include <filesystem>
#include <string>

namespace KolvoE2E
{
    // The line of the text that holds the position.
    inline std::string LineAt(const std::string& in_text, size_t in_position)
    {
        const size_t start = in_text.rfind('\n', in_position);
        const size_t begin = (start == std::string::npos) ? 0 : start + 1;
        return in_text.substr(begin, in_text.find('\n', in_position) - begin);
    }

    // "FILE: LINE" for the first line of each file of the folder that holds
    // the text, "" when none does. The data sources a test wrote there
    // (odbc.ini) hold it on purpose.
    inline std::string FilesHolding(const std::string& in_folder, const std::string& in_text)
    {
        std::string found;
        for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(in_folder))
        {
            const std::string text = TempDirectory::Read(file.path().string());
            const size_t position = text.find(in_text);
            if (position != std::string::npos && file.path().filename() != "odbc.ini")
            {
                found += file.path().filename().string() + ": " + LineAt(text, position) + "\n";
            }
        }
        return found;
    }
}

#endif
