// One typed attribute or property value: a type tag and an 8-byte union.
// Made on the heap; copies are made through Clone. A wide string value is
// owned and deleted with the object. No setters: once a store has
// published a value (see AttributeValue, which counts its shares here),
// nothing changes it.
#ifndef KOLVO_SUPPORT_ATTRIBUTEDATA_H
#define KOLVO_SUPPORT_ATTRIBUTEDATA_H

#include "support/kolvo_wstring.h"

#include <atomic>

namespace Kolvo
{
namespace Support
{
    enum AttributeType
    {
        ATTR_POINTER = 0,     // an address or handle, unsigned 64-bit
        ATTR_UNUSED = 1,      // never made; copying or comparing it is refused
        ATTR_WSTRING = 2,     // an owned heap kolvo_wstring
        ATTR_INT32 = 3,
        ATTR_UINT32 = 4,
        ATTR_INT16 = 5,
        ATTR_UINT16 = 6,
        ATTR_INT_NATIVE = 7,  // signed 64-bit
        ATTR_UINT_NATIVE = 8  // unsigned 64-bit
    };

    class AttributeValue;

    class AttributeData
    {
    public:
        // An unsigned 32-bit 0.
        AttributeData();
        ~AttributeData();

        AttributeData(const AttributeData&) = delete;
        AttributeData& operator=(const AttributeData&) = delete;

        // New heap objects that the caller owns.
        static AttributeData* MakeNewPointerAttributeData(unsigned long long in_value);
        // Takes ownership of the heap string (deleted if this fails); a null
        // pointer is kept as the null string.
        static AttributeData* MakeNewWStringAttributeData(kolvo_wstring* in_value);
        static AttributeData* MakeNewWStringAttributeData(const kolvo_wstring& in_value);
        static AttributeData* MakeNewInt32AttributeData(int in_value);
        static AttributeData* MakeNewUInt32AttributeData(unsigned int in_value);
        static AttributeData* MakeNewInt16AttributeData(short in_value);
        static AttributeData* MakeNewUInt16AttributeData(unsigned short in_value);
        static AttributeData* MakeNewIntNativeAttributeData(long long in_value);
        static AttributeData* MakeNewUIntNativeAttributeData(unsigned long long in_value);
        // The value in machine byte order at the start of in_bytes; a wide
        // string is a signed 32-bit byte count followed by UTF-16 bytes.
        static AttributeData* MakeNewAttributeDataFromKolvoByte(AttributeType in_type, const unsigned char* in_bytes);

        AttributeType GetType() const { return m_type; }

        // A new heap copy; a wide string is copied deeply.
        AttributeData* Clone() const;

        // Each accepts its own tag and the narrower tags listed; anything
        // else raises InvalidOperationException.
        unsigned long long GetPointerValue() const;
        // Still owned by this object.
        const kolvo_wstring* GetWStringValue() const;
        int GetInt32Value() const;                // also int16, uint16
        unsigned int GetUInt32Value() const;      // also uint16
        short GetInt16Value() const;
        unsigned short GetUInt16Value() const;
        long long GetIntNativeValue() const;      // also int32
        unsigned long long GetUIntNativeValue() const; // also uint32

        // Different tags are unequal and order by tag number.
        bool operator==(const AttributeData& in_other) const;
        bool operator!=(const AttributeData& in_other) const { return !(*this == in_other); }
        bool operator<(const AttributeData& in_other) const;

    private:
        explicit AttributeData(AttributeType in_type);

        // A new object of a number tag; the bits go into the tag's member.
        static AttributeData* NewScalar(AttributeType in_type, unsigned long long in_bits);

        friend class AttributeValue;

        AttributeType m_type;
        // The shares AttributeValue holds; 0 until it is published.
        mutable std::atomic<unsigned int> m_shares;
        union
        {
            kolvo_wstring* m_wstring;
            unsigned long long m_64;
            unsigned int m_32;
            unsigned short m_16;
        } m_value;
    };
}
}

#endif

// Every user of a value reads it as a share.
#include "support/AttributeValue.h"
