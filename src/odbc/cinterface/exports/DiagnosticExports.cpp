// Reading the diagnostics of a handle of any kind. These functions take no
// lock of the handle and never clear or post records.
#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IDriver.h"
#include "odbc/cinterface/AnsiOutputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/cinterface/EventHandlerHelper.h"
#include "odbc/cinterface/ProfileLogger.h"
#include "odbc/cinterface/exports/Exports.h"
#include "odbc/driver/Driver.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/ComponentIds.h"
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/IMessageSource.h"
#include "support/IODBCStringConverter.h"
#include "support/Trace.h"

#include <algorithm>
#include <cstring>
#include <new>

// Answers the ODBC calls that read diagnostic records and fields. RunDiagnosticRead frames each
// read: it logs the call, turns away refused arguments and changes an exception into a log line
// and SQL_ERROR. Inside the frame the wide forms first check the handle and then read through
// CInterfaceUtilities, while the ANSI forms make the same wide read into a buffer of
// AnsiOutputText, which brings the text back as application bytes. Because reading must not alter
// the records, failures and cut texts go to the log and not to the handle.
KOLVO_TRACE_FILE("odbc/cinterface/CInterface");

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace Kolvo::Support;

namespace
{
    // The wide call counts the lent buffer in bytes for text fields, in
    // code units for a record's message.
    constexpr AnsiGetterRules FIELD_TEXT = { true, false, false };
    constexpr AnsiGetterRules MESSAGE_TEXT = { false, false, false };

    // Tells which fields need conversion in SQLGetDiagField. A text field left out of this list
    // would reach an ANSI application as wide text, and a number added to it would be converted as
    // if it were characters.
    bool IsTextDiagField(SQLSMALLINT in_identifier)
    {
        // Driver-specific and row fields have negative identifiers. SQL_DIAG_ROW_NUMBER, -1248,
        // becomes 64288 here, matches no case and is rightly taken as a number.
        switch (static_cast<SQLUSMALLINT>(in_identifier))
        {
            case SQL_DIAG_SQLSTATE:
            case SQL_DIAG_MESSAGE_TEXT:
            case SQL_DIAG_DYNAMIC_FUNCTION:
            case SQL_DIAG_CLASS_ORIGIN:
            case SQL_DIAG_SUBCLASS_ORIGIN:
            case SQL_DIAG_CONNECTION_NAME:
            case SQL_DIAG_SERVER_NAME:
                return true;
            default:
                return false;
        }
    }

    // A cut made on the way back to the application is not a record of the
    // handle (reading diagnostics never posts): it is a warning line.
    void LogTruncation(ILogger* in_log, const char* in_function)
    {
        // Tested first so that the message is loaded only when the line will be written.
        if (in_log == nullptr || in_log->GetLogLevel() < LOG_WARNING)
        {
            return;
        }
        kolvo_wstring text;
        DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
        if (driver != nullptr)
        {
            // With no DSI driver there is no message source; the warning is then written without a
            // text, still naming the function that cut.
            driver->GetMessageSource()->LoadMessage(in_log->GetLocale(), kolvo_wstring(L"StrRightTruncWarn"), ODBC_ERROR, text);
        }
        in_log->LogWarning("", "CInterface", in_function, "%s", text.GetAsAnsiString(ENC_UTF8).c_str());
    }

    // Inside a catch block: the failure in the driver log; SQL_ERROR.
    SQLRETURN ReportFailure(ILogger* in_log, const char* in_function)
    {
        // The outer try catches what the reporting itself throws, for instance when memory is
        // still short. An exception must not leave through the extern "C" functions into the
        // application.
        try
        {
            try
            {
                // Throws the exception in flight again so that the handlers below can sort it by
                // type. Outside a catch block there is none, and this statement would end the
                // process.
                throw;
            }
            catch (const std::bad_alloc&)
            {
                if (in_log != nullptr)
                {
                    // Running out of memory gets the driver's own memory error, as a bad_alloc
                    // carries no message key.
                    in_log->LogError("", "CInterface", in_function, ErrorException(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, kolvo_wstring(L"MemAllocErr")));
                }
            }
            catch (...)
            {
                ErrorException::LogCurrentException(in_log, "", "CInterface", in_function);
                // The exception's text is built only while tracing is on.
                if (kolvo_trace_mode != 0)
                {
                    const std::string text = ErrorException::GetCurrentExceptionAsErrorException(0).ToString().GetAsAnsiString(ENC_UTF8);
                    kolvo_trace(1, in_function, kolvo_trace_src, __LINE__, "Exception: %s", text.c_str());
                }
            }
        }
        catch (...)
        {
        }
        return SQL_ERROR;
    }

    // The wide forms tell a handle they cannot read apart with a log line.
    bool CheckHandle(ILogger* in_log, const char* in_function, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
    {
        if (CInterfaceUtilities::GetDiagManager(Driver::GetDriver(), in_handleType, in_handle))
        {
            return true;
        }
        if (in_log != nullptr && in_log->GetLogLevel() >= LOG_ERROR)
        {
            in_log->LogError("", "CInterface", in_function, "%s", "Invalid handle.");
        }
        return false;
    }

    // The frame of the diagnostic reads: entry and exit logged, no event, no
    // lock of the handle; in_call(log) makes the read. A refused call answers
    // SQL_ERROR before anything is looked at.
    template <typename Call>
    SQLRETURN RunDiagnosticRead(const char* in_function, uint64_t in_functionId, bool in_refused, Call in_call)
    {
        ProfileLogger logger(in_function);
        EventHandlerHelper events(in_functionId);
        // The test comes after the logging objects, so that a refused call still appears in the
        // log, and before any look at the handle. A call with both a negative length and a bad
        // handle therefore answers SQL_ERROR, not SQL_INVALID_HANDLE.
        if (in_refused)
        {
            return SQL_ERROR;
        }
        try
        {
            return in_call(logger.GetLog());
        }
        catch (...)
        {
            return ReportFailure(logger.GetLog(), in_function);
        }
    }

    // The five characters of an SQLSTATE in SQLWCHAR text, as application
    // bytes and a NUL; false when they are not five characters there.
    bool NarrowSqlState(const SQLWCHAR* in_state, SQLCHAR* out_state)
    {
        kolvo_wstring state;
        KolvoWStringHelper::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(in_state, 5, false, state);
        // The text is measured twice. Here the characters are counted; further down the bytes,
        // since one character outside ASCII may take two bytes in the application's encoding,
        // making six where the application has room for five.
        if (state.GetLength() != 5)
        {
            return false;
        }
        const std::string bytes = state.GetAsAnsiString(kolvo_wstring::s_appCharEncoding);
        if (bytes.size() != 5)
        {
            return false;
        }
        memcpy(out_state, bytes.data(), 5);
        // The caller's buffer must hold six bytes, as ODBC asks for an SQLSTATE. Nothing is
        // written to it until both counts have passed.
        out_state[5] = 0;
        return true;
    }
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT HandleType,
    SQLHANDLE Handle,
    SQLSMALLINT RecNumber,
    SQLSMALLINT DiagIdentifier,
    SQLPOINTER DiagInfo,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength)
{
    // Nothing is refused up front: whether BufferLength matters depends on the field, which the
    // frame does not know.
    return RunDiagnosticRead("SQLGetDiagFieldW", SQL_API_SQLGETDIAGFIELD, false, [&](ILogger* in_log) -> SQLRETURN {
        if (!CheckHandle(in_log, "SQLGetDiagFieldW", HandleType, Handle))
        {
            return SQL_INVALID_HANDLE;
        }
        return CInterfaceUtilities::DoGetDiagFieldW(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfo, BufferLength, StringLength);
    });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT HandleType,
    SQLHANDLE Handle,
    SQLSMALLINT RecNumber,
    SQLSMALLINT DiagIdentifier,
    SQLPOINTER DiagInfo,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength)
{
    return RunDiagnosticRead("SQLGetDiagField", SQL_API_SQLGETDIAGFIELD, false, [&](ILogger* in_log) -> SQLRETURN {
        if (!IsTextDiagField(DiagIdentifier))
        {
            return CInterfaceUtilities::DoGetDiagFieldW(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfo, BufferLength, StringLength);
        }
        // The length is judged only now that the field is known to be text. For a number it may be
        // a negative type code such as SQL_IS_INTEGER, and that call has already been answered
        // above.
        if (BufferLength < 0)
        {
            return SQL_ERROR;
        }
        bool cut = false;
        const SQLRETURN result = AnsiOutputText::Read(DiagInfo, BufferLength, StringLength, FIELD_TEXT,
            [&](SQLWCHAR* io_text, int32_t in_length) {
                // Handle, record number and field are checked by this read; unlike the wide form,
                // the ANSI form makes no CheckHandle call and so writes no line of its own for a
                // bad handle.
                return CInterfaceUtilities::DoGetDiagFieldW(
                    HandleType, Handle, RecNumber, DiagIdentifier, io_text, static_cast<SQLSMALLINT>(in_length), StringLength);
            },
            cut);
        if (cut)
        {
            LogTruncation(in_log, "SQLGetDiagField");
        }
        return result;
    });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT HandleType,
    SQLHANDLE Handle,
    SQLSMALLINT RecNumber,
    SQLWCHAR* SQLState,
    SQLINTEGER* NativeError,
    SQLWCHAR* MessageText,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* TextLength)
{
    // A record always has a message text, so here a negative BufferLength can be refused in the
    // frame, before the handle is looked at.
    return RunDiagnosticRead("SQLGetDiagRecW", SQL_API_SQLGETDIAGREC, BufferLength < 0, [&](ILogger* in_log) -> SQLRETURN {
        if (!CheckHandle(in_log, "SQLGetDiagRecW", HandleType, Handle))
        {
            return SQL_INVALID_HANDLE;
        }
        return CInterfaceUtilities::DoGetDiagRecW(HandleType, Handle, RecNumber, SQLState, NativeError, MessageText, BufferLength, TextLength);
    });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT HandleType,
    SQLHANDLE Handle,
    SQLSMALLINT RecNumber,
    SQLCHAR* SQLState,
    SQLINTEGER* NativeError,
    SQLCHAR* MessageText,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* TextLength)
{
    return RunDiagnosticRead("SQLGetDiagRec", SQL_API_SQLGETDIAGREC, BufferLength < 0, [&](ILogger* in_log) -> SQLRETURN {
        // Room for an SQLSTATE of five largest characters and a terminator.
        const size_t stateBytes = 6 * static_cast<size_t>(
            EncodingInfo::GetMaxCodeUnitsInCodePoint(kolvo_wstring::s_driverManagerEncoding) * CInterfaceUtilities::GetCodeUnitSize());
        // With at most two code units to a character and two bytes to a unit this is 6 * 2 * 2 =
        // 24 bytes. An application that passes no SQLState gets no buffer, and the state is not
        // converted later.
        AutoArrayPtr<unsigned char> state(SQLState != nullptr ? stateBytes : 0);
        bool cut = false;
        const SQLRETURN result = AnsiOutputText::Read(MessageText, BufferLength, TextLength, MESSAGE_TEXT,
            [&](SQLWCHAR* io_text, int32_t in_length) {
                return CInterfaceUtilities::DoGetDiagRecW(HandleType, Handle, RecNumber, reinterpret_cast<SQLWCHAR*>(state.Get()),
                    NativeError, io_text, static_cast<SQLSMALLINT>(in_length), TextLength);
            },
            cut);
        // Without output, as for a bad handle or a record number past the last one, the state
        // buffer holds nothing to convert. The result is returned as it is and the application's
        // SQLState stays untouched.
        if (!CInterfaceUtilities::HasOutput(result))
        {
            return result;
        }
        // A state that does not come out as five bytes fails the whole call, although the message
        // text may already be in the application's buffer.
        if (SQLState != nullptr && !NarrowSqlState(reinterpret_cast<SQLWCHAR*>(state.Get()), SQLState))
        {
            return SQL_ERROR;
        }
        if (cut)
        {
            LogTruncation(in_log, "SQLGetDiagRec");
        }
        return result;
    });
}
