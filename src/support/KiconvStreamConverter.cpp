/*
 * Converts a source into successive targets by running a conversion function over windows of both
 * buffers. Each conversion first delivers bytes held from an earlier target, then lets Run convert
 * straight into the target, and where a code point may be split, converts it into m_held and
 * delivers the part that fits. Held bytes precede the unread source in the output, so they must be
 * gone before Run is called. The position, count and flag members carry the progress from one call
 * to the next.
 */
#include "support/KiconvStreamConverter.h"

#include "support/ErrorException.h"
#include "support/Trace.h"

#include <cstring>

KOLVO_TRACE_FILE("support/KiconvStreamConverter");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The most bytes handed to one call; a multiple of every unit size,
        // well inside a BUF's 31-bit capacity.
        const int64_t MOST_PER_CALL = int64_t(1) << 30;

        // One code point takes at most four bytes in any of the encodings.
        const int64_t MOST_PER_CODE_POINT = 4;

        // The count must not be negative: a negative one would pass the comparison and wrap to a
        // huge unsigned value.
        uint32_t Clip(int64_t in_count)
        {
            return static_cast<uint32_t>((in_count < MOST_PER_CALL) ? in_count : MOST_PER_CALL);
        }
    }

    KiconvStreamConverter::KiconvStreamConverter(
        EncodingType in_source, EncodingType in_target, bool in_terminate, kiconv_fn in_function) :
        AbstractWideStreamConverter(in_source, in_target, in_terminate),
        m_function(in_function),
        m_heldCount(0),
        m_heldPos(0)
    {
        memset(m_held, 0, sizeof(m_held));
    }

    void KiconvStreamConverter::ReInitialize()
    {
        // The held bytes are dropped too, or the next source's output would begin with the tail of
        // an old code point.
        AbstractWideStreamConverter::ReInitialize();
        m_heldCount = 0;
        m_heldPos = 0;
    }

    // Returns once the source is used up or the next code point does not fit before in_limit. The
    // callers ignore the result and look at SourceRemaining instead.
    int KiconvStreamConverter::Run(unsigned char* in_limit)
    {
        for (;;)
        {
            const int64_t remaining = SourceRemaining();
            const int64_t room = in_limit - m_targetPos;
            BUF source = buf_map_const(m_sourcePos, Clip(remaining));
            BUF target = buf_map(m_targetPos, Clip(room));
            const int result = m_function(&source, &target);
            // Progress is taken over before the result is judged, so a repeated call starts at the
            // first unread byte and an exception leaves the positions after the last converted
            // text.
            m_sourcePos += source.get;
            m_targetPos += target.put;
            m_written += target.put;
            const bool clippedSource = source.put < remaining;
            if (result == KICONV_OK && source.get < source.put)
            {
                // A big-endian source ending in part of a code unit.
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
            }
            // These results may come from the window's edge and not from the data, so the loop
            // goes on with new windows. With room enough, a source of 2.5 GiB takes windows of 1
            // GiB, 1 GiB and 0.5 GiB.
            if ((result == KICONV_OK && clippedSource) || (result == KICONV_INCOMPLETE && clippedSource) ||
                (result == KICONV_OUTPUT_FULL && room > MOST_PER_CALL))
            {
                continue;
            }
            // An incomplete sequence gets here only at the real end of the source, so each source
            // must end on a whole code point.
            if (result == KICONV_BAD_INPUT || result == KICONV_INCOMPLETE)
            {
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
            }
            return result;
        }
    }

    void KiconvStreamConverter::HoldNextCodePoint()
    {
        // Fed a byte more each time until the function takes one code point.
        const int64_t remaining = SourceRemaining();
        // The bound keeps the trial from reading past the source when fewer than four bytes
        // remain.
        const int64_t most = (remaining < MOST_PER_CODE_POINT) ? remaining : MOST_PER_CODE_POINT;
        for (int64_t bytes = 1; bytes <= most; ++bytes)
        {
            BUF source = buf_map_const(m_sourcePos, static_cast<uint32_t>(bytes));
            BUF held = buf_map(m_held, sizeof(m_held));
            const int result = m_function(&source, &held);
            if (result == KICONV_BAD_INPUT)
            {
                break;
            }
            // A euro sign in UTF-8 is three bytes: the trials with one and two take nothing, the
            // third takes it whole. Earlier held bytes are overwritten, so none may be waiting.
            if (source.get > 0)
            {
                m_sourcePos += source.get;
                m_heldCount = static_cast<uint8_t>(held.put);
                m_heldPos = 0;
                return;
            }
        }
        KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
    }

    void KiconvStreamConverter::DeliverHeld(unsigned char* in_limit)
    {
        const int64_t room = in_limit - m_targetPos;
        const int64_t held = m_heldCount - m_heldPos;
        // With three bytes held and room for two, two are copied and m_heldPos becomes 2; the next
        // call copies the last one and resets both counters.
        const int64_t count = (room < held) ? room : held;
        if (count > 0)
        {
            memcpy(m_targetPos, m_held + m_heldPos, static_cast<size_t>(count));
            m_targetPos += count;
            m_written += count;
            m_heldPos = static_cast<uint8_t>(m_heldPos + count);
        }
        if (m_heldPos == m_heldCount)
        {
            m_heldCount = 0;
            m_heldPos = 0;
        }
    }

    void KiconvStreamConverter::DoConvert()
    {
        if (m_heldCount > 0)
        {
            // If the held bytes alone fill the target, the source is not touched, which keeps the
            // output in order.
            DeliverHeld(TargetEnd());
            if (m_heldCount > 0)
            {
                m_targetFull = true;
                m_dataLeft = true;
                return;
            }
        }
        m_dataLeft = false;
        if (SourceRemaining() > 0 && m_targetPos < TargetEnd())
        {
            Run(TargetEnd());
        }
        if (SourceRemaining() == 0)
        {
            m_sourceConsumed = true;
            m_targetFull = (m_targetPos == TargetEnd());
            return;
        }
        m_targetFull = true;
        if (m_targetPos == TargetEnd())
        {
            return;
        }
        // The next code point does not fit whole: its leading bytes fill the
        // target, the rest wait for the next one.
        HoldNextCodePoint();
        // Example with a UTF-8 target of 5 bytes and two euro signs: Run writes 3 bytes, 2 of the
        // second sign follow, and 1 stays held. The source may then be used up already, so
        // m_dataLeft has to report the held byte.
        DeliverHeld(TargetEnd());
        m_dataLeft = true;
        m_sourceConsumed = (SourceRemaining() == 0);
    }

    void KiconvStreamConverter::DoConvertWithNul()
    {
        // Without room for even the terminator, nothing is written at all.
        if (TargetEnd() - m_targetPos < m_targetUnitSize)
        {
            m_targetFull = true;
            m_dataLeft = true;
            return;
        }
        // Whole units before the terminator.
        unsigned char* const limit = m_targetPos + WholeUnits(TargetEnd() - m_targetPos - m_targetUnitSize);
        if (m_heldCount > 0)
        {
            // The low half of a surrogate pair cut by the last piece.
            DeliverHeld(limit);
            if (m_heldCount > 0)
            {
                m_targetFull = true;
                WriteTerminator();
                return;
            }
        }
        m_dataLeft = false;
        if (SourceRemaining() > 0)
        {
            Run(limit);
        }
        if (SourceRemaining() == 0)
        {
            m_sourceConsumed = true;
            // Unlike in DoConvert, a target that the last text fills exactly is not marked full.
            m_targetFull = false;
        }
        else
        {
            m_targetFull = true;
            // When pairs are not cut, the code point that did not fit stays unread in the source
            // and begins the next piece.
            if (m_cutsSurrogatePairs && m_targetPos < limit)
            {
                // Only a surrogate pair fails to fit a unit's room.
                HoldNextCodePoint();
                // With 6 bytes for UTF-16, the limit is 4: after one letter, a pair has room for
                // its high surrogate only, and the low one waits in m_held.
                DeliverHeld(limit);
                m_dataLeft = true;
                m_sourceConsumed = (SourceRemaining() == 0);
            }
        }
        WriteTerminator();
    }
}
}
