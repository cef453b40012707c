/*
 * Turns text in an encoding into a wide string of UTF-16 units and back, and measures how many
 * bytes a result will take. ConvertToWString and ConvertFromWString try the cheapest way first: a
 * plain copy for UTF-16LE, then a table-driven function, then a converter borrowed from the
 * encoding's pool. Input that the table-driven function rejects is converted again from its start
 * by the Unicode library. The pools are the object's only state. The two ASCII helpers and the
 * search for a terminator work on the bytes directly and need no converter.
 */
#include "support/WideStringConverter.h"

#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/ErrorLocation.h"
#include "support/FastPathIndex.h"
#include "support/InvalidArgumentException.h"
#include "support/Trace.h"
#include "support/UConverterPtr.h"
#include "support/kolvo_wstring.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <climits>
#include <cstring>
#include <vector>

KOLVO_TRACE_FILE("support/WideStringConverter");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The length that makes ConvertToWString look for the terminator itself; it rejects other
        // negative lengths.
        const int32_t NTS = -3;

        // Callers pass their own __LINE__, so the error names the check that failed and not this
        // helper. They rely on it not returning: no check has a return after the call.
        void ThrowInvalidArgument(const char* in_argument, int in_line)
        {
            std::vector<kolvo_wstring> msgParams = ArgumentErrorParams(in_argument, kolvo_trace_src, in_line);
            KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams));
        }

        // Used for input of length zero, while a null buffer goes to Clear instead.
        void SetEmpty(kolvo_wstring& out_text)
        {
            out_text.SetImpl(new icu::UnicodeString());
        }

        // The low-order byte of a code unit is its last byte in the
        // big-endian forms, its first otherwise.
        int LowByteOffset(EncodingType in_encoding, int in_width)
        {
            return (in_encoding == ENC_UTF16_BE || in_encoding == ENC_UTF32_BE) ? in_width - 1 : 0;
        }
    }

    WideStringConverter::WideStringConverter() : m_pools(new std::atomic<UConverterPool*>[ENCODING_TYPE_COUNT])
    {
        // An array of atomics made by new may hold indeterminate values, and GetPool would take
        // such a value for a pool. Relaxed order is enough because no other thread can know the
        // object yet.
        for (int encoding = 0; encoding < ENCODING_TYPE_COUNT; ++encoding)
        {
            m_pools[encoding].store(nullptr, std::memory_order_relaxed);
        }
    }

    // The pools belong to this object, so no conversion may still be running or hold a lease here.
    // Slots of encodings that were not used are null, which delete accepts.
    WideStringConverter::~WideStringConverter()
    {
        for (int encoding = 0; encoding < ENCODING_TYPE_COUNT; ++encoding)
        {
            delete m_pools[encoding].load(std::memory_order_acquire);
        }
    }

    // CheckEncoding has to come first, as the encoding is used as an index into the array. The
    // acquire load pairs with the releasing exchange below, so a thread that sees the pointer also
    // sees the finished pool.
    UConverterPool& WideStringConverter::GetPool(EncodingType in_encoding)
    {
        CheckEncoding(in_encoding);
        std::atomic<UConverterPool*>& slot = m_pools[in_encoding];
        UConverterPool* pool = slot.load(std::memory_order_acquire);
        if (pool == nullptr)
        {
            // Made at the encoding's first use; of two threads that make
            // one at once, the second drops its own.
            std::unique_ptr<UConverterPool> made(new UConverterPool(in_encoding));
            // When another thread was quicker, the failed exchange loads that thread's pool into
            // the local pointer, so both threads return the same one.
            if (slot.compare_exchange_strong(pool, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
            {
                // Ownership passes to the slot only after the exchange succeeded; otherwise the
                // unique_ptr would delete a pool that other threads already use.
                pool = made.release();
            }
        }
        return *pool;
    }

    // Compares whole code units, so a zero byte inside a unit does not end the text: the UTF-16LE
    // bytes 41 00 42 00 00 00 give 4. The buffer must not be null; GetNulTerminatedStringLength
    // checks that for its callers.
    int32_t WideStringConverter::NulTerminatedLength(const void* in_buffer, EncodingType in_encoding)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(in_buffer);
        const int width = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        int64_t length = 0;
        for (;;)
        {
            bool zero = true;
            for (int i = 0; i < width; ++i)
            {
                zero = zero && bytes[length + i] == 0;
            }
            // The search also ends near the limit of the result type, so that the sum below cannot
            // overflow. With two-byte units it returns 2147483644 at the latest, without an error.
            if (zero || length > INT32_MAX - 2 * width)
            {
                return static_cast<int32_t>(length);
            }
            length += width;
        }
    }

    int32_t WideStringConverter::GetNulTerminatedStringLength(const void* in_buffer, EncodingType in_encoding)
    {
        if (in_buffer == nullptr)
        {
            ThrowInvalidArgument("in_buffer", __LINE__);
        }
        return NulTerminatedLength(in_buffer, in_encoding);
    }

    // The input length counts bytes, and so do the sizes given to GetWritableBuffer and
    // ReleaseWritableBuffer; only the Unicode library's capacity and result count units, hence the
    // factors of 2.
    void WideStringConverter::ConvertToWString(
        const void* in_buffer, int32_t in_length, EncodingType in_encoding, kolvo_wstring& out_text)
    {
        if (in_buffer == nullptr)
        {
            // Decided before the other arguments are looked at, so a null buffer is no error
            // whatever the length or encoding.
            out_text.Clear();
            return;
        }
        CheckEncoding(in_encoding);
        if (in_length == NTS)
        {
            in_length = NulTerminatedLength(in_buffer, in_encoding);
        }
        else if (in_length < 0)
        {
            ThrowInvalidArgument("in_length", __LINE__);
        }
        if (in_length == 0)
        {
            // Also reached when the terminator search found a zero unit at the very start.
            SetEmpty(out_text);
            return;
        }

        if (in_encoding == ENC_UTF16_LE)
        {
            // Copied unit for unit; an odd last byte is dropped.
            const int32_t bytes = in_length & ~1;
            UChar* units = out_text.GetWritableBuffer(bytes);
            if (units == nullptr)
            {
                // A buffer that cannot be had leaves the text cleared and raises no exception; the
                // library path below does the same.
                out_text.Clear();
                return;
            }
            memcpy(units, in_buffer, static_cast<size_t>(bytes));
            out_text.ReleaseWritableBuffer(bytes);
            return;
        }

        const unsigned index = GetFastPathIndex(in_encoding);
        const kiconv_fn fast = kiconv_proc(index, KICONV_UTF16LE);
        // Computed in 64 bits because doubling a large length would overflow. A length of
        // 1073741822 still passes, one byte more goes to the Unicode library.
        const int64_t fastSize = static_cast<int64_t>(in_length) * 2;
        if (fast != nullptr && fastSize <= INT32_MAX - 2)
        {
            const int32_t capacity = kiconv_size(index, KICONV_UTF16LE, in_length);
            UChar* units = out_text.GetWritableBuffer(capacity);
            if (units != nullptr)
            {
                BUF source = buf_map_const(static_cast<const unsigned char*>(in_buffer), static_cast<uint32_t>(in_length));
                BUF target = buf_map(reinterpret_cast<unsigned char*>(units), static_cast<uint32_t>(capacity));
                if (fast(&source, &target) == KICONV_OK)
                {
                    // The buffer was sized by an estimate; the count of bytes actually put there
                    // becomes the text's size.
                    out_text.ReleaseWritableBuffer(static_cast<int>(target.put));
                    return;
                }
                // Invalid input: the Unicode library decides what it becomes.
                out_text.ReleaseWritableBuffer(0);
            }
        }

        UConverterPool::Lease converter(GetPool(in_encoding));
        // One unit for each source byte, and one for the terminator the library adds. Without that
        // last unit, text that fills the buffer would end in a warning and not in U_ZERO_ERROR,
        // the one status accepted below.
        int64_t capacity = static_cast<int64_t>(in_length) + 1;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // Tested on each attempt, as the capacity of the second comes from the library; twice
            // the capacity must still fit an int.
            if (capacity > INT32_MAX / 2)
            {
                ThrowInvalidArgument("in_length", __LINE__);
            }
            UChar* units = out_text.GetWritableBuffer(static_cast<int>(capacity * 2));
            if (units == nullptr)
            {
                out_text.Clear();
                return;
            }
            UErrorCode status = U_ZERO_ERROR;
            const int32_t length = ucnv_toUChars(converter.Get(), units, static_cast<int32_t>(capacity),
                static_cast<const char*>(in_buffer), in_length, &status);
            if (status == U_ZERO_ERROR)
            {
                out_text.ReleaseWritableBuffer(length * 2);
                return;
            }
            out_text.ReleaseWritableBuffer(0);
            // Any status but U_ZERO_ERROR marks the converter, whether a second attempt or an
            // exception follows.
            converter.MarkForReset();
            if (status != U_BUFFER_OVERFLOW_ERROR || attempt > 0)
            {
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErr"));
            }
            // On overflow the library returns the full length it needs. For example, 10 source
            // bytes get 11 units at first; if the text takes 14, the second attempt gets 15.
            capacity = static_cast<int64_t>(length) + 1;
        }
    }

    int32_t WideStringConverter::GetUpperBoundLengthAsEncoding(const kolvo_wstring& in_text, EncodingType in_encoding)
    {
        return GetUpperBoundLengthAsEncoding(in_text.GetConstBuffer(), in_text.GetLength(), in_encoding);
    }

    // Multiplies the unit count by the most bytes one unit can become, without reading the text,
    // so the result may exceed what a conversion writes. Encodings without a table index are
    // measured exactly, at the cost of a trial conversion.
    int32_t WideStringConverter::GetUpperBoundLengthAsEncoding(
        const UChar* in_buffer, int32_t in_unitCount, EncodingType in_encoding)
    {
        if (in_buffer == nullptr)
        {
            return 0;
        }
        if (in_unitCount < 0)
        {
            ThrowInvalidArgument("in_unitCount", __LINE__);
        }
        CheckEncoding(in_encoding);
        const unsigned index = GetFastPathIndex(in_encoding);
        if (index >= KICONV_COUNT)
        {
            return GetLengthAsEncoding(in_buffer, in_unitCount, in_encoding);
        }
        // The expansion of one unit (two bytes) is a whole number of bytes
        // for every target.
        const int64_t bound = static_cast<int64_t>(in_unitCount) *
            ((in_encoding == ENC_UTF16_LE) ? 2 : kiconv_size(KICONV_UTF16LE, index, 2));
        // The product is 64 bits wide so that this test sees its true value: 1073741824 units of
        // UTF-16LE would take 2147483648 bytes, one more than the result can hold.
        if (bound > INT32_MAX)
        {
            ThrowInvalidArgument("in_unitCount", __LINE__);
        }
        return static_cast<int32_t>(bound);
    }

    int32_t WideStringConverter::GetLengthAsEncoding(const kolvo_wstring& in_text, EncodingType in_encoding)
    {
        return GetLengthAsEncoding(in_text.GetConstBuffer(), in_text.GetLength(), in_encoding);
    }

    // Measures by converting into a target of no size. The encoding is checked by GetPool, on the
    // way to the converter.
    int32_t WideStringConverter::GetLengthAsEncoding(
        const UChar* in_buffer, int32_t in_unitCount, EncodingType in_encoding)
    {
        if (in_buffer == nullptr || in_unitCount == 0)
        {
            return 0;
        }
        if (in_unitCount < 0 || (in_encoding == ENC_UTF16_LE && in_unitCount > INT32_MAX / 2))
        {
            ThrowInvalidArgument("in_unitCount", __LINE__);
        }
        if (in_encoding == ENC_UTF16_LE)
        {
            return in_unitCount * 2;
        }
        UConverterPool::Lease converter(GetPool(in_encoding));
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = ucnv_fromUChars(converter.Get(), nullptr, 0, in_buffer, in_unitCount, &status);
        // With a capacity of 0, overflow is the expected outcome and the returned length is the
        // full one; only other failures are errors.
        if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
        {
            converter.MarkForReset();
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        if (status != U_ZERO_ERROR)
        {
            converter.MarkForReset();
        }
        return length;
    }

    int32_t WideStringConverter::ConvertFromWString(const kolvo_wstring& in_text,
        void* out_buffer,
        int32_t in_outLength,
        EncodingType in_encoding,
        bool& out_truncated)
    {
        return ConvertFromWString(
            in_text.GetConstBuffer(), in_text.GetLength(), out_buffer, in_outLength, in_encoding, out_truncated);
    }

    // The result has two meanings. With out_truncated false it is the number of bytes written;
    // with true it is the number the whole text needs. A null target of length 0 can therefore be
    // used to ask for the size. Callers should go by the result and not look for a terminator,
    // since the UTF-16LE copy writes none.
    int32_t WideStringConverter::ConvertFromWString(const UChar* in_buffer,
        int32_t in_unitCount,
        void* out_buffer,
        int32_t in_outLength,
        EncodingType in_encoding,
        bool& out_truncated)
    {
        out_truncated = false;
        if (in_buffer == nullptr)
        {
            return 0;
        }
        if (in_unitCount < 0)
        {
            ThrowInvalidArgument("in_unitCount", __LINE__);
        }
        if (in_outLength < 0 || (out_buffer == nullptr && in_outLength > 0))
        {
            ThrowInvalidArgument(in_outLength < 0 ? "in_outLength" : "out_buffer", __LINE__);
        }
        CheckEncoding(in_encoding);
        if (in_unitCount == 0)
        {
            return 0;
        }
        const int64_t unitBytes = static_cast<int64_t>(in_unitCount) * 2;

        if (in_encoding == ENC_UTF16_LE)
        {
            // Whole units only; a surrogate pair may be cut.
            const int32_t copied = static_cast<int32_t>((in_outLength < unitBytes) ? in_outLength : unitBytes) & ~1;
            if (copied > 0)
            {
                memcpy(out_buffer, in_buffer, static_cast<size_t>(copied));
            }
            out_truncated = copied < unitBytes;
            // Four units into a target of 5 bytes: 4 bytes are copied, the text is truncated, and
            // the result is 8. The size needed is capped, as two bytes for each unit can exceed
            // the result type.
            return out_truncated ? static_cast<int32_t>((unitBytes > INT32_MAX) ? INT32_MAX : unitBytes) : copied;
        }

        // The fast converter runs only when the worst case fits, so that it
        // never has to stop halfway.
        const unsigned index = GetFastPathIndex(in_encoding);
        const kiconv_fn fast = kiconv_proc(KICONV_UTF16LE, index);
        // If one unit can become 3 bytes, 10 units take this path only with a target of at least
        // 30 bytes, even when the actual text would need fewer.
        if (fast != nullptr && unitBytes <= INT32_MAX &&
            in_outLength >= static_cast<int64_t>(in_unitCount) * kiconv_size(KICONV_UTF16LE, index, 2))
        {
            BUF source = buf_map_const(reinterpret_cast<const unsigned char*>(in_buffer), static_cast<uint32_t>(unitBytes));
            BUF target = buf_map(static_cast<unsigned char*>(out_buffer), static_cast<uint32_t>(in_outLength));
            if (fast(&source, &target) == KICONV_OK)
            {
                return static_cast<int32_t>(target.put);
            }
        }

        UConverterPool::Lease converter(GetPool(in_encoding));
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = ucnv_fromUChars(
            converter.Get(), static_cast<char*>(out_buffer), in_outLength, in_buffer, in_unitCount, &status);
        switch (status)
        {
            case U_ZERO_ERROR:
                return length;
            // The text filled the target exactly and only the library's terminator found no room,
            // so nothing of the text is missing and out_truncated stays false.
            case U_STRING_NOT_TERMINATED_WARNING:
                converter.MarkForReset();
                return length;
            // The target holds just the beginning of the text, but the length is that of all of
            // it, so the caller can retry with a large enough buffer.
            case U_BUFFER_OVERFLOW_ERROR:
                converter.MarkForReset();
                out_truncated = true;
                return length;
            default:
                converter.MarkForReset();
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
    }

    // Widens each character to one code unit by zeroing the target and then setting the low-order
    // bytes. "AB" with a terminator takes 6 bytes in UTF-16BE: 00 41 00 42 00 00. A negative
    // length does nothing and counts as success.
    bool WideStringConverter::ConvertFromASCIIString(const char* in_text,
        int32_t in_length,
        void* out_buffer,
        int32_t in_outLength,
        EncodingType in_encoding,
        bool in_addTerminator)
    {
        if (in_length < 0)
        {
            return true;
        }
        if (in_text == nullptr && in_length > 0)
        {
            ThrowInvalidArgument("in_text", __LINE__);
        }
        const int width = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        const int64_t needed = (static_cast<int64_t>(in_length) + (in_addTerminator ? 1 : 0)) * width;
        unsigned char* out = static_cast<unsigned char*>(out_buffer);
        if (out == nullptr && in_outLength > 0)
        {
            ThrowInvalidArgument("out_buffer", __LINE__);
        }
        if (in_outLength < needed)
        {
            // A target that is too small gets no partial text; it is zeroed over its whole length.
            if (in_outLength > 0)
            {
                memset(out, 0, static_cast<size_t>(in_outLength));
            }
            return false;
        }
        // The target may be null here, so it must not reach memset.
        if (needed == 0)
        {
            return true;
        }
        // Supplies the high-order bytes and the terminator in one go; bytes of the target after
        // the needed ones stay as they were.
        memset(out, 0, static_cast<size_t>(needed));
        const int low = LowByteOffset(in_encoding, width);
        for (int32_t i = 0; i < in_length; ++i)
        {
            out[static_cast<size_t>(i) * width + low] = static_cast<unsigned char>(in_text[i]);
        }
        return true;
    }

    // False can mean two things: the target was too small and nothing was written, or a unit had a
    // nonzero byte besides its low-order one and the output was written all the same. Bytes at the
    // end that make no whole unit are ignored.
    bool WideStringConverter::ConvertToASCIIString(
        const void* in_buffer, int32_t in_length, EncodingType in_encoding, char* out_buffer, int32_t in_outLength)
    {
        if (in_length < 0)
        {
            return true;
        }
        const int width = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        const int32_t units = in_length / width;
        // Equality fails too, because the terminator needs a place: 4 units require a target of 5.
        // Past this test the target has at least one byte, so a null pointer is an error.
        if (units >= in_outLength)
        {
            return false;
        }
        if (out_buffer == nullptr || (in_buffer == nullptr && units > 0))
        {
            ThrowInvalidArgument(out_buffer == nullptr ? "out_buffer" : "in_buffer", __LINE__);
        }
        const unsigned char* in = static_cast<const unsigned char*>(in_buffer);
        const int low = LowByteOffset(in_encoding, width);
        bool ascii = true;
        for (int32_t i = 0; i < units; ++i)
        {
            const unsigned char* unit = in + static_cast<size_t>(i) * width;
            for (int b = 0; b < width; ++b)
            {
                // One such unit settles the result, but the loop goes on to fill the output:
                // 0x20AC leaves the byte AC and makes the result false.
                ascii = ascii && (b == low || unit[b] == 0);
            }
            out_buffer[i] = static_cast<char>(unit[low]);
        }
        out_buffer[units] = '\0';
        return ascii;
    }
}
}
