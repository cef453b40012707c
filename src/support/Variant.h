// One setting value as text with a type tag: connection-string values,
// catalog-function arguments and data source settings travel as Variants.
// Numbers are kept as their decimal text; comparison looks at the text only.
#ifndef KOLVO_SUPPORT_VARIANT_H
#define KOLVO_SUPPORT_VARIANT_H

#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    class Variant
    {
    public:
        enum Type
        {
            TYPE_WSTRING = 0,
            TYPE_STRING = 1, // narrow text, decoded with the application encoding
            TYPE_UINT16 = 2,
            TYPE_UINT32 = 3,
            TYPE_UINT64 = 4,
            TYPE_INT16 = 5,
            TYPE_INT32 = 6,
            TYPE_INT64 = 7,
            TYPE_NULL = 8,   // the null text
            TYPE_BOOL = 9    // "1" or "0"
        };

        Variant();
        Variant(const kolvo_wstring& in_value);
        Variant(const wchar_t* in_value);
        Variant(const std::string& in_value);
        Variant(const char* in_value);
        Variant(unsigned short in_value);
        Variant(unsigned int in_value);
        Variant(unsigned long long in_value);
        Variant(short in_value);
        Variant(int in_value);
        Variant(long long in_value);
        Variant(bool in_value);
        Variant(const Variant& in_other) = default;

        Variant& operator=(const Variant& in_other) = default;
        Variant& operator=(const kolvo_wstring& in_value);
        Variant& operator=(const wchar_t* in_value);
        Variant& operator=(const std::string& in_value);
        Variant& operator=(const char* in_value);
        Variant& operator=(unsigned short in_value);
        Variant& operator=(unsigned int in_value);
        Variant& operator=(unsigned long long in_value);
        Variant& operator=(short in_value);
        Variant& operator=(int in_value);
        Variant& operator=(long long in_value);
        Variant& operator=(bool in_value);

        int GetValueType() const { return m_type; }
        const kolvo_wstring& GetWStringValue() const { return m_value; }
        // UTF-8; empty for the null text.
        std::string GetStringValue() const;

        // The text parsed strictly as the type, whatever the tag; text that is
        // not such a number raises the number-conversion exceptions.
        unsigned short GetUInt16Value() const;
        unsigned int GetUInt32Value() const;
        unsigned long long GetUInt64Value() const;
        unsigned long long GetUIntNativeValue() const;
        short GetInt16Value() const;
        int GetInt32Value() const;
        long long GetInt64Value() const;
        long long GetIntNativeValue() const;

        // Null: false. Numbers and booleans: false when empty or led by the
        // digit 0. Text: false when empty, "false" or "no" in any case, or
        // the single character 0, F, N, f or n; true otherwise.
        bool GetBoolValue() const;

        void Swap(Variant& io_other) noexcept;

        // The texts only, as wide strings; the tags take no part.
        bool operator==(const Variant& in_other) const { return m_value == in_other.m_value; }
        bool operator!=(const Variant& in_other) const { return !(m_value == in_other.m_value); }
        bool operator<(const Variant& in_other) const { return m_value < in_other.m_value; }

    private:
        kolvo_wstring m_value;
        int m_type;
    };

    void swap(Variant& io_left, Variant& io_right) noexcept;
}
}

#endif
