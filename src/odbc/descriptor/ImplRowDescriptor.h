// The implementation row descriptor of a statement: it describes the
// columns of the statement's current result, stores no records and
// computes every field from the column and its type description. The
// column list is borrowed from the result, which the statement's query
// manager owns: the statement repopulates or resets the IRD in the same
// step that the result goes. Only the array status and rows processed
// pointers can be changed.
#ifndef KOLVO_ODBC_IMPLROWDESCRIPTOR_H
#define KOLVO_ODBC_IMPLROWDESCRIPTOR_H

#include "odbc/descriptor/Descriptor.h"

namespace Kolvo
{
namespace DSI
{
    class IColumn;
    class IColumns;
}

namespace ODBC
{
    class Statement;

    class ImplRowDescriptor : public Descriptor
    {
    public:
        ImplRowDescriptor(
            void* in_handle, Support::IMessageSource* in_messageSource, Support::ILogger* in_logger, Statement* in_statement);
        ~ImplRowDescriptor() override;

        // The statement's API lock: descriptor calls on the IRD's handle
        // take it before the IRD's own lock, in the order that the
        // statement's column calls take the two.
        Support::CriticalSection* GetOwnerLock() const override;

        // The select columns of the current result, or null for a result
        // without columns; from then on the IRD counts as populated. No
        // lock: the statement calls it inside its own call.
        void PopulateRecords(DSI::IColumns* in_columns);
        // Back to the state before the first population, in which the count
        // and the records answer HY007: the statement calls it when it
        // returns to the allocated state or lets its result go without a new
        // one. No lock.
        void ResetRecords();

        // Column n-1 for record n of 1 to the count; else NoDataException.
        DSI::IColumn* GetColumn(unsigned short in_recNumber) const;
        bool HasRecord(unsigned short in_recNumber) const;

        void GetField(
            Support::IWarningListener* in_listener,
            unsigned short in_recNumber,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength,
            bool in_lengthsInCharacters) const override;
        // One column's field; no lock of its own.
        void GetRecordField(
            Support::IWarningListener* in_listener,
            DSI::IColumn* in_column,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength,
            bool in_lengthsInCharacters) const;
        void SetField(unsigned short in_recNumber, short in_field, void* in_value, int in_length) override;
        bool DynamicHasRecord(unsigned short in_recNumber) const override;
        // Refused: the IRD cannot be a copy target or be set by record.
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

        // Every ODBC header field.
        bool IsHeaderField(short in_field) const;
        // A driver-defined field of the column's type description.
        void GetCustomRecordField(
            Support::IWarningListener* in_listener,
            DSI::IColumn* in_column,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength) const;

        bool IsPopulated() const { return m_populated; }

    private:
        // The octet length of a column: the size in code units of the
        // encoding of its default C type for wide characters, the size for
        // character and binary data, else the fixed octet length.
        int64_t GetOctetLength(DSI::IColumn* in_column) const;
        void CheckPopulated() const;

        Statement* m_statement;
        DSI::IColumns* m_columns;
        bool m_populated;
    };
}
}

#endif
