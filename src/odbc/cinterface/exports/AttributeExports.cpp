// Environment, connection and statement attributes.
#include "odbc/cinterface/AnsiInputText.h"
#include "odbc/cinterface/AnsiOutputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/cinterface/DoTask.h"
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/cinterface/exports/Exports.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/SQLSetConnectAttrTask.h"

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;

namespace
{
    // Text values: the wide call counts the lent buffer in bytes.
    constexpr AnsiGetterRules ATTRIBUTE_TEXT = { true, true, false };

    // The ANSI getter of a connection or statement attribute: a text value
    // comes back through AnsiOutputText, which lends the wide call the
    // application's buffer as a marker and takes the text it hands over;
    // the wide call writes any other value itself. in_call(value, length)
    // makes the wide call.
    template <typename T, typename Call>
    SQLRETURN AnsiAttributeGetter(T& io_object,
        AttributeType in_type,
        SQLPOINTER io_value,
        SQLINTEGER in_bufferLength,
        SQLINTEGER* io_length,
        Call in_call)
    {
        if (in_type != ATTR_WSTRING)
        {
            return in_call(io_value, in_bufferLength);
        }
        // The io_length given to Run is the same pointer that the callers' lambdas hand to the
        // wide call, so both sides have access to the application's length.
        return AnsiOutputText::Run(io_object.GetDiagManager(), io_value, in_bufferLength, io_length, ATTRIBUTE_TEXT,
            [&](SQLWCHAR* io_text, int32_t in_length) { return in_call(io_text, in_length); });
    }

    // A driver manager's pool asks whether a connection is dead before it
    // hands it out. In a forked child one inherited from the parent is: the
    // manager then drops it (its disconnect and free touch nothing) and
    // makes the child a connection of its own. Answered without a lock and
    // touching nothing of the parent's; false for any other question or
    // connection.
    bool AnsweredDeadInherited(SQLHDBC in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value)
    {
        // The attribute is compared first, so the driver is asked about inheritance for this one
        // question only.
        if (in_attribute != SQL_ATTR_CONNECTION_DEAD || !Driver::GetDriver()->IsInherited(SQL_HANDLE_DBC, in_connection))
        {
            return false;
        }
        // With a null pointer the question still counts as answered: the export returns
        // SQL_SUCCESS and writes nothing.
        if (out_value != nullptr)
        {
            *static_cast<SQLUINTEGER*>(out_value) = SQL_CD_TRUE;
        }
        return true;
    }

    // Both SQLSetConnectAttr exports meet here, and WIDE picks the ANSI or the wide task. Unlike
    // the getters, which use RunDirect, setting a connection attribute goes through DoTask.
    template <bool WIDE>
    SQLRETURN SetConnectAttr(SQLHDBC in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        typename SQLSetConnectAttrTask<WIDE>::TaskParameters parameters = { in_attribute, in_value, in_length };
        return DoTask<SQLSetConnectAttrTask<WIDE>>("SQLSetConnectAttr", in_connection, parameters);
    }
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(
    SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    // The lambda captures the export's parameters by reference, so it is valid only until this
    // function returns; the same holds for the other RunDirect calls below.
    return RunDirect<Environment>("SQLGetEnvAttr", SQL_API_SQLGETENVATTR, EnvironmentHandle, ENTRY_PLAIN, [&](Environment& io_environment) {
        return io_environment.SQLGetEnvAttr(Attribute, Value, BufferLength, StringLength);
    });
}

// Value goes on unconverted: the environment attributes have one export each here, with no wide
// twin.
KOLVO_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER StringLength)
{
    return RunDirect<Environment>("SQLSetEnvAttr", SQL_API_SQLSETENVATTR, EnvironmentHandle, ENTRY_PLAIN,
        [&](Environment& io_environment) { return io_environment.SQLSetEnvAttr(Attribute, Value, StringLength); });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(
    SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    // Placed ahead of RunDirect, so this answer needs neither the connection object nor its frame.
    // StringLength stays unwritten on this path.
    if (AnsweredDeadInherited(ConnectionHandle, Attribute, Value))
    {
        return SQL_SUCCESS;
    }
    // The ANSI connection and statement exports that use RunDirect carry ENTRY_MAP_BAD_ALLOC and
    // their wide twins do not, while the API number is the same for both forms.
    return RunDirect<Connection>("SQLGetConnectAttr", SQL_API_SQLGETCONNECTATTR, ConnectionHandle, ENTRY_MAP_BAD_ALLOC,
        [&](Connection& io_connection) {
            return AnsiAttributeGetter(io_connection, CInterfaceUtilities::GetConnectionAttributeType(io_connection, Attribute), Value,
                BufferLength, StringLength, [&](SQLPOINTER io_value, SQLINTEGER in_length) {
                    // On Connection the wide call has no W suffix, unlike Statement's
                    // SQLGetStmtAttrW. It must be given in_length and not BufferLength, since a
                    // text value arrives with the length AnsiOutputText chose for the lent buffer.
                    return io_connection.SQLGetConnectAttr(Attribute, io_value, in_length, StringLength);
                });
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetConnectAttrW(
    SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    if (AnsweredDeadInherited(ConnectionHandle, Attribute, Value))
    {
        return SQL_SUCCESS;
    }
    return RunDirect<Connection>("SQLGetConnectAttrW", SQL_API_SQLGETCONNECTATTR, ConnectionHandle, ENTRY_PLAIN,
        [&](Connection& io_connection) {
            // As the ANSI form: only a text's length counts, whatever the buffer.
            if (BufferLength < 0 && CInterfaceUtilities::GetConnectionAttributeType(io_connection, Attribute) == ATTR_WSTRING)
            {
                // For other types a negative length is legal, as ODBC has codes such as
                // SQL_IS_INTEGER (-6). A BufferLength of -6 therefore passes for an integer
                // attribute and is refused for a text one, and the type is looked up only when the
                // length is negative.
                CInterfaceUtilities::ThrowInvalidLength();
            }
            return io_connection.SQLGetConnectAttr(Attribute, Value, BufferLength, StringLength);
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER StringLength)
{
    return SetConnectAttr<false>(ConnectionHandle, Attribute, Value, StringLength);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER StringLength)
{
    return SetConnectAttr<true>(ConnectionHandle, Attribute, Value, StringLength);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetStmtAttr(
    SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    // ENTRY_REFUSE_WHILE_PENDING is set on each statement attribute export and on none of the
    // environment or connection ones that use RunDirect.
    return RunDirect<Statement>("SQLGetStmtAttr", SQL_API_SQLGETSTMTATTR, StatementHandle, ENTRY_MAP_BAD_ALLOC | ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) {
            return AnsiAttributeGetter(io_statement, CInterfaceUtilities::GetStatementAttributeType(io_statement, Attribute), Value,
                BufferLength, StringLength, [&](SQLPOINTER io_value, SQLINTEGER in_length) {
                    return io_statement.SQLGetStmtAttrW(Attribute, io_value, in_length, StringLength);
                });
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetStmtAttrW(
    SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER* StringLength)
{
    return RunDirect<Statement>("SQLGetStmtAttrW", SQL_API_SQLGETSTMTATTR, StatementHandle, ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) { return io_statement.SQLGetStmtAttrW(Attribute, Value, BufferLength, StringLength); });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER StringLength)
{
    return RunDirect<Statement>("SQLSetStmtAttr", SQL_API_SQLSETSTMTATTR, StatementHandle, ENTRY_MAP_BAD_ALLOC | ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) {
            // In ODBC an integer attribute travels in the pointer itself: a query timeout of 30
            // arrives as Value = (SQLPOINTER)30. Reading that as text would read from address 30,
            // so the type is checked before any conversion. A null text also goes on as it is,
            // leaving the answer to the statement.
            if (CInterfaceUtilities::GetStatementAttributeType(io_statement, Attribute) != ATTR_WSTRING || Value == nullptr)
            {
                return io_statement.SQLSetStmtAttrW(Attribute, Value, StringLength);
            }
            // This local must outlive the call below, which uses its text. It also supplies the
            // length, since StringLength describes the ANSI text and may be SQL_NTS (-3).
            AnsiInputText text(static_cast<const SQLCHAR*>(Value), StringLength, true);
            return io_statement.SQLSetStmtAttrW(Attribute, text.Get(), text.GetLength());
        });
}

// Value and StringLength pass through as they are, so judging the length is left to the statement.
KOLVO_EXPORT SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER StringLength)
{
    return RunDirect<Statement>("SQLSetStmtAttrW", SQL_API_SQLSETSTMTATTR, StatementHandle, ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) { return io_statement.SQLSetStmtAttrW(Attribute, Value, StringLength); });
}
