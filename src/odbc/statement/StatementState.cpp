/*
 * Supplies the shared behaviour of ODBC statement calls, on which the numbered state classes
 * build. A call checks its arguments, works on the statement's descriptors, attributes and query
 * manager, and hands back a return code, a state to move to, or an empty pointer to stay; refusals
 * leave as exceptions. Text passes through InternalPrepare and InternalExecute, catalog calls
 * through DoExecuteCatalogFunction, and both routes put a query manager on the statement and its
 * columns into the IRD. Those two have to stay in step: code that drops or replaces a result also
 * refreshes or refills the IRD. The prepared flag, set by SQLPrepareW, later decides where a
 * statement goes when its results run out.
 */
#include "odbc/statement/StatementState.h"

#include "conversion/TypeConversionInfo.h"
#include "dsi/DSIDriverSingleton.h"
#include "dsi/ExecutedSQLInfo.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/IStatement.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/catalog/CatalogFunctionInfo.h"
#include "odbc/catalog/CatalogFunctionUtilities.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/descriptor/DescriptorLocks.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/querymanager/CatalogQueryManager.h"
#include "odbc/querymanager/QueryExecutor.h"
#include "odbc/querymanager/QueryManager.h"
#include "odbc/querymanager/SQLQueryManager.h"
#include "odbc/statement/NeedDataSource.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState1.h"
#include "odbc/statement/StatementState2.h"
#include "odbc/statement/StatementState3.h"
#include "odbc/statement/StatementState4.h"
#include "odbc/statement/StatementState5.h"
#include "odbc/statement/StatementState8.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/IODBCStringConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlDataTypeUtilities.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/statement/StatementState");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "StatementState";

        // A 16-bit length output: longer values are reported as 32,767.
        SQLSMALLINT ToShortLength(int in_length)
        {
            // Without the cap a length of 40,000 would turn into -25,536 in 16 bits, which an
            // application could take for an error or a special value.
            return static_cast<SQLSMALLINT>((in_length > 32767) ? 32767 : in_length);
        }

        // The unsigned integer C types: SQL_C_UTINYINT, SQL_C_UBIGINT,
        // SQL_C_ULONG, SQL_C_USHORT and SQL_C_TINYINT.
        bool IsUnsignedCType(SQLSMALLINT in_cType)
        {
            switch (in_cType)
            {
                case SQL_C_UTINYINT:
                case SQL_C_UBIGINT:
                case SQL_C_ULONG:
                case SQL_C_USHORT:
                case SQL_C_TINYINT:
                    return true;
                default:
                    return false;
            }
        }

        // A text information value of the connection; null when it has none.
        kolvo_wstring InfoText(Connection* in_connection, uint16_t in_infoType)
        {
            // A missing value and a value that holds no text end the same way, in a default
            // string, so callers need no check of their own.
            const AttributeValue value = in_connection->GetInfo(in_infoType);
            const kolvo_wstring* text = (value == nullptr) ? nullptr : value->GetWStringValue();
            return (text == nullptr) ? kolvo_wstring() : *text;
        }

        // Whether a catalog argument is a text equal to in_text.
        bool ArgumentIs(const std::vector<Variant>& in_arguments, size_t in_index, const kolvo_wstring& in_text)
        {
            // The index is tested first, so an argument list that is too short counts as no match
            // instead of being read past its end.
            return in_index < in_arguments.size() && in_arguments[in_index].GetWStringValue() == in_text;
        }
    }

    // Picks out the SQLTables calls that ODBC defines as lists of names instead of table searches.
    // For example "%", "", "" lists the catalogs, "", "%", "" the schemas, and "", "", "" with the
    // type "%" the table types. Other combinations, such as "%", "%", "", stay an ordinary table
    // search. The three cases exclude one another, so their order does not matter.
    CatalogFunctionId CheckForSQLTablesSpecialCases(CatalogFunctionId in_functionId, const std::vector<Variant>& in_arguments, bool in_metadataId)
    {
        // With the metadata attribute on, ODBC treats the arguments as identifiers, not patterns,
        // so "%" has no special meaning and the id goes back unchanged.
        if (in_functionId != CATALOG_FUNCTION_TABLES || in_metadataId)
        {
            return in_functionId;
        }
        const kolvo_wstring all(L"%");
        const kolvo_wstring empty(L"");
        if (ArgumentIs(in_arguments, 0, all) && ArgumentIs(in_arguments, 1, empty) && ArgumentIs(in_arguments, 2, empty))
        {
            return CATALOG_FUNCTION_TABLES_CATALOGS;
        }
        if (ArgumentIs(in_arguments, 0, empty) && ArgumentIs(in_arguments, 1, all) && ArgumentIs(in_arguments, 2, empty))
        {
            return CATALOG_FUNCTION_TABLES_SCHEMAS;
        }
        // The table type argument counts in this case alone; the two cases above match whatever
        // type was passed.
        if (ArgumentIs(in_arguments, 0, empty) && ArgumentIs(in_arguments, 1, empty) && ArgumentIs(in_arguments, 2, empty) &&
            ArgumentIs(in_arguments, 3, all))
        {
            return CATALOG_FUNCTION_TABLES_TABLE_TYPES;
        }
        return CATALOG_FUNCTION_TABLES;
    }

    // The statement has to exist already, as its log is fetched here. The state keeps a plain
    // pointer to the statement and does not delete it.
    StatementState::StatementState(Statement* in_statement) : m_statement(in_statement), m_log(in_statement->GetLog())
    {
    }

    StatementState::~StatementState()
    {
    }

    // Helpers.

    bool StatementState::IsCursorAttribute(SQLINTEGER in_attribute)
    {
        // ODBC ties these attributes to the cursor itself, so they cannot be changed freely once a
        // statement is prepared or its cursor is open. The test depends on the attribute number
        // alone.
        switch (in_attribute)
        {
            case SQL_ATTR_CURSOR_SENSITIVITY:
            case SQL_ATTR_CURSOR_SCROLLABLE:
            case SQL_ATTR_CURSOR_TYPE:
            case SQL_ATTR_CONCURRENCY:
            case SQL_ATTR_SIMULATE_CURSOR:
            case SQL_ATTR_USE_BOOKMARKS:
                return true;
            default:
                return false;
        }
    }

    bool StatementState::IsSQLColAttributeField(SQLUSMALLINT in_field)
    {
        // This is a list of exclusions: the five fields exist in descriptors but are not column
        // attributes. An unknown number passes here and is left to the field type switch in
        // DoColAttributeAllFields.
        return in_field != SQL_DESC_ARRAY_STATUS_PTR && in_field != SQL_DESC_DATETIME_INTERVAL_PRECISION &&
            in_field != SQL_DESC_ROWS_PROCESSED_PTR && in_field != SQL_DESC_DATETIME_INTERVAL_CODE && in_field != SQL_DESC_ALLOC_TYPE;
    }

    void StatementState::Refuse(DiagState in_state, const wchar_t* in_key)
    {
        // Control does not come back from here. Callers rely on that: they write no return after a
        // refusal, and code below a refused check may assume that the check held.
        KOLVO_THROW(ErrorException(in_state, ODBC_ERROR, kolvo_wstring(in_key)));
    }

    void StatementState::RefuseSequence()
    {
        Refuse(DIAG_FUNC_SQNCE_ERR, L"FuncSeqErr");
    }

    void StatementState::RefuseCursorState()
    {
        Refuse(DIAG_INVALID_CURSOR_STATE, L"InvalidCursorState");
    }

    bool StatementState::IsSecondsInterval(SQLSMALLINT in_sqlType)
    {
        // Fractional digits make sense just for intervals that end in seconds. SQLBindParameter
        // uses this to decide whether the decimal digits become a precision: a day-to-second
        // interval has one, a day-to-hour interval does not.
        switch (in_sqlType)
        {
            case SQL_INTERVAL_SECOND:
            case SQL_INTERVAL_DAY_TO_SECOND:
            case SQL_INTERVAL_HOUR_TO_SECOND:
            case SQL_INTERVAL_MINUTE_TO_SECOND:
                return true;
            default:
                return false;
        }
    }

    bool StatementState::SizeIsBinaryPrecision()
    {
        // The choice belongs to the driver as a whole, not to a statement or connection. It makes
        // SQLDescribeColW report the precision of an approximate numeric column in place of its
        // length.
        return DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_DESCRIBE_SIZE)->GetUInt32Value() == 1;
    }

    void StatementState::RefuseRowNumber(SQLINTEGER in_attribute)
    {
        // A row number has meaning only while a cursor stands on a row, hence the cursor state
        // error. Other attributes pass without effect.
        if (in_attribute == SQL_ATTR_ROW_NUMBER)
        {
            RefuseCursorState();
        }
    }

    uint16_t StatementState::GetCursorBehavior(SQLSMALLINT in_completionType)
    {
        // Other completion types have to be stopped here, because the choice below takes whatever
        // is not a commit for a rollback.
        if (in_completionType != SQL_COMMIT && in_completionType != SQL_ROLLBACK)
        {
            Refuse(DIAG_GENERAL_ERROR, L"InvalidTransType");
        }
        Connection* connection = m_statement->GetParentConnection();
        const uint16_t infoType = (in_completionType == SQL_COMMIT) ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR;
        // ODBC defines both behaviours as 16-bit values, such as SQL_CB_CLOSE or SQL_CB_PRESERVE,
        // so the narrowing loses nothing.
        return static_cast<uint16_t>(AttributeUtilities::ToUInt64(connection->GetInfo(infoType)));
    }

    // Moves to the next result and chooses the state that fits it. A result set leads to
    // StatementState5. A row count leads from a cursor to StatementState4, while a caller without
    // a cursor keeps its state. With no result left the answer is SQL_NO_DATA, and the statement
    // falls back to a prepared or unprepared state.
    StateResult StatementState::DoMoreResults(bool in_fromCursor)
    {
        // A transaction that does not start is reported by the return value, not by an exception,
        // so the error code is passed on and the statement stays as it is.
        if (!m_statement->GetParentConnection()->BeginTransaction(m_statement))
        {
            return Keep(SQL_ERROR);
        }
        QueryManager* manager = GetRequiredQueryManager();
        DiagManager& diagnostics = m_statement->GetDiagManager();
        bool hasNext = false;
        try
        {
            // HandOverResult belongs inside the try as well: if it throws, the manager has already
            // moved on and the IRD would still describe the result before.
            hasNext = manager->MoveToNextResult();
            m_statement->HandOverResult();
        }
        catch (...)
        {
            // The result the IRD described may be gone.
            m_statement->RefreshIRD();
            throw;
        }
        if (!hasNext)
        {
            diagnostics.UpdateDynamicFunctionFields(*DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT);
            m_statement->RefreshIRD();
            // A statement run directly has no prepared query to go back to. A prepared one can be
            // executed again, so it returns to StatementState3 when it came from a cursor and to
            // StatementState2 otherwise, the same split that MakePreparedState makes for queries
            // with and without a result set.
            if (!m_statement->GetPreparedBySQLPrepare())
            {
                return Next(new StatementState1(m_statement), SQL_NO_DATA);
            }
            if (in_fromCursor)
            {
                return Next(new StatementState3(m_statement), SQL_NO_DATA);
            }
            return Next(new StatementState2(m_statement), SQL_NO_DATA);
        }
        DSI::IResult* result = manager->GetCurrentResult();
        // The manager has just reported a next result, so a null one is an internal contradiction.
        // The IRD is emptied before the throw, or it would go on describing the columns of the
        // previous result.
        if (result == nullptr)
        {
            m_statement->GetIRD()->ResetRecords();
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidStmtResultType")));
        }
        // The IRD and the diagnostic fields are brought up to date before the result type is
        // looked at, so they match the new result in whichever state the statement ends.
        m_statement->GetIRD()->PopulateRecords(result->GetSelectColumns());
        diagnostics.UpdateDynamicFunctionFields(result->GetExecutedSQLInfo());
        switch (result->GetResultType())
        {
            case DSI::DSI_ROW_COUNT:
                return in_fromCursor ? Next(new StatementState4(m_statement), SQL_SUCCESS) : Keep(SQL_SUCCESS);
            case DSI::DSI_RESULT_SET:
                return Next(new StatementState5(m_statement), SQL_SUCCESS);
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidStmtResultType")));
        }
    }

    StateResult StatementState::Next(StatementState* in_next, SQLRETURN in_returnCode)
    {
        // The new state belongs to the returned StateResult from here on, so a caller can pass a
        // fresh object without storing it first.
        return StateResult{ AutoPtr<StatementState>(in_next), in_returnCode };
    }

    StateResult StatementState::Next(AutoPtr<StatementState> in_next, SQLRETURN in_returnCode)
    {
        return StateResult{ std::move(in_next), in_returnCode };
    }

    void StatementState::LogEntrance(const char* in_className, const char* in_functionName)
    {
        m_log->LogFunctionEntrance(LOG_NAMESPACE, in_className, in_functionName);
    }

    // Has to be called from inside a catch block, since it posts the exception being handled. The
    // error is thereby already recorded, and the caller returns SQL_ERROR instead of throwing
    // again.
    StateResult StatementState::FailToAllocated(const char* in_className, const char* in_functionName)
    {
        m_statement->PostCurrentException(in_className, in_functionName);
        try
        {
            return Next(new StatementState1(m_statement), SQL_ERROR);
        }
        catch (...)
        {
            // Creating the new state can fail too, for instance for lack of memory. The statement
            // then keeps its present state, and the first error remains the one reported.
            return Keep(SQL_ERROR);
        }
    }

    AutoPtr<StatementState> StatementState::AfterTextCallEndedEarly(uint64_t /* in_call */)
    {
        // The query and the prepared flag go together. If the flag stayed set, DoMoreResults would
        // later send the statement back to a prepared state that has no query behind it.
        m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
        m_statement->SetPreparedBySQLPrepare(false);
        return AutoPtr<StatementState>(new StatementState1(m_statement));
    }

    DSI::IDataEngine* StatementState::RequireDataEngine()
    {
        // The engine is created at first need and then stays with the statement, so later prepares
        // and catalog calls use the same one. It is read back through the getter because the
        // statement owns it by then.
        if (m_statement->GetDataEngine() == nullptr)
        {
            m_statement->SetDataEngine(AutoPtr<DSI::IDataEngine>(m_statement->GetDSIStatement()->CreateDataEngine()));
        }
        return m_statement->GetDataEngine();
    }

    QueryManager* StatementState::GetRequiredQueryManager()
    {
        QueryManager* manager = m_statement->GetQueryManager();
        // For calls that make sense only with a query present. A missing manager is therefore an
        // internal error, not a mistake in the application's arguments; code that can do without a
        // query asks the statement directly, as HasResultSet does.
        if (manager == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidQueryMgr")));
        }
        return manager;
    }

    bool StatementState::HasResultSet()
    {
        // No query, no current result and a mere row count all give false, so this can be asked at
        // any point without a check beforehand.
        QueryManager* manager = m_statement->GetQueryManager();
        DSI::IResult* result = (manager == nullptr) ? nullptr : manager->GetCurrentResult();
        return result != nullptr && result->GetResultType() == DSI::DSI_RESULT_SET;
    }

    AutoPtr<StatementState> StatementState::MakeExecutedState()
    {
        // Reads the result that is current now, so the query manager has to be in place and
        // executed before this is called.
        if (HasResultSet())
        {
            return AutoPtr<StatementState>(new StatementState5(m_statement));
        }
        return AutoPtr<StatementState>(new StatementState4(m_statement));
    }

    AutoPtr<StatementState> StatementState::MakePreparedState()
    {
        // Before execution the current result tells what the prepared query will return, which is
        // enough to separate a query with columns from one without.
        if (HasResultSet())
        {
            return AutoPtr<StatementState>(new StatementState3(m_statement));
        }
        return AutoPtr<StatementState>(new StatementState2(m_statement));
    }

    // Binding.

    void StatementState::SQLBindCol(
        SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue, SQLLEN in_bufferLength, SQLLEN* in_indicator)
    {
        // The checks come before the ARD is touched, so a refused call leaves an earlier binding
        // of the column as it was. A failure while the fields are being set, by contrast, removes
        // the binding.
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLBindCol");
        // Column 0 is the bookmark column in ODBC; ordinary columns count from 1.
        if (in_columnNumber == 0)
        {
            Refuse(DIAG_OPTL_FEAT_NOT_IMPLD, L"BookmarkColumnNotSupported");
        }
        Connection* connection = m_statement->GetParentConnection();
        if (!connection->GetDSIConnection()->GetTypeConversionInfo()->IsSupportedCType(in_targetType))
        {
            Refuse(DIAG_OPTL_FEAT_NOT_IMPLD, L"SqlCTypeNotSupported");
        }
        if (in_bufferLength < 0)
        {
            Refuse(DIAG_INVALID_STR_OR_BUFFER_LENGTH, L"InvalidStrOrBuffLen");
        }

        // The highest column that may be bound: the current result set's
        // column count, and SQL_MAX_COLUMNS_IN_SELECT when it is set.
        const uint64_t maxColumns = static_cast<uint16_t>(AttributeUtilities::ToUInt64(connection->GetInfo(SQL_MAX_COLUMNS_IN_SELECT)));
        // With a maximum of 100 and a result set of 250 columns the limit becomes 100; with a
        // maximum of 0, meaning none is set, it is 250. Before any query exists just the maximum
        // counts, and a maximum of 0 then leaves the column number unchecked.
        uint64_t limit = maxColumns;
        bool enforced = maxColumns != 0;
        if (QueryManager* manager = m_statement->GetQueryManager())
        {
            DSI::IResult* result = manager->GetCurrentResult();
            if (result != nullptr && result->GetResultType() == DSI::DSI_RESULT_SET)
            {
                DSI::IColumns* columns = result->GetSelectColumns();
                // A result set that gives no column list counts as having no columns, so every
                // column number is refused.
                limit = (columns == nullptr) ? 0 : columns->GetColumnCount();
                if (maxColumns != 0 && maxColumns < limit)
                {
                    limit = maxColumns;
                }
                enforced = true;
            }
            else
            {
                limit = 0;
            }
        }
        if (enforced && in_columnNumber > limit)
        {
            Refuse(DIAG_INVALID_DSCPTR_INDEX, L"InvalidDescIndex");
        }

        AppDescriptor* ard = m_statement->GetARD();
        // A null target is ODBC's way to unbind a column. The column number, type and buffer
        // length have been checked by then, so they must be valid even for unbinding.
        if (in_targetValue == nullptr)
        {
            ard->DropRecord(in_columnNumber);
            return;
        }
        try
        {
            // Numbers are handed to SetField by address, which is why they are copied to locals,
            // while buffer pointers are passed as they are. Type and length come before the data
            // pointer because in ODBC a later change to them can unbind the record.
            SQLSMALLINT type = in_targetType;
            SQLLEN length = in_bufferLength;
            ard->SetField(in_columnNumber, SQL_DESC_CONCISE_TYPE, &type, 0);
            ard->SetField(in_columnNumber, SQL_DESC_OCTET_LENGTH, &length, 0);
            ard->SetField(in_columnNumber, SQL_DESC_DATA_PTR, in_targetValue, 0);
            // SQLBindCol has one argument for both length and null indicator, so the two
            // descriptor fields point to the same variable.
            ard->SetField(in_columnNumber, SQL_DESC_OCTET_LENGTH_PTR, in_indicator, 0);
            ard->SetField(in_columnNumber, SQL_DESC_INDICATOR_PTR, in_indicator, 0);
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_statement->GetLog(), LOG_NAMESPACE, CLASS_NAME, "SQLBindCol");
            KOLVO_TRACE("Exception: %s", ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
            // A failed binding leaves the column unbound.
            ard->DropRecord(in_columnNumber);
            throw;
        }
    }

    void StatementState::SQLBindParameter(
        SQLUSMALLINT in_parameterNumber,
        SQLSMALLINT in_inputOutputType,
        SQLSMALLINT in_valueType,
        SQLSMALLINT in_parameterType,
        SQLULEN in_columnSize,
        SQLSMALLINT in_decimalDigits,
        SQLPOINTER in_parameterValue,
        SQLLEN in_bufferLength,
        SQLLEN* in_indicator)
    {
        // The type checks run from the single types to the pair, and each has its own diagnostic
        // state, so the application learns whether the C type, the SQL type or their combination
        // is at fault. Neither descriptor has been changed up to this point.
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLBindParameter");
        DSI::IConnection* dsiConnection = m_statement->GetParentConnection()->GetDSIConnection();
        const TypeConversionInfo* conversions = dsiConnection->GetTypeConversionInfo();
        if (!conversions->IsSupportedCType(in_valueType))
        {
            Refuse(DIAG_INVALID_APP_BUFFER_TYPE, L"SqlCTypeNotSupported");
        }
        if (!conversions->IsSupportedSQLType(in_parameterType))
        {
            Refuse(DIAG_INVALID_SQL_DATA_TYPE, L"SqlTypeNotSupported");
        }
        if (!conversions->CanConvertCToSql(in_valueType, in_parameterType))
        {
            Refuse(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, L"DataConvNotSupported");
        }
        if (in_bufferLength < 0)
        {
            Refuse(DIAG_INVALID_STR_OR_BUFFER_LENGTH, L"InvalidStrOrBuffLen");
        }

        AppDescriptor* apd = m_statement->GetAPD();
        ImplParamDescriptor* ipd = m_statement->GetIPD();
        // Both descriptors stay locked to the end of the call, so the counts taken next and the
        // records set after them cannot be mixed with another thread's changes. InternalExecute
        // takes the same pair of locks.
        DescriptorLocks locks(apd, ipd);
        // The counts show the handler below whether this call added a record. With 2 parameters
        // bound, binding number 3 raises the count to 3, and a failure drops that record; binding
        // number 2 again leaves the count at 2, and the record stays.
        const int16_t apdCount = apd->GetHeader().m_count;
        const int16_t ipdCount = ipd->GetHeader().m_count;
        try
        {
            SQLSMALLINT cType = in_valueType;
            SQLSMALLINT sqlType = in_parameterType;
            SQLSMALLINT ioType = in_inputOutputType;
            SQLLEN length = in_bufferLength;
            apd->SetField(in_parameterNumber, SQL_DESC_OCTET_LENGTH_PTR, in_indicator, 0);
            apd->SetField(in_parameterNumber, SQL_DESC_INDICATOR_PTR, in_indicator, 0);
            apd->SetField(in_parameterNumber, SQL_DESC_CONCISE_TYPE, &cType, 0);
            apd->SetField(in_parameterNumber, SQL_DESC_OCTET_LENGTH, &length, 0);
            ipd->SetField(in_parameterNumber, SQL_DESC_CONCISE_TYPE, &sqlType, 0);
            ipd->SetField(in_parameterNumber, SQL_DESC_PARAMETER_TYPE, &ioType, 0);

            // The SQL type decides where column size and decimal digits go. A decimal with size 10
            // and 2 digits gets precision 10 and scale 2; a character type with size 50 gets
            // length 50. This has to follow the concise type, since in ODBC setting the type can
            // reset these fields to defaults. A type that fits no branch takes neither value.
            const SqlDataTypeUtilities* sqlTypes = dsiConnection->GetSqlDataTypeUtilities();
            if (sqlTypes->IsCharacterOrBinaryType(in_parameterType))
            {
                SQLULEN size = in_columnSize;
                ipd->SetField(in_parameterNumber, SQL_DESC_LENGTH, &size, 0);
            }
            else if (sqlTypes->IsExactNumericType(in_parameterType))
            {
                SQLSMALLINT precision = static_cast<SQLSMALLINT>(in_columnSize);
                SQLSMALLINT scale = in_decimalDigits;
                ipd->SetField(in_parameterNumber, SQL_DESC_PRECISION, &precision, 0);
                ipd->SetField(in_parameterNumber, SQL_DESC_SCALE, &scale, 0);
            }
            else if (sqlTypes->IsIntegerType(in_parameterType))
            {
                // The SQL type says nothing about the sign, so it is taken from the C type:
                // SQL_C_ULONG gives 1, SQL_C_LONG gives 0, and so does a C type that is not an
                // integer, such as text.
                SQLSMALLINT isUnsigned =
                    (dsiConnection->GetSqlCDataTypeUtilities()->IsIntegerType(in_valueType) && IsUnsignedCType(in_valueType)) ? 1 : 0;
                ipd->SetField(in_parameterNumber, SQL_DESC_UNSIGNED, &isUnsigned, SQL_IS_SMALLINT);
            }
            else if (sqlTypes->IsApproximateNumericType(in_parameterType))
            {
                SQLSMALLINT precision = static_cast<SQLSMALLINT>(in_columnSize);
                ipd->SetField(in_parameterNumber, SQL_DESC_PRECISION, &precision, 0);
            }
            else if (sqlTypes->IsTimeType(in_parameterType) || IsSecondsInterval(in_parameterType))
            {
                // For times and intervals with seconds the precision means fractional digits,
                // which ODBC passes as decimal digits. The column size is not used for them.
                SQLSMALLINT precision = in_decimalDigits;
                ipd->SetField(in_parameterNumber, SQL_DESC_PRECISION, &precision, 0);
            }
            // The data pointer goes in last, when both descriptors already hold the types and
            // sizes it depends on. In ODBC a record counts as bound once this field is set.
            apd->SetField(in_parameterNumber, SQL_DESC_DATA_PTR, in_parameterValue, 0);
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_statement->GetLog(), LOG_NAMESPACE, CLASS_NAME, "SQLBindParameter");
            KOLVO_TRACE("Exception: %s", ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
            // Only a record this call added goes again.
            if (apd->GetHeader().m_count != apdCount)
            {
                apd->DropRecord(in_parameterNumber);
            }
            if (ipd->GetHeader().m_count != ipdCount)
            {
                ipd->DropRecord(in_parameterNumber);
            }
            throw;
        }
    }

    // Cancel and close.

    AutoPtr<StatementState> StatementState::SQLCancel(CancelReach in_reach, uint64_t /* in_call */)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLCancel");
        // A call at work is the one case with something to interrupt; for another reach this
        // version does nothing. The driver's statement is told first, then the query manager,
        // which can be missing during a prepare because SQLPrepareW empties it before it starts.
        if (in_reach == CancelReach::CALL_AT_WORK)
        {
            m_statement->GetDSIStatement()->OnCancel();
            if (QueryManager* manager = m_statement->GetQueryManager())
            {
                manager->CancelOperation(true);
            }
        }
        // An empty pointer means that the statement stays in its state.
        return AutoPtr<StatementState>();
    }

    AutoPtr<StatementState> StatementState::SQLCloseCursor()
    {
        // There is no cursor to close here, in keeping with HasCursor. The refusal throws, so no
        // state is returned.
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLCloseCursor");
        RefuseCursorState();
    }

    // Description.

    void StatementState::SQLDescribeColW(
        SQLUSMALLINT in_columnNumber,
        SQLWCHAR* out_columnName,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_nameLength,
        SQLSMALLINT* out_dataType,
        SQLULEN* out_columnSize,
        SQLSMALLINT* out_decimalDigits,
        SQLSMALLINT* out_nullable)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLDescribeColW");
        ImplRowDescriptor* ird = m_statement->GetIRD();
        DiagManager* diagnostics = &m_statement->GetDiagManager();
        // The IRD is held for the whole call, so that name, type and size come from the same set
        // of records even if another thread refills it.
        CriticalSectionGuard guard(ird->GetCriticalSection());
        // An IRD without records means nothing was prepared, which ODBC reports differently from a
        // column number outside the result, so the two are tested one after the other.
        if (!ird->IsPopulated())
        {
            Refuse(DIAG_STMT_NOT_PREPARED, L"StmtNotPrep");
        }
        if (!ird->HasRecord(in_columnNumber))
        {
            Refuse(DIAG_INVALID_DSCPTR_INDEX, L"InvalidDescIndex");
        }
        // The name is read even when just its length is wanted; the buffer may then be null.
        if (out_columnName != nullptr || out_nameLength != nullptr)
        {
            int length = 0;
            ird->GetField(diagnostics, in_columnNumber, SQL_DESC_NAME, out_columnName, in_bufferLength, &length, true);
            if (out_nameLength != nullptr)
            {
                *out_nameLength = ToShortLength(length);
            }
        }
        // The type is read even if the application did not ask for it, because the column size and
        // the decimal digits below depend on it.
        SQLSMALLINT type = 0;
        ird->GetField(diagnostics, in_columnNumber, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, true);
        if (out_dataType != nullptr)
        {
            *out_dataType = type;
        }
        if (out_columnSize != nullptr)
        {
            const SqlDataTypeUtilities* sqlTypes = m_statement->GetParentConnection()->GetDSIConnection()->GetSqlDataTypeUtilities();
            if (sqlTypes->IsApproximateNumericType(type) && SizeIsBinaryPrecision())
            {
                // The precision is a 16-bit field while the output is wider. Read straight into
                // the output it would fill only part of it, so it goes through a local and is then
                // widened.
                SQLSMALLINT precision = 0;
                ird->GetField(diagnostics, in_columnNumber, SQL_DESC_PRECISION, &precision, 0, nullptr, true);
                *out_columnSize = static_cast<SQLULEN>(static_cast<SQLLEN>(precision));
            }
            else
            {
                ird->GetField(diagnostics, in_columnNumber, SQL_DESC_LENGTH, out_columnSize, 0, nullptr, true);
            }
        }
        if (out_decimalDigits != nullptr)
        {
            // For time types ODBC's decimal digits are the digits of the fractional seconds, which
            // are kept as precision, not scale: a timestamp with 6 fractional digits reports 6.
            // Both the older and the newer type codes have to be listed, since either can appear.
            const bool timeType = type == SQL_TIME || type == SQL_TIMESTAMP || type == SQL_TYPE_TIME || type == SQL_TYPE_TIMESTAMP;
            ird->GetField(diagnostics, in_columnNumber, timeType ? SQL_DESC_PRECISION : SQL_DESC_SCALE, out_decimalDigits, 0, nullptr, true);
        }
        if (out_nullable != nullptr)
        {
            ird->GetField(diagnostics, in_columnNumber, SQL_DESC_NULLABLE, out_nullable, 0, nullptr, true);
        }
    }

    void StatementState::SQLDescribeParam(SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        // Refused by default, because a parameter can be described only once a statement has been
        // prepared.
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLDescribeParam");
        RefuseSequence();
    }

    void StatementState::DoColAttributeAllFields(
        SQLUSMALLINT in_columnNumber,
        SQLUSMALLINT in_fieldIdentifier,
        SQLPOINTER out_characterAttribute,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_stringLength,
        SQLLEN* out_numericAttribute)
    {
        ImplRowDescriptor* ird = m_statement->GetIRD();
        DiagManager* diagnostics = &m_statement->GetDiagManager();
        CriticalSectionGuard guard(ird->GetCriticalSection());
        // Fields that are not column attributes are turned away before the IRD is read, so the
        // answer does not depend on whether the column exists.
        if (!IsSQLColAttributeField(in_fieldIdentifier))
        {
            Refuse(DIAG_INVALID_DSCPTR_FIELD_IDENT, L"InvalidColAttrFieldIdent");
        }
        const short requested = static_cast<short>(in_fieldIdentifier);
        try
        {
            // The length of an approximate numeric column is its precision,
            // the octet length of an exact numeric one its display size.
            short field = requested;
            // From here on the code works with field instead of requested. A length request on a
            // double column becomes a precision request, and the switch below then reads it with
            // the width of the precision field. Without a numeric target the exchange is not
            // needed and the type is not read.
            if (out_numericAttribute != nullptr && (requested == SQL_DESC_LENGTH || requested == SQL_DESC_OCTET_LENGTH))
            {
                SQLSMALLINT type = 0;
                ird->GetField(nullptr, in_columnNumber, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, true);
                const SqlDataTypeUtilities* sqlTypes = m_statement->GetParentConnection()->GetDSIConnection()->GetSqlDataTypeUtilities();
                if (requested == SQL_DESC_LENGTH && sqlTypes->IsApproximateNumericType(type))
                {
                    field = SQL_DESC_PRECISION;
                }
                else if (requested == SQL_DESC_OCTET_LENGTH && sqlTypes->IsExactNumericType(type))
                {
                    field = SQL_DESC_DISPLAY_SIZE;
                }
            }

            // Numeric fields keep this 8, the same length DoColAttributeOnlyCount reports; a
            // string field replaces it with the length of its text.
            int stringLength = 8;
            // Numbers are read even without a target, so that a column the
            // IRD lacks is refused whatever the application asks for.
            SQLLEN number = 0;
            switch (DescriptorHelper::GetFieldType(field))
            {
                // The text goes directly into the application's buffer and number stays unused;
                // the test after the switch then leaves the numeric output as the caller had it.
                case DESC_FIELD_STRING:
                    ird->GetField(diagnostics, in_columnNumber, field, out_characterAttribute, in_bufferLength, &stringLength, false);
                    break;
                // Each width is read into a local of its own size and then widened, because
                // writing 2 or 4 bytes straight into number would not extend a sign. Signed and
                // unsigned are kept apart so that an unsigned 65,535 stays 65,535 and does not
                // become -1.
                case DESC_FIELD_INT16:
                {
                    int16_t value = 0;
                    ird->GetField(diagnostics, in_columnNumber, field, &value, 0, nullptr, false);
                    number = value;
                    break;
                }
                case DESC_FIELD_UINT16:
                {
                    uint16_t value = 0;
                    ird->GetField(diagnostics, in_columnNumber, field, &value, 0, nullptr, false);
                    number = value;
                    break;
                }
                case DESC_FIELD_INT32:
                {
                    int32_t value = 0;
                    ird->GetField(diagnostics, in_columnNumber, field, &value, 0, nullptr, false);
                    number = value;
                    break;
                }
                case DESC_FIELD_UINT32:
                {
                    uint32_t value = 0;
                    ird->GetField(diagnostics, in_columnNumber, field, &value, 0, nullptr, false);
                    number = value;
                    break;
                }
                case DESC_FIELD_INT64:
                case DESC_FIELD_UINT64:
                    ird->GetField(diagnostics, in_columnNumber, field, &number, 0, nullptr, false);
                    break;
                default:
                    Refuse(DIAG_INVALID_DSCPTR_FIELD_IDENT, L"InvalidDescFieldIdent");
            }
            if (out_numericAttribute != nullptr && !DescriptorHelper::IsStringField(field))
            {
                *out_numericAttribute = number;
            }
            if (out_stringLength != nullptr)
            {
                *out_stringLength = ToShortLength(stringLength);
            }
        }
        catch (const NoDataException&)
        {
            // Left alone, this exception would suggest the end of data. To the application a
            // missing column is a wrong index, so it is translated.
            Refuse(DIAG_INVALID_DSCPTR_INDEX, L"InvalidDescIndex");
        }
    }

    void StatementState::DoColAttributeOnlyCount(SQLUSMALLINT in_fieldIdentifier, SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLColAttribute");
        // With no columns to describe, the count is the one field that still has an answer.
        if (in_fieldIdentifier != SQL_DESC_COUNT)
        {
            Refuse(DIAG_INVALID_DSCPTR_FIELD_IDENT, L"InvalidDescFieldIdent");
        }
        if (out_numericAttribute != nullptr)
        {
            ImplRowDescriptor* ird = m_statement->GetIRD();
            CriticalSectionGuard guard(ird->GetCriticalSection());
            int16_t count = 0;
            try
            {
                ird->GetHeaderField(SQL_DESC_COUNT, &count, nullptr);
            }
            catch (const NoDataException&)
            {
                // An IRD without data means no columns, so the call succeeds with 0.
                // SQLNumResultCols treats the same case alike.
                count = 0;
            }
            *out_numericAttribute = count;
        }
        if (out_stringLength != nullptr)
        {
            *out_stringLength = 8;
        }
    }

    void StatementState::ColAttributeWithoutCursor(SQLUSMALLINT in_fieldIdentifier, SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute)
    {
        // For a prepared statement that yields no result set. The field is tested here first so
        // that the application gets the error for a statement that is not a cursor specification;
        // the similar test in DoColAttributeOnlyCount would report an invalid field instead.
        if (in_fieldIdentifier != SQL_DESC_COUNT)
        {
            Refuse(DIAG_PREPD_STMT_NOT_CURSOR_SPEC, L"PreparedStmtNotCursorSpec");
        }
        DoColAttributeOnlyCount(in_fieldIdentifier, out_stringLength, out_numericAttribute);
    }

    void StatementState::SQLNumResultCols(SQLSMALLINT* out_count)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLNumResultCols");
        // With no target the call succeeds at once and the IRD is not read.
        if (out_count == nullptr)
        {
            return;
        }
        int16_t count = 0;
        try
        {
            // The count is a header field, so it is asked for with record number 0.
            m_statement->GetIRD()->GetField(nullptr, 0, SQL_DESC_COUNT, &count, 0, nullptr, false);
        }
        catch (const NoDataException&)
        {
            count = 0;
        }
        *out_count = count;
    }

    void StatementState::SQLNumParams(SQLSMALLINT* out_count)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLNumParams");
        // The query manager is required just when there is a place for the answer, so a null
        // pointer succeeds even without a query.
        if (out_count != nullptr)
        {
            *out_count = static_cast<SQLSMALLINT>(GetRequiredQueryManager()->GetNumParams());
        }
    }

    void StatementState::SQLRowCount(SQLLEN* out_count)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLRowCount");
        if (out_count == nullptr)
        {
            return;
        }
        // The result must exist by now, so its absence is an internal error. A result without a
        // known count is reported as -1, ODBC's sign for a row count that is not available.
        DSI::IResult* result = GetRequiredQueryManager()->GetCurrentResult();
        if (result == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidExecResults")));
        }
        *out_count = result->HasRowCount() ? static_cast<SQLLEN>(result->GetRowCount()) : -1;
    }

    // Calls every state but some refuse.

    StateResult StatementState::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
    {
        // The refusal throws, which is why this method and the two after it end without a return
        // value.
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExtendedFetch");
        RefuseSequence();
    }

    StateResult StatementState::SQLParamData(SQLPOINTER*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLParamData");
        RefuseSequence();
    }

    StateResult StatementState::SQLPutData(SQLPOINTER, SQLLEN)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLPutData");
        RefuseSequence();
    }

    AutoPtr<StatementState> StatementState::SQLFreeStmt(SQLUSMALLINT in_option)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFreeStmt");
        // The descriptor fields take their values by address, so the zero needs a variable.
        int16_t zero = 0;
        switch (in_option)
        {
            // This version has no cursor to close, so both options succeed and leave the state
            // alone.
            case SQL_CLOSE:
            case SQL_DROP:
                break;
            case SQL_UNBIND:
            {
                // In ODBC a count of 0 releases the records of a descriptor, so all column
                // bindings go in one step. The flag then marks the bound columns as changed.
                AppDescriptor* ard = m_statement->GetARD();
                ard->SetField(0, SQL_DESC_COUNT, &zero, 0);
                ard->SetModifiedBoundColumns(true);
                break;
            }
            case SQL_RESET_PARAMS:
                // Just the application's side is cleared; the parameter descriptions in the IPD
                // remain.
                m_statement->GetAPD()->SetField(0, SQL_DESC_COUNT, &zero, 0);
                break;
            default:
                Refuse(DIAG_INVALID_ATTR_OPT_IDENT, L"InvalidFreeStmtOptionIdent");
        }
        return AutoPtr<StatementState>();
    }

    void StatementState::SQLGetCursorNameW(SQLWCHAR* out_cursorName, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetCursorNameW");
        // The copy below learns the size of the buffer from this value, so a negative one has to
        // be stopped before it.
        if (in_bufferLength < 0)
        {
            Refuse(DIAG_INVALID_STR_OR_BUFFER_LENGTH, L"InvalidStrOrBuffLen");
        }
        KolvoWStringHelper::ExtractWStringForODBCReturnValue(m_statement->GetCursorName(), true, reinterpret_cast<wchar_t*>(out_cursorName),
            static_cast<int16_t>(in_bufferLength), out_nameLength, &m_statement->GetDiagManager(), nullptr);
    }

    void StatementState::SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetCursorNameW");
        // The null test comes before the length test, so a null name is reported as such even if
        // its length is wrong too.
        if (in_cursorName == nullptr)
        {
            Refuse(DIAG_INVALID_NULL_PTR, L"InvalidNullPtr");
        }
        // Checked ahead of the conversion, which uses the length to find the end of the text.
        CInterfaceUtilities::CheckTextLength(in_length);
        kolvo_wstring name;
        KolvoWStringHelper::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(in_cursorName, in_length, false, name);
        // The name is set through the connection because ODBC requires cursor names to be unique
        // among the statements of one connection.
        m_statement->GetParentConnection()->SetCursorNameForStatement(name, m_statement);
    }

    void StatementState::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetStmtAttrW");
        m_statement->GetAttributes()->GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
    }

    void StatementState::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetStmtAttrW");
        m_statement->GetAttributes()->SetAttribute(in_attribute, in_value, in_length);
    }

    bool StatementState::HasCursor()
    {
        return false;
    }

    // Prepare and execute.

    StateResult StatementState::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        // Keeps the present state even on success, since the state that fits depends on the
        // caller; PrepareAgain chooses it with MakePreparedState.
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLPrepareW");
        if (!m_statement->GetParentConnection()->BeginTransaction(m_statement))
        {
            return Keep(SQL_ERROR);
        }
        // The old query goes before the new text is looked at, so a failed prepare leaves the
        // statement without a query. The new manager stays in a local until HandOverResult has
        // passed and is destroyed if that throws.
        m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
        AutoPtr<QueryManager> manager = InternalPrepare(in_text, in_length, false);
        // A prepare a cancel reached leaves the statement unprepared.
        m_statement->HandOverResult();
        m_statement->ReplaceQueryManager(std::move(manager));
        m_statement->SetPreparedBySQLPrepare(true);
        return Keep(SQL_SUCCESS);
    }

    // Prepares a new text on a statement that already has a history. From a prepared state, null
    // pointer and length errors are thrown on, and so are exceptions that are not ErrorException;
    // other errors are posted and lead to StatementState1. From elsewhere every failure takes that
    // second way.
    StateResult StatementState::PrepareAgain(SQLWCHAR* in_text, SQLINTEGER in_length, bool in_fromPrepared, const char* in_className)
    {
        try
        {
            // The class name in the call picks this class's version. A plain call could reach an
            // override in a derived state, and if that override leads back here the two would call
            // each other without end.
            if (StatementState::SQLPrepareW(in_text, in_length).m_returnCode == SQL_ERROR)
            {
                return Keep(SQL_ERROR);
            }
        }
        catch (const ErrorException& e)
        {
            if (in_fromPrepared && (e.GetStateKey() == DIAG_INVALID_NULL_PTR || e.GetStateKey() == DIAG_INVALID_STR_OR_BUFFER_LENGTH))
            {
                throw;
            }
            return FailToAllocated(in_className, "SQLPrepareW");
        }
        catch (...)
        {
            if (in_fromPrepared)
            {
                throw;
            }
            return FailToAllocated(in_className, "SQLPrepareW");
        }
        return Next(MakePreparedState(), SQL_SUCCESS);
    }

    // Failure is handled in two stages. If the execution throws, the error is posted and the
    // statement drops to StatementState1. If the execution went through but the next state cannot
    // be created, the query is removed and the exception is thrown on.
    StateResult StatementState::ExecDirectAgain(SQLWCHAR* in_text, SQLINTEGER in_length, const char* in_className)
    {
        SQLRETURN result = SQL_ERROR;
        try
        {
            result = DoExecDirect(in_text, in_length);
        }
        catch (...)
        {
            m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
            return FailToAllocated(in_className, "SQLExecDirectW");
        }
        try
        {
            // Parameters whose data is still to come leave the execution half done.
            // StatementState8 is told that a direct execution started it, so that the source is
            // known when the data is complete.
            if (result == SQL_NEED_DATA)
            {
                return Next(new StatementState8(m_statement, NEED_DATA_SOURCE_EXEC_DIRECT), result);
            }
            return Next(MakeExecutedState(), result);
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_statement->GetLog(), LOG_NAMESPACE, in_className, "SQLExecDirectW");
            KOLVO_TRACE("Exception: %s", ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
            m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
            throw;
        }
    }

    StateResult StatementState::CatalogAgain(CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments, const char* in_className)
    {
        try
        {
            // A catalog function yields a result set by its nature, so StatementState5 is chosen
            // without asking HasResultSet. The arguments may have been altered when this returns.
            DoExecuteCatalogFunction(in_functionId, io_arguments);
            return Next(new StatementState5(m_statement), SQL_SUCCESS);
        }
        catch (...)
        {
            return FailToAllocated(in_className, "ExecuteCatalogFunction");
        }
    }

    // Builds a query manager from the text but does not install it; the caller decides when the
    // statement takes it over. A direct execution skips the descriptors here, because
    // InternalExecute fills the IRD shortly afterwards.
    AutoPtr<QueryManager> StatementState::InternalPrepare(SQLWCHAR* in_text, SQLINTEGER in_length, bool in_direct)
    {
        kolvo_wstring text;
        KolvoWStringHelper::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(in_text, in_length, false, text);
        const std::string utf8 = text.GetAsAnsiString(ENC_UTF8);
        KOLVO_TRACE("Preparing query: %s", utf8.c_str());
        ILogger* log = m_statement->GetLog();
        if (log != nullptr && log->GetLogLevel() > LOG_WARNING)
        {
            log->LogInfo(LOG_NAMESPACE, CLASS_NAME, "InternalPrepare", "Preparing query: %s", utf8.c_str());
        }
        // With this property at 1 the engine sees the driver's native form of the text, while the
        // log lines above show it as the application sent it. The result goes to a second string,
        // so the source is not overwritten during the translation.
        if (DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_ALWAYS_NATIVE_SQL)->GetInt32Value() == 1)
        {
            kolvo_wstring native;
            m_statement->GetDSIStatement()->GetParentConnection()->ToNativeSQL(text, native);
            text = native;
        }
        try
        {
            DSI::IDataEngine* engine = RequireDataEngine();
            if (in_direct)
            {
                // The engine has to know this before Prepare runs, as it is told nothing more
                // about the mode afterwards.
                engine->SetDirectExecute();
            }
            // The executor is owned from the moment it exists, so it is freed if creating the
            // manager fails; after the move it belongs to the manager.
            AutoPtr<DSI::IQueryExecutor> executor(engine->Prepare(text));
            AutoPtr<QueryManager> manager(new SQLQueryManager(std::move(executor), m_statement));
            if (!in_direct)
            {
                if (m_statement->GetAttributes()->GetNumber(SQL_ATTR_ENABLE_AUTO_IPD) == SQL_TRUE)
                {
                    ImplParamDescriptor* ipd = m_statement->GetIPD();
                    // Old records go even if the new query has no parameters, or the IPD would
                    // still describe those of the query before.
                    ipd->DropRecords();
                    if (manager->GetNumParams() != 0)
                    {
                        ipd->PopulateParameters(manager->GetQueryExecutor()->GetDSIQueryExecutor());
                    }
                }
                DSI::IResult* result = manager->GetCurrentResult();
                // A query without a result passes null instead of skipping the call, so the
                // columns of an earlier query do not stay behind in the IRD.
                m_statement->GetIRD()->PopulateRecords((result == nullptr) ? nullptr : result->GetSelectColumns());
            }
            return manager;
        }
        catch (const std::bad_alloc&)
        {
            // Lack of memory is turned into an ODBC error here; other exceptions pass through as
            // they are.
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"MemAllocErr")));
        }
    }

    void StatementState::DoPrepare(SQLWCHAR* in_text, SQLINTEGER in_length, bool in_direct)
    {
        // Emptying comes first, so the old query is gone before the engine prepares the new one,
        // and does not reappear if that fails.
        m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
        m_statement->ReplaceQueryManager(InternalPrepare(in_text, in_length, in_direct));
    }

    SQLRETURN StatementState::DoExecDirect(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        // The flag is cleared before anything can fail. DoMoreResults relies on it to send a
        // directly executed statement to StatementState1 at the end.
        m_statement->SetPreparedBySQLPrepare(false);
        m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
        m_statement->ReplaceQueryManager(InternalPrepare(in_text, in_length, true));
        try
        {
            const SQLRETURN result = InternalExecute(m_statement->GetQueryManager());
            // Execution can fail by return code as well as by exception, and both ways drop the
            // query. With SQL_NEED_DATA it is kept, since the execution still has to go on.
            if (result == SQL_ERROR)
            {
                m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
            }
            return result;
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_statement->GetLog(), LOG_NAMESPACE, CLASS_NAME, "DoExecDirect");
            KOLVO_TRACE("Exception: %s", ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
            m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
            throw;
        }
    }

    // Runs a prepared query with the parameters bound at this moment, then brings the diagnostic
    // header and the IRD in line with the result. The parameter descriptors are locked throughout,
    // so bindings cannot change while they are being read.
    SQLRETURN StatementState::InternalExecute(QueryManager* in_manager)
    {
        AppDescriptor* apd = m_statement->GetAPD();
        DescriptorLocks locks(apd, m_statement->GetIPD());
        QueryExecutor* executor = in_manager->GetQueryExecutor();
        // What an earlier run left in the executor is cleared before its errors are checked, so a
        // prepared query can be run again and again.
        executor->Reset();
        executor->CheckExecuteErrors();
        const SQLLEN* offset = apd->GetHeader().m_bindOffsetPtr;
        // The application's offset is read anew for every execution, so it can move all its
        // buffers without binding again: an offset of 16 shifts the bound addresses by 16 bytes. A
        // null pointer means no shift.
        apd->m_bindOffset = (offset == nullptr) ? 0 : static_cast<uint64_t>(*offset);
        // A cancel that came in earlier stops the call before the query runs. This stands outside
        // the try because nothing has been executed yet and the IRD is still right.
        m_statement->CheckAndThrowCanceledOperation();
        SQLRETURN result = SQL_ERROR;
        try
        {
            result = executor->Execute();
            m_statement->HandOverResult();
        }
        catch (...)
        {
            // The data store may have let the described result go.
            m_statement->RefreshIRD();
            throw;
        }
        // While parameter data is missing there is no result to describe, so the header and the
        // IRD wait.
        if (result != SQL_NEED_DATA)
        {
            DSI::IResult* current = in_manager->GetCurrentResult();
            if (current != nullptr)
            {
                DiagManager& diagnostics = m_statement->GetDiagManager();
                CriticalSectionGuard guard(diagnostics.GetLock());
                DiagHeader& header = diagnostics.GetHeader();
                // An update that changed 3 rows gives 3. A result set gives -1 even if it knows
                // its number of rows, because this field is meant for rows changed.
                header.m_rowCount = (current->GetResultType() == DSI::DSI_ROW_COUNT && current->HasRowCount()) ? current->GetRowCount() : -1;
                header.m_cursorRowCount = -1;
            }
            m_statement->GetIRD()->PopulateRecords((current == nullptr) ? nullptr : current->GetSelectColumns());
        }
        return result;
    }

    SQLRETURN StatementState::DoExecute()
    {
        // Runs the query already on the statement, without preparing it again; having none is an
        // internal error.
        return InternalExecute(GetRequiredQueryManager());
    }

    void StatementState::DoExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "ExecuteCatalogFunction");
        const bool metadataId = m_statement->GetAttributes()->GetNumber(SQL_ATTR_METADATA_ID) == SQL_TRUE;
        // Both checks come before the old query is dropped, so wrong arguments or an unsupported
        // feature leave the statement's query in place. They use the function id as called, not
        // the special case worked out next.
        CatalogFunctionUtilities::ValidateParametersForCatalogFunction(m_statement, in_functionId, io_arguments, metadataId);
        CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(m_statement, in_functionId, io_arguments);
        const CatalogFunctionId functionId = CheckForSQLTablesSpecialCases(in_functionId, io_arguments, metadataId);
        const DSI::DSIMetadataTableID tableId = CatalogFunctionInfo::GetInstance().GetDSIMetadataTableIdForCatalogFunctionId(functionId);
        if (tableId == DSI::DSI_SCHEMAONLY_METADATA)
        {
            // This writes into the caller's vector, so the catalog argument is changed after the
            // call.
            const kolvo_wstring catalog = CatalogFunctionUtilities::GetCurrentCatalog(m_statement, false);
            io_arguments[0] = Variant(catalog.IsEmpty() ? kolvo_wstring() : catalog);
        }
        // The old query is released before the engine is asked for the metadata. If a later step
        // fails, the statement has no query.
        m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
        DSI::IDataEngine* engine = RequireDataEngine();
        Connection* connection = m_statement->GetParentConnection();
        const kolvo_wstring escape = InfoText(connection, SQL_SEARCH_PATTERN_ESCAPE);
        const kolvo_wstring quote = InfoText(connection, SQL_IDENTIFIER_QUOTE_CHAR);
        AutoPtr<DSI::IResult> result(engine->MakeNewMetadataResult(tableId, io_arguments, escape, quote, metadataId));
        if (result.IsNull())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidExecResults")));
        }
        // If this throws, the result is freed with its local pointer and the IRD has not been
        // touched yet.
        m_statement->HandOverResult();
        try
        {
            // The columns have to be read before the next line, which moves the result into the
            // query manager and leaves the local pointer empty.
            m_statement->GetIRD()->PopulateRecords(result->GetSelectColumns());
            m_statement->ReplaceQueryManager(AutoPtr<QueryManager>(new CatalogQueryManager(std::move(result), m_statement)));
        }
        catch (...)
        {
            // The IRD must not describe the result that goes now.
            m_statement->RefreshIRD();
            throw;
        }
        // A catalog result has no prepared text behind it, so once its results run out
        // DoMoreResults has to lead to StatementState1.
        m_statement->SetPreparedBySQLPrepare(false);
    }
}
}
