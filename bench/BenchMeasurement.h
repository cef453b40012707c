// One measurement of the fetch benchmark, as its process reports it: a line
// of "key=value" words on standard output, read back by fetch_bench.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace PelloxBench {

struct Measurement {
    std::int64_t rows = 0;
    std::int64_t cells = 0;
    double seconds = 0;
    // Resident memory when the statement was sent, and the process's peak.
    long startKiB = 0;
    long peakKiB = 0;
    // A sum over the INTEGER column, the same for every way of reading.
    std::int64_t checksum = 0;
    // Optional: the process's CPU time over the run; the ODBC calls the
    // fetching threads made and the locks they took (counted only under
    // liblockcount.so, -1 otherwise).
    double cpuSeconds = 0;
    std::int64_t calls = 0;
    std::int64_t locks = -1;

    std::string line() const
    {
        std::ostringstream out;
        out << "rows=" << rows << " cells=" << cells << " seconds=" << seconds << " start_kib=" << startKiB
            << " peak_kib=" << peakKiB << " checksum=" << checksum << " cpu_seconds=" << cpuSeconds
            << " calls=" << calls << " locks=" << locks;
        return out.str();
    }

    // False when a word other than the optional ones is missing.
    bool parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string word;
        int seen = 0;
        while (in >> word) {
            const auto equals = word.find('=');
            if (equals == std::string::npos) {
                continue;
            }
            const std::string key = word.substr(0, equals);
            std::istringstream value(word.substr(equals + 1));
            if (key == "rows") {
                value >> rows;
            } else if (key == "cells") {
                value >> cells;
            } else if (key == "seconds") {
                value >> seconds;
            } else if (key == "start_kib") {
                value >> startKiB;
            } else if (key == "peak_kib") {
                value >> peakKiB;
            } else if (key == "checksum") {
                value >> checksum;
            } else if (key == "cpu_seconds") {
                value >> cpuSeconds;
                continue;
            } else if (key == "calls") {
                value >> calls;
                continue;
            } else if (key == "locks") {
                value >> locks;
                continue;
            } else {
                continue;
            }
            ++seen;
        }
        return seen == 6;
    }
};

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS").
inline long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return 0;
}

// The statement every reader sends; the server script answers it with ROWS
// synthetic rows.
inline std::string statementFor(std::int64_t rows)
{
    return "SELECT * FROM bench_rows_" + std::to_string(rows);
}

} // namespace PelloxBench
