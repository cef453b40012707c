/*
 * Continues a cursor that is read with SQLExtendedFetch. Further extended fetches keep this state,
 * while SQLFetch and SQLFetchScroll are refused as out of sequence, so the two styles of fetching
 * cannot be mixed after the first rowset.
 */
#include "odbc/statement/StatementState7.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementState7");

namespace Kolvo
{
namespace ODBC
{
    namespace
    {
        const char* const CLASS_NAME = "StatementState7";
    }

    StateResult StatementState7::SQLExtendedFetch(
        SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus)
    {
        return Keep(DoExtendedFetch(in_fetchOrientation, in_fetchOffset, out_rowCount, out_rowStatus));
    }

    StateResult StatementState7::SQLFetch()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetch");
        RefuseSequence();
    }

    StateResult StatementState7::SQLFetchScroll(SQLSMALLINT, SQLLEN)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetchScroll");
        RefuseSequence();
    }
}
}
