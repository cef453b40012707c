#include "odbc/statement/Statement.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IStatement.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/catalog/CatalogFunctionInfo.h"
#include "odbc/catalog/CatalogFunctionUtilities.h"
#include "odbc/connection/Connection.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/ErrorException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/statement/Statement");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // What the statement's own layer answers once it is in place.
        [[noreturn]] void ThrowNotSupported()
        {
            KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, DSI_ERROR, kolvo_wstring(L"FuncNotSupported")));
        }
    }

    Statement::Statement(void* in_handle, Connection* in_connection) :
        m_handle(in_handle),
        m_connection(in_connection),
        m_diagManager(in_connection->GetDSIConnection()->GetMessageSource(), kolvo_wstring(L""), kolvo_wstring(L"")),
        m_dsiStatement(in_connection->GetDSIConnection()->CreateStatement())
    {
        m_diagManager.SetODBCVersion(in_connection->GetDiagManager().GetODBCVersion());
        if (!m_dsiStatement.IsNull())
        {
            m_dsiStatement->RegisterWarningListener(&m_diagManager);
        }
        m_attributes = AutoPtr<StatementAttributes>(new StatementAttributes(this, in_connection->GetAttributes()));
        m_cursorName = kolvo_wstring(L"SQL_CUR");
        m_cursorName += NumberConverter::ConvertUIntNativeToWString(reinterpret_cast<uintptr_t>(in_handle));
    }

    Statement::~Statement()
    {
    }

    bool Statement::HasCursor()
    {
        return false;
    }

    void Statement::SetCursorName(const kolvo_wstring& in_name)
    {
        if (in_name.StartsWith(kolvo_wstring(L"SQL_CUR")) || in_name.StartsWith(kolvo_wstring(L"SQLCUR")))
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_ERROR, kolvo_wstring(L"CursorNameBeginWithReservedPrefix")));
        }
        if (!m_dsiStatement.IsNull())
        {
            m_dsiStatement->NotifyCursorNameChange(in_name);
        }
        m_cursorName = in_name;
    }

    SQLRETURN Statement::SQLCloseCursor()
    {
        return SQL_SUCCESS;
    }

    SQLRETURN Statement::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER /* in_length */)
    {
        m_diagManager.Clear();
        if (in_attribute == SQL_ATTR_ASYNC_ENABLE)
        {
            SetAsyncEnabled(reinterpret_cast<uintptr_t>(in_value) == SQL_ASYNC_ENABLE_ON);
        }
        return SQL_SUCCESS;
    }

    SQLRETURN Statement::SQLExecute()
    {
        m_diagManager.Clear();
        try
        {
            ThrowNotSupported();
        }
        catch (...)
        {
            m_diagManager.PostCurrentException();
        }
        return SQL_ERROR;
    }

    SQLRETURN Statement::SQLExecDirectW(SQLWCHAR* /* in_text */, SQLINTEGER /* in_length */)
    {
        return SQLExecute();
    }

    SQLRETURN Statement::ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        m_diagManager.Clear();
        try
        {
            const bool metadataId = AttributeUtilities::ToUInt64(m_attributes->GetAttribute(SQL_ATTR_METADATA_ID)) == SQL_TRUE;
            CatalogFunctionUtilities::ValidateParametersForCatalogFunction(this, in_functionId, io_arguments, metadataId);
            CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(this, in_functionId, io_arguments);
            CatalogFunctionInfo::GetInstance().GetDSIMetadataTableIdForCatalogFunctionId(in_functionId);
            ThrowNotSupported();
        }
        catch (...)
        {
            m_diagManager.PostCurrentException();
        }
        return SQL_ERROR;
    }

    void Statement::EndTransaction(SQLSMALLINT /* in_completionType */, bool /* in_flag */)
    {
    }
}
}
