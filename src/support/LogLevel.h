// The level of a log object and of each log call.
#ifndef KOLVO_SUPPORT_LOGLEVEL_H
#define KOLVO_SUPPORT_LOGLEVEL_H

namespace Kolvo
{
namespace Support
{
    enum LogLevel
    {
        LOG_OFF = 0,
        LOG_FATAL = 1,
        LOG_ERROR = 2,
        LOG_WARNING = 3,
        LOG_INFO = 4,
        LOG_DEBUG = 5,
        LOG_TRACE = 6
    };
}
}

#endif
