// The description of one application buffer type (an ODBC SQL_C code): its
// TDW type, the fixed size of its values, length or interval leading
// precision, precision and scale, and whether the application has overridden
// the defaults. The base's octet length is the application's buffer length
// and its encoding that of character data in the buffer.
#ifndef KOLVO_TYPEDDATA_SQLCTYPEMETADATA_H
#define KOLVO_TYPEDDATA_SQLCTYPEMETADATA_H

#include "typeddata/TypeMetadata.h"

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadata : public TypeMetadata
    {
    public:
        SqlCTypeMetadata(short in_cType, bool in_requiresPrecision);
        ~SqlCTypeMetadata() override;

        // SQL_C_NUMERIC with a negative precision is refused.
        void CheckValidity() const override;

        short GetCType() const { return m_cType; }

        // Bytes of one value when HasFixedCapacity; otherwise the base's
        // octet length (the application's buffer length) is the target size.
        long long GetFixedCapacity() const { return m_fixedCapacity; }
        bool HasFixedCapacity() const { return m_hasFixedCapacity; }
        // Stores the capacity and sets has-fixed-capacity.
        void SetFixedCapacity(long long in_capacity);

        unsigned long long GetLengthOrIntervalPrecision() const { return m_lengthOrIntervalPrecision; }
        short GetPrecision() const { return m_precision; }
        short GetScale() const { return m_scale; }
        bool IsPrecisionRequired() const { return m_requiresPrecision; }

        // No check.
        void SetLengthOrIntervalPrecision(unsigned long long in_length) { m_lengthOrIntervalPrecision = in_length; }
        void SetPrecision(short in_precision) { m_precision = in_precision; }
        void SetScale(short in_scale) { m_scale = in_scale; }

        // Whether the length or the precision still has the type's default;
        // the application's descriptor fields clear them.
        bool IsLengthOrIntervalPrecisionDefault() const { return m_isLengthDefault; }
        bool IsPrecisionDefault() const { return m_isPrecisionDefault; }
        void SetLengthOrIntervalPrecisionOverridden() { m_isLengthDefault = false; }
        void SetPrecisionOverridden() { m_isPrecisionDefault = false; }

    private:
        friend class SqlCTypeMetadataFactory;

        short m_cType;
        long long m_fixedCapacity;
        unsigned long long m_lengthOrIntervalPrecision;
        short m_precision;
        short m_scale;
        bool m_hasFixedCapacity;
        bool m_requiresPrecision;
        bool m_isLengthDefault;
        bool m_isPrecisionDefault;
    };
}
}

#endif
