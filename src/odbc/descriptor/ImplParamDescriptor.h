// The implementation parameter descriptor of a statement: one record per
// parameter marker (slot 0 is always empty). It is also the data store's
// parameter manager while the data store describes the parameters at
// prepare time, and the factory of the parameter sources that carry values
// to the data store at execution.
#ifndef KOLVO_ODBC_IMPLPARAMDESCRIPTOR_H
#define KOLVO_ODBC_IMPLPARAMDESCRIPTOR_H

#include "dsi/interfaces/IParameterManager.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "odbc/descriptor/DescriptorRecordTable.h"
#include "support/AutoVector.h"

namespace Kolvo
{
namespace DSI
{
    class IParameterSource;
    class IQueryExecutor;
}

namespace ODBC
{
    class ExecuteParamSource;
    class PushParamSource;
    class Statement;

    class ImplParamDescriptor : public Descriptor, public DSI::IParameterManager
    {
    public:
        ImplParamDescriptor(
            void* in_handle, Support::IMessageSource* in_messageSource, Support::ILogger* in_logger, Statement& in_statement);
        ~ImplParamDescriptor() override;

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

        // The data store's callback during PopulateParameters: a source
        // that describes the parameter through its setters, valid until the
        // population ends.
        DSI::IParameterSource* RegisterParameter(unsigned short in_paramNumber) override;
        // Lets the executor register and describe its parameters, then
        // checks every record.
        void PopulateParameters(DSI::IQueryExecutor* in_executor);
        // Every record goes; count 0.
        void DropRecords();
        // Records 1 to n exist and the count reaches n, else 07002. No lock.
        void CheckSequentialRecords(unsigned short in_count) const;

        // Sources of an existing record, owned by the caller; no check and
        // no lock.
        ExecuteParamSource* MakeNewExecuteParamSource(unsigned short in_recNumber, bool in_isInput);
        PushParamSource* MakeNewPushParamSource(unsigned short in_recNumber);

        ImplParamDescriptorRecord* FindOrCreateRecord(unsigned short in_recNumber);
        // Past the vector: NoDataException; an empty slot: the default record.
        const ImplParamDescriptorRecord* GetRecordOrDefault(unsigned short in_recNumber) const;
        // The record when it exists, else null; nothing is created.
        ImplParamDescriptorRecord* GetExistingRecord(unsigned short in_recNumber) const
        {
            return DynamicHasRecord(in_recNumber) ? m_records[in_recNumber] : nullptr;
        }
        void UpdateCount();
        ImplParamDescriptorRecord* CheckValidCustomFieldForRecord(unsigned short in_recNumber, short in_field);
        const ImplParamDescriptorRecord* CheckValidCustomFieldForRecord(unsigned short in_recNumber, short in_field) const;

    private:
        DescriptorRecordTable<ImplParamDescriptorRecord> m_records;
        ImplParamDescriptorRecord m_defaultRecord;
        bool m_populating;
        Support::AutoVector<DSI::IParameterSource> m_registeredSources;
        Statement& m_statement;
    };
}
}

#endif
