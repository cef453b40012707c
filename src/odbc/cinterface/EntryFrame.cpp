#include "odbc/cinterface/EntryFrame.h"

#include "support/ComponentIds.h"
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
            KOLVO_THROW(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, kolvo_wstring(L"FuncSeqErr")));
        }
    }
}
}
