/*
 * Holds what the filter classes share: testing a text by way of the filter's own value holder, and
 * writing a filter's description to trace and log. The text test fills the holder that the
 * subclass supplies and then runs the subclass's own test on it.
 */
#include "catalog/filters/DSIMetadataFilter.h"

#include "catalog/CatalogExceptionLogging.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"

KOLVO_TRACE_FILE("catalog/filters/DSIMetadataFilter");

namespace Kolvo
{
namespace DSI
{
    DSIMetadataFilter::~DSIMetadataFilter()
    {
    }

    bool DSIMetadataFilter::Filter(const Support::kolvo_wstring& in_value)
    {
        KOLVO_ENTRANCE();
        Support::SqlData* data = GetSqlData();
        // The holder is reused from row to row, so a null mark left by an earlier value must be
        // cleared.
        data->SetNull(false);
        DSITypeUtilities::OutputWVarCharStringData(in_value, data, 0, -1);
        return Filter();
    }

    void DSIMetadataFilter::WriteFilterLine(
        Support::ILogger* in_log, const char* in_className, const std::function<std::string()>& in_line)
    {
        try
        {
            const bool toLog = (in_log != nullptr) && (in_log->GetLogLevel() >= Support::LOG_TRACE);
            if ((kolvo_trace_mode == 0) && !toLog)
            {
                return;
            }
            // Built after the check above, so a line nobody takes costs nothing.
            const std::string line = in_line();
            KOLVO_TRACE("%s", line.c_str());
            if (toLog)
            {
                in_log->LogTrace("Kolvo::DSI", in_className, "LogFilter", "%s", line.c_str());
            }
        }
        catch (...)
        {
            LogCurrentCatalogException(in_log, in_className, "LogFilter");
        }
    }

    std::string DSIMetadataFilter::TextForLog(const Support::kolvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("<NULL>") : in_text.GetAsAnsiString(Support::ENC_UTF8);
    }
}
}
