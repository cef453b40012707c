// The base of the parameter sources that carry a value to the data store:
// it owns the value, made for the IPD record's type, and refuses every
// change of the parameter's description.
#ifndef KOLVO_ODBC_DATAPARAMSOURCE_H
#define KOLVO_ODBC_DATAPARAMSOURCE_H

#include "odbc/descriptor/ImplParamSource.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace ODBC
{
    class DataParamSource : public ImplParamSource
    {
    public:
        explicit DataParamSource(ImplParamDescriptorRecord& in_record);
        ~DataParamSource() override;

        // Each raises "CannotSetParmSrcAttrDuringPushData".
        void SetCaseSensitive(bool in_caseSensitive) override;
        void SetIntervalPrecision(int in_precision) override;
        void SetLength(unsigned int in_length) override;
        void SetName(const Support::kolvo_wstring& in_name) override;
        void SetParameterType(DSI::DSIParameterType in_type) override;
        void SetPrecision(short in_precision) override;
        void SetScale(short in_scale) override;
        void SetEncoding(Support::EncodingType in_encoding) override;
        void SetNullable(DSI::DSINullable in_nullable) override;
        void SetSQLType(short in_sqlType) override;
        void SetUnnamed(bool in_unnamed) override;
        void SetUnsigned(bool in_unsigned) override;
        // "CannotSetParmSrcAttrDuringExecution".
        void SetCustomField(short in_field, Support::AutoPtr<Support::AttributeData> in_value) const override;

        // The type description's driver-defined field.
        Support::AttributeData* GetCustomField(short in_field) const override;
        bool IsNull() override;
        bool IsInputDefaultValue() override { return m_inputDefault; }
        void SetInputDefault(bool in_inputDefault) { m_inputDefault = in_inputDefault; }

        Support::SqlData* GetSqlData() const { return m_value.Get(); }

    protected:
        // The value's bytes and length; null for a NULL value, the length
        // then untouched.
        const void* ReadValue(unsigned int& out_length);

        Support::AutoPtr<Support::SqlData> m_value;
        bool m_inputDefault;
    };
}
}

#endif
