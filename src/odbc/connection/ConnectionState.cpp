/*
 * Carries out the ODBC calls on a connection that behave alike in several connection states, and
 * supplies the helper steps the individual states build on. No data is kept here: each operation
 * works on the connection it is given, and reaches handles through the process-wide driver.
 * Statements and explicit descriptors are entered both in the driver's handle table and in their
 * connection, so allocation and release have to deal with the two together. Failures leave as
 * exceptions, while warnings are posted to the connection's diagnostics and the call goes on.
 * Attribute changes pass through a chain of checks before anything is stored.
 */
#include "odbc/connection/ConnectionState.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/DSIDriverSingleton.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/ExplicitAppDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/functions/ODBCFunctionsHelper.h"
#include "odbc/settings/ConnectionSettings.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "platform/DMCharacteristics.h"
#include "support/AutoPtr.h"
#include "support/IODBCStringConverter.h"
#include "support/NumberConverter.h"
#include "support/SingletonWrapperT.h"
#include "support/Trace.h"

#include <cstring>

KOLVO_TRACE_FILE("odbc/connection/ConnectionState");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "ConnectionState";

        // The driver manager's own attributes that DataDirect's manager
        // passes on to drivers.
        constexpr SQLINTEGER DDDM_ATTRIBUTE_FIRST = 1041;
        constexpr SQLINTEGER DDDM_ATTRIBUTE_SECOND = 1042;

        // A missing characteristics object counts as another driver manager, so the answer is then
        // false and the two attributes are treated like ordinary ones.
        bool IsDataDirectDriverManager()
        {
            const DMCharacteristics* manager = SingletonWrapperT<DMCharacteristics>::s_instance;
            return (manager != nullptr) && (manager->m_name == DMCharacteristics::DDDM_NAME);
        }
    }

    void ConnectionState::LogEntry(Connection* in_connection, const char* in_className, const char* in_function)
    {
        // A connection may have no log, so the pointer is tested before its level is read.
        ILogger* log = in_connection->GetLog();
        if (log != nullptr && log->GetLogLevel() >= LOG_TRACE)
        {
            log->LogFunctionEntrance("Kolvo::ODBC", in_className, in_function);
        }
    }

    // Never returns. Callers with a return type rely on this and have no return statement after
    // the call, so a change that let it come back would leave them without a result.
    void ConnectionState::ThrowError(DiagState in_state, const wchar_t* in_key)
    {
        KOLVO_THROW(ErrorException(in_state, ODBC_ERROR, kolvo_wstring(in_key)));
    }

    void ConnectionState::ThrowInternal(const wchar_t* in_key)
    {
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(in_key)));
    }

    SQLRETURN ConnectionState::SQLAllocHandle(
        Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE /* in_inputHandle */, SQLHANDLE* out_handle)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLAllocHandle");
        Driver* driver = Driver::GetDriver();
        if (in_handleType == SQL_HANDLE_STMT)
        {
            // The handle is generated first because the statement is constructed with it and the
            // driver files the statement under the same value.
            void* handle = driver->GenerateStatementHandle();
            // The AutoPtr owns the statement until the connection has accepted it, so an exception
            // from any step before the detach deletes it.
            AutoPtr<Statement> statement(new Statement(handle, in_connection));
            driver->RegisterStatement(handle, statement.Get());
            try
            {
                in_connection->AddStatement(statement.Get());
            }
            catch (...)
            {
                // The handle table holds only the plain pointer. Without this removal the rethrow
                // would delete the statement and leave its handle pointing at freed memory.
                driver->UnregisterStatement(handle);
                throw;
            }
            // From here the connection's list is responsible for the statement. Detaching earlier
            // would leak it if AddStatement failed, and not detaching would delete it on return
            // while it is still registered. The caller's handle is written only now, so a failed
            // allocation leaves it untouched.
            statement.Detach();
            *out_handle = handle;
            return SQL_SUCCESS;
        }
        if (in_handleType == SQL_HANDLE_DESC)
        {
            SharedPtr<IMessageSource> messages = in_connection->GetDSIConnection()->GetMessageSource();
            void* handle = driver->GenerateDescriptorHandle();
            AutoPtr<AppDescriptor> descriptor(
                new ExplicitAppDescriptor(handle, messages.Get(), in_connection->GetLog(), in_connection));
            // The descriptor has a diagnostics manager of its own, so it takes over the
            // connection's locale and ODBC version. This happens before registration, so that a
            // descriptor found through its handle already has both.
            DiagManager& diagnostics = descriptor->GetDiagManager();
            diagnostics.SetLocale(in_connection->GetDiagManager().GetLocale());
            diagnostics.SetODBCVersion(in_connection->GetDiagManager().GetODBCVersion());
            driver->RegisterAppDescriptor(handle, descriptor.Get());
            try
            {
                in_connection->AddExplicitAppDescriptor(descriptor.Get());
            }
            catch (...)
            {
                // Same undoing as for a statement: the table entry has to go before the AutoPtr
                // deletes the descriptor during the rethrow.
                driver->UnregisterAppDescriptor(handle);
                throw;
            }
            descriptor.Detach();
            *out_handle = handle;
            return SQL_SUCCESS;
        }
        ThrowInternal(L"AllocNonStmtDescInConn");
    }

    kolvo_wstring ConnectionState::ToWString(const SQLWCHAR* in_text, SQLSMALLINT in_length)
    {
        kolvo_wstring text;
        KolvoWStringHelper::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(in_text, in_length, false, text);
        return text;
    }

    bool ConnectionState::ChecksRequiredSettings()
    {
        DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
        // Without a data-store driver to ask, the check counts as wanted. Otherwise any property
        // value except 0 turns it on.
        return (driver == nullptr) ||
            (AttributeUtilities::ToUInt64(driver->GetProperty(DSI::DSI_DRIVER_CHECK_REQUIRED_SETTINGS)) != 0);
    }

    void ConnectionState::StoreCompletedConnectionString(Connection* in_connection, const ConnectionSettings& in_settings)
    {
        in_connection->GetDSIConnection()->SetProperty(
            DSI::DSI_CONN_RESULT_CONNECTION_STRING, AttributeData::MakeNewWStringAttributeData(in_settings.GetResultConnectionString()));
    }

    void ConnectionState::PostTruncation(Connection* in_connection)
    {
        in_connection->GetDiagManager().PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(L"StrRightTruncWarn"), -1, -1);
    }

    // Connect can come back normally and still have posted errors, so the diagnostics decide the
    // result. Warnings alone still give SQL_SUCCESS here; a state that wants SQL_SUCCESS_WITH_INFO
    // has to work that out itself.
    SQLRETURN ConnectionState::ResultOfConnect(Connection* in_connection)
    {
        return in_connection->GetDiagManager().HasError() ? SQL_ERROR : SQL_SUCCESS;
    }

    // Has a return type only so that a state can write it as its return expression; both paths
    // throw. Statements and descriptors get the application-level "connection not open" error,
    // other handle types the internal one.
    SQLRETURN ConnectionState::RefuseAllocation(SQLSMALLINT in_handleType)
    {
        if (in_handleType == SQL_HANDLE_STMT || in_handleType == SQL_HANDLE_DESC)
        {
            ThrowError(DIAG_CONN_NOT_OPEN, L"NoEstConn");
        }
        ThrowInternal(L"AllocNonStmtDescInConn");
    }

    SQLRETURN ConnectionState::FreeWithoutStatements(
        Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle, FreeingCall& io_free)
    {
        if (in_handleType == SQL_HANDLE_DESC)
        {
            // The qualified name switches off virtual dispatch. A state whose own SQLFreeHandle
            // override calls this helper would otherwise be called again from here, without end.
            return ConnectionState::SQLFreeHandle(in_connection, in_handleType, in_handle, io_free);
        }
        ThrowInternal((in_handleType == SQL_HANDLE_STMT) ? L"FreeStmtWithoutAllocStmt" : L"FreeNonStmtDescInConn");
    }

    SQLRETURN ConnectionState::SQLCancelHandle(Connection* in_connection)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLCancelHandle");
        // Having nothing to cancel is not an error: the data store is left alone and the caller
        // still gets SQL_SUCCESS.
        if (in_connection->IsInCall())
        {
            in_connection->GetDSIConnection()->OnCancel();
        }
        return SQL_SUCCESS;
    }

    SQLRETURN ConnectionState::SQLEndTran(Connection* in_connection, SQLSMALLINT /* in_handleType */, SQLSMALLINT /* in_completionType */)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLEndTran");
        return SQL_SUCCESS;
    }

    SQLRETURN ConnectionState::SQLExecute(Connection* in_connection, Statement* in_statement)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLExecute");
        return in_statement->SQLExecute();
    }

    SQLRETURN ConnectionState::SQLExecDirectW(Connection* in_connection, Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLExecDirectW");
        return in_statement->SQLExecDirectW(in_text, in_length);
    }

    SQLRETURN ConnectionState::SQLFreeHandle(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle, FreeingCall& io_free)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLFreeHandle");
        Driver* driver = Driver::GetDriver();
        if (in_handleType == SQL_HANDLE_DESC)
        {
            // The handle is looked up in the driver's table instead of being cast to a pointer, so
            // an unknown handle shows up as null and ends in an internal error before the
            // descriptor is touched.
            AppDescriptor* descriptor = driver->GetAppDescriptor(in_handle);
            if (descriptor == nullptr)
            {
                ThrowInternal(L"InvalidAppDesc");
            }
            // Implicit descriptors belong to their statement and go away with it. Deleting one
            // here would leave the statement with a dangling pointer.
            if (!descriptor->IsExplicit())
            {
                ThrowError(DIAG_INVALID_USE_OF_AUTO_DSCPTR, L"FreeImplicitAppDesc");
            }
            // Deletion goes through the connection, which has the descriptor in its own list;
            // deleting the object directly would leave that entry behind.
            in_connection->DeleteExplicitAppDescriptor(descriptor, io_free);
            return SQL_SUCCESS;
        }
        if (in_handleType == SQL_HANDLE_STMT)
        {
            Statement* statement = driver->GetStatement(in_handle);
            if (statement == nullptr)
            {
                ThrowInternal(L"InvalidStmt");
            }
            in_connection->DeleteStatement(statement, io_free);
            return SQL_SUCCESS;
        }
        ThrowInternal(L"FreeNonStmtDescInConn");
    }

    SQLRETURN ConnectionState::SQLGetFunctions(Connection* in_connection, SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLGetFunctions");
        // The id also decides how much is written to out_supported: the two "all functions" ids
        // fill a whole array supplied by the caller, any other id sets a single value.
        if (in_functionId == SQL_API_ALL_FUNCTIONS)
        {
            ODBCFunctionsHelper::GetFunctionsODBC2(out_supported);
        }
        else if (in_functionId == SQL_API_ODBC3_ALL_FUNCTIONS)
        {
            ODBCFunctionsHelper::GetFunctionsODBC3(out_supported);
        }
        else
        {
            // Support for a single function is judged against the ODBC version set on the parent
            // environment, not on the connection.
            const AttributeValue version = in_connection->GetParentEnvironment()->GetAttributes()->GetAttribute(SQL_ATTR_ODBC_VERSION);
            ODBCFunctionsHelper::FunctionIsSupported(
                in_functionId, out_supported, static_cast<int32_t>(AttributeUtilities::ToUInt64(version)));
        }
        return SQL_SUCCESS;
    }

    void ConnectionState::SQLGetInfoW(
        Connection* in_connection, SQLUSMALLINT in_infoType, SQLPOINTER out_value, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLGetInfoW");
        // These two are answered with a 32-bit zero without asking the connection, so no property
        // lookup can fail for them. Either output pointer may be null; the length reported is 4.
        if (in_infoType == SQL_DRIVER_AWARE_POOLING_SUPPORTED || in_infoType == SQL_ASYNC_NOTIFICATION)
        {
            const uint32_t zero = 0;
            if (out_value != nullptr)
            {
                memcpy(out_value, &zero, sizeof(zero));
            }
            if (out_length != nullptr)
            {
                *out_length = sizeof(zero);
            }
            return;
        }
        const AttributeValue answer = in_connection->GetInfo(in_infoType);
        if (answer == nullptr)
        {
            // The requested number goes into the message as a parameter, so the application can
            // tell which type was refused.
            KOLVO_THROW(ErrorException(DIAG_INVALID_INFO_TYPE, ODBC_ERROR, kolvo_wstring(L"GetInfoPropNotFound"),
                std::vector<kolvo_wstring>{ NumberConverter::ConvertUInt16ToWString(in_infoType) }));
        }
        // The answer is first extracted into a 64-bit scratch variable and only its low 32 bits
        // are copied out. The application's buffer thus receives exactly 4 bytes, even if the
        // stored value is wider, and in_bufferLength plays no part.
        if (in_infoType == SQL_CURSOR_SENSITIVITY)
        {
            uint64_t scratch = 0;
            Attributes::ExtractAttrData(nullptr, *answer, sizeof(scratch), &scratch, nullptr);
            const uint32_t low = static_cast<uint32_t>(scratch);
            if (out_value != nullptr)
            {
                memcpy(out_value, &low, sizeof(low));
            }
            if (out_length != nullptr)
            {
                *out_length = sizeof(low);
            }
            return;
        }
        // Held as an int so that a long length is still known when it is capped: 40000 is reported
        // as 32767, while 12 stays 12.
        int length = 0;
        Attributes::ExtractAttrData(&in_connection->GetDiagManager(), *answer, in_bufferLength, out_value, &length);
        if (out_length != nullptr)
        {
            // Lengths beyond 16 bits are reported as the largest that fits.
            *out_length = static_cast<SQLSMALLINT>((length > INT16_MAX) ? INT16_MAX : length);
        }
    }

    void ConnectionState::SQLNativeSqlW(
        Connection* in_connection, SQLWCHAR* in_text, SQLINTEGER in_length, SQLWCHAR* out_text, SQLINTEGER in_bufferLength, SQLINTEGER* out_length)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLNativeSqlW");
        kolvo_wstring text;
        // Calls the converter directly because ToWString takes a 16-bit length. SQL text may be
        // longer: a length of 70000 would shrink to 4464 on the way through that helper.
        KolvoWStringHelper::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(in_text, in_length, false, text);
        kolvo_wstring nativeText;
        in_connection->GetDSIConnection()->ToNativeSQL(text, nativeText);
        KolvoWStringHelper::ExtractWStringForODBCReturnValue(nativeText, true, reinterpret_cast<wchar_t*>(out_text),
            static_cast<int32_t>(in_bufferLength), out_length, &in_connection->GetDiagManager(), nullptr);
    }

    void ConnectionState::SQLGetConnectAttr(
        Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_length)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLGetConnectAttr");
        in_connection->GetAttributes()->GetAttribute(in_attribute, out_value, in_bufferLength, out_length);
    }

    // The checks come before SetAttribute, so a refused value never replaces the stored one. The
    // special cases that return early are likewise not stored.
    void ConnectionState::SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLSetConnectAttr");
        // Integer attributes travel in the pointer itself, so it is converted, not dereferenced.
        // For a string attribute the result is just part of an address, which is why each use of
        // this value is tied to a test of in_attribute.
        const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in_value));
        // Any other value would be stored and taken for autocommit off.
        if (in_attribute == SQL_ATTR_AUTOCOMMIT && value != SQL_AUTOCOMMIT_ON && value != SQL_AUTOCOMMIT_OFF)
        {
            ThrowError(DIAG_INVALID_ATTR_VAL, L"InvalidAttrVal");
        }
        if (in_attribute == SQL_ATTR_AUTOCOMMIT && value == SQL_AUTOCOMMIT_OFF && !in_connection->IsTransactionsSupported())
        {
            // Whether the data source is read-only is asked only on an open connection. A
            // connected source that is not read-only drops out of this block and reaches the error
            // below.
            if (in_connection->IsConnected())
            {
                // A read-only data source has nothing to commit: autocommit
                // stays on, and the application is told so.
                if (AttributeUtilities::IsYes(in_connection->GetInfo(SQL_DATA_SOURCE_READ_ONLY)))
                {
                    in_connection->GetDiagManager().PostWarning(
                        DIAG_OPT_VALUE_CHANGED, ODBC_ERROR, kolvo_wstring(L"OptAttrValChangedWarn"), -1, -1);
                    return;
                }
            }
            else
            {
                const AttributeValue accept = in_connection->GetDSIConnection()->GetParentEnvironment()->GetParentDriver()->GetProperty(
                    DSI::DSI_DRIVER_ACCEPT_AUTOCOMMIT_OFF);
                if (AttributeUtilities::ToUInt64(accept) != 1)
                {
                    in_connection->SetDelayedAutocommitOff(true);
                }
            }
            ThrowError(DIAG_OPTL_FEAT_NOT_IMPLD, L"TransNotSupported");
        }
        // The attribute came with ODBC 3.8, so an application that declared an older version is
        // told the identifier is invalid, just as for an unknown one.
        if (in_attribute == SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE && !in_connection->GetDiagManager().IsAtLeastODBCVersion(SQL_OV_ODBC3_80))
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, kolvo_wstring(L"InvalidAttrIdent"),
                std::vector<kolvo_wstring>{ kolvo_wstring(L"SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE") }));
        }
        // Refused before the new catalog is stored, since open cursors still depend on the current
        // one.
        if (in_attribute == SQL_ATTR_CURRENT_CATALOG && in_connection->HasOpenCursors())
        {
            ThrowError(DIAG_INVALID_CURSOR_STATE, L"InvalidCursorStateSetCatalog");
        }
        // Reports success and stores nothing. Under any other driver manager the same two numbers
        // carry on to SetAttribute like the rest.
        if ((in_attribute == DDDM_ATTRIBUTE_FIRST || in_attribute == DDDM_ATTRIBUTE_SECOND) && IsDataDirectDriverManager())
        {
            return;
        }
        // A reset is an action, not a setting, so it returns before SetAttribute. Any other value
        // of this attribute falls through and is handled there.
        if (in_attribute == SQL_ATTR_RESET_CONNECTION && value == SQL_RESET_CONNECTION_YES)
        {
            in_connection->Reset();
            return;
        }
        ConnectionAttributes* attributes = in_connection->GetAttributes();
        attributes->SetAttribute(in_attribute, in_value, in_length);
        // The value is read back from the attributes instead of taken from the argument, so the
        // connection's autocommit flag follows what was really stored. If SetAttribute throws, the
        // flag keeps its old value.
        if (in_attribute == SQL_ATTR_AUTOCOMMIT)
        {
            in_connection->SetAutocommitEnabled(
                static_cast<uint32_t>(AttributeUtilities::ToUInt64(attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT))) == SQL_AUTOCOMMIT_ON);
        }
        else if (in_attribute == SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE)
        {
            // The flag is atomic: no asynchronous-task lock inside the
            // connection's lock, which a dispatched call takes the other way round.
            in_connection->SetAsyncEnabled(value == SQL_ASYNC_DBC_ENABLE_ON);
        }
    }
}
}
