#include "support/WideStreamBlitter.h"

#include "support/ErrorException.h"
#include "support/Trace.h"

#include <cstring>

KOLVO_TRACE_FILE("support/WideStreamBlitter");

namespace Kolvo
{
namespace Support
{
    WideStreamBlitter::WideStreamBlitter(EncodingType in_source, EncodingType in_target, bool in_terminate) :
        AbstractWideStreamConverter(in_source, in_target, in_terminate)
    {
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
        m_sourceConsumed = (count == remaining);
        m_targetFull = (count == in_room);
        m_dataLeft = (count < remaining);
    }

    void WideStreamBlitter::DoConvert()
    {
        Copy(TargetEnd() - m_targetPos);
    }

    int64_t WideStreamBlitter::WholeCodePoints(int64_t in_count) const
    {
        if (in_count >= SourceRemaining())
        {
            return in_count;
        }
        const unsigned char* const p = m_sourcePos;
        int64_t count = in_count;
        switch (m_sourceEncoding)
        {
            case ENC_UTF8:
                // Back to the lead byte; more than three continuation bytes
                // are no character, and are cut where they stand.
                for (int i = 0; i < 3 && count > 0 && (p[count] & 0xC0) == 0x80; ++i)
                {
                    --count;
                }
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
                if (count >= 2 && (p[count - 2 + high] & 0xFC) == 0xD8)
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
                // The factory gives this copier a terminator only for
                // encodings of one byte per code point.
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
        if (room < m_targetUnitSize)
        {
            m_targetFull = true;
            m_dataLeft = true;
            return;
        }
        // A terminated piece ends after a whole code point: half a
        // character before the terminator would be corrupt text.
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
