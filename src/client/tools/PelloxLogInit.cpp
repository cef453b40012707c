// PelloxLog::init and the loggers it makes: the only code of the library
// that uses log4cplus. A program that never calls init links none of it, and
// so does not load log4cplus (see PelloxLog.h).
#include "client/tools/PelloxLog.h"

#include <log4cplus/configurator.h>
#include <log4cplus/initializer.h>
#include <log4cplus/logger.h>

#include <vector>

namespace {

// The library's root logger "QX", set by init.
log4cplus::Logger& ms_logger()
{
    static log4cplus::Logger logger;
    return logger;
}

// The logger of each category, indexed by category number; under the init
// lock.
std::vector<log4cplus::Logger>& ms_categoryLoggers()
{
    static std::vector<log4cplus::Logger> loggers;
    return loggers;
}

} // namespace

void PelloxLog::init(Process_E process, std::string directory)
{
    // A copy of the category's logger, taken under the lock; false when init
    // has not made it yet.
    static const auto loggerOf = [](std::size_t category, log4cplus::Logger& logger) {
        std::lock_guard<std::mutex> lock(initMutex());
        const auto& loggers = ms_categoryLoggers();
        if (category >= loggers.size()) {
            return false;
        }
        logger = loggers[category];
        return true;
    };
    static const Writer writer{
        [](std::size_t category, int level) {
            log4cplus::Logger logger;
            return loggerOf(category, logger) && logger.isEnabledFor(level);
        },
        [](std::size_t category, int level, const std::string& text, const char* file, int line) {
            log4cplus::Logger logger;
            if (loggerOf(category, logger)) {
                logger.forcedLog(level, text, file, line);
            }
        },
    };
    std::lock_guard<std::mutex> lock(initMutex());
    ms_writer = &writer;
    m_isInit = true;
    // log4cplus 2.0 wants its globals set up before the first configuration.
    log4cplus::initialize();
    log4cplus::PropertyConfigurator::doConfigure(directory + "/pelloxlog.properties",
                                                 log4cplus::Logger::getDefaultHierarchy(), 0);
    ms_logger() = log4cplus::Logger::getInstance("QX");
    auto& strings = ms_categoryStrings();
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        strings[static_cast<Category_E>(c)] = categoryNameFor(process, c);
    }
    std::vector<log4cplus::Logger> loggers(strings.size());
    for (const auto& entry : strings) {
        loggers[static_cast<std::size_t>(entry.first)] = log4cplus::Logger::getInstance(entry.second);
    }
    ms_categoryLoggers().swap(loggers);
}
