// An application descriptor: as ARD, the buffers that fetched columns go
// to; as APD, the buffers that parameter values come from. Its records
// live in a table indexed by record number (null while a record does not
// exist; reads of such a number answer the default record). It also serves
// execution and fetch: the check that parameters 1 to n are bound, the
// search for data-at-execution parameters, the flag that bindings changed,
// the current bind offset and a generation stamp.
#ifndef KOLVO_ODBC_APPDESCRIPTOR_H
#define KOLVO_ODBC_APPDESCRIPTOR_H

#include "odbc/descriptor/AppDescriptorRecord.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/descriptor/DescriptorRecordTable.h"
#include "support/AutoVector.h"

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class AppDescriptor : public Descriptor
    {
    public:
        // The bookmark record exists for an implicit ARD and every explicit
        // descriptor, not for an implicit APD.
        AppDescriptor(
            void* in_handle,
            Support::IMessageSource* in_messageSource,
            Support::ILogger* in_logger,
            bool in_bookmarkRecordSupported,
            Connection* in_parent);
        ~AppDescriptor() override;

        void GetField(
            Support::IWarningListener* in_listener,
            unsigned short in_recNumber,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength,
            bool in_lengthsInCharacters) const override;
        void SetField(unsigned short in_recNumber, short in_field, void* in_value, int in_length) override;
        bool DynamicHasRecord(unsigned short in_recNumber) const override;
        void DropRecord(unsigned short in_recNumber) override;
        void SetDescField(unsigned short in_recNumber, short in_field, void* in_value, int in_length) override;
        void CopyDesc(const Descriptor* in_source) override;
        void GetRecord(
            Support::IWarningListener* in_listener,
            unsigned short in_recNumber,
            wchar_t* out_name,
            short in_bufferLength,
            short* out_stringLength,
            short* out_type,
            short* out_subType,
            SQLLEN* out_length,
            short* out_precision,
            short* out_scale,
            short* out_nullable) const override;
        void SetRecord(
            unsigned short in_recNumber,
            short in_type,
            short in_subType,
            SQLLEN in_length,
            short in_precision,
            short in_scale,
            void* in_data,
            SQLLEN* in_stringLength,
            SQLLEN* in_indicator) override;
        void RejectReadOnlyField(short in_field) const override;
        bool IsSupportedHeaderField(short in_field) const override;

        // Set whenever bindings may have changed; the cursor clears it once
        // it has taken the bindings over.
        void SetModifiedBoundColumns(bool in_modified) { m_modifiedBoundColumns.store(in_modified); }
        bool HasModifiedBoundColumns() const { return m_modifiedBoundColumns.load(); }

        // A stamp that changes with every record, field or count change of
        // this descriptor, unique across all application descriptors of the
        // process: a cursor that bound against (descriptor, stamp) rebinds
        // when either differs.
        uint64_t GetGeneration() const { return m_generation.load(); }

        // Before execution: records 1 to n exist and the count reaches n;
        // otherwise 07002 "DescRecNotSeq". No lock: the statement holds it.
        void CheckSequentialRecords(unsigned short in_count) const;

        // The next parameter whose value comes at execution time, from the
        // start or after the one found last (the outputs are also the
        // position); false when there is none, the outputs left alone. The
        // offsets of the parameter's row stay in its record for the
        // conversion that follows. No lock.
        bool FindNextNeedDataAtExecParamValue(
            bool in_fromStart, unsigned short& io_paramNumber, uint64_t& io_rowNumber, uint64_t& io_paramSetNumber);

        // The record, created when missing (the count grows to reach it).
        AppDescriptorRecord* FindOrCreateRecord(unsigned short in_recNumber);
        // Past the table: NoDataException; a missing record: the default one.
        const AppDescriptorRecord* GetRecordOrDefault(unsigned short in_recNumber) const;
        // The record when it exists, else null; nothing is created.
        AppDescriptorRecord* GetExistingRecord(unsigned short in_recNumber) const
        {
            return DynamicHasRecord(in_recNumber) ? m_records[in_recNumber] : nullptr;
        }
        // The count becomes the largest existing record number.
        void UpdateCount();
        // The record when its C type is a custom type that takes the field.
        AppDescriptorRecord* CheckValidCustomFieldForRecord(unsigned short in_recNumber, short in_field);
        const AppDescriptorRecord* CheckValidCustomFieldForRecord(unsigned short in_recNumber, short in_field) const;

        bool IsBookmarkRecordSupported() const { return m_bookmarkRecordSupported; }

        // The value SQL_DESC_BIND_OFFSET_PTR pointed to when the current
        // execution or fetch began; the statement and the cursor write it.
        uint64_t m_bindOffset;

    private:
        void NextGeneration();
        // Whether parameter p at row r (1-based) is supplied at execution
        // time; stores the row's offsets in its record.
        bool IsNeedDataAtExec(unsigned short in_paramNumber, uint64_t in_rowNumber);

        DescriptorRecordTable<AppDescriptorRecord> m_records;
        AppDescriptorRecord m_defaultRecord;
        const bool m_bookmarkRecordSupported;
        std::atomic<bool> m_modifiedBoundColumns;
        std::atomic<uint64_t> m_generation;
    };
}
}

#endif
