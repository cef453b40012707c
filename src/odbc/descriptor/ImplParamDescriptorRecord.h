// One record of the implementation parameter descriptor: one SQL parameter,
// described by an owned SQL type description, with its direction,
// nullability, case sensitivity, name and unnamed flag. Every write marks
// the binding as changed, so the parameter sources know to read it again.
#ifndef KOLVO_ODBC_IMPLPARAMDESCRIPTORRECORD_H
#define KOLVO_ODBC_IMPLPARAMDESCRIPTORRECORD_H

#include "odbc/descriptor/DescriptorRecord.h"
#include "support/AttributeData.h"
#include "support/AutoPtr.h"
#include "support/kolvo_wstring.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IWarningListener;
    class SqlTypeMetadata;
}

namespace ODBC
{
    class ImplParamDescriptorRecord : public DescriptorRecord
    {
    public:
        // A description of SQL type 0 (no type), signed, owning its buffers.
        ImplParamDescriptorRecord(DSI::IConnection& in_connection, unsigned short in_recordNumber);
        ~ImplParamDescriptorRecord() override;

        bool IsLegalGeneralType(short in_type) const override;
        // Keeps the description when the verbose type and interval code do
        // not change, else resets it to the code's defaults; an illegal code
        // raises InvalidSQLTypeException.
        void SetConciseType(short in_conciseType) override;

        // in_value points to a value of the field's type; the name is
        // SQLWCHAR text of in_length bytes. An unknown field raises
        // "InvalidDescFieldIdent" (HY000); the binding counts as changed
        // even then.
        void SetField(short in_field, void* in_value, int in_length);
        void GetField(
            Support::IWarningListener* in_listener,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength,
            bool in_lengthsInCharacters) const;

        // Driver-defined fields of custom SQL types.
        void SetCustomField(short in_field, void* in_value, int in_length) const;
        void SetCustomField(short in_field, Support::AutoPtr<Support::AttributeData> in_value) const;
        void GetCustomField(
            Support::IWarningListener* in_listener,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength,
            bool in_lengthsInCharacters) const;
        const Support::AttributeData* GetCustomField(short in_field) const;

        // 2, 8, 9, 12, 14, 26, 29, 32, 33, 1002, 1003, 1005 to 1008 and 1011
        // to 1013.
        static bool IsSupportedField(short in_field);
        // 16386 and 16387.
        static bool IsSupportedSDKField(short in_field);

        Support::SqlTypeMetadata* GetMetadata() const { return m_metadata.Get(); }
        const Support::kolvo_wstring& GetName() const { return m_name; }
        void SetName(const Support::kolvo_wstring& in_name) { m_name = in_name; }
        unsigned short GetRecordNumber() const { return m_recordNumber; }
        void SetBindingChanged(bool in_changed) { m_bindingChanged = in_changed; }
        bool HasBindingChanged() const { return m_bindingChanged; }

    private:
        // Precision v unless the type is date/time or interval or the
        // description is approximate numeric.
        void ApplyPrecisionRule(uint64_t in_value);
        bool IsDatetimeOrInterval() const;

        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        int16_t m_parameterType;
        int16_t m_nullable;
        int32_t m_caseSensitive;
        Support::kolvo_wstring m_name;
        int16_t m_unnamed;
        unsigned short m_recordNumber;
        bool m_bindingChanged;
    };
}
}

#endif
