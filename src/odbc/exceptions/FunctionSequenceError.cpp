/*
 * Builds a new sequence error on each call and returns it by value, unthrown.
 */
#include "odbc/exceptions/FunctionSequenceError.h"

#include "support/ComponentIds.h"

namespace Kolvo
{
namespace ODBC
{
    Support::ErrorException FunctionSequenceError()
    {
        return Support::ErrorException(Support::DIAG_FUNC_SQNCE_ERR, Support::ODBC_ERROR, Support::kolvo_wstring(L"FuncSeqErr"));
    }
}
}
