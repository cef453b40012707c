/*
 * Holds one attribute value as a type tag, m_type, and a union, m_value, of which the tag tells
 * the member in use. Factory functions create the objects: integers and pointers go through
 * NewScalar, while a string is kept as a heap object that the attribute owns and deletes. The
 * getters check the tag before they read the union and throw for a type they do not accept. Clone
 * and the comparisons switch on the same tag, so a new attribute type has to be added to each of
 * these places.
 */
#include "support/AttributeData.h"

#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/SupportError.h"
#include "support/Trace.h"

#include <cstring>
#include <memory>
#include <vector>

KOLVO_TRACE_FILE("support/AttributeData");

namespace Kolvo
{
namespace Support
{
namespace
{
    // Parameters say where: the function, the class and a fixed line.
    [[noreturn]] void RaiseWrongType(const char* in_function, const char* in_line)
    {
        KOLVO_THROW(InvalidOperationException(
            SupportError(ZV_ERR_INVALID_OPR),
            std::vector<kolvo_wstring>{kolvo_wstring(in_function), kolvo_wstring("AttributeData"), kolvo_wstring(in_line)}));
    }

    [[noreturn]] void RaiseUnsupportedTag(const char* in_line)
    {
        KOLVO_THROW(InvalidArgumentException(
            SupportError(ZV_ERR_INVALID_ARG),
            std::vector<kolvo_wstring>{kolvo_wstring("AttributeData"), kolvo_wstring(in_line)}));
    }

    // Copies the bytes instead of reading through a cast pointer, because in_bytes need not be
    // aligned for T. The value must be in machine byte order and all of its bytes must be present.
    template <typename T>
    T ReadBytes(const unsigned char* in_bytes)
    {
        T value;
        std::memcpy(&value, in_bytes, sizeof(value));
        return value;
    }
}

    AttributeData::AttributeData() : m_type(ATTR_UINT32), m_shares(0)
    {
        m_value.m_64 = 0;
    }

    // For ATTR_WSTRING the object is not ready yet: the factory still has to set m_wstring, which
    // Clone and the comparisons dereference without a null check.
    AttributeData::AttributeData(AttributeType in_type) : m_type(in_type), m_shares(0)
    {
        m_value.m_64 = 0;
    }

    AttributeData::~AttributeData()
    {
        // The string is the one value that owns memory. A pointer attribute is just a number in
        // m_64, and what it points to is left alone.
        if (m_type == ATTR_WSTRING)
        {
            delete m_value.m_wstring;
        }
    }

    // Fills the union member that the getter for in_type reads, keeping only the low bits for the
    // narrow types. A short of -1 arrives as 65535, is stored as 0xFFFF in m_16, and becomes -1
    // again through the cast in GetInt16Value.
    AttributeData* AttributeData::NewScalar(AttributeType in_type, unsigned long long in_bits)
    {
        AttributeData* data = new AttributeData(in_type);
        switch (in_type)
        {
        case ATTR_INT32:
        case ATTR_UINT32:
            data->m_value.m_32 = static_cast<unsigned int>(in_bits);
            break;
        case ATTR_INT16:
        case ATTR_UINT16:
            data->m_value.m_16 = static_cast<unsigned short>(in_bits);
            break;
        // Meant for pointers and native integers, which use all 64 bits. ATTR_WSTRING must not
        // come this way, as the destructor would delete the bits as a string.
        default:
            data->m_value.m_64 = in_bits;
            break;
        }
        return data;
    }

    AttributeData* AttributeData::MakeNewPointerAttributeData(unsigned long long in_value)
    {
        return NewScalar(ATTR_POINTER, in_value);
    }

    // Takes ownership of in_value. Null stands for an empty string, so the attribute that is
    // returned has a string to dereference.
    AttributeData* AttributeData::MakeNewWStringAttributeData(kolvo_wstring* in_value)
    {
        // Holds the string while the attribute is allocated, so that it is freed if that
        // allocation throws; release hands it over only afterwards.
        std::unique_ptr<kolvo_wstring> owned(in_value != nullptr ? in_value : new kolvo_wstring());
        AttributeData* data = new AttributeData(ATTR_WSTRING);
        data->m_value.m_wstring = owned.release();
        return data;
    }

    // Works on a copy, so the caller keeps its own string.
    AttributeData* AttributeData::MakeNewWStringAttributeData(const kolvo_wstring& in_value)
    {
        return MakeNewWStringAttributeData(new kolvo_wstring(in_value));
    }

    AttributeData* AttributeData::MakeNewInt32AttributeData(int in_value)
    {
        return NewScalar(ATTR_INT32, static_cast<unsigned int>(in_value));
    }

    AttributeData* AttributeData::MakeNewUInt32AttributeData(unsigned int in_value)
    {
        return NewScalar(ATTR_UINT32, in_value);
    }

    AttributeData* AttributeData::MakeNewInt16AttributeData(short in_value)
    {
        return NewScalar(ATTR_INT16, static_cast<unsigned short>(in_value));
    }

    AttributeData* AttributeData::MakeNewUInt16AttributeData(unsigned short in_value)
    {
        return NewScalar(ATTR_UINT16, in_value);
    }

    AttributeData* AttributeData::MakeNewIntNativeAttributeData(long long in_value)
    {
        return NewScalar(ATTR_INT_NATIVE, static_cast<unsigned long long>(in_value));
    }

    AttributeData* AttributeData::MakeNewUIntNativeAttributeData(unsigned long long in_value)
    {
        return NewScalar(ATTR_UINT_NATIVE, in_value);
    }

    // Reads a value from raw bytes: an integer starts at the first byte, while a string has its
    // byte count, an int, in front of the text. No buffer size is passed, so the caller must make
    // sure that in_bytes is as long as the type or the stored count demands.
    AttributeData* AttributeData::MakeNewAttributeDataFromKolvoByte(AttributeType in_type, const unsigned char* in_bytes)
    {
        KOLVO_ENTRANCE();
        switch (in_type)
        {
        case ATTR_WSTRING:
        {
            const int byteCount = ReadBytes<int>(in_bytes);
            // A count of 0 is an error too, not an empty string.
            if (byteCount <= 0)
            {
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring("ProblemExtractingLength")));
            }
            // UTF-16 in machine order: the units are copied as they are; an
            // odd last byte is dropped.
            std::unique_ptr<kolvo_wstring> text(new kolvo_wstring());
            // A count of 7 gives 3 units, so 6 bytes are copied.
            const int units = byteCount / 2;
            UChar* buffer = text->GetWritableBuffer(units * 2);
            std::memcpy(buffer, in_bytes + sizeof(int), static_cast<size_t>(units) * 2);
            text->ReleaseWritableBuffer(units * 2);
            // Passing the pointer picks the overload that takes ownership, so the text is not
            // copied a second time.
            return MakeNewWStringAttributeData(text.release());
        }
        case ATTR_INT32:
            return MakeNewInt32AttributeData(ReadBytes<int>(in_bytes));
        case ATTR_UINT32:
            return MakeNewUInt32AttributeData(ReadBytes<unsigned int>(in_bytes));
        case ATTR_INT16:
            return MakeNewInt16AttributeData(ReadBytes<short>(in_bytes));
        case ATTR_UINT16:
            return MakeNewUInt16AttributeData(ReadBytes<unsigned short>(in_bytes));
        case ATTR_INT_NATIVE:
            return MakeNewIntNativeAttributeData(ReadBytes<long long>(in_bytes));
        case ATTR_UINT_NATIVE:
            return MakeNewUIntNativeAttributeData(ReadBytes<unsigned long long>(in_bytes));
        // These two types cannot be built from bytes; they leave the switch and reach the error
        // below it.
        case ATTR_POINTER:
        case ATTR_UNUSED:
            break;
        }
        KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring("AttrTypeNotSupported")));
    }

    // Gives an independent object whose m_shares starts at 0 again. The string is duplicated
    // because each attribute deletes its own.
    AttributeData* AttributeData::Clone() const
    {
        switch (m_type)
        {
        case ATTR_WSTRING:
            return MakeNewWStringAttributeData(*m_value.m_wstring);
        case ATTR_POINTER:
        case ATTR_INT32:
        case ATTR_UINT32:
        case ATTR_INT16:
        case ATTR_UINT16:
        case ATTR_INT_NATIVE:
        case ATTR_UINT_NATIVE:
        {
            AttributeData* data = new AttributeData(m_type);
            // The union can be copied whole, whichever member is in use, because no type in this
            // group owns memory.
            data->m_value = m_value;
            return data;
        }
        case ATTR_UNUSED:
            break;
        }
        RaiseUnsupportedTag("245");
    }

    unsigned long long AttributeData::GetPointerValue() const
    {
        if (m_type != ATTR_POINTER)
        {
            RaiseWrongType("GetPointerValue", "353");
        }
        return m_value.m_64;
    }

    // The string still belongs to the attribute: the caller must not delete it, nor use it after
    // the attribute is gone.
    const kolvo_wstring* AttributeData::GetWStringValue() const
    {
        if (m_type != ATTR_WSTRING)
        {
            RaiseWrongType("GetWStringValue", "346");
        }
        return m_value.m_wstring;
    }

    // Accepts the types whose whole range fits an int. ATTR_UINT32 is refused even for a small
    // number, because the type decides and not the value.
    int AttributeData::GetInt32Value() const
    {
        switch (m_type)
        {
        case ATTR_INT32:
            return static_cast<int>(m_value.m_32);
        case ATTR_INT16:
            // The cast to short restores the sign before widening: 0xFFFE gives -2, not 65534.
            return static_cast<short>(m_value.m_16);
        case ATTR_UINT16:
            return m_value.m_16;
        default:
            RaiseWrongType("GetInt32Value", "323");
        }
    }

    // Widens from unsigned 16-bit only; a signed attribute is refused even if its number is not
    // negative.
    unsigned int AttributeData::GetUInt32Value() const
    {
        switch (m_type)
        {
        case ATTR_UINT32:
            return m_value.m_32;
        case ATTR_UINT16:
            return m_value.m_16;
        default:
            RaiseWrongType("GetUInt32Value", "301");
        }
    }

    short AttributeData::GetInt16Value() const
    {
        if (m_type != ATTR_INT16)
        {
            RaiseWrongType("GetInt16Value", "339");
        }
        return static_cast<short>(m_value.m_16);
    }

    unsigned short AttributeData::GetUInt16Value() const
    {
        if (m_type != ATTR_UINT16)
        {
            RaiseWrongType("GetUInt16Value", "332");
        }
        return m_value.m_16;
    }

    // Besides its own type it takes signed 32-bit values; the 16-bit types end in the wrong-type
    // error.
    long long AttributeData::GetIntNativeValue() const
    {
        switch (m_type)
        {
        case ATTR_INT_NATIVE:
            return static_cast<long long>(m_value.m_64);
        case ATTR_INT32:
            // The cast to int makes the widening carry the sign: 0xFFFFFFFF gives -1, not
            // 4294967295.
            return static_cast<int>(m_value.m_32);
        default:
            RaiseWrongType("GetIntNativeValue", "284");
        }
    }

    unsigned long long AttributeData::GetUIntNativeValue() const
    {
        switch (m_type)
        {
        case ATTR_UINT_NATIVE:
            return m_value.m_64;
        case ATTR_UINT32:
            return m_value.m_32;
        default:
            RaiseWrongType("GetUIntNativeValue", "267");
        }
    }

    // Equal numbers of different types are not equal: a 16-bit 5 differs from a 32-bit 5.
    bool AttributeData::operator==(const AttributeData& in_other) const
    {
        if (m_type != in_other.m_type)
        {
            return false;
        }
        switch (m_type)
        {
        case ATTR_POINTER:
        case ATTR_INT_NATIVE:
        case ATTR_UINT_NATIVE:
            return m_value.m_64 == in_other.m_value.m_64;
        case ATTR_WSTRING:
            // Compares the texts, since two attributes with the same text normally hold different
            // string objects.
            return *m_value.m_wstring == *in_other.m_value.m_wstring;
        // Signed and unsigned can share a case because equal bits mean equal values; operator< has
        // to keep them apart.
        case ATTR_INT32:
        case ATTR_UINT32:
            return m_value.m_32 == in_other.m_value.m_32;
        case ATTR_INT16:
        case ATTR_UINT16:
            return m_value.m_16 == in_other.m_value.m_16;
        case ATTR_UNUSED:
            break;
        }
        // Reached when both sides are ATTR_UNUSED, which has no value to compare.
        RaiseUnsupportedTag("410");
    }

    // Orders by type tag first and by value only within one type, so attributes of mixed types can
    // be sorted together. A lower tag comes first whatever the two values are.
    bool AttributeData::operator<(const AttributeData& in_other) const
    {
        if (m_type != in_other.m_type)
        {
            return m_type < in_other.m_type;
        }
        switch (m_type)
        {
        case ATTR_POINTER:
        case ATTR_UINT_NATIVE:
            return m_value.m_64 < in_other.m_value.m_64;
        case ATTR_WSTRING:
            return *m_value.m_wstring < *in_other.m_value.m_wstring;
        case ATTR_INT32:
            // The signed types are cast back before comparing. As stored, -1 is 0xFFFFFFFF and
            // would sort after 1.
            return static_cast<int>(m_value.m_32) < static_cast<int>(in_other.m_value.m_32);
        case ATTR_UINT32:
            return m_value.m_32 < in_other.m_value.m_32;
        case ATTR_INT16:
            return static_cast<short>(m_value.m_16) < static_cast<short>(in_other.m_value.m_16);
        case ATTR_UINT16:
            return m_value.m_16 < in_other.m_value.m_16;
        case ATTR_INT_NATIVE:
            return static_cast<long long>(m_value.m_64) < static_cast<long long>(in_other.m_value.m_64);
        case ATTR_UNUSED:
            break;
        }
        RaiseUnsupportedTag("474");
    }
}
}
