/*
 * Answers ODBC calls on a statement that is prepared but not yet executed. Calls that need an
 * executed statement are refused, parameter metadata comes from the implementation parameter
 * descriptor (IPD), and the rest goes to base class helpers or defaults. A StateResult pairs the
 * return code with the state to use next: Keep stays here, Next hands over a newly built state.
 * ExecutePrepared runs the statement before it picks that state, because the choice depends on the
 * return code and possibly on the actual result.
 */
#include "odbc/statement/StatementStatePrepared.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/NeedDataSource.h"
#include "odbc/statement/StatementState1.h"
#include "odbc/statement/StatementState4.h"
#include "odbc/statement/StatementState5.h"
#include "odbc/statement/StatementState8.h"
#include "support/Trace.h"
#include "typeddata/SqlDataTypeUtilities.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/statement/StatementStatePrepared");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "StatementStatePrepared";
    }

    StatementStatePrepared::StatementStatePrepared(Statement* in_statement) : StatementState(in_statement)
    {
        // The flag sits on the statement, so it outlives this state object; nothing in this class
        // clears it.
        m_statement->SetPreparedBySQLPrepare(true);
    }

    // Reads the IPD and changes no state. Each output pointer may be null and is then skipped, but
    // the type is fetched regardless, because the size and digit rules below depend on it.
    void StatementStatePrepared::SQLDescribeParam(
        SQLUSMALLINT in_parameterNumber,
        SQLSMALLINT* out_dataType,
        SQLULEN* out_parameterSize,
        SQLSMALLINT* out_decimalDigits,
        SQLSMALLINT* out_nullable)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLDescribeParam");
        ImplParamDescriptor* ipd = m_statement->GetIPD();
        SQLSMALLINT type = 0;
        SQLSMALLINT nullable = 0;
        ipd->GetField(nullptr, in_parameterNumber, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, false);
        ipd->GetField(nullptr, in_parameterNumber, SQL_DESC_NULLABLE, &nullable, 0, nullptr, false);
        if (out_nullable != nullptr)
        {
            *out_nullable = nullable;
        }
        if (out_dataType != nullptr)
        {
            *out_dataType = type;
        }
        const SqlDataTypeUtilities* sqlTypes = m_statement->GetParentConnection()->GetDSIConnection()->GetSqlDataTypeUtilities();
        if (out_parameterSize != nullptr)
        {
            if (sqlTypes->IsApproximateNumericType(type) && SizeIsBinaryPrecision())
            {
                // The precision field is an SQLSMALLINT and the output an SQLULEN, so it goes
                // through a local and is widened; reading straight into the output would fill only
                // part of it. A precision of 53 gives a size of 53.
                SQLSMALLINT precision = 0;
                ipd->GetField(nullptr, in_parameterNumber, SQL_DESC_PRECISION, &precision, 0, nullptr, false);
                *out_parameterSize = static_cast<SQLULEN>(static_cast<SQLLEN>(precision));
            }
            else
            {
                ipd->GetField(nullptr, in_parameterNumber, SQL_DESC_LENGTH, out_parameterSize, 0, nullptr, false);
            }
        }
        if (out_decimalDigits != nullptr)
        {
            // The first match wins: a time or seconds-interval type with precision 6 reports 6, an
            // exact numeric with scale 2 reports 2, and other types report 0 instead of leaving
            // the output unset.
            if (sqlTypes->IsTimeType(type) || IsSecondsInterval(type))
            {
                ipd->GetField(nullptr, in_parameterNumber, SQL_DESC_PRECISION, out_decimalDigits, 0, nullptr, false);
            }
            else if (sqlTypes->IsExactNumericType(type))
            {
                ipd->GetField(nullptr, in_parameterNumber, SQL_DESC_SCALE, out_decimalDigits, 0, nullptr, false);
            }
            else
            {
                *out_decimalDigits = 0;
            }
        }
    }

    StateResult StatementStatePrepared::EndTransaction(SQLSMALLINT in_completionType, bool)
    {
        KOLVO_ENTRANCE();
        // SQL_CB_DELETE means that ending the transaction also drops prepared statements, so the
        // statement falls back to state 1 and must be prepared again.
        if (GetCursorBehavior(in_completionType) == SQL_CB_DELETE)
        {
            return Next(new StatementState1(m_statement), SQL_SUCCESS);
        }
        return Keep(SQL_SUCCESS);
    }

    StateResult StatementStatePrepared::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExecDirectW");
        return ExecDirectAgain(in_text, in_length, CLASS_NAME);
    }

    // No cursor exists before execution. No return statement follows RefuseSequence, so that call
    // must leave the function by itself; the other refusing overrides with a result type rely on
    // this too.
    StateResult StatementStatePrepared::SQLFetch()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetch");
        RefuseSequence();
    }

    StateResult StatementStatePrepared::SQLFetchScroll(SQLSMALLINT, SQLLEN)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetchScroll");
        RefuseSequence();
    }

    StateResult StatementStatePrepared::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetData");
        RefuseSequence();
    }

    void StatementStatePrepared::SQLGetStmtAttrW(
        SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetStmtAttrW");
        // Has to come before the base call, which would otherwise go on to answer the refused
        // attribute.
        RefuseRowNumber(in_attribute);
        StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
    }

    StateResult StatementStatePrepared::SQLMoreResults()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLMoreResults");
        // Nothing has run, so there is no further result to move to; the statement stays prepared
        // and can still be executed.
        return Keep(SQL_NO_DATA);
    }

    StateResult StatementStatePrepared::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLPrepareW");
        return PrepareAgain(in_text, in_length, true, CLASS_NAME);
    }

    void StatementStatePrepared::SQLRowCount(SQLLEN*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLRowCount");
        RefuseSequence();
    }

    StateResult StatementStatePrepared::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetPos");
        RefuseSequence();
    }

    void StatementStatePrepared::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetStmtAttrW");
        if (IsCursorAttribute(in_attribute))
        {
            Refuse(DIAG_ATTR_CANT_BE_SET_NOW, L"AttrCantBeSetNow");
        }
        StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_length);
    }

    StateResult StatementStatePrepared::ExecutePrepared(bool in_resultSet)
    {
        const SQLRETURN result = DoExecute();
        // Only the lowest bit counts: a property value of 1 or 3 lets HasResultSet() decide, while
        // 0 or 2 keeps the caller's in_resultSet.
        const bool byResult =
            (DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_EXECUTE_STATE_TRANSITIONS)->GetUInt32Value() & 1u) != 0;
        const bool resultSet = byResult ? HasResultSet() : in_resultSet;
        // Tested before the cursor choice, because execution still waits for parameter data. State
        // 8 is told whether a cursor is expected once the data has arrived.
        if (result == SQL_NEED_DATA)
        {
            return Next(new StatementState8(m_statement, resultSet ? NEED_DATA_SOURCE_PREPARED_CURSOR : NEED_DATA_SOURCE_PREPARED_NO_CURSOR), result);
        }
        if (resultSet)
        {
            return Next(new StatementState5(m_statement), result);
        }
        return Next(new StatementState4(m_statement), result);
    }

    StateResult StatementStatePrepared::ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "ExecuteCatalogFunction");
        return CatalogAgain(in_functionId, io_arguments, CLASS_NAME);
    }
}
}
