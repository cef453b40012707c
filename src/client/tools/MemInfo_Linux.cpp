/*
 * Reads the memory figures file in one go into a stack buffer, then searches that text once for
 * each of the four figures. The first failure ends the call with -1, and figures parsed before it
 * have already been stored in the caller's variables.
 */
#include "client/tools/MemInfo.h"

#include "client/tools/PelloxLog.h"
#include "client/tools/xDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kMeminfoBufferSize = 2048;

} // namespace

int read_meminfo(unsigned long long& total, unsigned long long& free, unsigned long long& buffers,
                 unsigned long long& cached)
{
    return read_meminfo(total, free, buffers, cached, "/proc/meminfo");
}

int read_meminfo(unsigned long long& total, unsigned long long& free, unsigned long long& buffers,
                 unsigned long long& cached, const char* path)
{
    int fd = PelloxData::xDescriptor::open(path, O_RDONLY);
    if (fd < 0) {
        PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL, "%s%s",
                              "Couldn't open /proc/meminfo ", PelloxData::xDescriptor::systemText(errno).c_str());
        return -1;
    }
    char text[kMeminfoBufferSize + 1];
    ssize_t n = ::read(fd, text, kMeminfoBufferSize);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (n < 0) {
        PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL, "%s%s",
                              "Error reading /proc/meminfo ", PelloxData::xDescriptor::systemText(error).c_str());
        return -1;
    }
    // A full buffer may mean that the text was cut off, so 2047 bytes is the longest text
    // accepted.
    if (static_cast<std::size_t>(n) == kMeminfoBufferSize) {
        PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL, "%s",
                              "/proc/meminfo is too large");
        return -1;
    }
    // The extra byte in the buffer leaves room for this terminator, which strstr and strtol rely
    // on.
    text[n] = '\0';
    if (read_meminfo_value(text, "MemTotal:", total) != 0 || read_meminfo_value(text, "MemFree:", free) != 0 ||
        read_meminfo_value(text, "Buffers:", buffers) != 0 || read_meminfo_value(text, "Cached:", cached) != 0) {
        return -1;
    }
    return 0;
}

int read_meminfo_value(char* text, const char* key, unsigned long long& value)
{
    // Matches the first occurrence anywhere in the text, not only at the start of a line, so the
    // order of lines in the file matters for a key that is part of a longer one.
    const char* at = std::strstr(text, key);
    if (at == nullptr) {
        PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL, "%s%s",
                              "/proc/meminfo couldn't find ", key);
        return -1;
    }
    const char* start = at + std::strlen(key);
    char* end = nullptr;
    long number = std::strtol(start, &end, 0);
    // For "MemFree:  2048 kB" parsing stops at the space after 2048 and the value is 2048;
    // "2048kB" would be refused.
    if (!std::isspace(static_cast<unsigned char>(*end))) {
        PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL, "%s%s",
                              "Couldn't parse /proc/meminfo value ", key);
        return -1;
    }
    value = static_cast<unsigned long long>(number);
    return 0;
}
