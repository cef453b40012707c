/*
 * Refuses a direct call while its handle's task is uncollected; RunDirect catches the throw and
 * maps it to the call's result.
 */
#include "odbc/cinterface/EntryFrame.h"

#include "odbc/exceptions/FunctionSequenceError.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/cinterface/CInterface");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    void ThrowIfTaskPending(bool in_pending)
    {
        if (in_pending)
        {
            KOLVO_THROW(FunctionSequenceError());
        }
    }
}
}
