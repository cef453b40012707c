// A parameter as a data store sees it, read from its IPD record: the
// metadata getters every kind of parameter source shares. The record must
// outlive the source. Sources hold no lock: they are used under the
// statement's and the descriptors' locks.
#ifndef KOLVO_ODBC_IMPLPARAMSOURCE_H
#define KOLVO_ODBC_IMPLPARAMSOURCE_H

#include "dsi/interfaces/IParameterSource.h"
#include "support/ErrorException.h"

namespace Kolvo
{
namespace ODBC
{
    class ImplParamDescriptorRecord;

    class ImplParamSource : public DSI::IParameterSource
    {
    public:
        // Reads the record's binding-changed flag.
        explicit ImplParamSource(ImplParamDescriptorRecord& in_record);
        ~ImplParamSource() override;

        ImplParamSource(const ImplParamSource&) = delete;
        ImplParamSource& operator=(const ImplParamSource&) = delete;

        unsigned int GetIntervalPrecision() override;
        unsigned int GetLength() override;
        Support::kolvo_wstring GetName() override;
        short GetNumPrecRadix() override;
        // 1, 2 or 4; another direction raises "InvalidParameterType".
        DSI::DSIParameterType GetParameterType() override;
        short GetPrecision() override;
        short GetScale() override;
        Support::EncodingType GetEncoding() override;
        short GetSqlType() override;
        // Values outside their range raise "DescFieldNotRecg".
        DSI::DSINullable IsNullable() override;
        bool IsUnsigned() override;
        unsigned short GetParameterNumber() override;
        bool IsCaseSensitive() override;
        bool IsUnnamed() override;
        Support::SqlTypeMetadata* GetMetadata() const override;
        // Wide characters: the length in code units of the driver manager's
        // SQLWCHAR encoding; character and binary data: the length; other
        // types: their fixed octet length.
        unsigned long long GetOctetLength() override;
        // As it was when the source was made.
        bool HasBindingChanged() override { return m_bindingChanged; }

        ImplParamDescriptorRecord& GetIpdRecord() const { return m_record; }

        // A caught failure as the data store's callback failure: its
        // component, key (or text), parameters, row and column.
        [[noreturn]] static void ThrowAsCallback(const Support::ErrorException& in_caught);

    protected:
        // A 16- or 32-bit record field; a failure comes back as a
        // CallbackException.
        int ReadRecordField(short in_field) const;
        // A record write; a failure comes back as a CallbackException.
        void WriteRecordField(short in_field, void* in_value);

        ImplParamDescriptorRecord& m_record;
        bool m_bindingChanged;
    };
}
}

#endif
