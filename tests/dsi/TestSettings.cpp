#include "TestSettings.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace KolvoTest
{
    void UseTestSettings()
    {
        // Once in each process: a forked child has settings of its own.
        static std::atomic<pid_t> s_initializedIn{ 0 };
        if (s_initializedIn.load() == getpid())
        {
            return;
        }
        {
            // The file lives as long as the process; the system removes
            // temporary files in its own time.
            const std::filesystem::path file =
                std::filesystem::temp_directory_path() / ("kolvo-dsi-settings-" + std::to_string(getpid()) + ".ini");
            std::ofstream(file) << "[Driver]\n";
            setenv("KOLVOINI", file.c_str(), 1);
            Kolvo::Support::KolvoSettingReader::InitializeInstance(
                Kolvo::Support::kolvo_wstring(L"PelloxODBC.ini"),
                Kolvo::Support::kolvo_wstring(L"KOLVOINI"),
                Kolvo::Support::kolvo_wstring(L"Driver"));
            Kolvo::Support::KolvoSettingReader::ReadSetting("LogLevel");
            std::filesystem::remove(file);
        }
        s_initializedIn = getpid();
    }

    std::string TestBinaryDirectory()
    {
        return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    }
}
