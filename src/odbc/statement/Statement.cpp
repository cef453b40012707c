#include "odbc/statement/Statement.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/interfaces/IStatement.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/catalog/CatalogFunctionInfo.h"
#include "odbc/catalog/CatalogFunctionUtilities.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/descriptor/ImplicitAppDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/CriticalSectionGuard.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/IODBCStringConverter.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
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
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "Statement";

        // What the statement's own layer answers once it is in place.
        [[noreturn]] void ThrowNotSupported()
        {
            KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, DSI_ERROR, kolvo_wstring(L"FuncNotSupported")));
        }

        // The diagnostics' locale and ODBC version from another handle's.
        void TakeSettings(DiagManager& io_diagnostics, DiagManager& in_from)
        {
            io_diagnostics.SetLocale(in_from.GetLocale());
            io_diagnostics.SetODBCVersion(in_from.GetODBCVersion());
        }
    }

    Statement::Statement(void* in_handle, Connection* in_connection) :
        m_handle(in_handle),
        m_connection(in_connection),
        m_attributes(nullptr),
        m_diagManager(in_connection->GetDSIConnection()->GetMessageSource(), kolvo_wstring(L""), kolvo_wstring(L"")),
        m_logger(in_connection->GetDSIConnection()->GetParentEnvironment()->GetParentDriver()->GetDriverLog()),
        m_ipd(nullptr),
        m_ird(nullptr),
        m_implicitAPD(nullptr),
        m_implicitARD(nullptr),
        m_currentARD(nullptr),
        m_currentAPD(nullptr)
    {
        try
        {
            DSI::IConnection* dsiConnection = in_connection->GetDSIConnection();
            m_logger = dsiConnection->GetLog();
            IMessageSource* messageSource = dsiConnection->GetMessageSource().Get();
            m_dsiStatement.Attach(dsiConnection->CreateStatement());
            if (m_dsiStatement.IsNull())
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidStmt")));
            }
            m_logger = m_dsiStatement->GetLog();
            m_attributes = new StatementAttributes(this, in_connection->GetAttributes());
            m_dsiStatement->RegisterWarningListener(&m_diagManager);
            TakeSettings(m_diagManager, in_connection->GetDiagManager());
            InitializeDescriptors(messageSource);
            m_cursorName = kolvo_wstring(L"SQL_CUR");
            m_cursorName += NumberConverter::ConvertUIntNativeToWString(reinterpret_cast<uintptr_t>(in_handle));
            m_dsiStatement->NotifyCursorNameChange(m_cursorName);
            if (in_connection->GetStatementExecutionMode())
            {
                m_attributes->SetAttribute(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<void*>(SQL_ASYNC_ENABLE_ON), SQL_IS_UINTEGER);
            }
        }
        catch (...)
        {
            try
            {
                ErrorException::LogCurrentException(m_logger, LOG_NAMESPACE, CLASS_NAME, "Statement");
            }
            catch (...)
            {
            }
            Destroy();
            throw;
        }
    }

    Statement::~Statement()
    {
        Destroy();
    }

    void Statement::InitializeDescriptors(IMessageSource* in_messageSource)
    {
        Driver* driver = Driver::GetDriver();

        void* handle = driver->GenerateDescriptorHandle();
        m_ipd = new ImplParamDescriptor(handle, in_messageSource, m_logger, *this);
        TakeSettings(m_ipd->GetDiagManager(), m_diagManager);
        driver->RegisterImplDescriptor(handle, m_ipd);

        handle = driver->GenerateDescriptorHandle();
        m_ird = new ImplRowDescriptor(handle, in_messageSource, m_logger, this);
        TakeSettings(m_ird->GetDiagManager(), m_diagManager);
        driver->RegisterImplDescriptor(handle, m_ird);

        handle = driver->GenerateDescriptorHandle();
        m_implicitAPD = new ImplicitAppDescriptor(handle, in_messageSource, m_logger, false, m_connection);
        TakeSettings(m_implicitAPD->GetDiagManager(), m_diagManager);
        driver->RegisterAppDescriptor(handle, m_implicitAPD);

        handle = driver->GenerateDescriptorHandle();
        m_implicitARD = new ImplicitAppDescriptor(handle, in_messageSource, m_logger, true, m_connection);
        TakeSettings(m_implicitARD->GetDiagManager(), m_diagManager);
        driver->RegisterAppDescriptor(handle, m_implicitARD);

        m_currentAPD = m_implicitAPD;
        m_currentARD = m_implicitARD;
    }

    void Statement::Destroy()
    {
        m_dsiStatement.Reset();
        delete m_attributes;
        m_attributes = nullptr;
        if (m_currentAPD != nullptr && m_currentAPD->IsExplicit())
        {
            m_currentAPD->UnregisterListener(this);
        }
        if (m_currentARD != nullptr && m_currentARD->IsExplicit())
        {
            m_currentARD->UnregisterListener(this);
        }
        m_currentAPD = nullptr;
        m_currentARD = nullptr;
        Driver* driver = Driver::GetDriver();
        // A handle is drawn before its descriptor is built, so a descriptor
        // that exists was registered.
        if (m_ipd != nullptr)
        {
            driver->UnregisterImplDescriptor(m_ipd->GetHandle());
        }
        if (m_ird != nullptr)
        {
            driver->UnregisterImplDescriptor(m_ird->GetHandle());
        }
        if (m_implicitAPD != nullptr)
        {
            driver->UnregisterAppDescriptor(m_implicitAPD->GetHandle());
        }
        if (m_implicitARD != nullptr)
        {
            driver->UnregisterAppDescriptor(m_implicitARD->GetHandle());
        }
        delete m_ipd;
        delete m_ird;
        delete m_implicitAPD;
        delete m_implicitARD;
        m_ipd = nullptr;
        m_ird = nullptr;
        m_implicitAPD = nullptr;
        m_implicitARD = nullptr;
    }

    bool Statement::IsOriginalImplicitARD(const AppDescriptor* in_descriptor) const
    {
        return in_descriptor == m_implicitARD;
    }

    bool Statement::IsOriginalImplicitAPD(const AppDescriptor* in_descriptor) const
    {
        return in_descriptor == m_implicitAPD;
    }

    void Statement::SetCurrent(AppDescriptor*& io_slot, AppDescriptor* in_descriptor)
    {
        if (io_slot->IsExplicit())
        {
            io_slot->UnregisterListener(this);
        }
        if (in_descriptor->IsExplicit())
        {
            in_descriptor->RegisterListener(this);
        }
        io_slot = in_descriptor;
    }

    void Statement::SetARDExplicitDescriptor(AppDescriptor* in_descriptor)
    {
        SetCurrent(m_currentARD, in_descriptor);
    }

    void Statement::SetAPDExplicitDescriptor(AppDescriptor* in_descriptor)
    {
        SetCurrent(m_currentAPD, in_descriptor);
    }

    void Statement::DropDescriptor(Descriptor* in_descriptor)
    {
        if (!in_descriptor->IsExplicit())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DropImplicitAppDesc")));
        }
        bool found = false;
        if (in_descriptor == m_currentAPD)
        {
            in_descriptor->UnregisterListener(this);
            m_currentAPD = m_implicitAPD;
            found = true;
        }
        if (in_descriptor == m_currentARD)
        {
            in_descriptor->UnregisterListener(this);
            m_currentARD = m_implicitARD;
            found = true;
        }
        if (!found)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"ExplAppDescNotFound")));
        }
    }

    bool Statement::HasCursor()
    {
        return false;
    }

    void Statement::SetCursorName(const kolvo_wstring& in_name)
    {
        CriticalSectionGuard guard(m_apiLock);
        if (in_name.StartsWith(kolvo_wstring(L"SQL_CUR")) || in_name.StartsWith(kolvo_wstring(L"SQLCUR")))
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_ERROR, kolvo_wstring(L"CursorNameBeginWithReservedPrefix")));
        }
        m_dsiStatement->NotifyCursorNameChange(in_name);
        m_cursorName = in_name;
    }

    SQLRETURN Statement::SQLCloseCursor()
    {
        return SQL_SUCCESS;
    }

    template <typename Body>
    SQLRETURN Statement::RunLocked(Body in_body)
    {
        CriticalSectionGuard guard(m_apiLock);
        m_diagManager.Clear();
        try
        {
            in_body();
            return m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
        }
        catch (const NoDataException&)
        {
            return SQL_NO_DATA;
        }
        catch (...)
        {
            m_diagManager.PostCurrentException();
            return SQL_ERROR;
        }
    }

    SQLRETURN Statement::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        return RunLocked([&] { m_attributes->SetAttribute(in_attribute, in_value, in_length); });
    }

    SQLRETURN Statement::SQLExecute()
    {
        return NotBuilt();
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

    SQLRETURN Statement::NotBuilt()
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

    SQLRETURN Statement::SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLBindParameter(
        SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLCancel()
    {
        // Nothing cancelable runs yet; an asynchronous call keeps its
        // diagnostics for its collection.
        if (!IsAsyncEnabled())
        {
            m_diagManager.Clear();
        }
        return SQL_SUCCESS;
    }

    SQLRETURN Statement::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLDescribeColW(
        SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLDescribeParam(SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLFetch()
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLFetchScroll(SQLSMALLINT, SQLLEN)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLFreeStmt(SQLUSMALLINT in_option)
    {
        if (in_option == SQL_CLOSE)
        {
            m_diagManager.Clear();
            return SQLCloseCursor();
        }
        return NotBuilt();
    }

    SQLRETURN Statement::SQLGetCursorNameW(SQLWCHAR* out_cursorName, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength)
    {
        return RunLocked([&] {
            KolvoWStringHelper::ExtractWStringForODBCReturnValue(
                m_cursorName, true, reinterpret_cast<wchar_t*>(out_cursorName), in_bufferLength, out_nameLength, &m_diagManager, nullptr);
        });
    }

    SQLRETURN Statement::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        return RunLocked([&] { m_attributes->GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength); });
    }

    SQLRETURN Statement::SQLMoreResults()
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLNumParams(SQLSMALLINT*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLNumResultCols(SQLSMALLINT*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLParamData(SQLPOINTER*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLPrepareW(SQLWCHAR*, SQLINTEGER)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLPutData(SQLPOINTER, SQLLEN)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLRowCount(SQLLEN*)
    {
        return NotBuilt();
    }

    SQLRETURN Statement::SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length)
    {
        return RunLocked([&] {
            if (in_cursorName == nullptr)
            {
                KOLVO_THROW(ErrorException(DIAG_INVALID_NULL_PTR, ODBC_ERROR, kolvo_wstring(L"InvalidNullPtr")));
            }
            CInterfaceUtilities::CheckTextLength(in_length);
            kolvo_wstring name;
            KolvoWStringHelper::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(in_cursorName, in_length, false, name);
            m_connection->SetCursorNameForStatement(name, this);
        });
    }

    SQLRETURN Statement::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        return NotBuilt();
    }
}
}
