/*
 * Holds the parameter records of a statement and the header fields that go with them. Index 0 of
 * the table carries no record, so a parameter's number is its index, and the header count follows
 * as records are created or dropped. Reading tries header fields first, then record fields, then
 * custom fields that depend on the parameter's type. Records come from the application's
 * descriptor calls, from the executor's callbacks during PopulateParameters and from CopyDesc; the
 * execute and push sources are built on records that already exist.
 */
#include "odbc/descriptor/ImplParamDescriptor.h"

#include "dsi/exceptions/BadStateException.h"
#include "dsi/exceptions/CallbackException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AutoPopulateParamSource.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/descriptor/ExecuteParamSource.h"
#include "odbc/descriptor/PushParamSource.h"
#include "odbc/statement/Statement.h"
#include "support/CriticalSectionGuard.h"
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/Trace.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <cstring>
#include <vector>

KOLVO_TRACE_FILE("odbc/descriptor/ImplParamDescriptor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        bool IsRecordField(short in_field)
        {
            return ImplParamDescriptorRecord::IsSupportedField(in_field) ||
                ImplParamDescriptorRecord::IsSupportedSDKField(in_field);
        }

        [[noreturn]] void ThrowBookmarkNotSupported()
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"BookmarkColumnNotSupported")));
        }

        [[noreturn]] void ThrowInvalidField()
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, kolvo_wstring(L"InvalidDescFieldIdent")));
        }

        // Runs a copy step that the source's kind may lack (HY091).
        template <typename Step>
        void IgnoringMissingField(Step in_step)
        {
            // Only the state is compared, so an HY091 from either descriptor counts as a missing
            // field and ends the step quietly; what the step did before the throw stays done.
            try
            {
                in_step();
            }
            catch (const ErrorException& e)
            {
                if (e.GetStateKey() != DIAG_INVALID_DSCPTR_FIELD_IDENT)
                {
                    throw;
                }
            }
        }
    }

    ImplParamDescriptor::ImplParamDescriptor(
        void* in_handle, IMessageSource* in_messageSource, ILogger* in_logger, Statement& in_statement) :
        Descriptor(in_handle, in_messageSource, in_logger, in_statement.GetParentConnection()),
        m_defaultRecord(*in_statement.GetParentConnection()->GetDSIConnection(), 0),
        m_populating(false),
        m_statement(in_statement)
    {
        // The placeholder for number 0 makes record n sit at index n.
        m_records.push_back(nullptr);
    }

    ImplParamDescriptor::~ImplParamDescriptor()
    {
        // The sources were built on the records, so they go first.
        m_registeredSources.DeleteClear();
        m_records.DeleteClear();
    }

    bool ImplParamDescriptor::IsSupportedHeaderField(short in_field) const
    {
        return in_field == SQL_DESC_ARRAY_STATUS_PTR || in_field == SQL_DESC_ROWS_PROCESSED_PTR || in_field == SQL_DESC_COUNT ||
            in_field == SQL_DESC_ALLOC_TYPE;
    }

    // SetField does not run this check, which lets CopyDesc pass it SQL_DESC_UNSIGNED and
    // SQL_DESC_CASE_SENSITIVE although they are refused here.
    void ImplParamDescriptor::RejectReadOnlyField(short in_field) const
    {
        switch (in_field)
        {
            case SQL_DESC_UNSIGNED:
            case SQL_DESC_FIXED_PREC_SCALE:
            case SQL_DESC_CASE_SENSITIVE:
            case SQL_DESC_TYPE_NAME:
            case SQL_DESC_LOCAL_TYPE_NAME:
            case SQL_DESC_NUM_PREC_RADIX:
            case SQL_DESC_NULLABLE:
            case SQL_DESC_ALLOC_TYPE:
                KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, kolvo_wstring(L"ReadOnlyDescField")));
            default:
                return;
        }
    }

    void ImplParamDescriptor::GetField(
        IWarningListener* in_listener,
        unsigned short in_recNumber,
        short in_field,
        void* out_value,
        int in_bufferLength,
        int* out_stringLength,
        bool in_lengthsInCharacters) const
    {
        CriticalSectionGuard guard(GetCriticalSection());
        if (IsSupportedHeaderField(in_field))
        {
            m_header.GetField(in_field, out_value, out_stringLength);
            return;
        }
        if (IsRecordField(in_field))
        {
            if (in_recNumber == 0)
            {
                ThrowBookmarkNotSupported();
            }
            GetRecordOrDefault(in_recNumber)
                ->GetField(in_listener, in_field, out_value, in_bufferLength, out_stringLength, in_lengthsInCharacters);
            // The date/time code is translated to the application's ODBC version on the way out,
            // so 91 reaches an ODBC 2 application as 9. memcpy is used because out_value is a
            // caller's buffer with no alignment promised.
            if (in_field == SQL_DESC_CONCISE_TYPE && out_value != nullptr)
            {
                short type = 0;
                memcpy(&type, out_value, sizeof(type));
                type = DescriptorHelper::AdaptConciseTypeWithOdbcVersion(type, m_statement.GetDiagManager().GetODBCVersion());
                memcpy(out_value, &type, sizeof(type));
            }
            return;
        }
        const ImplParamDescriptorRecord* record = CheckValidCustomFieldForRecord(in_recNumber, in_field);
        if (record == nullptr)
        {
            ThrowInvalidField();
        }
        record->GetCustomField(in_listener, in_field, out_value, in_bufferLength, out_stringLength, in_lengthsInCharacters);
    }

    void ImplParamDescriptor::SetField(unsigned short in_recNumber, short in_field, void* in_value, int in_length)
    {
        CriticalSectionGuard guard(GetCriticalSection());
        if (IsSupportedHeaderField(in_field))
        {
            m_header.SetField(in_field, in_value);
            if (in_field == SQL_DESC_COUNT)
            {
                // One slot more than the count, for index 0: a count of 3 leaves slots 0 to 3 and
                // removes the records behind them. The count is held as a signed 16-bit value, so
                // 40000 is stored as -25536 and the cast to uint16_t brings 40000 back.
                m_records.DeleteResize(static_cast<size_t>(static_cast<uint16_t>(m_header.m_count)) + 1);
            }
            return;
        }
        if (!ImplParamDescriptorRecord::IsSupportedField(in_field) && in_field != SQL_DESC_DATA_PTR)
        {
            ThrowInvalidField();
        }
        if (in_recNumber == 0)
        {
            ThrowBookmarkNotSupported();
        }
        FindOrCreateRecord(in_recNumber)->SetField(in_field, in_value, in_length);
    }

    void ImplParamDescriptor::SetDescField(unsigned short in_recNumber, short in_field, void* in_value, int in_length)
    {
        CriticalSectionGuard guard(GetCriticalSection());
        if (in_field == SQL_DESC_UNNAMED)
        {
            if (in_recNumber == 0)
            {
                ThrowBookmarkNotSupported();
            }
            // The integer arrives in the pointer argument itself, and its low 16 bits are the
            // value. An application may mark a parameter as unnamed but not as named.
            if (static_cast<int16_t>(reinterpret_cast<uintptr_t>(in_value)) == SQL_NAMED)
            {
                KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, kolvo_wstring(L"DescUnnamedNotAllowed")));
            }
        }
        else
        {
            ImplParamDescriptorRecord* record = CheckValidCustomFieldForRecord(in_recNumber, in_field);
            if (record != nullptr)
            {
                record->SetCustomField(in_field, in_value, in_length);
                return;
            }
        }
        Descriptor::SetDescField(in_recNumber, in_field, in_value, in_length);
    }

    bool ImplParamDescriptor::DynamicHasRecord(unsigned short in_recNumber) const
    {
        return m_records.Has(in_recNumber);
    }

    // Growing the table moves the count to the new number, while filling a gap inside it leaves
    // the count alone. With only slot 0 present, asking for 3 gives four slots, nulls at 1 and 2,
    // a record at 3 and a count of 3.
    ImplParamDescriptorRecord* ImplParamDescriptor::FindOrCreateRecord(unsigned short in_recNumber)
    {
        if (in_recNumber >= m_records.size())
        {
            m_records.resize(static_cast<size_t>(in_recNumber) + 1, nullptr);
            m_header.m_count = static_cast<int16_t>(in_recNumber);
        }
        if (m_records[in_recNumber] == nullptr)
        {
            m_records[in_recNumber] = new ImplParamDescriptorRecord(*GetParentConnection()->GetDSIConnection(), in_recNumber);
        }
        return m_records[in_recNumber];
    }

    const ImplParamDescriptorRecord* ImplParamDescriptor::GetRecordOrDefault(unsigned short in_recNumber) const
    {
        // A gap inside the table reads as the default record, while a number past its end raises:
        // with slots 0 to 3 and no record 2, asking for 2 gives the defaults and asking for 4
        // raises NoDataException.
        return m_records.GetOrDefault(in_recNumber, m_defaultRecord, L"DescRecNotFound");
    }

    void ImplParamDescriptor::UpdateCount()
    {
        m_header.m_count = m_records.GetLastRecordNumber();
    }

    ImplParamDescriptorRecord* ImplParamDescriptor::CheckValidCustomFieldForRecord(unsigned short in_recNumber, short in_field)
    {
        return const_cast<ImplParamDescriptorRecord*>(
            static_cast<const ImplParamDescriptor*>(this)->CheckValidCustomFieldForRecord(in_recNumber, in_field));
    }

    const ImplParamDescriptorRecord* ImplParamDescriptor::CheckValidCustomFieldForRecord(
        unsigned short in_recNumber, short in_field) const
    {
        // Null means that the field is no custom field of this record and is not an error yet:
        // GetField turns it into HY091, SetDescField falls back to the general path.
        if (!DynamicHasRecord(in_recNumber))
        {
            return nullptr;
        }
        const ImplParamDescriptorRecord* record = m_records[in_recNumber];
        const SqlDataTypeUtilities* utilities = GetParentConnection()->GetDSIConnection()->GetSqlDataTypeUtilities();
        const short sqlType = record->GetMetadata()->GetSqlType();
        return (utilities->IsSupportedCustomType(sqlType) && utilities->IsSupportedCustomMetadataField(sqlType, in_field))
            ? record
            : nullptr;
    }

    void ImplParamDescriptor::DropRecord(unsigned short in_recNumber)
    {
        CriticalSectionGuard guard(GetCriticalSection());
        // A missing record is no error, as the result of Drop is not looked at. With records 1, 2
        // and 4 and a count of 4, dropping 4 brings the count to 2, while dropping 2 leaves it at
        // 4.
        m_records.Drop(in_recNumber, m_header.m_count);
    }

    void ImplParamDescriptor::DropRecords()
    {
        CriticalSectionGuard guard(GetCriticalSection());
        m_records.DeleteResize(0);
        // Puts back the slot for number 0 that the constructor made.
        m_records.push_back(nullptr);
        m_header.m_count = 0;
        m_header.m_allocType = SQL_DESC_ALLOC_AUTO;
    }

    void ImplParamDescriptor::CheckSequentialRecords(unsigned short in_count) const
    {
        // A count of 3 with record 2 missing passes for one needed parameter but fails for two or
        // three.
        m_records.CheckSequential(m_header.m_count, in_count);
    }

    // Meant to be called back by the executor from within PopulateParameters. The returned source
    // stays owned by m_registeredSources and is deleted once the executor has finished, so the
    // executor must not keep it past that call.
    DSI::IParameterSource* ImplParamDescriptor::RegisterParameter(unsigned short in_paramNumber)
    {
        if (in_paramNumber == 0)
        {
            KOLVO_THROW(DSI::CallbackException(ODBC_ERROR, kolvo_wstring(L"InvalidParamRegistIndex")));
        }
        CriticalSectionGuard guard(GetCriticalSection());
        // The flag is set only around the executor's callback; a registration at another time is
        // refused.
        if (!m_populating)
        {
            KOLVO_THROW(DSI::BadStateException(ODBC_ERROR, kolvo_wstring(L"ParamRegistNotPermit")));
        }
        AutoPtr<DSI::IParameterSource> source;
        try
        {
            source.Attach(new AutoPopulateParamSource(*FindOrCreateRecord(in_paramNumber)));
        }
        catch (const ErrorException& e)
        {
            ImplParamSource::ThrowAsCallback(e);
        }
        DSI::IParameterSource* registered = source.Get();
        m_registeredSources.PushBack(std::move(source));
        return registered;
    }

    void ImplParamDescriptor::PopulateParameters(DSI::IQueryExecutor* in_executor)
    {
        CriticalSectionGuard guard(GetCriticalSection());
        // A run that ended in an exception leaves its sources behind; they are cleared here.
        m_registeredSources.DeleteClear();
        m_populating = true;
        try
        {
            in_executor->PopulateParameters(this);
        }
        catch (...)
        {
            m_populating = false;
            throw;
        }
        m_populating = false;
        m_registeredSources.DeleteClear();
        // Checked only after the executor is done, so that no half-described parameter is judged.
        // Null entries are slot 0 and numbers without a record.
        for (const ImplParamDescriptorRecord* record : m_records)
        {
            if (record != nullptr)
            {
                record->CheckConsistency(record->GetMetadata()->GetSqlType(), record->GetMetadata());
            }
        }
    }

    // The record must exist, as the slot is used without a check; CheckSequentialRecords can
    // establish that beforehand. The caller owns the new source.
    ExecuteParamSource* ImplParamDescriptor::MakeNewExecuteParamSource(unsigned short in_recNumber, bool in_isInput)
    {
        return new ExecuteParamSource(*m_records[in_recNumber], in_isInput);
    }

    PushParamSource* ImplParamDescriptor::MakeNewPushParamSource(unsigned short in_recNumber)
    {
        return new PushParamSource(*m_records[in_recNumber]);
    }

    void ImplParamDescriptor::GetRecord(
        IWarningListener* in_listener,
        unsigned short in_recNumber,
        wchar_t* out_name,
        short in_bufferLength,
        short* out_stringLength,
        short* out_type,
        short* out_subType,
        SQLLEN* out_length,
        short* out_precision,
        short* out_scale,
        short* out_nullable) const
    {
        CriticalSectionGuard guard(GetCriticalSection());
        if (in_recNumber == 0)
        {
            ThrowBookmarkNotSupported();
        }
        const ImplParamDescriptorRecord* record = GetRecordOrDefault(in_recNumber);
        if (out_name != nullptr || out_stringLength != nullptr)
        {
            int length = 0;
            GetField(in_listener, in_recNumber, SQL_DESC_NAME, out_name, in_bufferLength, &length, true);
            if (out_stringLength != nullptr)
            {
                *out_stringLength = static_cast<short>(length);
            }
        }
        // Each pointer must have the width its field writes: SQLLEN for SQL_DESC_OCTET_LENGTH,
        // short for the others. A null output is skipped.
        const struct
        {
            short m_field;
            void* m_output;
        } OUTPUTS[] = {
            { SQL_DESC_TYPE, out_type },
            { SQL_DESC_DATETIME_INTERVAL_CODE, out_subType },
            { SQL_DESC_OCTET_LENGTH, out_length },
            { SQL_DESC_PRECISION, out_precision },
            { SQL_DESC_SCALE, out_scale },
            { SQL_DESC_NULLABLE, out_nullable },
        };
        for (const auto& output : OUTPUTS)
        {
            if (output.m_output != nullptr)
            {
                record->GetField(nullptr, output.m_field, output.m_output, 0, nullptr, false);
            }
        }
    }

    void ImplParamDescriptor::SetRecord(
        unsigned short in_recNumber,
        short in_type,
        short in_subType,
        SQLLEN in_length,
        short in_precision,
        short in_scale,
        void* in_data,
        SQLLEN* /* in_stringLength */,
        SQLLEN* /* in_indicator */)
    {
        if (in_recNumber == 0)
        {
            ThrowBookmarkNotSupported();
        }
        CriticalSectionGuard guard(GetCriticalSection());
        ImplParamDescriptorRecord* record = FindOrCreateRecord(in_recNumber);
        short type = 0;
        // For 9 or 10 the subcode is folded into the concise type, so (9, 3) sets
        // SQL_DESC_CONCISE_TYPE to 93 and does not depend on the interval code the record held
        // before; (4, 0) sets SQL_DESC_TYPE to 4.
        const short typeField = DescriptorHelper::GetRecordTypeField(in_type, in_subType, type);
        record->SetField(typeField, &type, SQL_IS_SMALLINT);
        // SetField gets the address of a number, and SQLLEN is only 32 bits wide on 32-bit
        // platforms, so the value is widened to a fixed size first.
        int64_t length = in_length;
        record->SetField(SQL_DESC_OCTET_LENGTH, &length, SQL_IS_INTEGER);
        record->SetField(SQL_DESC_PRECISION, &in_precision, SQL_IS_SMALLINT);
        record->SetField(SQL_DESC_SCALE, &in_scale, SQL_IS_SMALLINT);
        // Goes last, because setting the data pointer runs the consistency check over the fields
        // set above. It is passed as it is, not by address.
        record->SetField(SQL_DESC_DATA_PTR, in_data, SQL_IS_POINTER);
    }

    void ImplParamDescriptor::CopyDesc(const Descriptor* in_source)
    {
        if (in_source == this)
        {
            // A copy onto itself would drop the records it is about to read.
            return;
        }
        CriticalSectionGuard guard(GetCriticalSection());
        CopyCommonHeaderFields(in_source);
        m_records.DeleteClear();
        // An application descriptor lacks this field; the pointer already held then stays.
        IgnoringMissingField(
            [&]() { in_source->GetNonStringField(0, SQL_DESC_ROWS_PROCESSED_PTR, &m_header.m_rowsProcessedPtr); });
        // Read once ahead of the loop, because creating records in the emptied table rewrites
        // m_header.m_count as the table grows.
        const unsigned short count = static_cast<uint16_t>(m_header.m_count);
        const int unitSize = EncodingInfo::GetNumBytesInCodeUnit(kolvo_wstring::s_driverManagerEncoding);
        // An unsigned short index would wrap from 65535 to 0 and never pass a count of 65535.
        for (unsigned int i = 1; i <= count; ++i)
        {
            const unsigned short record = static_cast<unsigned short>(i);
            if (!in_source->DynamicHasRecord(record))
            {
                continue;
            }
            CopyCommonRecordFields(in_source, record, record);
            // An application descriptor has none of these fields: its
            // records are copied without them.
            static const short PLAIN_FIELDS[] = {
                SQL_DESC_UNSIGNED, SQL_DESC_PARAMETER_TYPE, SQL_DESC_CASE_SENSITIVE, SQL_DESC_UNNAMED
            };
            for (short field : PLAIN_FIELDS)
            {
                // One step for each field, so that a missing one does not skip the others. The
                // value starts at 0 because a field may fill only part of it, as the 16-bit
                // SQL_DESC_PARAMETER_TYPE does.
                IgnoringMissingField([&]() {
                    int32_t value = 0;
                    in_source->GetNonStringField(record, field, &value);
                    SetField(record, field, &value, 0);
                });
            }
            IgnoringMissingField([&]() {
                int length = 0;
                // The first call has no buffer and only yields the length in bytes; the second
                // gets room for one more code unit, the terminator. A name of two UTF-16 code
                // units needs 4 + 2 = 6 bytes.
                in_source->GetField(&m_diagManager, record, SQL_DESC_NAME, nullptr, 0, &length, false);
                std::vector<unsigned char> name(static_cast<size_t>(length) + static_cast<size_t>(unitSize), 0);
                in_source->GetField(
                    &m_diagManager, record, SQL_DESC_NAME, name.data(), static_cast<int>(name.size()), &length, false);
                SetField(record, SQL_DESC_NAME, name.data(), length);
            });
        }
    }
}
}
