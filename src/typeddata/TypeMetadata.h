// What the descriptions of SQL types and of C types share: the TDW type, the
// numeric radix, the octet length, the encoding of character data and ten
// type-class flags.
#ifndef KOLVO_TYPEDDATA_TYPEMETADATA_H
#define KOLVO_TYPEDDATA_TYPEMETADATA_H

#include "support/AttributeData.h"
#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "typeddata/TDWType.h"

#include <map>

namespace Kolvo
{
namespace Support
{
    // Custom descriptor field identifier to the attribute type of its value.
    typedef std::map<short, AttributeType> CustomFieldMap;

    class TypeMetadata
    {
    public:
        virtual ~TypeMetadata();

        // Throws when the description cannot describe a value.
        virtual void CheckValidity() const = 0;

        // The base has no custom fields: both refuse. The value handed to
        // SetField is destroyed.
        virtual void SetField(short in_fieldId, AutoPtr<AttributeData> in_value);
        virtual const AttributeData* GetField(short in_fieldId) const;

        // The process-wide empty map.
        virtual const CustomFieldMap& GetCustomFields() const;

        TDWType GetTDWType() const { return m_tdwType; }
        void SetTDWType(TDWType in_type) { m_tdwType = in_type; }
        int GetNumPrecRadix() const { return m_numPrecRadix; }
        void SetNumPrecRadix(int in_radix) { m_numPrecRadix = in_radix; }
        long long GetOctetLength() const { return m_octetLength; }
        void SetOctetLength(long long in_length) { m_octetLength = in_length; }
        // -1: no character encoding.
        EncodingType GetEncoding() const { return m_encoding; }
        void SetEncoding(EncodingType in_encoding) { m_encoding = in_encoding; }

        bool IsApproximateNumericType() const { return (m_typeFlags & TF_APPROXIMATE_NUMERIC) != 0; }
        bool IsBinaryType() const { return (m_typeFlags & TF_BINARY) != 0; }
        bool IsCharacterType() const { return (m_typeFlags & TF_CHARACTER) != 0; }
        bool IsDatetimeType() const { return (m_typeFlags & TF_DATETIME) != 0; }
        bool IsExactNumericType() const { return (m_typeFlags & TF_EXACT_NUMERIC) != 0; }
        bool IsIntegerType() const { return (m_typeFlags & TF_INTEGER) != 0; }
        bool IsIntervalType() const { return (m_typeFlags & TF_INTERVAL) != 0; }
        bool IsLOBType() const { return (m_typeFlags & TF_LOB) != 0; }
        // A value with a time part (TIME, TIMESTAMP; not DATE).
        bool IsTimeType() const { return (m_typeFlags & TF_TIME) != 0; }
        bool IsWideCharacterType() const { return (m_typeFlags & TF_WIDE_CHARACTER) != 0; }

        void SetIsApproximateNumericType(bool in_flag) { SetTypeFlag(TF_APPROXIMATE_NUMERIC, in_flag); }
        void SetIsBinaryType(bool in_flag) { SetTypeFlag(TF_BINARY, in_flag); }
        void SetIsCharacterType(bool in_flag) { SetTypeFlag(TF_CHARACTER, in_flag); }
        void SetIsDatetimeType(bool in_flag) { SetTypeFlag(TF_DATETIME, in_flag); }
        void SetIsExactNumericType(bool in_flag) { SetTypeFlag(TF_EXACT_NUMERIC, in_flag); }
        void SetIsIntegerType(bool in_flag) { SetTypeFlag(TF_INTEGER, in_flag); }
        void SetIsIntervalType(bool in_flag) { SetTypeFlag(TF_INTERVAL, in_flag); }
        void SetIsLOBType(bool in_flag) { SetTypeFlag(TF_LOB, in_flag); }
        void SetIsTimeType(bool in_flag) { SetTypeFlag(TF_TIME, in_flag); }
        void SetIsWideCharacterType(bool in_flag) { SetTypeFlag(TF_WIDE_CHARACTER, in_flag); }

        void ClearTypeFlags() { SetTypeFlags(0); }

        // Bits of the type-class flags, for the set-up tables.
        enum TypeFlag : unsigned int
        {
            TF_APPROXIMATE_NUMERIC = 1u << 0,
            TF_BINARY = 1u << 1,
            TF_CHARACTER = 1u << 2,
            TF_DATETIME = 1u << 3,
            TF_EXACT_NUMERIC = 1u << 4,
            TF_INTEGER = 1u << 5,
            TF_INTERVAL = 1u << 6,
            TF_LOB = 1u << 7,
            TF_TIME = 1u << 8,
            TF_WIDE_CHARACTER = 1u << 9
        };
        // Sets exactly the flags of the bits.
        void SetTypeFlags(unsigned int in_flags) { m_typeFlags = in_flags; }

    protected:
        // TDW type no type, radix 0, octet length 0, no encoding, no flag.
        TypeMetadata();
        TypeMetadata(const TypeMetadata& in_other) = default;
        TypeMetadata& operator=(const TypeMetadata& in_other) = default;

    private:
        TDWType m_tdwType;
        int m_numPrecRadix;
        long long m_octetLength;
        EncodingType m_encoding;
        // TypeFlag bits.
        unsigned int m_typeFlags;

        void SetTypeFlag(unsigned int in_flag, bool in_on) { m_typeFlags = in_on ? (m_typeFlags | in_flag) : (m_typeFlags & ~in_flag); }
    };
}
}

#endif
