// The text type of every layer: UTF-16 code units in a Unicode-library string,
// plus a null state that is distinct from the empty string.
//
// The null string has length 0 and no buffer, equals only another null string
// and sorts before every other string, the empty one included. It is never
// turned into an empty string behind the caller's back; each operation says
// what it does with it. Every index and length is in UTF-16 code units, and a
// byte length of -3 (SQL_NTS) means NUL-terminated.
//
// The class also holds the four process encodings: start-up sets them once,
// before any handle exists; everything else only reads them.
#ifndef KOLVO_SUPPORT_KOLVO_WSTRING_H
#define KOLVO_SUPPORT_KOLVO_WSTRING_H

#include "support/EncodingType.h"

#include <unicode/umachine.h>
#include <unicode/uversion.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring
    {
    public:
        // Option bits of RegexReplace; the first four are the Unicode
        // library's regular-expression flags.
        static constexpr unsigned int KOLVO_REGEX_CASE_INSENSITIVE = 2;
        static constexpr unsigned int KOLVO_REGEX_COMMENTS = 4;
        static constexpr unsigned int KOLVO_REGEX_MULTILINE = 8;
        static constexpr unsigned int KOLVO_REGEX_DOTALL = 32;
        static constexpr unsigned int KOLVO_REGEX_REPLACE_FIRST_ONLY = 2147483648u;

        // Encoding of the application's narrow text and of every char text
        // handed to this class.
        static std::atomic<EncodingType> s_appCharEncoding;
        // Encoding of the SQLWCHAR buffers exchanged with the driver manager.
        static std::atomic<EncodingType> s_driverManagerEncoding;
        // Encodings of the database's wide and narrow character data.
        static std::atomic<EncodingType> s_databaseWCharEncoding;
        static std::atomic<EncodingType> s_databaseCharEncoding;

        // The order of every map keyed by setting names: case-insensitive,
        // null keys first.
        struct CaseInsensitiveComparator
        {
            bool operator()(const kolvo_wstring& in_left, const kolvo_wstring& in_right) const;
        };

        // The null string.
        kolvo_wstring();
        kolvo_wstring(const kolvo_wstring& in_other);
        kolvo_wstring(kolvo_wstring&& in_other) noexcept;

        // Narrow text in s_appCharEncoding; a null pointer gives the null string.
        kolvo_wstring(const char* in_text);
        kolvo_wstring(const char* in_text, int in_length);
        kolvo_wstring(const std::string& in_text);

        // wchar_t text as UTF-32LE; a null pointer gives the null string.
        kolvo_wstring(const wchar_t* in_text);
        kolvo_wstring(const wchar_t* in_text, int in_count);
        kolvo_wstring(const std::wstring& in_text);

        // Bytes in s_databaseWCharEncoding, or in the given encoding; -3
        // means NUL-terminated in that encoding.
        kolvo_wstring(const unsigned char* in_bytes, int in_length);
        kolvo_wstring(const unsigned char* in_bytes, int in_length, EncodingType in_encoding);

        // in_count copies of a 7-bit character.
        kolvo_wstring(char in_char, int in_count);

        ~kolvo_wstring();

        kolvo_wstring& operator=(const kolvo_wstring& in_other);
        kolvo_wstring& operator=(kolvo_wstring&& in_other) noexcept;
        kolvo_wstring& operator=(const char* in_text);
        kolvo_wstring& operator=(const std::string& in_text);
        kolvo_wstring& operator=(const wchar_t* in_text);
        kolvo_wstring& operator=(const std::wstring& in_text);

        // UTF-8 text through the Unicode library, with or without the process
        // converters; a null pointer counts as empty text, so the result is
        // never null.
        void SetFromUTF8(const std::string& in_text);
        void SetFromUTF8(const char* in_text, int in_length);

        // Takes ownership of a Unicode-library string; null makes this null.
        void SetImpl(icu::UnicodeString* in_impl);

        // The Unicode-library string, null for the null string (borrowed).
        const icu::UnicodeString* GetImpl() const { return m_impl; }

        // Frees the text: the string becomes null.
        void Clear();
        void Swap(kolvo_wstring& io_other) noexcept;

        bool IsNull() const { return m_impl == nullptr; }
        // True for the null string and for the empty string.
        bool IsEmpty() const { return GetLength() == 0; }

        int32_t GetLength() const;
        int32_t GetLengthInCodePoints() const;
        int64_t GetLengthInBytes() const;

        // The text encoded; empty for the null and the empty string.
        std::string GetAsAnsiString(EncodingType in_encoding) const;
        // The text as UTF-32 wchar_t; empty for the null and the empty string.
        std::wstring GetAsPlatformWString() const;

        // Read-only code units; null for the null string.
        const UChar* GetConstBuffer() const;
        // Capacity in bytes; 0 for the null string.
        int32_t GetBufferLength() const;

        // Opens the text for writing with room for at least in_byteCount / 2
        // units (a null string first becomes empty). Nothing else may touch
        // the string until ReleaseWritableBuffer.
        UChar* GetWritableBuffer(int in_byteCount);
        // The same with the current capacity; null for the null string.
        UChar* GetWritableBuffer();
        // Closes writing: the length becomes in_byteCount / 2 units, or for
        // -3 the units before the first U+0000.
        void ReleaseWritableBuffer(int in_byteCount);

        // Appending null changes nothing; appending to null copies.
        kolvo_wstring& operator+=(const kolvo_wstring& in_other);

        // Null equals only null. Either side may be narrow or wide text.
        friend bool operator==(const kolvo_wstring& in_left, const kolvo_wstring& in_right)
        {
            return in_left.IsEqual(in_right);
        }
        friend bool operator!=(const kolvo_wstring& in_left, const kolvo_wstring& in_right)
        {
            return !in_left.IsEqual(in_right);
        }
        // Code-unit order, null first.
        friend bool operator<(const kolvo_wstring& in_left, const kolvo_wstring& in_right)
        {
            return in_left.Compare(in_right) < 0;
        }

        // -1, 0 or 1; null first. Without case: by NameCase, the same in
        // every locale.
        int Compare(const kolvo_wstring& in_other, bool in_caseSensitive = true) const;
        // The first in_length units of this with the whole of in_other.
        int Compare(const kolvo_wstring& in_other, int in_length) const;
        // Without case, the first in_length units of both, by NameCase.
        int Compare(const kolvo_wstring& in_other, int in_length, bool in_caseSensitive) const;
        // The units from in_start, in_length of them, with the whole of in_other.
        int Compare(const kolvo_wstring& in_other, int in_start, int in_length) const;

        bool IsEqual(const kolvo_wstring& in_other, bool in_caseSensitive = true) const;
        // False when either is null; true for an empty prefix.
        bool StartsWith(const kolvo_wstring& in_prefix) const;

        // -1 when either string is null, the text is empty, or nothing lies
        // wholly inside [in_start, length).
        int32_t Find(const kolvo_wstring& in_text, int32_t in_start = 0) const;
        int32_t FindLast(const kolvo_wstring& in_text, int32_t in_start = 0) const;
        // The first unit at or after in_start that is none of the set's units.
        int32_t FindFirstNotOf(const kolvo_wstring& in_set, int32_t in_start = 0) const;

        // Every occurrence, left to right; inserted text is not searched again.
        void Replace(const kolvo_wstring& in_from, const kolvo_wstring& in_to);
        // The range becomes the single unit in_char (its low 16 bits).
        void Replace(int32_t in_start, int32_t in_length, wchar_t in_char);
        void Insert(int32_t in_position, const kolvo_wstring& in_text);
        void Remove(int32_t in_start, int32_t in_length);

        kolvo_wstring Substr(int32_t in_start, int32_t in_length) const;
        kolvo_wstring Substr(int32_t in_start) const;

        // Cuts at the first U+0000 at or after in_start.
        void ShrinkToNullChar(int32_t in_start = 0);

        // Both ends: U+0020 and every Unicode white-space character.
        void Trim();
        // U+0020 and U+0009 only.
        void LTrim();
        void RTrim();

        // Full case mapping of the root locale, whatever the process's
        // locale; the length may change.
        void ToUpper();
        void ToLower();

        // A null string first becomes empty; appends in_char (its low 16 bits)
        // up to in_length units; true when something was appended.
        bool PadTrailing(int32_t in_length, wchar_t in_char);

        // Null for null; empty for a count of 0 or an empty string.
        kolvo_wstring Repeat(size_t in_count) const;

        // Replaces every match (or the first, with KOLVO_REGEX_REPLACE_FIRST_ONLY);
        // $1 names a group. This string, the pattern and the replacement are
        // not null. A bad pattern raises "ICURegexError" and keeps the text.
        void RegexReplace(const kolvo_wstring& in_pattern, const kolvo_wstring& in_replacement, unsigned int in_flags = 0);

        // The next token from io_position (start with 0, stop at -1). A
        // delimiter right after the first backslash at or after the position
        // is escaped and joins two pieces.
        kolvo_wstring Tokenize(int32_t& io_position, const kolvo_wstring& in_delimiter) const;

        // The code point at a unit index (a surrogate pair is combined from
        // either half); 0xFFFF outside the string.
        UChar32 CharAt(int32_t in_index) const;
        UChar32 Char32At(int32_t in_index) const;
        // The code unit; 0xFFFF outside the string.
        UChar CodeUnitAt(int32_t in_index) const;
        // The unit index in_delta code points away, clamped to the string.
        int32_t MoveIndex32(int32_t in_index, int32_t in_delta) const;

        bool IsAlpha(int32_t in_index) const;
        bool IsAlphaNumeric(int32_t in_index) const;
        bool IsDigit(int32_t in_index) const;
        bool IsWhitespace(int32_t in_index) const;

        static size_t WideCharStringLength(const wchar_t* in_text);
        static size_t WideCharStringLength(const wchar_t* in_text, size_t in_maxCount);

        // The strings of [in_first, in_last) with in_separator between
        // neighbours; a null element or separator counts as empty; an empty
        // range gives the null string.
        template <typename Iterator>
        static kolvo_wstring Join(Iterator in_first, Iterator in_last, const kolvo_wstring& in_separator);

        // The converter name of a valid encoding.
        static const char* GetEncodingName(EncodingType in_encoding);

        // Sets s_appCharEncoding from the Unicode library's default converter;
        // fails with "EncodingNotRecog" when that name resolves to nothing.
        static void InitializeAppCharEncoding();
        static void SetDriverManagerEncoding(EncodingType in_encoding);
        static void SetDatabaseWCharEncoding(EncodingType in_encoding);
        static void SetDatabaseCharEncoding(EncodingType in_encoding);

    private:
        // Decodes bytes (-3: NUL-terminated) into this string.
        void Decode(const void* in_bytes, int in_length, EncodingType in_encoding);
        void DecodeWide(const wchar_t* in_text, int in_count);

        // Appends in_count units; used by Join.
        void AppendUnits(const UChar* in_units, int32_t in_count);
        void ReserveUnits(int32_t in_count);

        icu::UnicodeString* m_impl;
    };

    void swap(kolvo_wstring& io_left, kolvo_wstring& io_right) noexcept;

    // Null + null is null; null + x and x + null are copies of x.
    kolvo_wstring operator+(const kolvo_wstring& in_left, const kolvo_wstring& in_right);
    kolvo_wstring operator+(const std::string& in_left, const kolvo_wstring& in_right);
    kolvo_wstring operator+(const char* in_left, const kolvo_wstring& in_right);
    kolvo_wstring operator+(const wchar_t* in_left, const kolvo_wstring& in_right);

    // Through kolvo_wstring's ToLower and ToUpper; the length may change.
    void StrToLower(std::wstring& io_text);
    void StrToUpper(std::wstring& io_text);

    template <typename Iterator>
    kolvo_wstring kolvo_wstring::Join(Iterator in_first, Iterator in_last, const kolvo_wstring& in_separator)
    {
        kolvo_wstring result;
        if (in_first == in_last)
        {
            return result;
        }
        int64_t total = 0;
        int64_t count = 0;
        for (Iterator it = in_first; it != in_last; ++it)
        {
            total += static_cast<const kolvo_wstring&>(*it).GetLength();
            ++count;
        }
        total += (count - 1) * in_separator.GetLength();
        result.ReserveUnits(static_cast<int32_t>(total));
        bool first = true;
        for (Iterator it = in_first; it != in_last; ++it)
        {
            if (!first)
            {
                result.AppendUnits(in_separator.GetConstBuffer(), in_separator.GetLength());
            }
            first = false;
            const kolvo_wstring& element = *it;
            result.AppendUnits(element.GetConstBuffer(), element.GetLength());
        }
        return result;
    }
}
}

#endif
