/*
 * Reports which ODBC functions the driver declares, as an array of flags, a bitmap or a single
 * answer. Two constant tables feed these answers: the declared functions, and older ones that
 * count only towards ODBC 2. The array and the single query read both tables, the bitmap only the
 * first. Each call overwrites its output and keeps no state, so the calls need no order among
 * them.
 */
#include "odbc/functions/ODBCFunctionsHelper.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace Kolvo
{
namespace ODBC
{
    namespace
    {
        // In the alphabetical order of the function names.
        constexpr uint16_t supportedFunctions[] = {
            SQL_API_SQLALLOCHANDLE, SQL_API_SQLBINDCOL, SQL_API_SQLBINDPARAMETER, SQL_API_SQLBROWSECONNECT,
            SQL_API_SQLCANCEL,
            1022, // SQLCancelHandle: this number, not the standard 1550
            SQL_API_SQLCLOSECURSOR, SQL_API_SQLCOLATTRIBUTE, SQL_API_SQLCOLUMNPRIVILEGES, SQL_API_SQLCOLUMNS,
            SQL_API_SQLCONNECT, SQL_API_SQLCOPYDESC, SQL_API_SQLDATASOURCES, SQL_API_SQLDESCRIBECOL,
            SQL_API_SQLDESCRIBEPARAM, SQL_API_SQLDISCONNECT, SQL_API_SQLDRIVERCONNECT, SQL_API_SQLDRIVERS,
            SQL_API_SQLENDTRAN, SQL_API_SQLEXECDIRECT, SQL_API_SQLEXECUTE, SQL_API_SQLEXTENDEDFETCH, SQL_API_SQLFETCH,
            SQL_API_SQLFETCHSCROLL, SQL_API_SQLFOREIGNKEYS, SQL_API_SQLFREEHANDLE, SQL_API_SQLFREESTMT,
            SQL_API_SQLGETCONNECTATTR, SQL_API_SQLGETCURSORNAME, SQL_API_SQLGETDATA, SQL_API_SQLGETDESCFIELD,
            SQL_API_SQLGETDESCREC, SQL_API_SQLGETDIAGFIELD, SQL_API_SQLGETDIAGREC, SQL_API_SQLGETENVATTR,
            SQL_API_SQLGETFUNCTIONS, SQL_API_SQLGETINFO, SQL_API_SQLGETSTMTATTR, SQL_API_SQLGETTYPEINFO,
            SQL_API_SQLMORERESULTS, SQL_API_SQLNATIVESQL, SQL_API_SQLNUMPARAMS, SQL_API_SQLNUMRESULTCOLS,
            SQL_API_SQLPARAMDATA, SQL_API_SQLPREPARE, SQL_API_SQLPRIMARYKEYS, SQL_API_SQLPROCEDURECOLUMNS,
            SQL_API_SQLPROCEDURES, SQL_API_SQLPUTDATA, SQL_API_SQLROWCOUNT, SQL_API_SQLSETCONNECTATTR,
            SQL_API_SQLSETCURSORNAME, SQL_API_SQLSETDESCFIELD, SQL_API_SQLSETDESCREC, SQL_API_SQLSETENVATTR,
            SQL_API_SQLSETSTMTATTR, SQL_API_SQLSPECIALCOLUMNS, SQL_API_SQLSTATISTICS, SQL_API_SQLTABLEPRIVILEGES,
            SQL_API_SQLTABLES,
        };
        // A function added to or dropped from the table must change the header's count too, or the
        // build stops here.
        static_assert(sizeof(supportedFunctions) / sizeof(supportedFunctions[0]) == ODBCFunctionsHelper::SUPPORTED_FUNCTION_COUNT,
            "supported functions");

        // ODBC 2 functions that the driver manager maps onto ODBC 3 ones.
        constexpr uint16_t mappedODBC2Functions[] = {
            SQL_API_SQLALLOCCONNECT, SQL_API_SQLALLOCENV, SQL_API_SQLALLOCSTMT, SQL_API_SQLCOLATTRIBUTES,
            SQL_API_SQLERROR, SQL_API_SQLFREECONNECT, SQL_API_SQLFREEENV, SQL_API_SQLSETPARAM, SQL_API_SQLTRANSACT,
            SQL_API_SQLGETCONNECTOPTION, SQL_API_SQLGETSTMTOPTION, SQL_API_SQLSETCONNECTOPTION,
            SQL_API_SQLSETSTMTOPTION, SQL_API_SQLPARAMOPTIONS,
        };
        static_assert(sizeof(mappedODBC2Functions) / sizeof(mappedODBC2Functions[0]) ==
                ODBCFunctionsHelper::MAPPED_ODBC2_FUNCTION_COUNT,
            "mapped ODBC 2 functions");

        constexpr size_t ODBC2_ARRAY_SIZE = 100;
        constexpr size_t ODBC3_BITMAP_SIZE = SQL_API_ODBC3_ALL_FUNCTIONS_SIZE;

        // Searches from the front, because neither table is sorted by number. The array comes by
        // reference so that its length N is deduced.
        template <size_t N>
        bool Contains(const uint16_t (&in_table)[N], uint16_t in_id)
        {
            return std::find(in_table, in_table + N, in_id) != in_table + N;
        }
    }

    void ODBCFunctionsHelper::GetFunctionsODBC2(uint16_t* out_supported)
    {
        std::fill(out_supported, out_supported + ODBC2_ARRAY_SIZE, SQL_FALSE);
        for (uint16_t id : supportedFunctions)
        {
            // Numbers such as 1001 for SQLAllocHandle lie past the 100 elements, so writing them
            // would run over the caller's array.
            if (id < ODBC2_ARRAY_SIZE)
            {
                out_supported[id] = SQL_TRUE;
            }
        }
        // These need no bound test, as every number in this table is below 100; an entry added
        // later must keep to that.
        for (uint16_t id : mappedODBC2Functions)
        {
            out_supported[id] = SQL_TRUE;
        }
    }

    void ODBCFunctionsHelper::GetFunctionsODBC3(uint16_t* out_supported)
    {
        // The loop only sets bits, so whatever the caller's buffer held has to go first.
        std::fill(out_supported, out_supported + ODBC3_BITMAP_SIZE, 0);
        for (uint16_t id : supportedFunctions)
        {
            // The low four bits of the number pick the bit, the rest the word: 1001 gives word 62
            // (62 * 16 = 992) and bit 9. The OR keeps other functions of the same word.
            out_supported[id >> 4] |= static_cast<uint16_t>(1u << (id & 0xF));
        }
    }

    void ODBCFunctionsHelper::FunctionIsSupported(uint16_t in_functionId, uint16_t* out_supported, int32_t in_odbcVersion)
    {
        // SQLAllocConnect (1) is thus reported only to an ODBC 2 environment, but SQLColAttributes
        // to any, since its number 6 is also that of SQLColAttribute in the first table.
        const bool supported = Contains(supportedFunctions, in_functionId) ||
            ((in_odbcVersion == SQL_OV_ODBC2) && Contains(mappedODBC2Functions, in_functionId));
        *out_supported = supported ? SQL_TRUE : SQL_FALSE;
    }
}
}
