/*
 * Removes trailing blanks from encoded text, with a trimmer chosen once per encoding. Where a
 * blank can be recognised from the bytes of one code unit, the trimmer only shortens the length
 * and returns the caller's own pointer. For other encodings it decodes, trims and encodes again
 * into a buffer it owns. Callers must therefore use the returned pointer with the returned length,
 * and not assume that it points into their input.
 */
#include "support/RightTrimmer.h"

#include "support/EncodingInfo.h"
#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/Trace.h"
#include "support/UConverterPtr.h"
#include "support/kolvo_wstring.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

KOLVO_TRACE_FILE("support/RightTrimmer");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Space and tab are single code units of Width bytes; the character
        // sits in the unit's last byte for the big-endian forms.
        template <int Width, bool BigEndian>
        class InplaceRightTrimmer : public RightTrimmer
        {
        public:
            std::pair<const unsigned char*, uint32_t> RightTrim(const unsigned char* in_data, uint32_t in_length) override
            {
                if (in_data == nullptr)
                {
                    return std::make_pair(in_data, 0u);
                }
                // A trailing partial unit is dropped.
                uint32_t length = in_length / Width * Width;
                // The length stays a multiple of Width, so testing it against 0 first keeps the
                // read inside the data. In UTF-16LE, 61 00 20 00 09 00 goes from 6 to 4 to 2
                // bytes; text of blanks alone ends at 0.
                while (length > 0 && IsBlank(in_data + length - Width))
                {
                    length -= Width;
                }
                return std::make_pair(in_data, length);
            }

        private:
            static bool IsBlank(const unsigned char* in_unit)
            {
                const int low = BigEndian ? Width - 1 : 0;
                // The unit's other bytes must be zero, or a different character would pass for a
                // blank: 20 01 in UTF-16LE is U+0120, not a space.
                for (int i = 0; i < Width; ++i)
                {
                    if (i != low && in_unit[i] != 0)
                    {
                        return false;
                    }
                }
                return in_unit[low] == 0x20 || in_unit[low] == 0x09;
            }
        };

        // Keeps its result in a member, so the returned pointer holds only until the next
        // RightTrim on this object or its destruction, and two threads must not share one object.
        class CopyingRightTrimmer : public RightTrimmer
        {
        public:
            explicit CopyingRightTrimmer(EncodingType in_encoding) : m_encoding(in_encoding) {}

            std::pair<const unsigned char*, uint32_t> RightTrim(const unsigned char* in_data, uint32_t in_length) override
            {
                if (in_data == nullptr || in_length == 0)
                {
                    return std::make_pair(in_data, 0u);
                }
                // The string constructor below takes an int length, so a larger value is refused
                // before the cast.
                if (in_length > INT_MAX)
                {
                    std::vector<kolvo_wstring> msgParams = ArgumentErrorParams("in_length", kolvo_trace_src, __LINE__);
                    KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams));
                }
                m_text = kolvo_wstring(in_data, static_cast<int>(in_length), m_encoding);
                m_text.RTrim();
                const std::string encoded = m_text.GetAsAnsiString(m_encoding);
                // The buffer grows to the input's length and never shrinks.
                const size_t needed = (encoded.size() > in_length) ? encoded.size() : in_length;
                if (m_buffer.size() < needed)
                {
                    m_buffer.resize(needed);
                }
                // The encoded string is a local, so its bytes are copied to storage that outlives
                // the call. The buffer has at least one byte here, as empty input returned
                // earlier, so a fully trimmed text still gives a non-null pointer with length 0.
                memcpy(m_buffer.data(), encoded.data(), encoded.size());
                return std::make_pair(m_buffer.data(), static_cast<uint32_t>(encoded.size()));
            }

        private:
            const EncodingType m_encoding;
            kolvo_wstring m_text;
            std::vector<unsigned char> m_buffer;
        };
    }

    AutoPtr<RightTrimmer> RightTrimmer::CreateRightTrimmer(EncodingType in_encoding)
    {
        CheckEncoding(in_encoding);
        switch (in_encoding)
        {
            case ENC_UTF16_LE:
                return AutoPtr<RightTrimmer>(new InplaceRightTrimmer<2, false>());
            case ENC_UTF16_BE:
                return AutoPtr<RightTrimmer>(new InplaceRightTrimmer<2, true>());
            case ENC_UTF32_LE:
                return AutoPtr<RightTrimmer>(new InplaceRightTrimmer<4, false>());
            case ENC_UTF32_BE:
                return AutoPtr<RightTrimmer>(new InplaceRightTrimmer<4, true>());
            default:
                // One-byte encodings whose space and tab are the ASCII bytes.
                if (EncodingInfo::IsAsciiCompatible(in_encoding))
                {
                    return AutoPtr<RightTrimmer>(new InplaceRightTrimmer<1, false>());
                }
                return AutoPtr<RightTrimmer>(new CopyingRightTrimmer(in_encoding));
        }
    }
}
}
