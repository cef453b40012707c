/*
 * Copies source bytes to the target unchanged and works out only where a piece may end. Without a
 * terminator, DoConvert copies whatever fits. With one, DoConvertWithNul sets aside room for it,
 * asks WholeCodePoints for a cut and hands that count to Copy, which moves the positions and sets
 * the result flags. For multi-byte code pages the decoder runs ahead of the copying, and
 * m_scanned, an offset into the current source, keeps it from reading a byte twice.
 */
#include "support/WideStreamBlitter.h"

#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

#include <cstring>

KOLVO_TRACE_FILE("support/WideStreamBlitter");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The Unicode forms are cut by their own rules, one-byte code pages
        // anywhere; every other code page needs the decoder.
        bool NeedsDecoder(EncodingType in_encoding, bool in_terminate)
        {
            // Counts on the Unicode forms having the values up to ENC_UTF32_BE in EncodingType.
            // Without a terminator no cut is looked for, so no decoder is opened.
            return in_terminate && in_encoding > ENC_UTF32_BE &&
                EncodingInfo::GetMaxCodeUnitsInCodePoint(in_encoding) > 1;
        }
    }

    WideStreamBlitter::WideStreamBlitter(EncodingType in_source, EncodingType in_target, bool in_terminate) :
        AbstractWideStreamConverter(in_source, in_target, in_terminate),
        m_decoder(NeedsDecoder(in_source, in_terminate) ? OpenUConverter(in_source) : UConverterPtr()),
        m_scanned(0)
    {
    }

    void WideStreamBlitter::SetSource(const unsigned char* in_source, int64_t in_length)
    {
        AbstractWideStreamConverter::SetSource(in_source, in_length);
        // A character cut by the end of the last source stays in the decoder.
        m_scanned = 0;
    }

    // The decoder is reset with the offset, or half a character or a shift state of the old value
    // would distort the cuts in the next one.
    void WideStreamBlitter::ReInitialize()
    {
        AbstractWideStreamConverter::ReInitialize();
        m_scanned = 0;
        if (m_decoder)
        {
            ucnv_resetToUnicode(m_decoder.get());
        }
    }

    void WideStreamBlitter::Copy(int64_t in_room)
    {
        const int64_t remaining = SourceRemaining();
        if (in_room < 0 || remaining < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"InvalidBuffPos"));
        }
        const int64_t count = (in_room < remaining) ? in_room : remaining;
        if (count > 0)
        {
            memcpy(m_targetPos, m_sourcePos, static_cast<size_t>(count));
        }
        m_sourcePos += count;
        m_targetPos += count;
        m_written += count;
        // With 10 bytes remaining and room for 4, the target is full and data is left. With room
        // for exactly 10, the source is consumed and the target full, with nothing left.
        m_sourceConsumed = (count == remaining);
        m_targetFull = (count == in_room);
        m_dataLeft = (count < remaining);
    }

    void WideStreamBlitter::DoConvert()
    {
        Copy(TargetEnd() - m_targetPos);
    }

    // Decodes up to the wanted end, throws the text away and subtracts the bytes the decoder still
    // holds. With position 10 and in_count 5 it reads to 15; if one byte is pending, 15 - 1 - 10
    // allows 4 bytes. The next call starts at position 14 but decodes from 15, as byte 14 is
    // already in the decoder.
    int64_t WideStreamBlitter::WholeCharacters(int64_t in_count)
    {
        const int64_t position = m_sourcePos - m_sourceStart;
        const int64_t end = position + ((in_count < SourceRemaining()) ? in_count : SourceRemaining());
        UChar scratch[256];
        UErrorCode status = U_ZERO_ERROR;
        // More than one round is needed when the text overflows the scratch buffer; the next round
        // overwrites it. Flush stays false so that a character cut at the end is held, not
        // reported as an error.
        while (m_scanned < end)
        {
            const char* from = reinterpret_cast<const char*>(m_sourceStart + m_scanned);
            const char* const to = reinterpret_cast<const char*>(m_sourceStart + end);
            UChar* out = scratch;
            status = U_ZERO_ERROR;
            ucnv_toUnicode(m_decoder.get(), &out, scratch + 256, &from, to, nullptr, false, &status);
            if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
            {
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
            }
            m_scanned = reinterpret_cast<const unsigned char*>(from) - m_sourceStart;
        }
        status = U_ZERO_ERROR;
        const int32_t pending = ucnv_toUCountPending(m_decoder.get(), &status);
        if (U_FAILURE(status) || pending < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        if (in_count >= SourceRemaining())
        {
            // All of it: a character cut by the source's end goes too.
            return in_count;
        }
        // What the decoder holds may have begun in the last source.
        const int64_t whole = m_scanned - pending - position;
        // If two bytes are pending and only one was read from this source, 1 - 2 - 0 gives -1,
        // which becomes 0.
        return (whole < 0) ? 0 : ((whole > in_count) ? in_count : whole);
    }

    int64_t WideStreamBlitter::WholeCodePoints(int64_t in_count)
    {
        // Comes before the shortcut below: even when the whole source fits, the decoder must read
        // it to know its state at the start of the next source.
        if (m_decoder)
        {
            return WholeCharacters(in_count);
        }
        // Past this test p[count] lies inside the source. Returning in_count, not the smaller
        // remainder, lets Copy see the spare room and leave m_targetFull false.
        if (in_count >= SourceRemaining())
        {
            return in_count;
        }
        const unsigned char* const p = m_sourcePos;
        int64_t count = in_count;
        switch (m_sourceEncoding)
        {
            // For the bytes 61 E2 82 AC with more after them and in_count 3, the count steps back
            // over AC and 82 to the lead byte E2, and 1 byte is copied.
            case ENC_UTF8:
                // Back to the lead byte; more than three continuation bytes
                // are no character, and are cut where they stand.
                for (int i = 0; i < 3 && count > 0 && (p[count] & 0xC0) == 0x80; ++i)
                {
                    --count;
                }
                // Also reached when the piece opens with continuation bytes and the count ran down
                // to 0; restoring it keeps the copy moving.
                if ((p[count] & 0xC0) == 0x80)
                {
                    count = in_count;
                }
                break;
            case ENC_UTF16_LE:
            case ENC_UTF16_BE:
            {
                count &= ~int64_t(1);
                const int high = (m_sourceEncoding == ENC_UTF16_LE) ? 1 : 0;
                // A high surrogate has D8 to DB in its high byte. In little-endian text with count
                // 6 that is p[5]; if it matches, the count drops to 4 and the pair goes whole into
                // the next target.
                if (!m_cutsSurrogatePairs && count >= 2 && (p[count - 2 + high] & 0xFC) == 0xD8)
                {
                    count -= 2;
                }
                break;
            }
            case ENC_UTF32_LE:
            case ENC_UTF32_BE:
                count &= ~int64_t(3);
                break;
            default:
                // One byte per code point.
                break;
        }
        return count;
    }

    void WideStreamBlitter::DoConvertWithNul()
    {
        const int64_t room = TargetEnd() - m_targetPos;
        if (room < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"InvalidBuffPos"));
        }
        // Not even the terminator fits, so nothing is written and the caller sees a full target
        // with data left.
        if (room < m_targetUnitSize)
        {
            m_targetFull = true;
            m_dataLeft = true;
            return;
        }
        // A terminated piece ends after a whole code point (or a whole
        // UTF-16 unit, when asked): half a character before the terminator
        // would be corrupt text.
        const int64_t whole = WholeCodePoints(room - m_targetUnitSize);
        Copy(whole);
        if (m_dataLeft)
        {
            m_targetFull = true;
        }
        WriteTerminator();
    }
}
}
