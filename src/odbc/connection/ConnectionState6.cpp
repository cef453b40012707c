/*
 * Guards a connection that has work in progress: disconnecting is refused, and the work ends
 * through SQLEndTran or by switching auto-commit on. Both paths end transactions through the
 * Connection object, and attribute changes that are allowed then continue in ConnectionState.
 */
#include "odbc/connection/ConnectionState6.h"

#include "odbc/connection/Connection.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/connection/ConnectionState6");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "ConnectionState6";

        // Anything other than SQL_ROLLBACK commits, so the caller must have checked the completion
        // type first.
        void EndTransactions(Connection* in_connection, SQLSMALLINT in_completionType)
        {
            if (in_completionType == SQL_ROLLBACK)
            {
                in_connection->RollbackAllTransactions(false);
            }
            else
            {
                in_connection->CommitAllTransactions(false);
            }
        }
    }

    SQLRETURN ConnectionState6::SQLDisconnect(Connection*)
    {
        ThrowError(DIAG_INVALID_TRANSACTION_STATE, L"InvalidTransState");
    }

    SQLRETURN ConnectionState6::SQLEndTran(Connection* in_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLEndTran");
        if (in_handleType != SQL_HANDLE_DBC && in_handleType != SQL_HANDLE_ENV)
        {
            return SQL_ERROR;
        }
        if (in_completionType != SQL_COMMIT && in_completionType != SQL_ROLLBACK)
        {
            ThrowError(DIAG_INVALID_TRANSACTION_OPCODE, L"InvalidTransType");
        }
        // The exception is logged and turned into a return code here. The environment path below
        // has no such catch.
        if (in_handleType == SQL_HANDLE_DBC)
        {
            try
            {
                EndTransactions(in_connection, in_completionType);
            }
            catch (...)
            {
                ErrorException::LogCurrentException(in_connection->GetLog(), "Kolvo::ODBC", CLASS_NAME, "SQLEndTran");
                KOLVO_TRACE("Exception: %s",
                    ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
                return SQL_ERROR;
            }
            return SQL_SUCCESS;
        }
        EndTransactions(in_connection, in_completionType);
        // Committing and rolling back have separate cursor behaviours, so the one matching the
        // completed operation is read.
        const uint16_t behaviour = static_cast<uint16_t>(AttributeUtilities::ToUInt64(
            in_connection->GetInfo((in_completionType == SQL_ROLLBACK) ? SQL_CURSOR_ROLLBACK_BEHAVIOR : SQL_CURSOR_COMMIT_BEHAVIOR)));
        // When cursors outlive the end of the transaction and statements exist, a new transaction
        // is begun at once. If that fails the result is SQL_ERROR, although the commit or rollback
        // above has already been done.
        if (behaviour == SQL_CB_PRESERVE && in_connection->HasStatements())
        {
            return in_connection->BeginTransaction(nullptr) ? SQL_SUCCESS : SQL_ERROR;
        }
        return SQL_SUCCESS;
    }

    void ConnectionState6::SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        // Integer attributes travel in the pointer argument itself, so it is converted and not
        // dereferenced; only the low 32 bits are kept.
        const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(in_value));
        if (in_attribute == SQL_ATTR_TXN_ISOLATION || in_attribute == SQL_ATTR_PACKET_SIZE)
        {
            ThrowError(DIAG_ATTR_CANT_BE_SET_NOW, L"AttrCantBeSetNow");
        }
        // The commit comes before the switch: if it throws, ConnectionState is not called and the
        // attribute is not passed on. SQL_AUTOCOMMIT_OFF skips the commit.
        if (in_attribute == SQL_ATTR_AUTOCOMMIT && value == SQL_AUTOCOMMIT_ON)
        {
            in_connection->CommitAllTransactions(false);
        }
        ConnectionState::SQLSetConnectAttr(in_connection, in_attribute, in_value, in_length);
    }
}
}
