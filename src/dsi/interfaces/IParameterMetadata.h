// How a data store sees one parameter's description; while the ODBC layer
// lets the data store populate the parameters, the setters describe them.
#ifndef KOLVO_DSI_IPARAMETERMETADATA_H
#define KOLVO_DSI_IPARAMETERMETADATA_H

#include "dsi/interfaces/DSITypes.h"
#include "support/EncodingType.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    // Only named here, so code that follows the pointer from GetMetadata must include the full
    // type itself.
    class SqlTypeMetadata;
}

namespace DSI
{
    // GetNumPrecRadix, GetParameterNumber, GetMetadata, GetOctetLength and HasBindingChanged have
    // no setter beside them: through this interface a data store can read those but not assign
    // them directly.
    class IParameterMetadata
    {
    public:
        virtual ~IParameterMetadata() {}

        virtual unsigned int GetIntervalPrecision() = 0;
        virtual unsigned int GetLength() = 0;
        virtual Support::kolvo_wstring GetName() = 0;
        virtual short GetNumPrecRadix() = 0;
        virtual DSIParameterType GetParameterType() = 0;
        virtual short GetPrecision() = 0;
        virtual short GetScale() = 0;
        virtual Support::EncodingType GetEncoding() = 0;
        virtual short GetSqlType() = 0;
        virtual DSINullable IsNullable() = 0;
        virtual bool IsUnsigned() = 0;
        virtual unsigned short GetParameterNumber() = 0;
        virtual bool IsCaseSensitive() = 0;
        virtual bool IsUnnamed() = 0;
        // The method is const but the pointer is not, so a caller can change the type description
        // through it. The signature passes a plain pointer and transfers no ownership.
        virtual Support::SqlTypeMetadata* GetMetadata() const = 0;

        virtual void SetCaseSensitive(bool in_caseSensitive) = 0;
        virtual void SetIntervalPrecision(int in_precision) = 0;
        virtual void SetLength(unsigned int in_length) = 0;
        virtual void SetName(const Support::kolvo_wstring& in_name) = 0;
        virtual void SetParameterType(DSIParameterType in_type) = 0;
        virtual void SetPrecision(short in_precision) = 0;
        virtual void SetScale(short in_scale) = 0;
        virtual void SetEncoding(Support::EncodingType in_encoding) = 0;
        virtual void SetNullable(DSINullable in_nullable) = 0;
        virtual void SetSQLType(short in_sqlType) = 0;
        virtual void SetUnnamed(bool in_unnamed) = 0;

        // Wider than GetLength, because a byte count can outgrow a 32-bit length: 3000000000
        // characters of two bytes each take 6000000000 bytes.
        virtual unsigned long long GetOctetLength() = 0;
        virtual bool HasBindingChanged() = 0;
        virtual void SetUnsigned(bool in_unsigned) = 0;
    };
}
}

#endif
