/*
 * Fetches further rowsets on a cursor that is already positioned; both calls use DoFetchScroll and
 * keep this state whatever code it returns.
 */
#include "odbc/statement/StatementState6.h"

#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/statement/StatementState6");

namespace Kolvo
{
namespace ODBC
{
    StateResult StatementState6::SQLFetch()
    {
        return Keep(DoFetchScroll(SQL_FETCH_NEXT, 0));
    }

    StateResult StatementState6::SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset)
    {
        return Keep(DoFetchScroll(in_fetchOrientation, in_fetchOffset));
    }
}
}
