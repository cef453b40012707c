// The object behind a statement handle, as far as its connection, its
// descriptors and its attribute set work with it: built with its handle and
// its connection, over a data-store statement it owns; its diagnostics, API
// lock and attribute set; its four implicit descriptors registered under
// their handles and its current ARD and APD, implicit or explicit; its
// cursor name; and the operations the connection runs on it (execution,
// catalog functions, the end of a transaction, closing the cursor,
// asynchronous execution). Executing, fetching and the catalog results
// belong to the statement's own layer and are not offered here.
#ifndef KOLVO_ODBC_STATEMENT_H
#define KOLVO_ODBC_STATEMENT_H

#include "odbc/catalog/CatalogFunctionId.h"
#include "odbc/descriptor/IDescriptorListener.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/tasks/ODBCTaskContainer.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"
#include "support/Variant.h"

#include <sql.h>

#include <vector>

namespace Kolvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class IStatement;
}

namespace ODBC
{
    class AppDescriptor;
    class Connection;
    class ImplParamDescriptor;
    class ImplRowDescriptor;
    class ImplicitAppDescriptor;
    class StatementAttributes;

    class Statement : public IDescriptorListener, public ODBCTaskContainer
    {
    public:
        // For a handle the driver has just generated; a failure leaves
        // nothing registered and nothing of the statement behind.
        Statement(void* in_handle, Connection* in_connection);
        // Lets go of explicit descriptors and unregisters the implicit ones.
        ~Statement() override;

        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // An explicit descriptor in use as ARD or APD is going: the implicit
        // one takes its place. An implicit one raises "DropImplicitAppDesc",
        // one in neither slot "ExplAppDescNotFound".
        void DropDescriptor(Descriptor* in_descriptor) override;

        void* GetHandle() const { return m_handle; }
        Connection* GetParentConnection() const { return m_connection; }
        DiagManager& GetDiagManager() { return m_diagManager; }
        DSI::IStatement* GetDSIStatement() const { return m_dsiStatement.Get(); }
        StatementAttributes* GetAttributes() const { return m_attributes; }
        Support::ILogger* GetLog() const { return m_logger; }
        // The API lock of the statement's calls; the IRD's field operations
        // take it too.
        Support::CriticalSection* GetCriticalSection() { return &m_apiLock; }

        ImplParamDescriptor* GetIPD() const { return m_ipd; }
        ImplRowDescriptor* GetIRD() const { return m_ird; }
        AppDescriptor* GetARD() const { return m_currentARD; }
        AppDescriptor* GetAPD() const { return m_currentAPD; }
        ImplicitAppDescriptor* GetImplicitARD() const { return m_implicitARD; }
        ImplicitAppDescriptor* GetImplicitAPD() const { return m_implicitAPD; }

        bool IsOriginalImplicitARD(const AppDescriptor* in_descriptor) const;
        bool IsOriginalImplicitAPD(const AppDescriptor* in_descriptor) const;
        // The descriptor (explicit, or the implicit one back) becomes the
        // current ARD or APD; the statement listens to an explicit one.
        void SetARDExplicitDescriptor(AppDescriptor* in_descriptor);
        void SetAPDExplicitDescriptor(AppDescriptor* in_descriptor);

        bool HasCursor();
        const Support::kolvo_wstring& GetCursorName() const { return m_cursorName; }
        // "CursorNameBeginWithReservedPrefix" (34000) for a name beginning
        // with "SQL_CUR" or "SQLCUR".
        void SetCursorName(const Support::kolvo_wstring& in_name);

        SQLRETURN SQLCloseCursor();
        // The attribute set's SetAttribute under the API lock, its failure
        // as a record of the statement.
        SQLRETURN SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
        SQLRETURN SQLExecute();
        SQLRETURN SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length);
        // The arguments are checked in ODBC order before anything else.
        SQLRETURN ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments);
        // The statement's part of the end of a transaction.
        void EndTransaction(SQLSMALLINT in_completionType, bool in_flag);

        // The statement calls of the C interface, with the exported
        // functions' arguments after the handle. Text is SQLWCHAR text of the
        // driver manager's encoding. Until the statement's own layer is in
        // place, the calls that need it answer "FuncNotSupported" (HYC00).
        SQLRETURN SQLBindCol(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue, SQLLEN in_bufferLength, SQLLEN* in_indicator);
        SQLRETURN SQLBindParameter(
            SQLUSMALLINT in_parameterNumber,
            SQLSMALLINT in_inputOutputType,
            SQLSMALLINT in_valueType,
            SQLSMALLINT in_parameterType,
            SQLULEN in_columnSize,
            SQLSMALLINT in_decimalDigits,
            SQLPOINTER in_parameterValue,
            SQLLEN in_bufferLength,
            SQLLEN* in_indicator);
        // Not serialised with the other calls; never touches a pending task.
        SQLRETURN SQLCancel();
        // Buffer and string lengths in bytes.
        SQLRETURN SQLColAttributeW(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute);
        SQLRETURN SQLDescribeColW(
            SQLUSMALLINT in_columnNumber,
            SQLWCHAR* out_columnName,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_nameLength,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_columnSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable);
        SQLRETURN SQLDescribeParam(
            SQLUSMALLINT in_parameterNumber,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_parameterSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable);
        SQLRETURN SQLExtendedFetch(
            SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus);
        SQLRETURN SQLFetch();
        SQLRETURN SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset);
        // Every option but SQL_DROP, which the connection handles.
        SQLRETURN SQLFreeStmt(SQLUSMALLINT in_option);
        // Lengths in code units.
        SQLRETURN SQLGetCursorNameW(SQLWCHAR* out_cursorName, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength);
        SQLRETURN SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator);
        // Text lengths in bytes.
        SQLRETURN SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);
        SQLRETURN SQLMoreResults();
        SQLRETURN SQLNumParams(SQLSMALLINT* out_count);
        SQLRETURN SQLNumResultCols(SQLSMALLINT* out_count);
        SQLRETURN SQLParamData(SQLPOINTER* out_value);
        // The length in code units, or SQL_NTS.
        SQLRETURN SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length);
        SQLRETURN SQLPutData(SQLPOINTER in_data, SQLLEN in_length);
        SQLRETURN SQLRowCount(SQLLEN* out_count);
        // The length in code units, or SQL_NTS.
        SQLRETURN SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length);
        SQLRETURN SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType);

    private:
        // The IPD, IRD, implicit APD and implicit ARD, each registered with
        // the driver under a new handle.
        void InitializeDescriptors(Support::IMessageSource* in_messageSource);
        // Undoes construction as far as it went.
        void Destroy();
        void SetCurrent(AppDescriptor*& io_slot, AppDescriptor* in_descriptor);
        // The answer of a call whose work belongs to the statement's own
        // layer: diagnostics cleared, "FuncNotSupported" posted, SQL_ERROR.
        SQLRETURN NotBuilt();
        // A call under the API lock with the diagnostics cleared: every
        // exception a record, NoDataException SQL_NO_DATA, a warning
        // SQL_SUCCESS_WITH_INFO.
        template <typename Body>
        SQLRETURN RunLocked(Body in_body);

        void* m_handle;
        Support::AutoPtr<DSI::IStatement> m_dsiStatement;
        Connection* m_connection;
        StatementAttributes* m_attributes;
        DiagManager m_diagManager;
        Support::ILogger* m_logger;
        ImplParamDescriptor* m_ipd;
        ImplRowDescriptor* m_ird;
        ImplicitAppDescriptor* m_implicitAPD;
        ImplicitAppDescriptor* m_implicitARD;
        AppDescriptor* m_currentARD;
        AppDescriptor* m_currentAPD;
        Support::CriticalSection m_apiLock;
        Support::kolvo_wstring m_cursorName;
    };
}
}

#endif
