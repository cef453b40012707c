// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#ifndef KOLVO_TESTS_PLATFORM_TEMPDIRECTORY_H
#define KOLVO_TESTS_PLATFORM_TEMPDIRECTORY_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class TempDirectory
{
public:
    TempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolvo-platform-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr)
        {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }

    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return m_path; }

    // The path of a name inside the directory.
    std::string operator/(const std::string& in_name) const { return m_path + "/" + in_name; }

    // Writes the bytes to a file inside the directory; returns its path.
    std::string Write(const std::string& in_name, const std::string& in_bytes) const
    {
        std::string path = *this / in_name;
        std::ofstream out(path, std::ios::binary);
        out << in_bytes;
        return path;
    }

    static std::string Read(const std::string& in_path)
    {
        std::ifstream in(in_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

#endif
