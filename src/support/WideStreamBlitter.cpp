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
        Copy(room - m_targetUnitSize);
        WriteTerminator();
    }
}
}
