/*
 * Implements the ODBC descriptor calls shared by the descriptor kinds and turns their exceptions
 * into return codes. Each SQL entry point passes its work as a lambda to RunCall, which takes the
 * locks, clears the old diagnostics, checks the record number, runs the body and reports the
 * outcome. The bodies end in GetField, SetField, GetRecord, SetRecord or CopyDesc. The helpers for
 * header fields and for copying are meant for internal callers: they throw and leave the reporting
 * to whoever called them.
 */
#include "odbc/descriptor/Descriptor.h"

#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/descriptor/DescriptorLocks.h"
#include "odbc/diagnostics/CallOutput.h"
#include "odbc/exceptions/InvalidTypeException.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/ILogger.h"
#include "support/IMessageSource.h"
#include "support/Immortal.h"
#include "support/Trace.h"
#include "support/VoidPtrConverter.h"

#include <sqlext.h>

#include <cstdint>
#include <cstring>

KOLVO_TRACE_FILE("odbc/descriptor/Descriptor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "Descriptor";

        // Built on first use, so it does not depend on the order in which static objects of
        // different source files are initialised.
        const kolvo_wstring& OdbcErrInvalidOutputBuff()
        {
            static const Immortal<kolvo_wstring> s_key([] { return new kolvo_wstring(L"InvalidOutputBuff"); });
            return *s_key;
        }

        // The caught exception's component, key (or text) and parameters
        // as an inconsistent-descriptor error.
        ErrorException AsInconsistentDescriptor(const ErrorException& in_caught)
        {
            // The caught message may or may not carry parameters, and each form needs its own
            // constructor. Only the diagnostic state is replaced; the application still sees the
            // original message.
            if (in_caught.HasMessageParams())
            {
                return ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, in_caught.GetComponentId(),
                    in_caught.GetMessageKeyOrText(), in_caught.GetMessageParams());
            }
            return ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, in_caught.GetComponentId(), in_caught.GetMessageKeyOrText());
        }

        // Works on the exception being handled, so it may be called only from inside a catch
        // block.
        std::string CurrentExceptionText()
        {
            return ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8);
        }
    }

    const kolvo_wstring& OdbcErrDescFieldNotSupported()
    {
        static const Immortal<kolvo_wstring> s_key([] { return new kolvo_wstring(L"DescFieldNotSupported"); });
        return *s_key;
    }

    // The logger may be null, which is why RunCall tests it before each use.
    Descriptor::Descriptor(void* in_handle, IMessageSource* in_messageSource, ILogger* in_logger, Connection* in_parent) :
        m_diagManager(SharedPtr<IMessageSource>(in_messageSource), kolvo_wstring(L""), kolvo_wstring(L"")),
        m_handle(in_handle),
        m_logger(in_logger),
        m_parentConnection(in_parent)
    {
    }

    Descriptor::~Descriptor()
    {
    }

    // Runs one API call from entry to return code, and lets no exception from the body out to the
    // C caller. in_kind decides how two exception types are reported, in_field is null for calls
    // that don't address a single field, and in_source is the second descriptor to lock, given
    // only for a copy.
    template <typename Body>
    SQLRETURN Descriptor::RunCall(
        const char* in_function, const short* in_field, short in_recNumber, CallKind in_kind, const Descriptor* in_source, Body in_body)
    {
        CallOutput::Taken output;
        if (kolvo_trace_mode != 0)
        {
            // Uses in_function, so the trace shows the ODBC function the application called and
            // not this shared helper.
            kolvo_trace(1, in_function, kolvo_trace_src, __LINE__, "Entering function");
        }
        // The call's records are cleared, posted and read under the locks,
        // failures included: outside them they could be another call's.
        DescriptorLocks locks(this, in_source);
        try
        {
            if (m_logger != nullptr && m_logger->GetLogLevel() >= LOG_TRACE)
            {
                m_logger->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, in_function);
            }
            if (in_field != nullptr)
            {
                const char* name = DescriptorHelper::GetFieldLogName(*in_field);
                KOLVO_TRACE("FieldIdentifier: %s (%d)", name, static_cast<int>(*in_field));
                if (m_logger != nullptr && m_logger->GetLogLevel() >= LOG_INFO)
                {
                    m_logger->LogInfo(
                        LOG_NAMESPACE, CLASS_NAME, in_function, "FieldIdentifier: %s (%d)", name, static_cast<int>(*in_field));
                }
            }
            // Done before the index check, so that after a bad index the application finds that
            // error and nothing left from an earlier call.
            m_diagManager.Clear();
            // The bodies cast the number to unsigned short, which would turn -1 into record 65535.
            // Zero passes, since it addresses the header or the bookmark record; an upper limit is
            // not checked here.
            if (in_recNumber < 0)
            {
                KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"InvalidDescIndex")));
            }
            in_body();
            // A body reports a warning by posting it to the diagnostic manager, which alone turns
            // the result into SQL_SUCCESS_WITH_INFO.
            return output.Finish(m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS, &m_diagManager);
        }
        catch (...)
        {
            try
            {
                // The inner block rethrows the exception to sort it by type. What leaves it,
                // either unchanged or converted, becomes the current exception for the outer
                // handler, which posts it.
                try
                {
                    throw;
                }
                catch (const NoDataException&)
                {
                    // Reading a record past the last one is a normal outcome for a get: it returns
                    // SQL_NO_DATA and posts no diagnostic. For a set or a copy the same exception
                    // is an error.
                    if (in_kind == CALL_GET)
                    {
                        return SQL_NO_DATA;
                    }
                    throw;
                }
                catch (const InvalidTypeException& e)
                {
                    // While reading, a bad type keeps its own state. While setting or copying, it
                    // means that the fields don't fit together, so it is reported as inconsistent
                    // descriptor information.
                    if (in_kind == CALL_GET)
                    {
                        throw;
                    }
                    throw AsInconsistentDescriptor(e);
                }
            }
            catch (...)
            {
                try
                {
                    KOLVO_TRACE("Exception: %s", CurrentExceptionText().c_str());
                    // Posted before it is logged, so a logger that throws can't cost the
                    // application its diagnostic.
                    m_diagManager.PostCurrentException();
                    ErrorException::LogCurrentException(m_logger, LOG_NAMESPACE, CLASS_NAME, in_function);
                }
                catch (...)
                {
                    // A failure while reporting a failure: nothing more to do.
                }
            }
            // Also reached when the reporting itself failed, so the caller learns of the error
            // even without a diagnostic record.
            return SQL_ERROR;
        }
    }

    SQLRETURN Descriptor::SQLGetDescFieldW(short in_recNumber, short in_field, void* out_value, int in_bufferLength, int* out_stringLength)
    {
        // The bind type is the one field whose width differs between the interface and the header,
        // so it takes a detour through a 64-bit local. The other fields are written straight into
        // the caller's buffer.
        return RunCall("SQLGetDescFieldW", &in_field, in_recNumber, CALL_GET, nullptr, [&]() {
            const unsigned short record = static_cast<unsigned short>(in_recNumber);
            if (in_field != SQL_DESC_BIND_TYPE)
            {
                GetField(&m_diagManager, record, in_field, out_value, in_bufferLength, out_stringLength, false);
                return;
            }
            // 32 bits at the interface, 64 in the header.
            uint64_t bindType = 0;
            // No length pointer is passed, because the header would report its own 8 bytes and the
            // application must be told 4.
            GetField(&m_diagManager, record, in_field, &bindType, in_bufferLength, nullptr, false);
            if (out_value != nullptr)
            {
                const uint32_t low = static_cast<uint32_t>(bindType);
                // Copies exactly 4 bytes, since writing the header's 8 would run past the
                // application's variable. memcpy also works when that variable is not aligned.
                memcpy(out_value, &low, sizeof(low));
            }
            if (out_stringLength != nullptr)
            {
                *out_stringLength = static_cast<int>(sizeof(uint32_t));
            }
        });
    }

    SQLRETURN Descriptor::SQLSetDescFieldW(short in_recNumber, short in_field, void* in_value, int in_bufferLength)
    {
        return RunCall("SQLSetDescFieldW", &in_field, in_recNumber, CALL_SET, nullptr, [&]() {
            const unsigned short record = static_cast<unsigned short>(in_recNumber);
            if (in_field == SQL_DESC_BIND_TYPE)
            {
                // Keeps only the low 32 bits of the argument, as the upper half need not be set by
                // the caller. On a 64-bit platform 0x1122334400000018 becomes 0x18, a row size of
                // 24.
                const uintptr_t low = VoidPtrConverter::GetUInt32FromVoidPtr(in_value);
                SetDescField(record, in_field, reinterpret_cast<void*>(low), static_cast<int>(sizeof(uint64_t)));
                return;
            }
            SetDescField(record, in_field, in_value, in_bufferLength);
        });
    }

    SQLRETURN Descriptor::SQLGetDescRecW(
        short in_recNumber,
        wchar_t* out_name,
        short in_bufferLength,
        short* out_stringLength,
        short* out_type,
        short* out_subType,
        SQLLEN* out_length,
        short* out_precision,
        short* out_scale,
        short* out_nullable)
    {
        return RunCall("SQLGetDescRecW", nullptr, in_recNumber, CALL_GET, nullptr, [&]() {
            GetRecord(&m_diagManager, static_cast<unsigned short>(in_recNumber), out_name, in_bufferLength, out_stringLength,
                out_type, out_subType, out_length, out_precision, out_scale, out_nullable);
        });
    }

    SQLRETURN Descriptor::SQLSetDescRec(
        short in_recNumber,
        short in_type,
        short in_subType,
        SQLLEN in_length,
        short in_precision,
        short in_scale,
        void* in_data,
        SQLLEN* in_stringLength,
        SQLLEN* in_indicator)
    {
        // Run as a set, so a type that SetRecord rejects with InvalidTypeException reaches the
        // application as an inconsistent descriptor.
        return RunCall("SQLSetDescRec", nullptr, in_recNumber, CALL_SET, nullptr, [&]() {
            SetRecord(static_cast<unsigned short>(in_recNumber), in_type, in_subType, in_length, in_precision, in_scale, in_data,
                in_stringLength, in_indicator);
        });
    }

    SQLRETURN Descriptor::SQLCopyDesc(const Descriptor* in_source)
    {
        // Tested outside RunCall, so this descriptor's existing diagnostics stay in place and no
        // locks are taken.
        if (in_source == nullptr)
        {
            return SQL_INVALID_HANDLE;
        }
        // Record number 0 is a filler that passes the index check. Passing the source makes
        // RunCall hold both descriptors' locks while the copy runs.
        return RunCall("SQLCopyDesc", nullptr, 0, CALL_COPY, in_source, [&]() { CopyDesc(in_source); });
    }

    void Descriptor::GetNonStringField(unsigned short in_recNumber, short in_field, void* out_value) const
    {
        // Takes the locks itself, so it does not rely on being called from within RunCall.
        DescriptorLocks locks(this);
        if (out_value == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(OdbcErrInvalidOutputBuff()));
        }
        // The call below passes a buffer length of 0 and no length pointer, so a string could be
        // neither bounded nor measured.
        if (DescriptorHelper::IsStringField(in_field))
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"CannotGetStrDescFieldInNonStrMethod")));
        }
        GetField(nullptr, in_recNumber, in_field, out_value, 0, nullptr, false);
    }

    void Descriptor::GetHeaderField(short in_field, void* out_value, int* out_length) const
    {
        if (out_value == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(OdbcErrInvalidOutputBuff()));
        }
        if (!IsSupportedHeaderField(in_field))
        {
            // Asking for an unsupported field is a mistake of the internal caller, hence an
            // internal error. SetHeaderField reports the same case with the state for an invalid
            // field identifier.
            KOLVO_THROW(ODBCInternalException(OdbcErrDescFieldNotSupported()));
        }
        // Header fields are read as record 0, with no listener to take warnings.
        GetField(nullptr, 0, in_field, out_value, 0, out_length, false);
    }

    void Descriptor::SetHeaderField(short in_field, void* in_value)
    {
        if (!IsSupportedHeaderField(in_field))
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, kolvo_wstring(L"InvalidDescFieldIdent")));
        }
        SetField(0, in_field, in_value, 0);
    }

    void Descriptor::CopyCommonHeaderFields(const Descriptor* in_source)
    {
        // Written straight into the header without going through SetField. This copies the count
        // as a number, not the records it counts, so the caller has to copy those itself. The
        // members must be as wide as the values the source writes.
        in_source->GetHeaderField(SQL_DESC_COUNT, &m_header.m_count, nullptr);
        in_source->GetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, &m_header.m_arrayStatusPtr, nullptr);
    }

    // Copies the description of a record but none of its buffer pointers. A caller that copies
    // those must do so afterwards, because setting the concise type of an application record
    // unbinds its buffer. If a field throws, the ones before it stay copied.
    void Descriptor::CopyCommonRecordFields(const Descriptor* in_source, unsigned short in_fromRecord, unsigned short in_toRecord)
    {
        // The concise type first: setting it resets the other type fields.
        // The length after the precision, which also writes a length.
        static const struct
        {
            short m_field;
            // Passed on as SetField's length argument; it does not affect how many bytes are read
            // from the source.
            int m_length;
        } FIELDS[] = {
            { SQL_DESC_CONCISE_TYPE, SQL_IS_SMALLINT },
            { SQL_DESC_DATETIME_INTERVAL_CODE, SQL_IS_SMALLINT },
            { SQL_DESC_DATETIME_INTERVAL_PRECISION, SQL_IS_INTEGER },
            { SQL_DESC_PRECISION, SQL_IS_SMALLINT },
            { SQL_DESC_SCALE, SQL_IS_SMALLINT },
            { SQL_DESC_LENGTH, SQL_IS_UINTEGER },
            { SQL_DESC_OCTET_LENGTH, SQL_IS_UINTEGER },
        };
        for (const auto& field : FIELDS)
        {
            // One 8-byte slot serves every width: the getter writes 2, 4 or 8 bytes at its start
            // and the setter reads the same width from the same address. For an application
            // character record of length 70000, copying the precision leaves a length of 4464, and
            // the later SQL_DESC_LENGTH entry restores 70000.
            uint64_t value = 0;
            in_source->GetNonStringField(in_fromRecord, field.m_field, &value);
            SetField(in_toRecord, field.m_field, &value, field.m_length);
        }
    }

    void Descriptor::RegisterListener(IDescriptorListener* /* in_listener */)
    {
        // This implementation keeps no list of listeners, so registering and unregistering both
        // throw.
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"CannotAssocNonExpDescWithDeleteListener")));
    }

    void Descriptor::UnregisterListener(IDescriptorListener* /* in_listener */)
    {
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"CannotAssocNonExpDescWithDeleteListener")));
    }

    void Descriptor::DropRecord(unsigned short /* in_recNumber */)
    {
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"CannotDropRecOfImplRowDesc")));
    }

    // SQLSetDescField passes integers inside the pointer argument, while SetField expects the
    // address of a value. Each integer case therefore unpacks the argument into a local of the
    // field's exact width and passes its address; an INT16 argument of 4 arrives as a pointer to
    // an int16_t holding 4. The local ends with the call, so SetField must copy the value and not
    // keep the address.
    void Descriptor::SetDescField(unsigned short in_recNumber, short in_field, void* in_value, int in_length)
    {
        // Comes first, so a read-only field is refused before its argument is interpreted.
        RejectReadOnlyField(in_field);
        const DescFieldType type = DescriptorHelper::GetFieldType(in_field);
        const uintptr_t bits = reinterpret_cast<uintptr_t>(in_value);
        switch (type)
        {
            case DESC_FIELD_POINTER:
            case DESC_FIELD_STRING:
                // Here the argument already is the address that SetField wants, so it goes through
                // untouched together with the caller's length.
                SetField(in_recNumber, in_field, in_value, in_length);
                return;
            case DESC_FIELD_INT16:
            {
                int16_t value = VoidPtrConverter::GetInt16FromVoidPtr(in_value);
                SetField(in_recNumber, in_field, &value, in_length);
                return;
            }
            case DESC_FIELD_UINT16:
            {
                uint16_t value = VoidPtrConverter::GetUInt16FromVoidPtr(in_value);
                SetField(in_recNumber, in_field, &value, in_length);
                return;
            }
            case DESC_FIELD_INT32:
            {
                int32_t value = VoidPtrConverter::GetInt32FromVoidPtr(in_value);
                SetField(in_recNumber, in_field, &value, in_length);
                return;
            }
            case DESC_FIELD_UINT32:
            {
                uint32_t value = VoidPtrConverter::GetUInt32FromVoidPtr(in_value);
                SetField(in_recNumber, in_field, &value, in_length);
                return;
            }
            case DESC_FIELD_INT64:
            {
                // On a 64-bit platform the value fills the whole pointer, so no narrowing is
                // needed.
                int64_t value = static_cast<int64_t>(bits);
                SetField(in_recNumber, in_field, &value, in_length);
                return;
            }
            case DESC_FIELD_UINT64:
            {
                uint64_t value = static_cast<uint64_t>(bits);
                SetField(in_recNumber, in_field, &value, in_length);
                return;
            }
        }
        // Each case returns, so this is reached only by a type without a case. The switch has no
        // default, which lets a compiler warn when an enumerator is added and not handled.
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidDescFieldType")));
    }
}
}
