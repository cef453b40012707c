/*
 * Collects one record per request behind a single mutex and lets threads wait for a number of
 * them. A record goes through add(), which numbers it, writes it to the open file if there is one,
 * keeps it in memory and wakes the waiters, all under the lock. The JSON side is built from
 * toJson(), with quote() escaping each string and isoTime() formatting the time. cancel() sets a
 * flag that nothing here resets, so it belongs at the end of a recorder's use.
 */
#include "RequestRecorder.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace PelloxTest {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(const std::string& s, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // continuation byte in lead position, such as 0xB3, gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return n;
}

// A JSON string literal; invalid UTF-8 bytes become U+FFFD.
std::string quote(const std::string& s)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = utf8Length(s, i);
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(s, i, n);
        } else if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out.push_back(static_cast<char>(c));
        }
        i += n;
    }
    return out + "\"";
}

std::string isoTime(std::chrono::system_clock::time_point t)
{
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(micros % 1000000));
    return buffer;
}

} // namespace

RequestRecorder::~RequestRecorder()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void RequestRecorder::add(RequestRecord record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Numbered under the lock, so sequence order, file order and the order in m_records agree.
    // clear() leaves the counter alone, so numbers go on rising after it.
    record.sequence = ++m_sequence;
    if (m_file != nullptr) {
        std::string line = toJson(record) + "\n";
        std::fwrite(line.data(), 1, line.size(), m_file);
        std::fflush(m_file);
    }
    m_records.push_back(std::move(record));
    m_changed.notify_all();
}

std::vector<RequestRecord> RequestRecorder::records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::size_t RequestRecorder::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.size();
}

void RequestRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
}

bool RequestRecorder::waitForCount(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return m_cancelled || m_records.size() >= n; });
    // The count decides, not the reason for waking: a cancelled wait still gives true if n records
    // are there.
    return m_records.size() >= n;
}

void RequestRecorder::cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    m_changed.notify_all();
}

void RequestRecorder::setFile(const std::string& path)
{
    // Opened before the old file is closed, so a failure throws and leaves the recorder writing
    // where it did.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        throw std::runtime_error("cannot open the record file " + path);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    m_file = file;
}

std::string RequestRecorder::toJson(const RequestRecord& r)
{
    std::string json = "{\"seq\":" + std::to_string(r.sequence) + ",\"time\":" + quote(isoTime(r.time)) +
                       ",\"hostIndex\":" + std::to_string(r.hostIndex) + ",\"host\":" + quote(r.host) +
                       ",\"kind\":" + quote(r.kind) + ",\"sessionId\":" + quote(r.sessionId);
    // hasHosts tells an empty hosts text, written as "", from a request without one, where the key
    // is left out.
    if (r.hasHosts) {
        json += ",\"hosts\":" + quote(r.hosts);
    }
    if (r.kind == "QUERY" || r.kind == "PING") {
        json += ",\"sql\":" + quote(r.sql) + ",\"requestMode\":" + quote(r.requestMode);
    }
    if (r.kind == "CONNECT") {
        json += ",\"instanceName\":" + quote(r.instanceName) + ",\"userName\":" + quote(r.userName) +
                ",\"driverVersion\":" + quote(r.driverVersion);
    }
    json += ",\"answer\":" + quote(r.answer);
    if (!r.answerSessionId.empty()) {
        json += ",\"answerSessionId\":" + quote(r.answerSessionId);
    }
    if (!r.errorText.empty()) {
        json += ",\"errorText\":" + quote(r.errorText);
    }
    return json + "}";
}

} // namespace PelloxTest
