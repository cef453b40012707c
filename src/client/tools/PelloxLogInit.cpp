// PelloxLog::init and the loggers it makes: the only code of the library
// that uses log4cplus. A program that never calls init links none of it, and
// so does not load log4cplus (see PelloxLog.h).
#include "client/tools/PelloxLog.h"

#include <log4cplus/configurator.h>
#include <log4cplus/initializer.h>
#include <log4cplus/logger.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// What an init made: the kind of process, the library's root logger "QX" and
// the logger of each category, by category number. Never destroyed, since a
// writer may still read it while the process exits; an init that replaces it
// keeps it reachable.
struct Loggers {
    PelloxLog::Process_E process;
    log4cplus::Logger root;
    std::vector<log4cplus::Logger> categories;
    const Loggers* replaced;
};

std::atomic<const Loggers*> s_loggers{nullptr};

// Only one init configures log4cplus at a time.
std::mutex s_initLock;

// The category's logger; null while init has not made it.
const log4cplus::Logger* loggerOf(std::size_t category)
{
    const Loggers* loggers = s_loggers.load(std::memory_order_acquire);
    return loggers != nullptr && category < loggers->categories.size() ? &loggers->categories[category] : nullptr;
}

} // namespace

void PelloxLog::init(Process_E process, std::string directory)
{
    static const Writer writer{
        [](std::size_t category, int level) {
            const log4cplus::Logger* logger = loggerOf(category);
            return logger != nullptr && logger->isEnabledFor(level);
        },
        [](std::size_t category, int level, const std::string& text, const char* file, int line) {
            if (const log4cplus::Logger* logger = loggerOf(category)) {
                logger->forcedLog(level, text, file, line);
            }
        },
        [](Category_E category) {
            const Loggers* loggers = s_loggers.load(std::memory_order_acquire);
            return loggers == nullptr ? std::string() : categoryNameFor(loggers->process, category);
        },
    };
    std::lock_guard<std::mutex> lock(s_initLock);
    ms_writer = &writer;
    m_isInit = true;
    // log4cplus 2.0 wants its globals set up before the first configuration.
    log4cplus::initialize();
    log4cplus::PropertyConfigurator::doConfigure(directory + "/pelloxlog.properties",
                                                 log4cplus::Logger::getDefaultHierarchy(), 0);
    auto* loggers = new Loggers{process, log4cplus::Logger::getInstance("QX"),
                                std::vector<log4cplus::Logger>(CATEGORY_COUNT), s_loggers.load()};
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        loggers->categories[static_cast<std::size_t>(c)] = log4cplus::Logger::getInstance(categoryNameFor(process, c));
    }
    s_loggers.store(loggers, std::memory_order_release);
}
