// Keeps every request the test server received, for tests to read and to
// wait on, and optionally appends each as one JSON line to a file.
#pragma once

#include "RequestRecord.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace PelloxTest {

class RequestRecorder {
public:
    RequestRecorder() = default;
    ~RequestRecorder();
    RequestRecorder(const RequestRecorder&) = delete;
    RequestRecorder& operator=(const RequestRecorder&) = delete;

    void add(RequestRecord record);
    std::vector<RequestRecord> records() const;
    std::size_t count() const;
    void clear();

    // Waits until at least n records are kept; false on time-out or cancel().
    bool waitForCount(std::size_t n, std::chrono::milliseconds timeout) const;
    // Ends every wait (the server is stopping).
    void cancel();

    // Appends every later record to this file as a JSON line. Throws
    // std::runtime_error when the file cannot be opened.
    void setFile(const std::string& path);

    static std::string toJson(const RequestRecord& record);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<RequestRecord> m_records;
    std::uint64_t m_sequence = 0;
    bool m_cancelled = false;
    std::FILE* m_file = nullptr;
};

} // namespace PelloxTest
