// The object behind a statement handle, as far as its connection works with
// it: built with its handle and its connection, over a data-store statement
// it owns; its diagnostics and attribute set, its cursor and cursor name,
// and the operations the connection runs on it (execution, catalog
// functions, the end of a transaction, closing the cursor, asynchronous
// execution). Executing, fetching and the catalog results belong to the
// statement's own layer and are not offered here.
#ifndef KOLVO_ODBC_STATEMENT_H
#define KOLVO_ODBC_STATEMENT_H

#include "odbc/catalog/CatalogFunctionId.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/tasks/ODBCTaskContainer.h"
#include "support/AutoPtr.h"
#include "support/Variant.h"

#include <sql.h>

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class IStatement;
}

namespace ODBC
{
    class Connection;
    class StatementAttributes;

    class Statement : public ODBCTaskContainer
    {
    public:
        Statement(void* in_handle, Connection* in_connection);
        virtual ~Statement();

        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        void* GetHandle() const { return m_handle; }
        Connection* GetParentConnection() const { return m_connection; }
        DiagManager& GetDiagManager() { return m_diagManager; }
        DSI::IStatement* GetDSIStatement() const { return m_dsiStatement.Get(); }
        StatementAttributes* GetAttributes() { return m_attributes.Get(); }

        bool HasCursor();
        const Support::kolvo_wstring& GetCursorName() const { return m_cursorName; }
        // "CursorNameBeginWithReservedPrefix" (34000) for a name beginning
        // with "SQL_CUR" or "SQLCUR".
        void SetCursorName(const Support::kolvo_wstring& in_name);

        SQLRETURN SQLCloseCursor();
        SQLRETURN SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
        SQLRETURN SQLExecute();
        SQLRETURN SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length);
        // The arguments are checked in ODBC order before anything else.
        SQLRETURN ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments);
        // The statement's part of the end of a transaction.
        void EndTransaction(SQLSMALLINT in_completionType, bool in_flag);

    private:
        void* m_handle;
        Connection* m_connection;
        DiagManager m_diagManager;
        Support::AutoPtr<DSI::IStatement> m_dsiStatement;
        Support::AutoPtr<StatementAttributes> m_attributes;
        Support::kolvo_wstring m_cursorName;
    };
}
}

#endif
