// The source the IPD hands to a data store that describes its parameters
// at prepare time: its setters write the IPD record; it carries no data.
#ifndef KOLVO_ODBC_AUTOPOPULATEPARAMSOURCE_H
#define KOLVO_ODBC_AUTOPOPULATEPARAMSOURCE_H

#include "odbc/descriptor/ImplParamSource.h"

namespace Kolvo
{
namespace ODBC
{
    class AutoPopulateParamSource : public ImplParamSource
    {
    public:
        // Clears the record's binding-changed flag.
        explicit AutoPopulateParamSource(ImplParamDescriptorRecord& in_record);

        void SetCaseSensitive(bool in_caseSensitive) override;
        void SetIntervalPrecision(int in_precision) override;
        // Also the fixed octet length of character, wide-character and
        // binary types, in the encodings' code units.
        void SetLength(unsigned int in_length) override;
        void SetName(const Support::kolvo_wstring& in_name) override;
        // Input, input/output, output; a return value is stored as output.
        void SetParameterType(DSI::DSIParameterType in_type) override;
        void SetPrecision(short in_precision) override;
        void SetScale(short in_scale) override;
        void SetEncoding(Support::EncodingType in_encoding) override;
        // Anything but no-nulls and nullable is stored as unknown.
        void SetNullable(DSI::DSINullable in_nullable) override;
        void SetSQLType(short in_sqlType) override;
        void SetUnnamed(bool in_unnamed) override;
        void SetUnsigned(bool in_unsigned) override;
        void SetCustomField(short in_field, Support::AutoPtr<Support::AttributeData> in_value) const override;

        // No value exists while parameters are populated: each of these
        // raises "CannotQueryParmSrcDuringPopulate" ("PushValueStatusUnknown"
        // for IsPushedValue).
        Support::AttributeData* GetCustomField(short in_field) const override;
        Support::SqlData* GetSqlDataForOutput() override;
        bool IsPushedValue() override;
        bool IsNull() override;
        bool IsInputDefaultValue() override;
        const void* GetInputData(unsigned int& out_length) override;
        Support::SqlData* GetInputSqlData() override;
    };
}
}

#endif
