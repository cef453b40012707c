// What the catalog framework does with an exception it reports and does not
// let pass: the log's ERROR line, and the trace's "Exception: " line.
#ifndef KOLVO_CATALOG_CATALOGEXCEPTIONLOGGING_H
#define KOLVO_CATALOG_CATALOGEXCEPTIONLOGGING_H

#include "support/ILogger.h"

namespace Kolvo
{
namespace DSI
{
    // Called inside a handler; a failure while logging is swallowed.
    void LogCurrentCatalogException(Support::ILogger* in_log, const char* in_className, const char* in_functionName) noexcept;
}
}

#endif
