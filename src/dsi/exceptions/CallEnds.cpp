/*
 * Raises the two errors for calls ended outside a wait, both under the ODBC component.
 */
#include "dsi/exceptions/CallEnds.h"

#include "dsi/exceptions/OperationCanceledException.h"
#include "support/ComponentIds.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/exceptions/CallEnds");

namespace Kolvo
{
namespace DSI
{
    using namespace Support;

    void ThrowCanceledOutsideWait()
    {
        KOLVO_THROW(OperationCanceledException(ODBC_ERROR, kolvo_wstring(L"OperationCanceled")));
    }

    void ThrowTimedOutOutsideWait()
    {
        // Thrown as a plain ErrorException, so handlers for OperationCanceledException do not
        // catch a timeout.
        KOLVO_THROW(ErrorException(DIAG_TIMEOUT_EXPIRED, ODBC_ERROR, kolvo_wstring(L"QueryTimeoutExpiredOutsideWait")));
    }
}
}
