/*
 * Turns every accepted value into text plus a tag, and reads numbers back by parsing that text.
 * The constructors do the conversion; assignment builds a temporary through them and swaps it in.
 * Here only GetBoolValue consults the tag, so the numeric getters treat the text 42 and the number
 * 42 alike. Text and tag must change together, which Swap sees to.
 */
#include "support/Variant.h"

#include "support/NarrowStringUtilities.h"
#include "support/NumberConverter.h"

namespace Kolvo
{
namespace Support
{
    Variant::Variant() : m_type(TYPE_NULL)
    {
    }

    Variant::Variant(const kolvo_wstring& in_value) : m_value(in_value), m_type(TYPE_WSTRING)
    {
    }

    Variant::Variant(const wchar_t* in_value) : m_value(in_value), m_type(TYPE_WSTRING)
    {
    }

    Variant::Variant(const std::string& in_value) : m_value(in_value), m_type(TYPE_STRING)
    {
    }

    // Without this overload a string literal would select the bool constructor, since pointer to
    // bool is a standard conversion and wins over the user-defined one to std::string.
    Variant::Variant(const char* in_value) : m_value(in_value), m_type(TYPE_STRING)
    {
    }

    Variant::Variant(unsigned short in_value) : m_value(NumberConverter::ConvertToWString(in_value)), m_type(TYPE_UINT16)
    {
    }

    Variant::Variant(unsigned int in_value) : m_value(NumberConverter::ConvertToWString(in_value)), m_type(TYPE_UINT32)
    {
    }

    Variant::Variant(unsigned long long in_value) :
        m_value(NumberConverter::ConvertToWString(in_value)), m_type(TYPE_UINT64)
    {
    }

    Variant::Variant(short in_value) : m_value(NumberConverter::ConvertToWString(in_value)), m_type(TYPE_INT16)
    {
    }

    Variant::Variant(int in_value) : m_value(NumberConverter::ConvertToWString(in_value)), m_type(TYPE_INT32)
    {
    }

    Variant::Variant(long long in_value) : m_value(NumberConverter::ConvertToWString(in_value)), m_type(TYPE_INT64)
    {
    }

    // The digits match what GetBoolValue looks for in its first code unit.
    Variant::Variant(bool in_value) : m_value(in_value ? "1" : "0"), m_type(TYPE_BOOL)
    {
    }

    // Assignment decodes exactly as the matching constructor.
#define KOLVO_VARIANT_ASSIGN(ArgType) \
    Variant& Variant::operator=(ArgType in_value) \
    { \
        Variant(in_value).Swap(*this); \
        return *this; \
    }

    // The temporary is complete before the swap, so a conversion that throws leaves the old value
    // in place, and an argument that refers to this Variant's own text is read before that text is
    // replaced.
    KOLVO_VARIANT_ASSIGN(const kolvo_wstring&)
    KOLVO_VARIANT_ASSIGN(const wchar_t*)
    KOLVO_VARIANT_ASSIGN(const std::string&)
    KOLVO_VARIANT_ASSIGN(const char*)
    KOLVO_VARIANT_ASSIGN(unsigned short)
    KOLVO_VARIANT_ASSIGN(unsigned int)
    KOLVO_VARIANT_ASSIGN(unsigned long long)
    KOLVO_VARIANT_ASSIGN(short)
    KOLVO_VARIANT_ASSIGN(int)
    KOLVO_VARIANT_ASSIGN(long long)
    KOLVO_VARIANT_ASSIGN(bool)
#undef KOLVO_VARIANT_ASSIGN

    std::string Variant::GetStringValue() const
    {
        return m_value.GetAsAnsiString(ENC_UTF8);
    }

    unsigned short Variant::GetUInt16Value() const
    {
        return NumberConverter::ConvertWStringToUInt16(m_value, true);
    }

    unsigned int Variant::GetUInt32Value() const
    {
        return NumberConverter::ConvertWStringToUInt32(m_value, true);
    }

    unsigned long long Variant::GetUInt64Value() const
    {
        return NumberConverter::ConvertWStringToUInt64(m_value, true);
    }

    unsigned long long Variant::GetUIntNativeValue() const
    {
        return NumberConverter::ConvertWStringToUIntNative(m_value, true);
    }

    short Variant::GetInt16Value() const
    {
        return NumberConverter::ConvertWStringToInt16(m_value, true);
    }

    int Variant::GetInt32Value() const
    {
        return NumberConverter::ConvertWStringToInt32(m_value, true);
    }

    long long Variant::GetInt64Value() const
    {
        return NumberConverter::ConvertWStringToInt64(m_value, true);
    }

    long long Variant::GetIntNativeValue() const
    {
        return NumberConverter::ConvertWStringToIntNative(m_value, true);
    }

    bool Variant::GetBoolValue() const
    {
        // Tested first, because the code below reads code unit 0 and needs one to be there.
        if (m_type == TYPE_NULL || m_value.IsEmpty())
        {
            return false;
        }
        const UChar first = m_value.CodeUnitAt(0);
        if (m_type != TYPE_WSTRING && m_type != TYPE_STRING)
        {
            // One unit is enough for decimal text: 0 gives false, while 10 and -5 start with
            // another character and give true.
            return first != u'0';
        }
        // The single-letter forms count only when they are the whole text. So n is false, but 00
        // has two units, goes on to the word comparison, matches neither word and is true.
        if (m_value.GetLength() == 1)
        {
            return !(first == u'0' || first == u'F' || first == u'N' || first == u'f' || first == u'n');
        }
        const std::string text = m_value.GetAsAnsiString(ENC_UTF8);
        return !(IsEqualCI(text, "false", 5) || IsEqualCI(text, "no", 2));
    }

    void Variant::Swap(Variant& io_other) noexcept
    {
        m_value.Swap(io_other.m_value);
        std::swap(m_type, io_other.m_type);
    }

    // Found by unqualified calls to swap. The class declares its copy operations and so has no
    // move operations; the general std::swap would copy the text instead.
    void swap(Variant& io_left, Variant& io_right) noexcept
    {
        io_left.Swap(io_right);
    }
}
}
