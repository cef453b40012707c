/*
 * Keeps the buffer bindings of an ARD or APD and answers execution's questions about them. A field
 * request is sorted by its identifier: header fields go to m_header, record fields to the record
 * of that number, and others are tried as custom fields of the record's C type. Setters take a new
 * generation stamp as they change something, and a set data pointer or a dropped record also
 * raises the modified flag, so a cursor can tell that its bindings are stale. The
 * data-at-execution search walks the same records row by row, using the header's array size, bind
 * type and status array together with m_bindOffset.
 */
#include "odbc/descriptor/AppDescriptor.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataTypeUtilities.h"

#include <sqlext.h>

#include <cstring>

KOLVO_TRACE_FILE("odbc/descriptor/AppDescriptor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // The source of generation stamps of every application descriptor.
        std::atomic<uint64_t> s_generations(0);

        // The answer depends on the identifier alone, not on the record. A field in neither list
        // may still be a custom one, so a caller that handles those must test them before it
        // reports an invalid field.
        bool IsRecordField(short in_field)
        {
            return AppDescriptorRecord::IsSupportedField(in_field) || AppDescriptorRecord::IsSupportedSDKField(in_field);
        }

        [[noreturn]] void ThrowBookmarkNotSupported()
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"BookmarkColumnNotSupported")));
        }

        [[noreturn]] void ThrowInvalidField()
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, kolvo_wstring(L"InvalidDescFieldIdent")));
        }

        // An array size of 0 would make every fetch give no rows, for ever.
        void RejectZeroArraySize(const void* in_size)
        {
            // The size is read as 64 bits, so the pointer must lead to eight readable bytes; a
            // caller holding a narrower integer has to widen it first.
            uint64_t size = 0;
            memcpy(&size, in_size, sizeof(size));
            if (0 == size)
            {
                KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, kolvo_wstring(L"InvalidAttrVal")));
            }
        }

        // A read of another descriptor that that descriptor's kind lacks.
        bool IsMissingField(const ErrorException& in_exception)
        {
            // Only the state key is compared. CopyDesc uses this to skip what an implementation
            // descriptor does not have, and rethrows every other error.
            return in_exception.GetStateKey() == DIAG_INVALID_DSCPTR_FIELD_IDENT;
        }

        // The SQLLEN at a pointer plus an offset (the application's offset
        // need not keep it aligned); false for a null pointer.
        bool ReadLength(const SQLLEN* in_pointer, uint64_t in_offset, SQLLEN& out_value)
        {
            if (in_pointer == nullptr)
            {
                return false;
            }
            // The offset counts bytes, not SQLLEN elements, hence the cast before the addition.
            // The null test above must come first: a null base plus an offset would look like a
            // real address.
            memcpy(&out_value, reinterpret_cast<const unsigned char*>(in_pointer) + in_offset, sizeof(out_value));
            return true;
        }
    }

    // The parent must not be null, because its DSI connection builds the default record and the
    // bookmark record. The modified flag starts set, so the first check of it finds bindings to
    // take over.
    AppDescriptor::AppDescriptor(
        void* in_handle, IMessageSource* in_messageSource, ILogger* in_logger, bool in_bookmarkRecordSupported, Connection* in_parent) :
        Descriptor(in_handle, in_messageSource, in_logger, in_parent),
        m_bindOffset(0),
        m_defaultRecord(*in_parent->GetDSIConnection()),
        m_bookmarkRecordSupported(in_bookmarkRecordSupported),
        m_modifiedBoundColumns(true),
        m_generation(++s_generations)
    {
        // Slot 0 is there from the start, so a record number is its own index. It stays null when
        // bookmarks are not supported.
        m_records.push_back(nullptr);
        if (m_bookmarkRecordSupported)
        {
            m_records[0] = new AppDescriptorRecord(*in_parent->GetDSIConnection());
        }
    }

    AppDescriptor::~AppDescriptor()
    {
        // The table holds raw pointers to records made with new here and in FindOrCreateRecord, so
        // they are deleted explicitly.
        m_records.DeleteClear();
    }

    // Drawing from the shared counter keeps stamps distinct between descriptors. With two
    // descriptors at 1 and 2, a change to the first gives it 3, not 2, so it cannot be mistaken
    // for the second.
    void AppDescriptor::NextGeneration()
    {
        m_generation.store(++s_generations);
    }

    // Decides the route in GetField and SetField: for these fields the record number is ignored.
    // SQL_DESC_ALLOC_TYPE is listed so that it can be read; RejectReadOnlyField stops SetDescField
    // from writing it.
    bool AppDescriptor::IsSupportedHeaderField(short in_field) const
    {
        switch (in_field)
        {
            case SQL_DESC_ARRAY_SIZE:
            case SQL_DESC_ARRAY_STATUS_PTR:
            case SQL_DESC_BIND_OFFSET_PTR:
            case SQL_DESC_BIND_TYPE:
            case SQL_DESC_COUNT:
            case SQL_DESC_ALLOC_TYPE:
                return true;
            default:
                return false;
        }
    }

    void AppDescriptor::RejectReadOnlyField(short in_field) const
    {
        if (in_field == SQL_DESC_NUM_PREC_RADIX || in_field == SQL_DESC_ALLOC_TYPE)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, kolvo_wstring(L"ReadOnlyDescField")));
        }
    }

    void AppDescriptor::GetField(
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
            if (in_recNumber == 0 && !m_bookmarkRecordSupported)
            {
                ThrowBookmarkNotSupported();
            }
            // A missing record is answered from the default record, so reading a standard field
            // creates nothing.
            GetRecordOrDefault(in_recNumber)
                ->GetField(in_listener, in_field, out_value, in_bufferLength, out_stringLength, in_lengthsInCharacters);
            return;
        }
        // Custom fields have no default to fall back on: their validity depends on the C type of a
        // record that exists, so a missing record gives the invalid field error.
        const AppDescriptorRecord* record = CheckValidCustomFieldForRecord(in_recNumber, in_field);
        if (record == nullptr)
        {
            ThrowInvalidField();
        }
        record->GetCustomField(in_listener, in_field, out_value, in_bufferLength, out_stringLength, in_lengthsInCharacters);
    }

    void AppDescriptor::SetField(unsigned short in_recNumber, short in_field, void* in_value, int in_length)
    {
        CriticalSectionGuard guard(GetCriticalSection());
        if (IsSupportedHeaderField(in_field))
        {
            if (in_field == SQL_DESC_ARRAY_SIZE)
            {
                // Checked before the stamp and the header are touched, so a rejected size leaves
                // the descriptor as it was.
                RejectZeroArraySize(in_value);
            }
            NextGeneration();
            m_header.SetField(in_field, in_value);
            if (in_field == SQL_DESC_COUNT)
            {
                // The count is stored as a signed 16-bit value but means 0 to 65535. A count of
                // 40000 is held as -25536; the cast to uint16_t restores 40000 and gives 40001
                // slots, slot 0 included. Widening the negative value directly would ask for an
                // enormous table.
                m_records.DeleteResize(static_cast<size_t>(static_cast<uint16_t>(m_header.m_count)) + 1);
            }
            return;
        }
        if (!IsRecordField(in_field))
        {
            ThrowInvalidField();
        }
        // Writing to an unsupported bookmark record is silently ignored here, while GetField,
        // GetRecord and SetRecord raise an error for it.
        if (in_recNumber == 0 && !m_bookmarkRecordSupported)
        {
            return;
        }
        // The stamp moves before the record is changed, so a setter that throws part of the way
        // still leaves a new stamp behind.
        NextGeneration();
        if (in_field == SQL_DESC_DATA_PTR)
        {
            m_modifiedBoundColumns.store(true);
        }
        FindOrCreateRecord(in_recNumber)->SetField(&m_diagManager, in_field, in_value, in_length);
    }

    // Custom fields are handled here because SetField refuses them. They need an existing record
    // whose C type accepts the field, so the application has to set the type first; no record is
    // created for them.
    void AppDescriptor::SetDescField(unsigned short in_recNumber, short in_field, void* in_value, int in_length)
    {
        RejectReadOnlyField(in_field);
        if (IsSupportedHeaderField(in_field) || IsRecordField(in_field))
        {
            Descriptor::SetDescField(in_recNumber, in_field, in_value, in_length);
            return;
        }
        CriticalSectionGuard guard(GetCriticalSection());
        AppDescriptorRecord* record = CheckValidCustomFieldForRecord(in_recNumber, in_field);
        if (record == nullptr)
        {
            ThrowInvalidField();
        }
        NextGeneration();
        record->SetCustomField(&m_diagManager, in_field, in_value, in_length);
    }

    bool AppDescriptor::DynamicHasRecord(unsigned short in_recNumber) const
    {
        return m_records.Has(in_recNumber);
    }

    AppDescriptorRecord* AppDescriptor::FindOrCreateRecord(unsigned short in_recNumber)
    {
        if (in_recNumber >= m_records.size())
        {
            // Growing may leave null gaps: asking for record 5 in a new descriptor gives slots 0
            // to 5 with 1 to 4 null, and a count of 5. Only the slots move, so pointers to
            // existing records stay valid.
            m_records.resize(static_cast<size_t>(in_recNumber) + 1, nullptr);
        }
        if (in_recNumber > m_header.m_count)
        {
            m_header.m_count = static_cast<int16_t>(in_recNumber);
        }
        if (m_records[in_recNumber] == nullptr)
        {
            NextGeneration();
            m_records[in_recNumber] = new AppDescriptorRecord(*GetParentConnection()->GetDSIConnection());
        }
        return m_records[in_recNumber];
    }

    const AppDescriptorRecord* AppDescriptor::GetRecordOrDefault(unsigned short in_recNumber) const
    {
        return m_records.GetOrDefault(in_recNumber, m_defaultRecord, L"InvalidDescIndex");
    }

    void AppDescriptor::UpdateCount()
    {
        m_header.m_count = m_records.GetLastRecordNumber();
    }

    AppDescriptorRecord* AppDescriptor::CheckValidCustomFieldForRecord(unsigned short in_recNumber, short in_field)
    {
        // The const overload does the work. Casting the const away is sound because this object is
        // not const here and its records were created non-const.
        return const_cast<AppDescriptorRecord*>(static_cast<const AppDescriptor*>(this)->CheckValidCustomFieldForRecord(in_recNumber, in_field));
    }

    // The existence test comes first because the slot may be null or beyond the table. Both the
    // type and the pair of type and field must then be accepted; null covers every refusal, and
    // the callers turn it into an error.
    const AppDescriptorRecord* AppDescriptor::CheckValidCustomFieldForRecord(unsigned short in_recNumber, short in_field) const
    {
        if (!DynamicHasRecord(in_recNumber))
        {
            return nullptr;
        }
        const AppDescriptorRecord* record = m_records[in_recNumber];
        const SqlCDataTypeUtilities* utilities = GetParentConnection()->GetDSIConnection()->GetSqlCDataTypeUtilities();
        const short cType = record->GetCData()->GetMetadata()->GetCType();
        return (utilities->IsSupportedCustomType(cType) && utilities->IsSupportedCustomMetadataField(cType, in_field)) ? record
                                                                                                                     : nullptr;
    }

    void AppDescriptor::DropRecord(unsigned short in_recNumber)
    {
        CriticalSectionGuard guard(GetCriticalSection());
        // Stamp and flag change only when Drop returns true, so a call that removes nothing does
        // not force a rebind.
        if (m_records.Drop(in_recNumber, m_header.m_count))
        {
            NextGeneration();
            m_modifiedBoundColumns.store(true);
        }
    }

    void AppDescriptor::CheckSequentialRecords(unsigned short in_count) const
    {
        m_records.CheckSequential(m_header.m_count, in_count);
    }

    // Each output is optional and skipped when null. The name and nullable outputs are never
    // written, and the length given is the octet length. A record that does not exist yields the
    // default record's values.
    void AppDescriptor::GetRecord(
        IWarningListener* in_listener,
        unsigned short in_recNumber,
        wchar_t* /* out_name */,
        short /* in_bufferLength */,
        short* /* out_stringLength */,
        short* out_type,
        short* out_subType,
        SQLLEN* out_length,
        short* out_precision,
        short* out_scale,
        short* /* out_nullable */) const
    {
        CriticalSectionGuard guard(GetCriticalSection());
        if (in_recNumber == 0 && !m_bookmarkRecordSupported)
        {
            ThrowBookmarkNotSupported();
        }
        const AppDescriptorRecord* record = GetRecordOrDefault(in_recNumber);
        if (out_type != nullptr)
        {
            record->GetField(in_listener, SQL_DESC_TYPE, out_type, 0, nullptr, false);
        }
        if (out_subType != nullptr)
        {
            record->GetField(in_listener, SQL_DESC_DATETIME_INTERVAL_CODE, out_subType, 0, nullptr, false);
        }
        if (out_length != nullptr)
        {
            record->GetField(in_listener, SQL_DESC_OCTET_LENGTH, out_length, 0, nullptr, false);
        }
        if (out_precision != nullptr)
        {
            record->GetField(in_listener, SQL_DESC_PRECISION, out_precision, 0, nullptr, false);
        }
        if (out_scale != nullptr)
        {
            record->GetField(in_listener, SQL_DESC_SCALE, out_scale, 0, nullptr, false);
        }
    }

    void AppDescriptor::SetRecord(
        unsigned short in_recNumber,
        short in_type,
        short in_subType,
        SQLLEN in_length,
        short in_precision,
        short in_scale,
        void* in_data,
        SQLLEN* in_stringLength,
        SQLLEN* in_indicator)
    {
        // Held over the whole update so that another thread taking the lock cannot see a new type
        // with old buffers. SetField below enters it again, so the critical section has to be
        // re-entrant.
        CriticalSectionGuard guard(GetCriticalSection());
        if (in_recNumber == 0 && !m_bookmarkRecordSupported)
        {
            ThrowBookmarkNotSupported();
        }
        AppDescriptorRecord* record = FindOrCreateRecord(in_recNumber);
        NextGeneration();
        short type = 0;
        // The helper picks which type field to set and fills in the matching value, from the type
        // and subtype together.
        const short typeField = DescriptorHelper::GetRecordTypeField(in_type, in_subType, type);
        // The type goes first: under ODBC rules, setting it resets fields such as length,
        // precision and scale to defaults, which would wipe out values set earlier.
        record->SetField(&m_diagManager, typeField, &type, SQL_IS_SMALLINT);
        // The field is passed by address and SQLLEN is only 32 bits wide on 32-bit platforms, so
        // the length is widened into a 64-bit local.
        int64_t length = in_length;
        record->SetField(&m_diagManager, SQL_DESC_OCTET_LENGTH, &length, SQL_IS_INTEGER);
        record->SetField(&m_diagManager, SQL_DESC_PRECISION, &in_precision, SQL_IS_SMALLINT);
        record->SetField(&m_diagManager, SQL_DESC_SCALE, &in_scale, SQL_IS_SMALLINT);
        record->SetField(&m_diagManager, SQL_DESC_OCTET_LENGTH_PTR, in_stringLength, SQL_IS_POINTER);
        record->SetField(&m_diagManager, SQL_DESC_INDICATOR_PTR, in_indicator, SQL_IS_POINTER);
        // The data pointer comes last because ODBC lets a change to other record fields unbind the
        // record. Going through this class's SetField, not the record's, raises the modified flag
        // and takes a stamp after the other changes.
        SetField(in_recNumber, SQL_DESC_DATA_PTR, in_data, SQL_IS_POINTER);
    }

    void AppDescriptor::CopyDesc(const Descriptor* in_source)
    {
        if (in_source == this)
        {
            // A copy onto itself would drop the records it is about to read.
            return;
        }
        NextGeneration();
        CopyCommonHeaderFields(in_source);
        // An implementation descriptor as source lacks these fields. The first missing one ends
        // the block, and the fields not yet read keep this descriptor's values.
        try
        {
            in_source->GetNonStringField(0, SQL_DESC_ARRAY_SIZE, &m_header.m_arraySize);
            in_source->GetNonStringField(0, SQL_DESC_BIND_OFFSET_PTR, &m_header.m_bindOffsetPtr);
            in_source->GetNonStringField(0, SQL_DESC_BIND_TYPE, &m_header.m_bindType);
        }
        catch (const ErrorException& e)
        {
            if (!IsMissingField(e))
            {
                throw;
            }
        }
        // Setting the count to 0 clears the old records but also overwrites m_count, so the copied
        // count is saved and put back. It thus survives even when the source's last records are
        // missing: with a count of 3 and only record 1 present, it stays 3.
        const int16_t count = m_header.m_count;
        int16_t zero = 0;
        SetField(0, SQL_DESC_COUNT, &zero, SQL_IS_SMALLINT);
        m_header.m_count = count;

        static const short POINTER_FIELDS[] = { SQL_DESC_INDICATOR_PTR, SQL_DESC_OCTET_LENGTH_PTR, SQL_DESC_DATA_PTR };
        // The index is an int because the count may be 65535; an unsigned short would wrap to 0
        // and never pass the limit.
        for (int i = m_bookmarkRecordSupported ? 0 : 1; i <= static_cast<uint16_t>(count); ++i)
        {
            const unsigned short record = static_cast<unsigned short>(i);
            if (!in_source->DynamicHasRecord(record))
            {
                continue;
            }
            CopyCommonRecordFields(in_source, record, record);
            // Makes sure the record exists even if the source has no pointer fields and the loop
            // below stops at its first read.
            FindOrCreateRecord(record);
            try
            {
                // The data pointer is last in the list, so the length and indicator pointers are
                // in place when the modified flag goes up.
                for (short field : POINTER_FIELDS)
                {
                    void* pointer = nullptr;
                    in_source->GetNonStringField(record, field, &pointer);
                    SetField(record, field, pointer, SQL_IS_POINTER);
                }
            }
            catch (const ErrorException& e)
            {
                if (!IsMissingField(e))
                {
                    throw;
                }
            }
        }
    }

    bool AppDescriptor::IsNeedDataAtExec(unsigned short in_paramNumber, uint64_t in_rowNumber)
    {
        if (!DynamicHasRecord(in_paramNumber))
        {
            return false;
        }
        AppDescriptorRecord* record = m_records[in_paramNumber];
        SqlCData* data = record->GetCData();
        // Rows count from 1, so row 0 must not be passed: the unsigned subtraction would wrap.
        const uint64_t rowIndex = in_rowNumber - 1;
        uint64_t lengthOffset = 0;
        uint64_t dataOffset = 0;
        if (m_header.m_bindType != SQL_BIND_BY_COLUMN)
        {
            // Row-wise binding: the bind type is the size of one row structure, and data and
            // lengths move by the same stride. With a bind offset of 16 and 24-byte rows, row 3
            // gives 16 + 24 * 2 = 64 for both.
            lengthOffset = dataOffset = m_bindOffset + m_header.m_bindType * rowIndex;
        }
        else
        {
            // Column-wise binding: each array has its own stride. With no bind offset, 8-byte
            // SQLLENs and a 50-byte capacity, row 3 has its length at 16 and its data at 100.
            lengthOffset = m_bindOffset + sizeof(SQLLEN) * rowIndex;
            dataOffset = m_bindOffset + static_cast<uint64_t>(data->GetTargetCapacity()) * rowIndex;
        }
        // Stored before the checks below, so the record points at this row whatever the answer is.
        record->m_lengthOffset = lengthOffset;
        data->SetOffset(static_cast<long long>(dataOffset));

        SQLLEN value = 0;
        // A null value wins over the length: the parameter is complete without data, so the octet
        // length is not looked at.
        if (ReadLength(record->GetIndicatorPtr(), lengthOffset, value) && value == SQL_NULL_DATA)
        {
            return false;
        }
        if (!ReadLength(record->GetOctetLengthPtr(), lengthOffset, value))
        {
            return false;
        }
        // SQL_DATA_AT_EXEC is -2, and SQL_LEN_DATA_AT_EXEC(n) encodes a length as -100 - n, so 500
        // bytes arrive as -600. Other negative codes, such as SQL_NTS (-3), lie between the two
        // and do not match.
        return value == SQL_DATA_AT_EXEC || value <= SQL_LEN_DATA_AT_EXEC_OFFSET;
    }

    bool AppDescriptor::FindNextNeedDataAtExecParamValue(
        bool in_fromStart, unsigned short& io_paramNumber, uint64_t& io_rowNumber, uint64_t& io_paramSetNumber)
    {
        const SQLUSMALLINT* statuses = m_header.m_arrayStatusPtr;
        const uint64_t rows = m_header.m_arraySize;
        const unsigned short count = static_cast<uint16_t>(m_header.m_count);

        uint64_t row = 1;
        unsigned short firstParam = 1;
        uint64_t setNumber = 1;
        if (!in_fromStart)
        {
            // After the last parameter the search goes on in the next row, otherwise with the next
            // parameter of the same row. With 3 parameters, a find at parameter 3 of row 2 resumes
            // at row 3, parameter 1; one at parameter 2 resumes at row 2, parameter 3.
            if (io_paramNumber == count)
            {
                row = io_rowNumber + 1;
                setNumber = io_paramSetNumber + 1;
            }
            else
            {
                row = io_rowNumber;
                firstParam = static_cast<unsigned short>(io_paramNumber + 1);
                setNumber = io_paramSetNumber;
            }
        }
        bool firstVisited = true;
        for (; row <= rows; ++row)
        {
            if (statuses != nullptr && statuses[row - 1] == SQL_PARAM_IGNORE)
            {
                continue;
            }
            // The set number counts only rows that are not ignored. The first row visited keeps
            // the starting number and each later one adds 1: with row 2 of 3 ignored, rows 1 and 3
            // are sets 1 and 2.
            if (!firstVisited)
            {
                ++setNumber;
            }
            const unsigned short from = firstVisited ? firstParam : 1;
            firstVisited = false;
            // The counter is wider than the count so that 65535 parameters do not make it wrap.
            for (unsigned int param = from; param <= count; ++param)
            {
                if (IsNeedDataAtExec(static_cast<unsigned short>(param), row))
                {
                    io_paramNumber = static_cast<unsigned short>(param);
                    io_rowNumber = row;
                    // Without a status array no row can be ignored, so the set number is the row
                    // number.
                    io_paramSetNumber = (statuses != nullptr) ? setNumber : row;
                    return true;
                }
            }
        }
        return false;
    }
}
}
