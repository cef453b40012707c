/*
 * Answers questions about the clock, memory and processors through POSIX and Linux calls, and adds
 * string helpers for trimming, paths and wildcards. The functions keep no state between calls, so
 * they need no set-up and no particular order. How a failure shows depends on the function: the
 * current memory figure falls back to 0, the available memory figure throws, and a failed file
 * sync is both logged and returned.
 */
#include "client/tools/xxGeneral.h"

#include "client/tools/MemInfo.h"
#include "client/tools/PelloxLog.h"
#include "client/tools/QXException.h"
#include "client/tools/xDescriptor.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

int g_columnMultiFileMode = 0;

namespace {

std::string asctimeNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    char buffer[64]; // asctime_r writes at most 26 bytes
    if (asctime_r(&local, buffer) == nullptr) {
        return std::string();
    }
    std::string text = buffer;
    // asctime_r ends its text with a newline, which is removed here so that callers can place the
    // text inside a line of their own.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

} // namespace

void xxGeneral::sleep(long milliseconds)
{
    ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
}

double xxGeneral::get_time()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

double qx_get_time()
{
    return xxGeneral::get_time();
}

std::string xxGeneral::get_timestamp()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    std::time_t seconds = now.tv_sec;
    std::tm utc;
    gmtime_r(&seconds, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &utc);
    char fraction[16];
    // The precision pads with leading zeros to six digits, which keeps the place value: 5
    // microseconds become "000005", where an unpadded "5" would read as half a second.
    std::snprintf(fraction, sizeof fraction, "%.6lu", static_cast<unsigned long>(now.tv_usec));
    std::size_t length = std::strlen(fraction);
    // Trailing zeros go, but three digits stay: 120000 gives "120", 123450 gives "12345" and 0
    // gives "000".
    while (length > 3 && fraction[length - 1] == '0') {
        --length;
    }
    return std::string(date) + "." + std::string(fraction, length);
}

std::string xxGeneral::getLocalTime()
{
    return asctimeNow();
}

void xxGeneral::printLocalTime()
{
    std::puts((asctimeNow() + "\n").c_str());
}

int xxGeneral::syncFile(std::FILE* stream)
{
    // fsync works on the descriptor below the stream, so bytes still in the stdio buffer are not
    // covered until the caller has flushed them.
    int result = ::fsync(fileno(stream));
    if (result != 0) {
        PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL, "commit: %s",
                              PelloxData::xDescriptor::systemText(errno).c_str());
    }
    return result;
}

UQWord_T xxGeneral::getTotalSystemMemory()
{
    return static_cast<UQWord_T>(sysconf(_SC_PHYS_PAGES)) * static_cast<UQWord_T>(sysconf(_SC_PAGESIZE));
}

UQWord_T xxGeneral::getProcessPeakRSS()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, hence the factor to get bytes.
    return static_cast<UQWord_T>(usage.ru_maxrss) * 1024;
}

UQWord_T xxGeneral::getProcessCurrentRSS()
{
    const int fd = PelloxData::xDescriptor::open("/proc/self/statm", O_RDONLY);
    if (fd < 0) {
        return 0;
    }
    char text[128];
    // One byte is held back for the terminator that sscanf needs.
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    long pages = 0;
    if (size <= 0) {
        return 0;
    }
    text[size] = '\0';
    // The first field of statm, the total program size, is skipped and does not count as a
    // conversion, so success is exactly 1. The second field is the resident size in pages: "2500
    // 600" with 4096-byte pages gives 2457600 bytes.
    if (std::sscanf(text, "%*s%ld", &pages) != 1) {
        return 0;
    }
    return static_cast<UQWord_T>(pages) * static_cast<UQWord_T>(sysconf(_SC_PAGESIZE));
}

void xxGeneral::getAvailableSystemMemory(UQWord_T& bytes, unsigned int& percent)
{
    getAvailableSystemMemory(bytes, percent, "/proc/meminfo");
}

void xxGeneral::getAvailableSystemMemory(UQWord_T& bytes, unsigned int& percent, const char* meminfoPath)
{
    unsigned long long total = 0;
    unsigned long long free = 0;
    unsigned long long buffers = 0;
    unsigned long long cached = 0;
    // Both outputs are assigned only after this check, so the caller's variables keep their old
    // values when the exception is thrown.
    if (read_meminfo(total, free, buffers, cached, meminfoPath) != 0) {
        throw PelloxData::QXException(PelloxData::UserMessage::plain(""),
                                      PelloxData::TechMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL,
                                                              "Can't read /proc/meminfo"),
                                      "getAvailableSystemMemory", "./source/Tools/general", 318);
    }
    const unsigned long long available = free + buffers + cached;
    // The cast drops the fraction: 3000 available of 8000 gives 37, not 37.5. A total of 0 gives 0
    // and avoids the division.
    percent = total == 0 ? 0
                         : static_cast<unsigned int>(static_cast<float>(available) / static_cast<float>(total) * 100.0f);
    bytes = available * 1024;
}

long xxGeneral::getSystemCores()
{
    return sysconf(_SC_NPROCESSORS_ONLN);
}

std::string xxGeneral::choppa(const std::string& text, const std::string& chars)
{
    if (chars.empty()) {
        return text;
    }
    std::size_t last = text.find_last_not_of(chars);
    // npos means that no character survives, either because all of them occur in chars or because
    // text is empty. Otherwise last is an index, so the length is one more: "ab  " trimmed of
    // spaces has last 1 and keeps 2 characters.
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

void xxGeneral::normalizePath(std::string& path)
{
    if (path.empty()) {
        return;
    }
    // Each pass removes one slash of the first pair and searches again from the start, so longer
    // runs shrink step by step: "a///b" becomes "a//b", then "a/b".
    for (std::size_t at; path.size() >= 2 && (at = path.find("//")) != std::string::npos;) {
        path.erase(at, 1);
    }
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
}

bool xxGeneral::wildcmp(const char* pattern, const char* text)
{
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    // The part before the first '*' has to match character by character, so a mismatch here is
    // final. The loop below is therefore entered with text left only when pattern stands on a '*',
    // which sets the two saved positions before they can be needed.
    while (*text != '\0' && *pattern != '*') {
        if (*pattern != *text && *pattern != '?') {
            return false;
        }
        ++pattern;
        ++text;
    }
    while (*text != '\0') {
        if (*pattern == '*') {
            // A '*' that ends the pattern accepts whatever text remains.
            if (*++pattern == '\0') {
                return true;
            }
            starPattern = pattern;
            starText = text + 1;
        } else if (*pattern == *text || *pattern == '?') {
            ++pattern;
            ++text;
        } else {
            // On a mismatch the latest '*' takes in one more character and matching resumes behind
            // it. With "*ab" and "aab", the 'b' fails on the second 'a'; the retry from that 'a'
            // then matches. Going back to the latest '*' is enough, since an earlier one could
            // gain nothing by taking more.
            pattern = starPattern;
            text = starText++;
        }
    }
    // The text is used up, so the rest of the pattern can match only if it consists of stars, each
    // standing for an empty run.
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}
