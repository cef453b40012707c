/*
 * Carries text between kolvo_wstring and ODBC buffers, in the wide encoding fixed at construction.
 * Writing uses ICU converters leased from a pool: a bulk conversion first, then single UTF-16
 * units near the end of the room, so that a cut leaves whole code points and a terminator. Reading
 * is handed to the decoder after lengths in code units have been turned into bytes. The remaining
 * methods measure, or give an upper bound for, the room a conversion needs. A converter that may
 * hold leftover state is marked for reset before its lease ends.
 */
#include "support/ODBCStringConverter.h"

#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/ErrorLocation.h"
#include "support/IWStringConverter.h"
#include "support/InvalidArgumentException.h"
#include "support/Trace.h"
#include "support/WideStringConverter.h"
#include "support/kolvo_wstring.h"

#include <climits>
#include <cstring>
#include <vector>

KOLVO_TRACE_FILE("support/ODBCStringConverter");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // ODBC's SQL_NTS: the text runs up to its terminator instead of having a count.
        const int32_t NTS = -3;

        // Callers rely on this not returning: after the null check on out_buffer, for instance,
        // the next statements write through it. The line is passed in so that the error names the
        // caller's place.
        void ThrowInvalidArgument(const char* in_argument, int in_line)
        {
            std::vector<kolvo_wstring> msgParams = ArgumentErrorParams(in_argument, kolvo_trace_src, in_line);
            KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams));
        }

        // Takes back the bytes a step wrote: zeroed, and the position returns.
        void TakeBack(char* in_from, char*& io_position)
        {
            // ICU may write the first bytes of a code point before it reports that the rest does
            // not fit. Clearing them leaves no half character in the caller's buffer.
            memset(in_from, 0, static_cast<size_t>(io_position - in_from));
            io_position = in_from;
        }
    }

    // m_bytesPerCodePoint is the product of the two members named before it, so the class must
    // declare those first, since members are initialised in declaration order. For UTF-16 it is 2
    // * 2 = 4.
    ODBCStringConverter::ODBCStringConverter(EncodingType in_encoding, IWStringConverter& in_decoder) :
        m_encoding(in_encoding),
        m_unitSize(static_cast<uint8_t>(EncodingInfo::GetNumBytesInCodeUnit(in_encoding))),
        m_unitsPerCodePoint(static_cast<uint8_t>(EncodingInfo::GetMaxCodeUnitsInCodePoint(in_encoding))),
        m_bytesPerCodePoint(static_cast<uint8_t>(m_unitSize * m_unitsPerCodePoint)),
        m_decoder(in_decoder),
        m_converters(in_encoding)
    {
    }

    ODBCStringConverter::~ODBCStringConverter()
    {
    }

    int32_t ODBCStringConverter::ConvertWStringToSQLWCHARString(const kolvo_wstring& in_text,
        void* out_buffer,
        int32_t in_length,
        bool in_lengthInBytes,
        bool& out_truncated)
    {
        // An output length says how much room there is; SQL_NTS would mean
        // reading whatever the buffer happens to hold, so it is refused.
        if (in_length < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        // Set before the early returns: with no room even for a terminator, the result counts as
        // truncated, even for an empty text.
        out_truncated = true;
        if (in_length == 0)
        {
            return 0;
        }
        const int32_t unitSize = m_unitSize;
        const int32_t codePoint = m_bytesPerCodePoint;
        // The room in bytes, never more than the text can need.
        int64_t room = in_lengthInBytes ? in_length : static_cast<int64_t>(in_length) * unitSize;
        // A UTF-16 unit yields at most one code point, and one more is added for the terminator: 3
        // units in UTF-16 need at most (3 + 1) * 4 = 16 bytes. The 64-bit arithmetic keeps large
        // unit counts from wrapping.
        const int64_t most = (static_cast<int64_t>(in_text.GetLength()) + 1) * codePoint;
        if (room > most)
        {
            room = most;
        }
        // Comes before the null check, so a null buffer is accepted when there is no room to write
        // to.
        if (room < unitSize)
        {
            return 0;
        }
        if (out_buffer == nullptr)
        {
            ThrowInvalidArgument("out_buffer", __LINE__);
        }
        char* const start = static_cast<char*>(out_buffer);
        char* position = start;
        // A null text becomes an empty one; the room check above guarantees space for this
        // terminator.
        if (in_text.IsNull())
        {
            memset(start, 0, static_cast<size_t>(unitSize));
            out_truncated = false;
            return 0;
        }

        UConverterPool::Lease lease(m_converters);
        UConverter* converter = lease.Get();
        const UChar* source = in_text.GetConstBuffer();
        const UChar* const sourceEnd = source + in_text.GetLength();
        // The last unit is kept back, so the terminator fits wherever the conversion stops.
        const char* const limit = start + room - unitSize;
        bool done = false;
        bool truncated = false;

        // In bulk, leaving room for one more code point and the terminator.
        if (room > codePoint + unitSize)
        {
            UErrorCode status = U_ZERO_ERROR;
            // Flushes, so success means the whole text is out and the slow path is not needed. On
            // overflow, source and position have moved on to where the conversion stopped, and the
            // loop below continues from there.
            ucnv_fromUnicode(converter, &position, limit - codePoint, &source, sourceEnd, nullptr, true, &status);
            if (U_SUCCESS(status))
            {
                done = true;
            }
            else if (status != U_BUFFER_OVERFLOW_ERROR)
            {
                lease.MarkForReset();
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
            }
        }

        // Near the end, one UTF-16 unit at a time, so that the cut falls
        // exactly after the last code point that fits.
        if (!done)
        {
            // First what the converter holds back from the bulk step.
            UErrorCode status = U_ZERO_ERROR;
            const UChar* nothing = source;
            // Adds no input; it only drains pending bytes into the code point of room that the
            // bulk step left free. Without it they would come out with the next unit, and taking
            // that unit back would remove them too.
            ucnv_fromUnicode(converter, &position, limit, &nothing, nothing, nullptr, false, &status);
            if (U_FAILURE(status))
            {
                lease.MarkForReset();
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErr"));
            }
            while (source < sourceEnd && !truncated)
            {
                // Text is left but no room. A text that fits exactly ends the loop through source
                // instead and is not truncated. With UTF-16, "abcd" and room for 3 units, "ab" is
                // written, 'c' stops here, and the result is 2 units.
                if (position == limit)
                {
                    truncated = true;
                    break;
                }
                // A lead surrogate writes nothing yet; its bytes come out with the trail unit, so
                // a pair is written whole or not at all.
                truncated = !EncodeWhole(lease, source, source + 1, false, position, limit);
            }
            if (!truncated)
            {
                // A lead surrogate left alone at the end is still held.
                truncated = !EncodeWhole(lease, source, sourceEnd, true, position, limit);
            }
            // Feeding units without flushing may leave state behind.
            lease.MarkForReset();
        }

        memset(position, 0, static_cast<size_t>(unitSize));
        out_truncated = truncated;
        // Counts what was written, without the terminator. For a truncated text this is less than
        // GetLengthAsSQLWCHARString reports.
        const int32_t written = static_cast<int32_t>(position - start);
        return in_lengthInBytes ? written : written / unitSize;
    }

    // Returns false when the output did not fit, with position back where it was; other failures
    // throw. After false the converter still holds the bytes that found no room, so the caller
    // must stop feeding it and have it reset. True may also mean that nothing was written, as
    // after a lead surrogate.
    bool ODBCStringConverter::EncodeWhole(UConverterPool::Lease& io_converter,
        const UChar*& io_source,
        const UChar* in_sourceEnd,
        bool in_flush,
        char*& io_position,
        const char* in_limit)
    {
        char* before = io_position;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(io_converter.Get(), &io_position, in_limit, &io_source, in_sourceEnd, nullptr, in_flush, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR)
        {
            TakeBack(before, io_position);
            return false;
        }
        if (U_FAILURE(status))
        {
            io_converter.MarkForReset();
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        return true;
    }

    int32_t ODBCStringConverter::GetLengthAsSQLWCHARString(const kolvo_wstring& in_text, bool in_lengthInBytes)
    {
        if (in_text.GetLength() == 0)
        {
            return 0;
        }
        UConverterPool::Lease lease(m_converters);
        UErrorCode status = U_ZERO_ERROR;
        // Measures only: with no destination ICU returns the length needed and reports an
        // overflow, which is the expected outcome here and not a failure.
        const int32_t length =
            ucnv_fromUChars(lease.Get(), nullptr, 0, in_text.GetConstBuffer(), in_text.GetLength(), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING)
        {
            lease.MarkForReset();
        }
        else if (status != U_ZERO_ERROR)
        {
            lease.MarkForReset();
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        if (length % m_unitSize != 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"StrByteAlignErr"));
        }
        // The terminator is not included: "abc" in UTF-16 gives 6 bytes or 3 units.
        return in_lengthInBytes ? length : length / m_unitSize;
    }

    void ODBCStringConverter::ConvertSQLWCHARCharsToWString(
        const void* in_buffer, int32_t in_length, bool in_lengthInBytes, kolvo_wstring& out_text)
    {
        // A null buffer and SQL_NTS skip the checks and reach the decoder unchanged, because
        // scaling -3 would destroy its meaning.
        if (in_buffer != nullptr && in_length != NTS)
        {
            // Tested by division before the multiplication, which could otherwise overflow: for
            // 2-byte units the largest count is 1073741823.
            if (in_length < 0 || (!in_lengthInBytes && in_length > INT32_MAX / m_unitSize))
            {
                ThrowInvalidArgument("in_length", __LINE__);
            }
            if (!in_lengthInBytes)
            {
                in_length *= m_unitSize;
            }
        }
        m_decoder.ConvertToWString(in_buffer, in_length, m_encoding, out_text);
    }

    void ODBCStringConverter::ConvertSQLCHARCharsToWString(
        const void* in_buffer, int32_t in_length, bool, kolvo_wstring& out_text)
    {
        // The unit flag is ignored and the length, SQL_NTS included, is passed on as given.
        m_decoder.ConvertToWString(in_buffer, in_length, kolvo_wstring::s_appCharEncoding, out_text);
    }

    int32_t ODBCStringConverter::GetSQLCHARToSQLWCHARMaxBufferLength(
        const char* in_text, int32_t in_length, bool in_lengthInBytes, bool in_addTerminator)
    {
        if (in_text == nullptr)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"InvalidNullParam"));
        }
        if (in_length == NTS)
        {
            // The cap keeps the result within int32_t, so the cast loses nothing.
            in_length = static_cast<int32_t>(strnlen(in_text, INT32_MAX));
        }
        else if (in_length < 0)
        {
            ThrowInvalidArgument("in_length", __LINE__);
        }
        // Takes each input byte as a whole code point, an upper bound and not the exact size.
        // "abc" with terminator is 4 characters, for UTF-16 4 * 4 = 16 bytes or 4 * 2 = 8 units.
        const int64_t characters = static_cast<int64_t>(in_length) + (in_addTerminator ? 1 : 0);
        const int64_t size = characters * (in_lengthInBytes ? m_bytesPerCodePoint : m_unitsPerCodePoint);
        if (size > INT32_MAX)
        {
            ThrowInvalidArgument("in_length", __LINE__);
        }
        return static_cast<int32_t>(size);
    }

    int32_t ODBCStringConverter::GetSQLWCHARStringLength(const void* in_buffer)
    {
        if (in_buffer == nullptr)
        {
            ThrowInvalidArgument("in_buffer", __LINE__);
        }
        // No limit is passed, so the buffer must really hold a terminator in the wide encoding.
        return WideStringConverter::NulTerminatedLength(in_buffer, m_encoding);
    }
}
}
