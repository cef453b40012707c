/*
 * Writes the exception being handled to the log and, while tracing is on, its text to the trace.
 */
#include "catalog/CatalogExceptionLogging.h"

#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

#include <string>

KOLVO_TRACE_FILE("catalog/CatalogExceptionLogging");

namespace Kolvo
{
namespace DSI
{
    void LogCurrentCatalogException(Support::ILogger* in_log, const char* in_className, const char* in_functionName) noexcept
    {
        // The function is noexcept, so an exception leaving this block would end the process and
        // the caller's own cleanup would not run.
        try
        {
            Support::ErrorException::LogCurrentException(in_log, "Kolvo::DSI", in_className, in_functionName);
            if (kolvo_trace_mode != 0)
            {
                const std::string text = Support::ErrorException::GetCurrentExceptionAsErrorException(Support::DSI_ERROR)
                                             .ToString()
                                             .GetAsAnsiString(Support::ENC_UTF8);
                KOLVO_TRACE("Exception: %s", text.c_str());
            }
        }
        catch (...)
        {
        }
    }
}
}
