// Small helpers of the client library: sleeping, wall-clock time, memory and
// processor figures, flushing a file, trimming, paths and wildcards.
#pragma once

#include <cstdio>
#include <string>

using UQWord_T = unsigned long long;

class xxGeneral {
public:
    static void sleep(long milliseconds);
    // Seconds since the Unix epoch, with microseconds as the fraction.
    static double get_time();
    // UTC "YYYY-MM-DD HH:MM:SS." and 3 to 6 fraction digits.
    static std::string get_timestamp();
    // Local time in the asctime layout, without the trailing newline.
    static std::string getLocalTime();
    static void printLocalTime();

    static int syncFile(std::FILE* stream);

    static UQWord_T getTotalSystemMemory();
    static UQWord_T getProcessPeakRSS();
    static UQWord_T getProcessCurrentRSS();
    // Free + buffers + cached memory, in bytes and as a percentage of the
    // total. Throws PelloxData::QXException when the figures cannot be read.
    static void getAvailableSystemMemory(UQWord_T& bytes, unsigned int& percent);
    static void getAvailableSystemMemory(UQWord_T& bytes, unsigned int& percent, const char* meminfoPath);
    static long getSystemCores();
    static bool is128bitSupported() { return false; }

    // A copy of text without the trailing characters that occur in chars.
    static std::string choppa(const std::string& text, const std::string& chars);
    // Runs of slashes become one; one trailing slash is dropped.
    static void normalizePath(std::string& path);
    // Whether text matches pattern ('*' any run, '?' one character).
    static bool wildcmp(const char* pattern, const char* text);
};

// The same value as xxGeneral::get_time().
double qx_get_time();

// A process-wide setting kept with the utilities; nothing reads it.
extern int g_columnMultiFileMode;
