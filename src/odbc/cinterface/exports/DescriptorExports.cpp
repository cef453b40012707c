// Descriptor fields and records, and copying descriptors.
#include "odbc/cinterface/AnsiInputText.h"
#include "odbc/cinterface/AnsiOutputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/cinterface/exports/Exports.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/driver/Driver.h"
#include "support/ILogger.h"

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;

namespace
{
    // Field values: the wide call counts the lent buffer in bytes.
    constexpr AnsiGetterRules FIELD_TEXT = { true, true, false };
    // Record names: the lent buffer counted in code units; a negative
    // length without a buffer is the descriptor's to answer.
    constexpr AnsiGetterRules NAME_TEXT = { false, false, false };
}

// Holds both descriptors for the length of the call and lets the target copy from the source. It
// does its own logging, events and exception mapping, because RunDirect, which serves the other
// functions here, takes a single handle.
KOLVO_EXPORT SQLRETURN SQL_API SQLCopyDesc(SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle)
{
    ProfileLogger logger("SQLCopyDesc");
    EventHandlerHelper events(SQL_API_SQLCOPYDESC);
    try
    {
        Driver* driver = Driver::GetDriver();
        HandleUse<Descriptor> target = driver->UseDescriptor(TargetDescHandle);
        // The source is looked up only when the target was found; otherwise an empty use stands in
        // for it. The one test of source below therefore covers both handles: with a bad target
        // and a good source, source is still empty and the answer is SQL_INVALID_HANDLE.
        HandleUse<Descriptor> source = target ? driver->UseDescriptor(SourceDescHandle) : HandleUse<Descriptor>();
        if (!source)
        {
            ILogger* log = logger.GetLog();
            if (log != nullptr && log->GetLogLevel() >= LOG_ERROR)
            {
                log->LogError("", "CInterface", "SQLCopyDesc", "%s", "Invalid descriptor handle.");
            }
            return SQL_INVALID_HANDLE;
        }
        // The event is begun on the connection of the source, which need not be the target's: ODBC
        // allows a copy between descriptors of different connections.
        events.BeginConnectionFunction(source->GetParentConnection()->GetDSIConnection());
        // source.Get() is a bare pointer. It stays good because both uses live until this function
        // returns.
        return target->SQLCopyDesc(source.Get());
    }
    catch (...)
    {
        // Failures are mapped against the target handle, also when reading the source caused them,
        // so the target is where the application should look for the record.
        return MapEntryException<Descriptor>(TargetDescHandle, "SQLCopyDesc", false);
    }
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetDescField(SQLHDESC DescriptorHandle,
    SQLSMALLINT RecNumber,
    SQLSMALLINT FieldIdentifier,
    SQLPOINTER Value,
    SQLINTEGER BufferLength,
    SQLINTEGER* StringLength)
{
    return RunDirect<Descriptor>("SQLGetDescField", SQL_API_SQLGETDESCFIELD, DescriptorHandle, ENTRY_MAP_BAD_ALLOC,
        [&](Descriptor& io_descriptor) {
            // A field that is not text has the same form in both calls, so the wide method writes
            // straight into the application's buffer. Only text takes the detour through
            // AnsiOutputText.
            if (!DescriptorHelper::IsStringField(FieldIdentifier))
            {
                return io_descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength, StringLength);
            }
            return AnsiOutputText::Run(io_descriptor.GetDiagManager(), Value, BufferLength, StringLength, FIELD_TEXT,
                [&](SQLWCHAR* io_text, int32_t in_length) {
                    // The inner call gets the helper's wide buffer and in_length, the length that
                    // belongs to it. BufferLength describes the application's own buffer and would
                    // be wrong here.
                    return io_descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, io_text, in_length, StringLength);
                });
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC DescriptorHandle,
    SQLSMALLINT RecNumber,
    SQLSMALLINT FieldIdentifier,
    SQLPOINTER Value,
    SQLINTEGER BufferLength,
    SQLINTEGER* StringLength)
{
    return RunDirect<Descriptor>("SQLGetDescFieldW", SQL_API_SQLGETDESCFIELD, DescriptorHandle, ENTRY_PLAIN,
        [&](Descriptor& io_descriptor) {
            // As the ANSI form: only a text's length counts, whatever the buffer.
            if (BufferLength < 0 && DescriptorHelper::IsStringField(FieldIdentifier))
            {
                // Thrown before the descriptor is asked for anything. The field test matters
                // because a negative length is legal for other fields: ODBC's SQL_IS_INTEGER is
                // -6, and such a call must reach the descriptor.
                CInterfaceUtilities::ThrowInvalidLength();
            }
            return io_descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength, StringLength);
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetDescRec(SQLHDESC DescriptorHandle,
    SQLSMALLINT RecNumber,
    SQLCHAR* Name,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength,
    SQLSMALLINT* Type,
    SQLSMALLINT* SubType,
    SQLLEN* Length,
    SQLSMALLINT* Precision,
    SQLSMALLINT* Scale,
    SQLSMALLINT* Nullable)
{
    return RunDirect<Descriptor>("SQLGetDescRec", SQL_API_SQLGETDESCREC, DescriptorHandle, ENTRY_MAP_BAD_ALLOC,
        [&](Descriptor& io_descriptor) {
            return AnsiOutputText::Run(io_descriptor.GetDiagManager(), Name, BufferLength, StringLength, NAME_TEXT,
                [&](SQLWCHAR* io_name, int32_t in_length) {
                    // Only the name is text and needs converting; the remaining outputs are
                    // numbers and go directly to the application's pointers. The helper counts in
                    // int32_t, so the length is narrowed to the short that the descriptor's method
                    // takes.
                    return io_descriptor.SQLGetDescRecW(RecNumber, reinterpret_cast<wchar_t*>(io_name), static_cast<short>(in_length),
                        StringLength, Type, SubType, Length, Precision, Scale, Nullable);
                });
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC DescriptorHandle,
    SQLSMALLINT RecNumber,
    SQLWCHAR* Name,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength,
    SQLSMALLINT* Type,
    SQLSMALLINT* SubType,
    SQLLEN* Length,
    SQLSMALLINT* Precision,
    SQLSMALLINT* Scale,
    SQLSMALLINT* Nullable)
{
    return RunDirect<Descriptor>("SQLGetDescRecW", SQL_API_SQLGETDESCREC, DescriptorHandle, ENTRY_PLAIN, [&](Descriptor& io_descriptor) {
        // The cast changes the pointer type alone. No character is converted, and the buffer still
        // holds SQLWCHAR units whatever the size of wchar_t.
        return io_descriptor.SQLGetDescRecW(RecNumber, reinterpret_cast<wchar_t*>(Name), BufferLength, StringLength, Type, SubType,
            Length, Precision, Scale, Nullable);
    });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetDescField(
    SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier, SQLPOINTER Value, SQLINTEGER BufferLength)
{
    return RunDirect<Descriptor>("SQLSetDescField", SQL_API_SQLSETDESCFIELD, DescriptorHandle, ENTRY_MAP_BAD_ALLOC,
        [&](Descriptor& io_descriptor) {
            // A null Value goes on as it is even for a text field: there is nothing to convert,
            // and the descriptor decides what null means for that field.
            if (!DescriptorHelper::IsStringField(FieldIdentifier) || Value == nullptr)
            {
                return io_descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength);
            }
            // The converted text belongs to this local object, so it must outlive the call below.
            // Its own length is passed on in place of BufferLength, which counts the ANSI text.
            AnsiInputText text(static_cast<const SQLCHAR*>(Value), BufferLength, true);
            return io_descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, text.Get(), text.GetLength());
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetDescFieldW(
    SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier, SQLPOINTER Value, SQLINTEGER BufferLength)
{
    return RunDirect<Descriptor>("SQLSetDescFieldW", SQL_API_SQLSETDESCFIELD, DescriptorHandle, ENTRY_PLAIN,
        [&](Descriptor& io_descriptor) {
            if (DescriptorHelper::IsStringField(FieldIdentifier))
            {
                // Checked for text fields only. For other fields BufferLength may be one of ODBC's
                // negative type codes, which a check of text lengths must not see.
                CInterfaceUtilities::CheckTextLength(Value, BufferLength);
            }
            return io_descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, Value, BufferLength);
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetDescRec(SQLHDESC DescriptorHandle,
    SQLSMALLINT RecNumber,
    SQLSMALLINT Type,
    SQLSMALLINT SubType,
    SQLLEN Length,
    SQLSMALLINT Precision,
    SQLSMALLINT Scale,
    SQLPOINTER Data,
    SQLLEN* StringLength,
    SQLLEN* Indicator)
{
    // No argument is text, so this one function serves ANSI and wide applications alike. Data,
    // StringLength and Indicator are deferred in ODBC: the descriptor binds the addresses, and the
    // application has to keep them valid after the call.
    return RunDirect<Descriptor>("SQLSetDescRec", SQL_API_SQLSETDESCREC, DescriptorHandle, ENTRY_PLAIN, [&](Descriptor& io_descriptor) {
        return io_descriptor.SQLSetDescRec(RecNumber, Type, SubType, Length, Precision, Scale, Data, StringLength, Indicator);
    });
}
