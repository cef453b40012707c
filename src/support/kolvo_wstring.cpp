#include "support/kolvo_wstring.h"

#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/ErrorLocation.h"
#include "support/ICUUtils.h"
#include "support/InvalidArgumentException.h"
#include "support/NameCase.h"
#include "support/Trace.h"
#include "support/WStringConversionRoute.h"

#include <unicode/regex.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

KOLVO_TRACE_FILE("support/kolvo_wstring");

namespace Kolvo
{
namespace Support
{
    std::atomic<EncodingType> kolvo_wstring::s_appCharEncoding(ENC_UTF8);
    std::atomic<EncodingType> kolvo_wstring::s_driverManagerEncoding(ENC_UTF8);
    std::atomic<EncodingType> kolvo_wstring::s_databaseWCharEncoding(ENC_UTF8);
    std::atomic<EncodingType> kolvo_wstring::s_databaseCharEncoding(ENC_UTF8);

    namespace
    {
        const int32_t NTS = -3;
        const unsigned int REGEX_OPTION_MASK = 2 | 4 | 8 | 32;
        const UChar SPACE = 0x20;
        const UChar TAB = 0x09;

        struct ConverterCloser
        {
            void operator()(UConverter* in_converter) const { ucnv_close(in_converter); }
        };
        typedef std::unique_ptr<UConverter, ConverterCloser> ConverterHolder;

        // Opened by the encoding's name for one call: used only while the
        // process converters do not exist.
        ConverterHolder OpenConverter(EncodingType in_encoding)
        {
            const char* name = EncodingInfo::GetEncodingName(in_encoding);
            UErrorCode status = U_ZERO_ERROR;
            ConverterHolder converter(ucnv_open(name, &status));
            if (!converter || U_FAILURE(status))
            {
                std::vector<kolvo_wstring> params(1, kolvo_wstring(std::string(name)));
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUCreateUConverterErr", params));
            }
            return converter;
        }

        // Bytes before the first all-zero code unit of the encoding's width.
        int32_t NulTerminatedByteLength(const void* in_bytes, EncodingType in_encoding)
        {
            const unsigned char* bytes = static_cast<const unsigned char*>(in_bytes);
            const int width = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
            int32_t length = 0;
            for (;;)
            {
                bool zero = true;
                for (int i = 0; i < width; ++i)
                {
                    zero = zero && bytes[length + i] == 0;
                }
                if (zero)
                {
                    return length;
                }
                length += width;
            }
        }

        // The library's own operator new gives null when memory runs out.
        icu::UnicodeString* NewString()
        {
            return new icu::UnicodeString();
        }

        icu::UnicodeString* NewString(const icu::UnicodeString& in_text)
        {
            icu::UnicodeString* copy = new icu::UnicodeString(in_text);
            if (copy != nullptr && copy->isBogus())
            {
                delete copy;
                return nullptr;
            }
            return copy;
        }

        // A start below 0 becomes 0, past the end the length; a length is
        // cut at the end (and below 0 is 0).
        void Clamp(int32_t in_size, int32_t& io_start, int32_t& io_length)
        {
            if (io_start < 0)
            {
                io_start = 0;
            }
            else if (io_start > in_size)
            {
                io_start = in_size;
            }
            if (io_length < 0)
            {
                io_length = 0;
            }
            else if (io_length > in_size - io_start)
            {
                io_length = in_size - io_start;
            }
        }

        int32_t ClampIndex(int32_t in_size, int32_t in_index)
        {
            return (in_index < 0) ? 0 : ((in_index > in_size) ? in_size : in_index);
        }

        int Sign(int in_value)
        {
            return (in_value < 0) ? -1 : ((in_value > 0) ? 1 : 0);
        }

        // Null first; 0 when both are null; 2 when neither is.
        int CompareNulls(const kolvo_wstring& in_left, const kolvo_wstring& in_right)
        {
            if (in_left.IsNull())
            {
                return in_right.IsNull() ? 0 : -1;
            }
            return in_right.IsNull() ? 1 : 2;
        }

        bool IsTrimmedByTrim(UChar in_unit)
        {
            return in_unit == SPACE || u_isWhitespace(in_unit);
        }

        bool IsSpaceOrTab(UChar in_unit)
        {
            return in_unit == SPACE || in_unit == TAB;
        }

        template <typename Predicate>
        void TrimEnds(icu::UnicodeString& io_text, bool in_start, bool in_end, Predicate in_trimmed)
        {
            int32_t end = io_text.length();
            if (in_end)
            {
                while (end > 0 && in_trimmed(io_text.charAt(end - 1)))
                {
                    --end;
                }
                io_text.truncate(end);
            }
            if (in_start)
            {
                int32_t start = 0;
                while (start < end && in_trimmed(io_text.charAt(start)))
                {
                    ++start;
                }
                io_text.remove(0, start);
            }
        }
    }

    bool kolvo_wstring::CaseInsensitiveComparator::operator()(
        const kolvo_wstring& in_left, const kolvo_wstring& in_right) const
    {
        return in_left.Compare(in_right, false) < 0;
    }

    kolvo_wstring::kolvo_wstring() : m_impl(nullptr)
    {
    }

    kolvo_wstring::kolvo_wstring(const kolvo_wstring& in_other) :
        m_impl(in_other.m_impl == nullptr ? nullptr : NewString(*in_other.m_impl))
    {
    }

    kolvo_wstring::kolvo_wstring(kolvo_wstring&& in_other) noexcept : m_impl(in_other.m_impl)
    {
        in_other.m_impl = nullptr;
    }

    kolvo_wstring::kolvo_wstring(const char* in_text) : m_impl(nullptr)
    {
        Decode(in_text, NTS, s_appCharEncoding);
    }

    kolvo_wstring::kolvo_wstring(const char* in_text, int in_length) : m_impl(nullptr)
    {
        Decode(in_text, in_length, s_appCharEncoding);
    }

    kolvo_wstring::kolvo_wstring(const std::string& in_text) : m_impl(nullptr)
    {
        Decode(in_text.data(), static_cast<int>(in_text.size()), s_appCharEncoding);
    }

    kolvo_wstring::kolvo_wstring(const wchar_t* in_text) : m_impl(nullptr)
    {
        DecodeWide(in_text, NTS);
    }

    kolvo_wstring::kolvo_wstring(const wchar_t* in_text, int in_count) : m_impl(nullptr)
    {
        DecodeWide(in_text, in_count);
    }

    kolvo_wstring::kolvo_wstring(const std::wstring& in_text) : m_impl(nullptr)
    {
        DecodeWide(in_text.data(), static_cast<int>(in_text.size()));
    }

    kolvo_wstring::kolvo_wstring(const unsigned char* in_bytes, int in_length) : m_impl(nullptr)
    {
        Decode(in_bytes, in_length, s_databaseWCharEncoding);
    }

    kolvo_wstring::kolvo_wstring(const unsigned char* in_bytes, int in_length, EncodingType in_encoding) :
        m_impl(nullptr)
    {
        Decode(in_bytes, in_length, in_encoding);
    }

    kolvo_wstring::kolvo_wstring(char in_char, int in_count) : m_impl(nullptr)
    {
        m_impl = NewString();
        if (m_impl != nullptr && in_count > 0)
        {
            m_impl->padTrailing(in_count, static_cast<UChar>(static_cast<unsigned char>(in_char) & 0x7F));
        }
    }

    kolvo_wstring::~kolvo_wstring()
    {
        delete m_impl;
    }

    kolvo_wstring& kolvo_wstring::operator=(const kolvo_wstring& in_other)
    {
        if (this != &in_other)
        {
            SetImpl(in_other.m_impl == nullptr ? nullptr : NewString(*in_other.m_impl));
        }
        return *this;
    }

    kolvo_wstring& kolvo_wstring::operator=(kolvo_wstring&& in_other) noexcept
    {
        if (this != &in_other)
        {
            delete m_impl;
            m_impl = in_other.m_impl;
            in_other.m_impl = nullptr;
        }
        return *this;
    }

    kolvo_wstring& kolvo_wstring::operator=(const char* in_text)
    {
        kolvo_wstring decoded(in_text);
        Swap(decoded);
        return *this;
    }

    kolvo_wstring& kolvo_wstring::operator=(const std::string& in_text)
    {
        kolvo_wstring decoded(in_text);
        Swap(decoded);
        return *this;
    }

    kolvo_wstring& kolvo_wstring::operator=(const wchar_t* in_text)
    {
        kolvo_wstring decoded(in_text);
        Swap(decoded);
        return *this;
    }

    kolvo_wstring& kolvo_wstring::operator=(const std::wstring& in_text)
    {
        kolvo_wstring decoded(in_text);
        Swap(decoded);
        return *this;
    }

    void kolvo_wstring::Decode(const void* in_bytes, int in_length, EncodingType in_encoding)
    {
        if (in_bytes == nullptr)
        {
            Clear();
            return;
        }
        if (in_length == NTS)
        {
            in_length = NulTerminatedByteLength(in_bytes, in_encoding);
        }
        else if (in_length < 0)
        {
            std::vector<kolvo_wstring> msgParams = ArgumentErrorParams("in_length", kolvo_trace_src, __LINE__);
            KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams));
        }
        if (in_length == 0)
        {
            SetImpl(NewString());
            return;
        }
        if (WStringConversionRoute::ToWString(in_bytes, in_length, in_encoding, *this))
        {
            return;
        }
        const char* bytes = static_cast<const char*>(in_bytes);
        if (in_encoding == ENC_UTF8)
        {
            SetImpl(NewString(icu::UnicodeString::fromUTF8(icu::StringPiece(bytes, in_length))));
            return;
        }
        if (in_encoding == ENC_UTF16_LE && !U_IS_BIG_ENDIAN)
        {
            // Copied unit for unit; an odd last byte is dropped.
            icu::UnicodeString* text = NewString();
            if (text != nullptr)
            {
                int32_t units = in_length / 2;
                UChar* buffer = text->getBuffer(units);
                if (buffer == nullptr)
                {
                    delete text;
                    text = nullptr;
                }
                else
                {
                    memcpy(buffer, bytes, static_cast<size_t>(units) * 2);
                    text->releaseBuffer(units);
                }
            }
            SetImpl(text);
            return;
        }
        ConverterHolder converter = OpenConverter(in_encoding);
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString decoded(bytes, in_length, converter.get(), status);
        if (U_FAILURE(status))
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErr"));
        }
        SetImpl(NewString(decoded));
    }

    void kolvo_wstring::DecodeWide(const wchar_t* in_text, int in_count)
    {
        static_assert(sizeof(wchar_t) == 4, "wchar_t text is read as UTF-32");
        if (in_text == nullptr)
        {
            Clear();
            return;
        }
        if (in_count == NTS)
        {
            in_count = static_cast<int>(wcslen(in_text));
        }
        if (in_count < 0 || in_count > INT_MAX / 4)
        {
            std::vector<kolvo_wstring> msgParams = ArgumentErrorParams("in_count", kolvo_trace_src, __LINE__);
            KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams));
        }
        if (in_count == 0)
        {
            SetImpl(NewString());
            return;
        }
        if (WStringConversionRoute::ToWString(in_text, in_count * 4, ENC_UTF32_LE, *this))
        {
            return;
        }
        // Values that are no code point (surrogates, above U+10FFFF) become U+FFFD.
        SetImpl(NewString(icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(in_text), in_count)));
    }

    void kolvo_wstring::SetFromUTF8(const std::string& in_text)
    {
        SetFromUTF8(in_text.data(), static_cast<int>(in_text.size()));
    }

    void kolvo_wstring::SetFromUTF8(const char* in_text, int in_length)
    {
        if (in_text == nullptr)
        {
            in_length = 0;
        }
        else if (in_length == NTS)
        {
            in_length = static_cast<int>(strlen(in_text));
        }
        else if (in_length < 0)
        {
            in_length = 0;
        }
        icu::UnicodeString* text = NewString(icu::UnicodeString::fromUTF8(icu::StringPiece(in_text, in_length)));
        if (text == nullptr)
        {
            throw std::bad_alloc();
        }
        SetImpl(text);
    }

    void kolvo_wstring::SetImpl(icu::UnicodeString* in_impl)
    {
        if (in_impl != m_impl)
        {
            delete m_impl;
            m_impl = in_impl;
        }
    }

    void kolvo_wstring::Clear()
    {
        SetImpl(nullptr);
    }

    void kolvo_wstring::Swap(kolvo_wstring& io_other) noexcept
    {
        icu::UnicodeString* impl = m_impl;
        m_impl = io_other.m_impl;
        io_other.m_impl = impl;
    }

    void swap(kolvo_wstring& io_left, kolvo_wstring& io_right) noexcept
    {
        io_left.Swap(io_right);
    }

    int32_t kolvo_wstring::GetLength() const
    {
        return (m_impl == nullptr) ? 0 : m_impl->length();
    }

    int32_t kolvo_wstring::GetLengthInCodePoints() const
    {
        return (m_impl == nullptr) ? 0 : m_impl->countChar32();
    }

    int64_t kolvo_wstring::GetLengthInBytes() const
    {
        return static_cast<int64_t>(GetLength()) * 2;
    }

    std::string kolvo_wstring::GetAsAnsiString(EncodingType in_encoding) const
    {
        std::string result;
        if (GetLength() == 0)
        {
            return result;
        }
        if (WStringConversionRoute::FromWString(*this, in_encoding, result))
        {
            return result;
        }
        if (in_encoding == ENC_UTF8)
        {
            m_impl->toUTF8String(result);
            return result;
        }
        ConverterHolder converter = OpenConverter(in_encoding);
        UErrorCode status = U_ZERO_ERROR;
        int32_t needed = m_impl->extract(nullptr, 0, converter.get(), status);
        if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        result.assign(static_cast<size_t>(needed), '\0');
        status = U_ZERO_ERROR;
        int32_t written = m_impl->extract(&result[0], needed, converter.get(), status);
        if (U_FAILURE(status))
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        result.resize(static_cast<size_t>(written));
        return result;
    }

    std::wstring kolvo_wstring::GetAsPlatformWString() const
    {
        std::wstring result;
        if (GetLength() == 0)
        {
            return result;
        }
        std::string bytes;
        if (WStringConversionRoute::FromWString(*this, ENC_UTF32_LE, bytes))
        {
            result.resize(bytes.size() / 4);
            memcpy(&result[0], bytes.data(), result.size() * 4);
            return result;
        }
        UErrorCode status = U_ZERO_ERROR;
        int32_t count = m_impl->toUTF32(nullptr, 0, status);
        result.resize(static_cast<size_t>(count));
        status = U_ZERO_ERROR;
        m_impl->toUTF32(reinterpret_cast<UChar32*>(&result[0]), count, status);
        return result;
    }

    const UChar* kolvo_wstring::GetConstBuffer() const
    {
        return (m_impl == nullptr) ? nullptr : m_impl->getBuffer();
    }

    int32_t kolvo_wstring::GetBufferLength() const
    {
        return (m_impl == nullptr) ? 0 : m_impl->getCapacity() * 2;
    }

    UChar* kolvo_wstring::GetWritableBuffer(int in_byteCount)
    {
        if (in_byteCount < 0)
        {
            in_byteCount = 0;
        }
        if (m_impl == nullptr)
        {
            m_impl = new icu::UnicodeString((in_byteCount + 1) / 2, 0, 0);
            if (m_impl == nullptr)
            {
                return nullptr;
            }
        }
        return m_impl->getBuffer(in_byteCount / 2);
    }

    UChar* kolvo_wstring::GetWritableBuffer()
    {
        return (m_impl == nullptr) ? nullptr : m_impl->getBuffer(-1);
    }

    void kolvo_wstring::ReleaseWritableBuffer(int in_byteCount)
    {
        if (m_impl != nullptr)
        {
            m_impl->releaseBuffer(in_byteCount == NTS ? -1 : in_byteCount / 2);
        }
    }

    void kolvo_wstring::AppendUnits(const UChar* in_units, int32_t in_count)
    {
        if (m_impl == nullptr)
        {
            m_impl = NewString();
            if (m_impl == nullptr)
            {
                return;
            }
        }
        if (in_count > 0)
        {
            m_impl->append(in_units, 0, in_count);
        }
    }

    void kolvo_wstring::ReserveUnits(int32_t in_count)
    {
        if (m_impl == nullptr)
        {
            m_impl = NewString();
            if (m_impl == nullptr)
            {
                return;
            }
        }
        UChar* buffer = m_impl->getBuffer(in_count);
        if (buffer != nullptr)
        {
            m_impl->releaseBuffer(m_impl->length());
        }
    }

    kolvo_wstring& kolvo_wstring::operator+=(const kolvo_wstring& in_other)
    {
        if (in_other.m_impl == nullptr)
        {
            return *this;
        }
        if (m_impl == nullptr)
        {
            return *this = in_other;
        }
        m_impl->append(*in_other.m_impl);
        return *this;
    }

    kolvo_wstring operator+(const kolvo_wstring& in_left, const kolvo_wstring& in_right)
    {
        kolvo_wstring result(in_left);
        result += in_right;
        return result;
    }

    kolvo_wstring operator+(const std::string& in_left, const kolvo_wstring& in_right)
    {
        return kolvo_wstring(in_left) + in_right;
    }

    kolvo_wstring operator+(const char* in_left, const kolvo_wstring& in_right)
    {
        return kolvo_wstring(in_left) + in_right;
    }

    kolvo_wstring operator+(const wchar_t* in_left, const kolvo_wstring& in_right)
    {
        return kolvo_wstring(in_left) + in_right;
    }

    int kolvo_wstring::Compare(const kolvo_wstring& in_other, bool in_caseSensitive) const
    {
        int nulls = CompareNulls(*this, in_other);
        if (nulls != 2)
        {
            return nulls;
        }
        if (in_caseSensitive)
        {
            return Sign(m_impl->compare(*in_other.m_impl));
        }
        return NameCase::Compare(m_impl->getBuffer(), m_impl->length(), in_other.m_impl->getBuffer(), in_other.m_impl->length());
    }

    int kolvo_wstring::Compare(const kolvo_wstring& in_other, int in_length) const
    {
        return Compare(in_other, 0, in_length);
    }

    int kolvo_wstring::Compare(const kolvo_wstring& in_other, int in_length, bool in_caseSensitive) const
    {
        if (in_caseSensitive)
        {
            return Compare(in_other, 0, in_length);
        }
        int nulls = CompareNulls(*this, in_other);
        if (nulls != 2)
        {
            return nulls;
        }
        int32_t start = 0;
        int32_t length = in_length;
        Clamp(m_impl->length(), start, length);
        int32_t otherStart = 0;
        int32_t otherLength = in_length;
        Clamp(in_other.m_impl->length(), otherStart, otherLength);
        return NameCase::Compare(m_impl->getBuffer(), length, in_other.m_impl->getBuffer(), otherLength);
    }

    int kolvo_wstring::Compare(const kolvo_wstring& in_other, int in_start, int in_length) const
    {
        int nulls = CompareNulls(*this, in_other);
        if (nulls != 2)
        {
            return nulls;
        }
        int32_t start = in_start;
        int32_t length = in_length;
        Clamp(m_impl->length(), start, length);
        return Sign(m_impl->compare(start, length, *in_other.m_impl));
    }

    bool kolvo_wstring::IsEqual(const kolvo_wstring& in_other, bool in_caseSensitive) const
    {
        return Compare(in_other, in_caseSensitive) == 0;
    }

    bool kolvo_wstring::StartsWith(const kolvo_wstring& in_prefix) const
    {
        if (m_impl == nullptr || in_prefix.m_impl == nullptr)
        {
            return false;
        }
        return m_impl->startsWith(*in_prefix.m_impl);
    }

    int32_t kolvo_wstring::Find(const kolvo_wstring& in_text, int32_t in_start) const
    {
        if (m_impl == nullptr || in_text.GetLength() == 0)
        {
            return -1;
        }
        return m_impl->indexOf(*in_text.m_impl, ClampIndex(m_impl->length(), in_start));
    }

    int32_t kolvo_wstring::FindLast(const kolvo_wstring& in_text, int32_t in_start) const
    {
        if (m_impl == nullptr || in_text.GetLength() == 0)
        {
            return -1;
        }
        return m_impl->lastIndexOf(*in_text.m_impl, ClampIndex(m_impl->length(), in_start));
    }

    int32_t kolvo_wstring::FindFirstNotOf(const kolvo_wstring& in_set, int32_t in_start) const
    {
        if (m_impl == nullptr || in_set.m_impl == nullptr)
        {
            return -1;
        }
        const int32_t length = m_impl->length();
        for (int32_t i = ClampIndex(length, in_start); i < length; ++i)
        {
            if (in_set.m_impl->indexOf(m_impl->charAt(i)) < 0)
            {
                return i;
            }
        }
        return -1;
    }

    void kolvo_wstring::Replace(const kolvo_wstring& in_from, const kolvo_wstring& in_to)
    {
        if (m_impl == nullptr || in_from.GetLength() == 0 || in_to.m_impl == nullptr)
        {
            return;
        }
        // The search resumes after the inserted text.
        m_impl->findAndReplace(*in_from.m_impl, *in_to.m_impl);
    }

    void kolvo_wstring::Replace(int32_t in_start, int32_t in_length, wchar_t in_char)
    {
        if (m_impl == nullptr)
        {
            return;
        }
        Clamp(m_impl->length(), in_start, in_length);
        m_impl->replace(in_start, in_length, static_cast<UChar>(static_cast<uint32_t>(in_char) & 0xFFFF));
    }

    void kolvo_wstring::Insert(int32_t in_position, const kolvo_wstring& in_text)
    {
        if (m_impl == nullptr || in_text.m_impl == nullptr)
        {
            return;
        }
        m_impl->insert(ClampIndex(m_impl->length(), in_position), *in_text.m_impl);
    }

    void kolvo_wstring::Remove(int32_t in_start, int32_t in_length)
    {
        if (m_impl == nullptr)
        {
            return;
        }
        Clamp(m_impl->length(), in_start, in_length);
        m_impl->remove(in_start, in_length);
    }

    kolvo_wstring kolvo_wstring::Substr(int32_t in_start, int32_t in_length) const
    {
        kolvo_wstring result;
        if (m_impl != nullptr)
        {
            Clamp(m_impl->length(), in_start, in_length);
            result.SetImpl(new icu::UnicodeString(*m_impl, in_start, in_length));
        }
        return result;
    }

    kolvo_wstring kolvo_wstring::Substr(int32_t in_start) const
    {
        return Substr(in_start, INT32_MAX);
    }

    void kolvo_wstring::ShrinkToNullChar(int32_t in_start)
    {
        if (m_impl == nullptr)
        {
            return;
        }
        int32_t index = m_impl->indexOf(static_cast<UChar>(0), ClampIndex(m_impl->length(), in_start));
        if (index >= 0)
        {
            m_impl->truncate(index);
        }
    }

    void kolvo_wstring::Trim()
    {
        if (m_impl != nullptr)
        {
            TrimEnds(*m_impl, true, true, IsTrimmedByTrim);
        }
    }

    void kolvo_wstring::LTrim()
    {
        if (m_impl != nullptr)
        {
            TrimEnds(*m_impl, true, false, IsSpaceOrTab);
        }
    }

    void kolvo_wstring::RTrim()
    {
        if (m_impl != nullptr)
        {
            TrimEnds(*m_impl, false, true, IsSpaceOrTab);
        }
    }

    void kolvo_wstring::ToUpper()
    {
        if (m_impl != nullptr)
        {
            NameCase::ToUpper(*m_impl);
        }
    }

    void kolvo_wstring::ToLower()
    {
        if (m_impl != nullptr)
        {
            NameCase::ToLower(*m_impl);
        }
    }

    bool kolvo_wstring::PadTrailing(int32_t in_length, wchar_t in_char)
    {
        if (m_impl == nullptr)
        {
            m_impl = NewString();
            if (m_impl == nullptr)
            {
                return false;
            }
        }
        return m_impl->padTrailing(in_length, static_cast<UChar>(static_cast<uint32_t>(in_char) & 0xFFFF));
    }

    kolvo_wstring kolvo_wstring::Repeat(size_t in_count) const
    {
        kolvo_wstring result;
        if (m_impl == nullptr)
        {
            return result;
        }
        const int32_t length = m_impl->length();
        if (in_count == 0 || length == 0)
        {
            result.SetImpl(NewString());
            return result;
        }
        if (in_count > static_cast<size_t>(INT32_MAX / length))
        {
            std::vector<kolvo_wstring> msgParams = ArgumentErrorParams("in_count", kolvo_trace_src, __LINE__);
            KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams));
        }
        result.ReserveUnits(static_cast<int32_t>(in_count) * length);
        for (size_t i = 0; i < in_count; ++i)
        {
            result.m_impl->append(*m_impl);
        }
        return result;
    }

    void kolvo_wstring::RegexReplace(
        const kolvo_wstring& in_pattern, const kolvo_wstring& in_replacement, unsigned int in_flags)
    {
        if (in_pattern.IsNull() || in_replacement.IsNull())
        {
            std::vector<kolvo_wstring> msgParams = ArgumentErrorParams(
                in_pattern.IsNull() ? "in_pattern" : "in_replacement", kolvo_trace_src, __LINE__);
            KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams));
        }
        if (m_impl == nullptr)
        {
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString result;
        {
            icu::RegexMatcher matcher(*in_pattern.m_impl, *m_impl, in_flags & REGEX_OPTION_MASK, status);
            if (U_SUCCESS(status))
            {
                result = (in_flags & KOLVO_REGEX_REPLACE_FIRST_ONLY)
                    ? matcher.replaceFirst(*in_replacement.m_impl, status)
                    : matcher.replaceAll(*in_replacement.m_impl, status);
            }
        }
        if (U_FAILURE(status))
        {
            std::vector<kolvo_wstring> params(1, in_pattern);
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICURegexError", params));
        }
        *m_impl = result;
    }

    kolvo_wstring kolvo_wstring::Tokenize(int32_t& io_position, const kolvo_wstring& in_delimiter) const
    {
        kolvo_wstring token;
        const int32_t delimiterLength = in_delimiter.GetLength();
        // Each escaped delimiter joins the next piece; a loop rather than
        // recursion, so a long run of escapes cannot exhaust the stack.
        for (;;)
        {
            if (m_impl == nullptr || io_position < 0 || io_position >= m_impl->length())
            {
                io_position = -1;
                return token;
            }
            const int32_t start = io_position;
            const int32_t found = (delimiterLength == 0) ? -1 : m_impl->indexOf(*in_delimiter.m_impl, start);
            if (found < 0)
            {
                token += Substr(start);
                io_position = -1;
                return token;
            }
            token += Substr(start, found - start);
            io_position = found + delimiterLength;
            // Only the first backslash at or after the position can escape.
            const int32_t backslash = m_impl->indexOf(static_cast<UChar>(0x5C), start);
            if (backslash < 0 || backslash != found - 1)
            {
                return token;
            }
            token.m_impl->append(in_delimiter.m_impl->charAt(0));
        }
    }

    UChar32 kolvo_wstring::CharAt(int32_t in_index) const
    {
        return Char32At(in_index);
    }

    UChar32 kolvo_wstring::Char32At(int32_t in_index) const
    {
        return (m_impl == nullptr) ? 0xFFFF : m_impl->char32At(in_index);
    }

    UChar kolvo_wstring::CodeUnitAt(int32_t in_index) const
    {
        return (m_impl == nullptr) ? 0xFFFF : m_impl->charAt(in_index);
    }

    int32_t kolvo_wstring::MoveIndex32(int32_t in_index, int32_t in_delta) const
    {
        return (m_impl == nullptr) ? 0 : m_impl->moveIndex32(in_index, in_delta);
    }

    bool kolvo_wstring::IsAlpha(int32_t in_index) const
    {
        return m_impl != nullptr && u_isalpha(Char32At(in_index));
    }

    bool kolvo_wstring::IsAlphaNumeric(int32_t in_index) const
    {
        return m_impl != nullptr && u_isalnum(Char32At(in_index));
    }

    bool kolvo_wstring::IsDigit(int32_t in_index) const
    {
        return m_impl != nullptr && u_isdigit(Char32At(in_index));
    }

    bool kolvo_wstring::IsWhitespace(int32_t in_index) const
    {
        return m_impl != nullptr && u_isWhitespace(Char32At(in_index));
    }

    size_t kolvo_wstring::WideCharStringLength(const wchar_t* in_text)
    {
        return wcslen(in_text);
    }

    size_t kolvo_wstring::WideCharStringLength(const wchar_t* in_text, size_t in_maxCount)
    {
        return wcsnlen(in_text, in_maxCount);
    }

    const char* kolvo_wstring::GetEncodingName(EncodingType in_encoding)
    {
        return ICUUtils::s_encodings[in_encoding];
    }

    void kolvo_wstring::InitializeAppCharEncoding()
    {
        WStringConversionRoute::StartupLine("kolvo_wstring::InitializeAnsiEncoding()");
        s_appCharEncoding = ICUUtils::GetDefaultAnsiEncoding();
    }

    void kolvo_wstring::SetDriverManagerEncoding(EncodingType in_encoding)
    {
        WStringConversionRoute::StartupLine("kolvo_wstring::SetDriverManagerEncoding()");
        s_driverManagerEncoding = in_encoding;
    }

    void kolvo_wstring::SetDatabaseWCharEncoding(EncodingType in_encoding)
    {
        s_databaseWCharEncoding = in_encoding;
    }

    void kolvo_wstring::SetDatabaseCharEncoding(EncodingType in_encoding)
    {
        s_databaseCharEncoding = in_encoding;
    }

    void StrToLower(std::wstring& io_text)
    {
        kolvo_wstring text(io_text);
        text.ToLower();
        io_text = text.GetAsPlatformWString();
    }

    void StrToUpper(std::wstring& io_text)
    {
        kolvo_wstring text(io_text);
        text.ToUpper();
        io_text = text.GetAsPlatformWString();
    }
}
}
