/*
 * Copies column values into a SqlData holder, whole or in chunks, and converts text between
 * encodings and binary to and from hex. The Output methods keep no state between calls: in_offset
 * counts output bytes already delivered, a negative in_maxSize means no limit, and the answer is
 * true while more remains. Binary and narrow text go through OutputVarBinaryData to a plain byte
 * copy. Wide text goes to OutputConvertedStringData, which picks a byte copy, one whole conversion
 * or one converted chunk from the encodings, offset and limit. A null input sets the holder's null
 * flag and answers false.
 */
#include "dsi/results/DSITypeUtilities.h"

#include "support/PlatformConverters.h"
#include "dsi/exceptions/DSIException.h"
#include "support/AutoPtr.h"
#include "support/EncodingInfo.h"
#include "support/IWStreamConverter.h"
#include "support/IWStreamConverterFactory.h"
#include "support/IWStringConverter.h"
#include "support/NameCase.h"
#include "support/Trace.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>
#include <vector>

KOLVO_TRACE_FILE("dsi/results/DSITypeUtilities");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Skipped text is converted again through a scratch buffer of at least this size.
        constexpr size_t MIN_SCRATCH_SIZE = 32768;
        // Room for one code point of any target and its terminator.
        constexpr size_t CODE_POINT_BUFFER_SIZE = 8;

        bool HasLimit(long long in_maxSize)
        {
            return in_maxSize >= 0;
        }

        // Sets the holder to the bytes and answers whether more remains.
        bool Deliver(SqlData* out_data, const void* in_bytes, unsigned long long in_length, bool in_moreRemains)
        {
            // The length is set before GetBuffer is called, so that the holder has room for the
            // bytes when they are written. With length 0 in_bytes is not read and may be null.
            out_data->SetLength(static_cast<unsigned int>(in_length));
            if (0 != in_length)
            {
                std::memcpy(out_data->GetBuffer(), in_bytes, static_cast<size_t>(in_length));
            }
            return in_moreRemains;
        }

        // The rest of a value from the offset, cut to maxSize (or further, to
        // a whole number of units of in_unitSize counted from the start).
        bool DeliverBytes(
            const unsigned char* in_data,
            unsigned long long in_length,
            SqlData* out_data,
            long long in_offset,
            long long in_maxSize,
            unsigned long long in_unitSize)
        {
            // The sign is tested before the cast, which would turn a negative offset into a huge
            // one. An offset at the end gives an empty chunk and false, as does an empty input at
            // offset 0.
            if ((in_offset < 0) || (static_cast<unsigned long long>(in_offset) >= in_length))
            {
                return Deliver(out_data, nullptr, 0, false);
            }
            const unsigned long long offset = static_cast<unsigned long long>(in_offset);
            const unsigned long long remaining = in_length - offset;
            if (!HasLimit(in_maxSize) || (remaining <= static_cast<unsigned long long>(in_maxSize)))
            {
                return Deliver(out_data, in_data + offset, remaining, false);
            }
            const unsigned long long maxSize = static_cast<unsigned long long>(in_maxSize);
            // The end of the chunk, not its length, is rounded down to a unit boundary. For 20
            // bytes with unit 2, offset 4 and maximum 5, (4 + 5) % 2 is 1, so 4 bytes go out and
            // the next chunk starts at byte 8. A unit of 1 cuts nothing.
            const unsigned long long chunk = maxSize - (offset + maxSize) % in_unitSize;
            return Deliver(out_data, in_data + offset, chunk, true);
        }

        // Accepts both cases, as 'b' becomes 'B' and gives 11. The -1 for other characters lets
        // HexStringToBinary test both digits before it joins them.
        int HexDigit(char in_char)
        {
            const char upper = Support::NameCase::AsciiUpper(in_char);
            if ((upper >= '0') && (upper <= '9'))
            {
                return upper - '0';
            }
            if ((upper >= 'A') && (upper <= 'F'))
            {
                return upper - 'A' + 10;
            }
            return -1;
        }

        // The whole value converted in one pass, without a stream converter.
        bool ConvertWhole(const void* in_data, unsigned long in_length, EncodingType in_source, EncodingType in_target, SqlData* out_data)
        {
            // UTF-16LE input is used in place, two bytes to a unit; other encodings are first
            // decoded to UTF-16. The string is declared outside the branch because units points
            // into its buffer until the conversion ends.
            kolvo_wstring decoded;
            const UChar* units = static_cast<const UChar*>(in_data);
            int32_t unitCount = static_cast<int32_t>(in_length / 2);
            if (ENC_UTF16_LE != in_source)
            {
                decoded = kolvo_wstring(static_cast<const unsigned char*>(in_data), static_cast<int>(in_length), in_source);
                units = decoded.GetConstBuffer();
                unitCount = decoded.GetLength();
            }
            IWStringConverter& converter = GetPlatformWStringConverter();
            const int32_t bound = converter.GetUpperBoundLengthAsEncoding(units, unitCount, in_target);
            // The holder is sized to the upper bound, filled in place and then set to the length
            // really written, which saves a second buffer.
            out_data->SetLength(static_cast<unsigned int>(bound));
            bool truncated = false;
            const int32_t written = converter.ConvertFromWString(units, unitCount, out_data->GetBuffer(), bound, in_target, truncated);
            out_data->SetLength(static_cast<unsigned int>(written));
            return false;
        }

        // One chunk of the converted value, starting in_offset bytes into it.
        bool ConvertChunk(
            const void* in_data,
            unsigned long in_length,
            EncodingType in_source,
            EncodingType in_target,
            SqlData* out_data,
            unsigned long long in_offset,
            long long in_maxSize)
        {
            const unsigned long long targetUnit = static_cast<unsigned long long>(EncodingInfo::GetNumBytesInCodeUnit(in_target));
            // One source unit gives at most one code point, so this bounds the output without
            // converting anything. Ten bytes of UTF-16 are 5 units, and at 4 UTF-8 bytes each the
            // bound is 20.
            const unsigned long long worstCase = (in_length / static_cast<unsigned long long>(EncodingInfo::GetNumBytesInCodeUnit(in_source))) *
                static_cast<unsigned long long>(EncodingInfo::GetMaxCodeUnitsInCodePoint(in_target)) * targetUnit;
            // Also keeps the subtraction below from wrapping. An offset past the real end but
            // under the bound passes here and runs the stream dry further down.
            if (in_offset >= worstCase)
            {
                return Deliver(out_data, nullptr, 0, false);
            }
            unsigned long long capacity = worstCase - in_offset;
            if (HasLimit(in_maxSize) && (static_cast<unsigned long long>(in_maxSize) < capacity))
            {
                capacity = static_cast<unsigned long long>(in_maxSize);
            }
            // One target unit beyond the capacity leaves room for the terminator, so the text can
            // fill the whole capacity.
            std::vector<unsigned char> work(static_cast<size_t>(capacity + targetUnit));

            AutoPtr<IWStreamConverter> stream = GetPlatformWStreamConverterFactory().MakeNewWStreamConverter(in_source, in_target, true);
            stream->SetSource(static_cast<const unsigned char*>(in_data), static_cast<int64_t>(in_length));

            // What earlier chunks delivered is converted again and dropped.
            size_t carried = 0;
            // The stream is new on each call and starts at the beginning of the source, so the
            // cost of a chunk grows with its offset.
            if (0 != in_offset)
            {
                std::vector<unsigned char> scratch(std::max(work.size(), MIN_SCRATCH_SIZE));
                unsigned long long rest = in_offset;
                while (stream->HasTargetDataLeft())
                {
                    // The target has no room for text past the offset, so a pass stops there or
                    // short of it. For an offset of 100000 in ASCII text going to UTF-8, with a
                    // 32768-byte scratch, three passes drop 32767 bytes each, and the last gets
                    // room for the remaining 1699 and a terminator.
                    const unsigned long long room = std::min(static_cast<unsigned long long>(scratch.size()), rest + targetUnit);
                    stream->SetTarget(scratch.data(), static_cast<int64_t>(room));
                    const int32_t converted = stream->Convert(true);
                    if (converted > 0)
                    {
                        rest -= static_cast<unsigned long long>(converted);
                        if (0 == rest)
                        {
                            break;
                        }
                        continue;
                    }
                    // An earlier chunk ended inside the next code point: its
                    // first bytes were delivered, the others start this chunk.
                    unsigned char codePoint[CODE_POINT_BUFFER_SIZE];
                    stream->SetTarget(codePoint, static_cast<int64_t>(sizeof(codePoint)));
                    const int32_t length = stream->Convert(true);
                    if (static_cast<unsigned long long>(length) > rest)
                    {
                        carried = static_cast<size_t>(static_cast<unsigned long long>(length) - rest);
                        std::memcpy(work.data(), codePoint + rest, carried);
                    }
                    break;
                }
            }
            // With a maximum of 0 the capacity is 0, so this branch is taken even when nothing is
            // carried: no bytes go out and the answer tells whether text is left.
            if (carried >= capacity)
            {
                // The carried bytes alone fill the chunk.
                const bool more = (carried > capacity) || stream->HasTargetDataLeft();
                return Deliver(out_data, work.data(), capacity, more);
            }
            // The new text follows the carried bytes. The size passed still includes the
            // terminator's unit, so carried bytes and new text together stay within the capacity.
            stream->SetTarget(work.data() + carried, static_cast<int64_t>(work.size() - carried));
            const int32_t converted = stream->Convert(true);
            const unsigned long long chunk = carried + static_cast<unsigned long long>(std::max(converted, 0));
            return Deliver(out_data, work.data(), chunk, stream->HasTargetDataLeft());
        }
    }

    // Writes two characters for each byte, high half first, and no terminator, so out_text needs
    // room for 2 * in_length characters; 0x3F becomes 3F.
    void DSITypeUtilities::BinaryToHexString(const void* in_data, unsigned long long in_length, char* out_text)
    {
        static const char digits[] = "0123456789ABCDEF";
        const unsigned char* data = static_cast<const unsigned char*>(in_data);
        for (unsigned long long i = 0; i < in_length; ++i)
        {
            out_text[2 * i] = digits[data[i] >> 4];
            out_text[2 * i + 1] = digits[data[i] & 0x0F];
        }
    }

    void DSITypeUtilities::HexStringToBinary(const char* in_text, unsigned long long in_length, void* out_data)
    {
        if (0 != in_length % 2)
        {
            KOLVO_THROW(DSIException(kolvo_wstring(L"DSIHexToBinaryConversionOddLengthError")));
        }
        unsigned char* data = static_cast<unsigned char*>(out_data);
        for (unsigned long long i = 0; i < in_length; i += 2)
        {
            const int high = HexDigit(in_text[i]);
            const int low = HexDigit(in_text[i + 1]);
            if ((high < 0) || (low < 0))
            {
                // Names the first bad character of the pair. Bytes from earlier pairs are already
                // in out_data when this throws.
                std::vector<kolvo_wstring> params(1, kolvo_wstring(std::string(1, (high < 0) ? in_text[i] : in_text[i + 1])));
                KOLVO_THROW(DSIException(kolvo_wstring(L"DSIHexToBinaryConversionInvalidCharacterError"), params));
            }
            data[i / 2] = static_cast<unsigned char>((high << 4) | low);
        }
    }

    bool DSITypeUtilities::OutputVarBinaryData(
        const void* in_data, unsigned long in_length, SqlData* out_data, long long in_offset, long long in_maxSize)
    {
        if (nullptr == in_data)
        {
            out_data->SetNull(true);
            return false;
        }
        return DeliverBytes(static_cast<const unsigned char*>(in_data), in_length, out_data, in_offset, in_maxSize, 1);
    }

    // Bytes are copied as they are, whatever encoding the holder's metadata names, and a chunk may
    // end inside a multibyte character; the chunks joined in order give the text back.
    bool DSITypeUtilities::OutputVarCharStringData(
        const char* in_data, unsigned long in_length, SqlData* out_data, long long in_offset, long long in_maxSize)
    {
        return OutputVarBinaryData(in_data, in_length, out_data, in_offset, in_maxSize);
    }

    bool DSITypeUtilities::OutputVarCharStringData(
        const std::string& in_value, SqlData* out_data, long long in_offset, long long in_maxSize)
    {
        // The size is passed along, so embedded zero bytes are kept, and an empty string is not
        // taken for null because its data() is a real pointer.
        return OutputVarBinaryData(in_value.data(), in_value.size(), out_data, in_offset, in_maxSize);
    }

    bool DSITypeUtilities::OutputVarCharStringData(
        const std::string* in_value, SqlData* out_data, long long in_offset, long long in_maxSize)
    {
        if (nullptr == in_value)
        {
            out_data->SetNull(true);
            return false;
        }
        return OutputVarCharStringData(*in_value, out_data, in_offset, in_maxSize);
    }

    bool DSITypeUtilities::OutputWVarCharStringData(
        const kolvo_wstring* in_value, SqlData* out_data, long long in_offset, long long in_maxSize)
    {
        if ((nullptr == in_value) || in_value->IsNull())
        {
            out_data->SetNull(true);
            return false;
        }
        return OutputWVarCharStringData(*in_value, out_data, in_offset, in_maxSize);
    }

    bool DSITypeUtilities::OutputWVarCharStringData(
        const kolvo_wstring& in_value, SqlData* out_data, long long in_offset, long long in_maxSize)
    {
        if (in_value.IsNull())
        {
            out_data->SetNull(true);
            return false;
        }
        // An empty string has no buffer of its own; any non-null pointer will do.
        static const UChar empty = 0;
        const UChar* units = in_value.IsEmpty() ? &empty : in_value.GetConstBuffer();
        return OutputConvertedStringData(
            units, static_cast<unsigned long>(in_value.GetLengthInBytes()), ENC_UTF16_LE, out_data, in_offset, in_maxSize);
    }

    bool DSITypeUtilities::OutputConvertedStringData(
        const void* in_data,
        unsigned long in_length,
        EncodingType in_sourceEncoding,
        SqlData* out_data,
        long long in_offset,
        long long in_maxSize)
    {
        if (nullptr == in_data)
        {
            out_data->SetNull(true);
            return false;
        }
        out_data->SetNull(false);
        const EncodingType target = out_data->GetMetadata()->GetEncoding();
        // Equal encodings need no conversion. Only code units are kept whole, so a UTF-16
        // surrogate pair can be split between two chunks.
        if (target == in_sourceEncoding)
        {
            return DeliverBytes(static_cast<const unsigned char*>(in_data),
                in_length,
                out_data,
                in_offset,
                in_maxSize,
                static_cast<unsigned long long>(EncodingInfo::GetNumBytesInCodeUnit(in_sourceEncoding)));
        }
        // Has to come before the offset is cast to unsigned for ConvertChunk.
        if (in_offset < 0)
        {
            return Deliver(out_data, nullptr, 0, false);
        }
        const unsigned long long worstCase = (in_length / static_cast<unsigned long long>(EncodingInfo::GetNumBytesInCodeUnit(in_sourceEncoding))) *
            static_cast<unsigned long long>(EncodingInfo::GetNumBytesInCodeUnit(target)) *
            static_cast<unsigned long long>(EncodingInfo::GetMaxCodeUnitsInCodePoint(target));
        // The choice rests on the bound, not the real length: 10 bytes of UTF-16 going to UTF-8
        // have a bound of 20, so they are converted whole at a maximum of 20 but by ConvertChunk
        // at 19, even if they are ASCII and need only 5.
        if ((0 == in_offset) && (!HasLimit(in_maxSize) || (worstCase <= static_cast<unsigned long long>(in_maxSize))))
        {
            return ConvertWhole(in_data, in_length, in_sourceEncoding, target, out_data);
        }
        return ConvertChunk(in_data, in_length, in_sourceEncoding, target, out_data, static_cast<unsigned long long>(in_offset), in_maxSize);
    }

    void DSITypeUtilities::GetDefaultTypeName(short in_sqlType, kolvo_wstring& out_name)
    {
        // The name comes from the process-wide type utilities and replaces whatever out_name held.
        out_name = ProcessSingleton<SqlDataTypeUtilities>().GetStringForSqlType(in_sqlType);
    }
}
}
