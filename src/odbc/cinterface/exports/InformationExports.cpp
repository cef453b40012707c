// Information, function support, cursor names and native SQL.
#include "odbc/cinterface/AnsiInputText.h"
#include "odbc/cinterface/AnsiOutputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/cinterface/exports/Exports.h"
#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;

namespace
{
    // Information values: the wide call counts the lent buffer in bytes.
    constexpr AnsiGetterRules INFORMATION_TEXT = { true, true, false };
    // Cursor names: the lent buffer counted in code units; a negative
    // length without a buffer is the statement's to answer.
    constexpr AnsiGetterRules CURSOR_NAME_TEXT = { false, false, false };
    // Native SQL: the lent buffer counted in code units.
    constexpr AnsiGetterRules NATIVE_SQL_TEXT = { false, false, false };

    // A negative room refuses the call whatever the output buffer; then the
    // text, which it cannot do without.
    void CheckNativeSqlArguments(const void* in_text, SQLINTEGER in_length, SQLINTEGER in_bufferLength)
    {
        CInterfaceUtilities::CheckBufferLength(in_bufferLength);
        CInterfaceUtilities::CheckRequiredText(in_text, in_length);
    }

    // A cursor-name getter on a handle that is no statement reports a
    // length of 0.
    SQLRETURN ClearLengthOfInvalidHandle(SQLRETURN in_result, SQLSMALLINT* out_length)
    {
        // Other results leave the length as the call wrote it. The null test is there because a
        // caller may ask for the name without its length.
        if (in_result == SQL_INVALID_HANDLE && out_length != nullptr)
        {
            *out_length = 0;
        }
        return in_result;
    }
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetInfo(
    SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue, SQLSMALLINT BufferLength, SQLSMALLINT* StringLength)
{
    return RunDirect<Connection>("SQLGetInfo", SQL_API_SQLGETINFO, ConnectionHandle, ENTRY_MAP_BAD_ALLOC, [&](Connection& io_connection) {
        // The type of the information picks the path: a number is written the same way for both
        // character widths and goes straight to the wide call, while a text is fetched wide and
        // converted into the caller's byte buffer.
        if (CInterfaceUtilities::GetInfoSqlType(InfoType) != ATTR_WSTRING)
        {
            return io_connection.SQLGetInfoW(InfoType, InfoValue, BufferLength, StringLength);
        }
        return AnsiOutputText::Run(io_connection.GetDiagManager(), InfoValue, BufferLength, StringLength, INFORMATION_TEXT,
            [&](SQLWCHAR* io_text, int32_t in_length) {
                // The runner hands over a 32-bit room because it also serves SQLNativeSql; the
                // connection takes 16 bits here, hence the cast.
                return io_connection.SQLGetInfoW(InfoType, io_text, static_cast<SQLSMALLINT>(in_length), StringLength);
            });
    });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetInfoW(
    SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue, SQLSMALLINT BufferLength, SQLSMALLINT* StringLength)
{
    return RunDirect<Connection>("SQLGetInfoW", SQL_API_SQLGETINFO, ConnectionHandle, ENTRY_PLAIN, [&](Connection& io_connection) {
        // As the ANSI form: only a text's length counts, whatever the buffer.
        if (BufferLength < 0 && CInterfaceUtilities::GetInfoSqlType(InfoType) == ATTR_WSTRING)
        {
            // With BufferLength = -1 a text is refused here, before the connection sees the call,
            // while a number with the same -1 passes on to it unchanged.
            CInterfaceUtilities::ThrowInvalidLength();
        }
        return io_connection.SQLGetInfoW(InfoType, InfoValue, BufferLength, StringLength);
    });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId, SQLUSMALLINT* Supported)
{
    return RunDirect<Connection>("SQLGetFunctions", SQL_API_SQLGETFUNCTIONS, ConnectionHandle, ENTRY_PLAIN,
        [&](Connection& io_connection) { return io_connection.SQLGetFunctions(FunctionId, Supported); });
}

// The name is fetched wide into a buffer the runner supplies and converted into CursorName. The
// result is kept in a local instead of being returned at once, because for a handle that is no
// statement the callback does not run and nothing in it could set NameLength.
KOLVO_EXPORT SQLRETURN SQL_API SQLGetCursorName(
    SQLHSTMT StatementHandle, SQLCHAR* CursorName, SQLSMALLINT BufferLength, SQLSMALLINT* NameLength)
{
    const SQLRETURN result = RunDirect<Statement>("SQLGetCursorName", SQL_API_SQLGETCURSORNAME, StatementHandle,
        ENTRY_MAP_BAD_ALLOC | ENTRY_REFUSE_WHILE_PENDING, [&](Statement& io_statement) {
            return AnsiOutputText::Run(io_statement.GetDiagManager(), CursorName, BufferLength, NameLength, CURSOR_NAME_TEXT,
                [&](SQLWCHAR* io_text, int32_t in_length) {
                    return io_statement.SQLGetCursorNameW(io_text, static_cast<SQLSMALLINT>(in_length), NameLength);
                });
        });
    return ClearLengthOfInvalidHandle(result, NameLength);
}

// No conversion is needed, so the caller's buffer and length pointer go to the statement as they
// are; only the length for an invalid handle is settled afterwards, as in the ANSI form.
KOLVO_EXPORT SQLRETURN SQL_API SQLGetCursorNameW(
    SQLHSTMT StatementHandle, SQLWCHAR* CursorName, SQLSMALLINT BufferLength, SQLSMALLINT* NameLength)
{
    const SQLRETURN result = RunDirect<Statement>("SQLGetCursorNameW", SQL_API_SQLGETCURSORNAME, StatementHandle,
        ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) { return io_statement.SQLGetCursorNameW(CursorName, BufferLength, NameLength); });
    return ClearLengthOfInvalidHandle(result, NameLength);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName, SQLSMALLINT NameLength)
{
    return RunDirect<Statement>("SQLSetCursorName", SQL_API_SQLSETCURSORNAME, StatementHandle,
        ENTRY_MAP_BAD_ALLOC | ENTRY_REFUSE_WHILE_PENDING, [&](Statement& io_statement) {
            // The check comes before the conversion, so a refused text is not read by it.
            CInterfaceUtilities::CheckRequiredText(CursorName, NameLength);
            AnsiInputText name(CursorName, NameLength, false);
            // The converted length is passed, not NameLength, which counts the caller's bytes and
            // may be SQL_NTS. The two can differ: two bytes of UTF-8 may become one wide unit. The
            // converted text belongs to name, which lives until this call has returned.
            return io_statement.SQLSetCursorNameW(name.Get(), CInterfaceUtilities::ToSmallLength(name.GetLength()));
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT StatementHandle, SQLWCHAR* CursorName, SQLSMALLINT NameLength)
{
    return RunDirect<Statement>("SQLSetCursorNameW", SQL_API_SQLSETCURSORNAME, StatementHandle, ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) {
            CInterfaceUtilities::CheckRequiredText(CursorName, NameLength);
            // The text is already wide, so NameLength is passed on untouched, SQL_NTS included.
            return io_statement.SQLSetCursorNameW(CursorName, NameLength);
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLNativeSql(SQLHDBC ConnectionHandle,
    SQLCHAR* InStatementText,
    SQLINTEGER TextLength1,
    SQLCHAR* OutStatementText,
    SQLINTEGER BufferLength,
    SQLINTEGER* TextLength2)
{
    return RunDirect<Connection>("SQLNativeSql", SQL_API_SQLNATIVESQL, ConnectionHandle, ENTRY_MAP_BAD_ALLOC, [&](Connection& io_connection) {
        // Checked before any conversion, so a call with both a negative BufferLength and a missing
        // text is answered for the length.
        CheckNativeSqlArguments(InStatementText, TextLength1, BufferLength);
        AnsiInputText input(InStatementText, TextLength1, false);
        return AnsiOutputText::Run(io_connection.GetDiagManager(), OutStatementText, BufferLength, TextLength2, NATIVE_SQL_TEXT,
            [&](SQLWCHAR* io_text, int32_t in_length) {
                // The callback captures input by reference; as a local of the enclosing callback
                // it outlives the runner's call. No cast is needed, since the lengths here are 32
                // bits wide on both sides.
                return io_connection.SQLNativeSqlW(input.Get(), input.GetLength(), io_text, in_length, TextLength2);
            });
    });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC ConnectionHandle,
    SQLWCHAR* InStatementText,
    SQLINTEGER TextLength1,
    SQLWCHAR* OutStatementText,
    SQLINTEGER BufferLength,
    SQLINTEGER* TextLength2)
{
    return RunDirect<Connection>("SQLNativeSqlW", SQL_API_SQLNATIVESQL, ConnectionHandle, ENTRY_PLAIN, [&](Connection& io_connection) {
        // Shares its check with the ANSI form so that both refuse the same arguments in the same
        // order.
        CheckNativeSqlArguments(InStatementText, TextLength1, BufferLength);
        return io_connection.SQLNativeSqlW(InStatementText, TextLength1, OutStatementText, BufferLength, TextLength2);
    });
}
