// The small pieces of the data store's log lines: the level test every line
// makes first, and how the process and the calling thread are named.
#ifndef KOLVO_QUILLMARSH_QMLOG_H
#define KOLVO_QUILLMARSH_QMLOG_H

#include "support/ILogger.h"

#include <string>

namespace Kolvo
{
namespace Quillmarsh
{
    // Whether the log (null: none) writes lines of the level.
    inline bool QMLogs(Support::ILogger* in_log, Support::LogLevel in_level)
    {
        if (nullptr == in_log)
        {
            return false;
        }
        const Support::LogLevel level = in_log->GetLogLevel();
        return (Support::LOG_OFF != level) && (level >= in_level);
    }

    // The process id in decimal.
    std::string QMProcessIdText();
    // The calling thread's identifier, printed as a pointer value.
    std::string QMThreadIdText();
}
}

#endif
