/*
 * Supplies the behaviour of a query executor that does not stream pushed parameter data: it
 * reports the gathered mode and throws when asked which parameter it wants next. A data store that
 * streams has to override both methods together.
 */
#include "dsi/interfaces/IQueryExecutor.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/interfaces/IQueryExecutor");

namespace Kolvo
{
namespace DSI
{
    DSIPushedParamMode IQueryExecutor::GetPushedParamMode()
    {
        return DSI_PUSHED_PARAM_GATHERED;
    }

    bool IQueryExecutor::GetNextPushedParamRequested(unsigned long long&, unsigned short&)
    {
        KOLVO_THROW(Support::InvalidOperationException(
            Support::DIAG_GENERAL_ERROR,
            Support::DSI_ERROR,
            Support::SupportError(Support::ZV_ERR_INVALID_OPR),
            Support::OperationErrorParams("GetNextPushedParamRequested", "dsi/interfaces/IQueryExecutor.h", __LINE__)));
    }
}
}
