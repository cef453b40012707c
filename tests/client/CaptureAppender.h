// A log4cplus appender that keeps every event it receives, for tests that
// look at what the log class handed to log4cplus.
#pragma once

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <mutex>
#include <string>
#include <vector>

namespace ClientTest {

struct CapturedEvent {
    std::string logger;
    int level;
    std::string message;
    std::string file;
    int line;
};

class CaptureAppender : public log4cplus::Appender {
public:
    CaptureAppender() = default;
    ~CaptureAppender() override { destructorImpl(); }
    void close() override {}

    std::vector<CapturedEvent> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back({event.getLoggerName(), event.getLogLevel(), event.getMessage(), event.getFile(),
                            event.getLine()});
    }

private:
    std::mutex m_mutex;
    std::vector<CapturedEvent> m_events;
};

// Attaches a capture appender to the root logger for a scope.
class Capture {
public:
    Capture() : m_appender(new CaptureAppender)
    {
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(m_appender.get()));
    }
    ~Capture() { log4cplus::Logger::getRoot().removeAppender(log4cplus::SharedAppenderPtr(m_appender.get())); }
    std::vector<CapturedEvent> events() { return m_appender->events(); }

private:
    log4cplus::helpers::SharedObjectPtr<CaptureAppender> m_appender;
};

} // namespace ClientTest
