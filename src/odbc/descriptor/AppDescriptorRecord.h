// One record of an application descriptor (ARD or APD): one application
// buffer, described by a C data holder from the connection's pool, with
// its indicator and octet length pointers, and the working offsets and
// strides of the component that walks the rows.
#ifndef KOLVO_ODBC_APPDESCRIPTORRECORD_H
#define KOLVO_ODBC_APPDESCRIPTORRECORD_H

#include "odbc/descriptor/DescriptorRecord.h"
#include "support/AutoPtr.h"

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IWarningListener;
    class SqlCData;
}

namespace ODBC
{
    class AppDescriptorRecord : public DescriptorRecord
    {
    public:
        // Takes a holder of C type 99 (SQL_C_DEFAULT) from the connection's
        // pool; the destructor gives it back.
        explicit AppDescriptorRecord(DSI::IConnection& in_connection);
        ~AppDescriptorRecord() override;

        bool IsLegalGeneralType(short in_type) const override;
        // Retypes the holder (unbinding the buffer and dropping the lengths
        // set before); an illegal code raises InvalidCTypeException.
        void SetConciseType(short in_conciseType) override;

        // in_value points to a value of the field's type; a pointer field's
        // value is in_value itself. An unknown field raises
        // "InvalidDescFieldIdent" (HY000).
        void SetField(Support::IWarningListener* in_listener, short in_field, void* in_value, int in_length);
        void GetField(
            Support::IWarningListener* in_listener,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength,
            bool in_lengthsInCharacters) const;

        // Driver-defined fields of custom C types.
        void SetCustomField(Support::IWarningListener* in_listener, short in_field, void* in_value, int in_length);
        void GetCustomField(
            Support::IWarningListener* in_listener,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength,
            bool in_lengthsInCharacters) const;

        // 2, 26, 32, 1002 to 1007, 1009, 1010 and 1013.
        static bool IsSupportedField(short in_field);
        // 16386.
        static bool IsSupportedSDKField(short in_field);

        Support::SqlCData* GetCData() const { return m_cData.Get(); }
        SQLLEN* GetIndicatorPtr() const { return m_indicatorPtr; }
        SQLLEN* GetOctetLengthPtr() const { return m_octetLengthPtr; }

        // Working values of the component that walks the rows.
        uint64_t m_lengthOffset;
        uint64_t m_lengthStride;
        uint64_t m_dataStride;

    private:
        Support::AutoPtr<Support::SqlCData> m_cData;
        SQLLEN* m_indicatorPtr;
        SQLLEN* m_octetLengthPtr;
    };
}
}

#endif
