#include "support/WideStreamConverter.h"

#include "support/ErrorException.h"
#include "support/Trace.h"

#include <cstring>

KOLVO_TRACE_FILE("support/WideStreamConverter");

namespace Kolvo
{
namespace Support
{
    const int32_t WideStreamConverter::INTERMEDIATE_UNITS;

    WideStreamConverter::WideStreamConverter(EncodingType in_source, EncodingType in_target, bool in_terminate) :
        AbstractWideStreamConverter(in_source, in_target, in_terminate),
        m_sourceConverter(OpenUConverter(in_source)),
        m_targetConverter(OpenUConverter(in_target)),
        m_intermediate(INTERMEDIATE_UNITS),
        m_intermediateRead(0),
        m_intermediateEnd(0),
        m_partial(m_targetCodePointSize),
        m_partialCount(0),
        m_sourceFlushed(false),
        m_owesFlush(false)
    {
    }

    void WideStreamConverter::SetSource(const unsigned char* in_source, int64_t in_length)
    {
        AbstractWideStreamConverter::SetSource(in_source, in_length);
        m_sourceFlushed = false;
        m_owesFlush = true;
    }

    void WideStreamConverter::ReInitialize()
    {
        AbstractWideStreamConverter::ReInitialize();
        m_partialCount = 0;
        m_sourceFlushed = false;
        m_owesFlush = false;
        // Neither converter may carry part of the old value into the next.
        ucnv_resetToUnicode(m_sourceConverter.get());
        ucnv_resetFromUnicode(m_targetConverter.get());
        m_intermediateRead = 0;
        m_intermediateEnd = 0;
    }

    void WideStreamConverter::Refill()
    {
        UChar* target = m_intermediate.data();
        const char* source = reinterpret_cast<const char*>(m_sourcePos);
        const char* sourceEnd = reinterpret_cast<const char*>(m_sourceStart + m_sourceLength);
        UErrorCode status = U_ZERO_ERROR;
        // A code point cut by the end of a source stays in the converter for
        // the next source.
        ucnv_toUnicode(m_sourceConverter.get(), &target, m_intermediate.data() + INTERMEDIATE_UNITS, &source,
            sourceEnd, nullptr, false, &status);
        if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        m_sourcePos = reinterpret_cast<const unsigned char*>(source);
        m_intermediateRead = 0;
        m_intermediateEnd = static_cast<int32_t>(target - m_intermediate.data());
        // On overflow the converter may still hold units of the source it read.
        m_sourceConsumed = (source == sourceEnd && status != U_BUFFER_OVERFLOW_ERROR);
        m_sourceFlushed = false;
        if (m_final && m_sourceConsumed)
        {
            // The last source: nothing may be left of a character (the
            // library would substitute or drop it) and no shift state.
            status = U_ZERO_ERROR;
            if (ucnv_toUCountPending(m_sourceConverter.get(), &status) != 0 || U_FAILURE(status))
            {
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
            }
            ucnv_resetToUnicode(m_sourceConverter.get());
            m_sourceFlushed = true;
        }
    }

    bool WideStreamConverter::EncodeIntermediate(int32_t in_end, unsigned char* in_limit)
    {
        if (!m_owesFlush && in_end == m_intermediateRead)
        {
            // Flushed: the converter holds nothing, and a stateful one would
            // begin its output anew.
            return true;
        }
        char* target = reinterpret_cast<char*>(m_targetPos);
        const UChar* source = m_intermediate.data() + m_intermediateRead;
        // The last units of the last source close the target's shift state.
        const bool flush = m_owesFlush && m_final && SourceDone() && in_end == m_intermediateEnd;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(m_targetConverter.get(), &target, reinterpret_cast<char*>(in_limit), &source,
            m_intermediate.data() + in_end, nullptr, flush, &status);
        m_written += reinterpret_cast<unsigned char*>(target) - m_targetPos;
        m_targetPos = reinterpret_cast<unsigned char*>(target);
        m_intermediateRead = static_cast<int32_t>(source - m_intermediate.data());
        if (status == U_BUFFER_OVERFLOW_ERROR)
        {
            return false;
        }
        if (U_FAILURE(status))
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"ICUConvErrNotRecog"));
        }
        if (flush)
        {
            m_owesFlush = false;
        }
        return true;
    }

    bool WideStreamConverter::DeliverHeld(unsigned char* in_limit)
    {
        return EncodeIntermediate(m_intermediateRead, in_limit);
    }

    WideStreamConverter::Outcome WideStreamConverter::ConvertUpTo(unsigned char* in_limit)
    {
        for (;;)
        {
            // Also delivers what the converter held back, when the
            // intermediate is empty.
            if (!EncodeIntermediate(m_intermediateEnd, in_limit))
            {
                return OVERFLOWED;
            }
            if (SourceDone())
            {
                return FINISHED;
            }
            Refill();
        }
    }

    bool WideStreamConverter::ConvertOneUnit(unsigned char* in_limit)
    {
        return EncodeIntermediate(m_intermediateRead + 1, in_limit);
    }

    void WideStreamConverter::TakeBack(unsigned char* in_from)
    {
        if (m_cutsSurrogatePairs)
        {
            // The high surrogate of a pair that does not fit whole stays.
            in_from += WholeUnits(m_targetPos - in_from);
        }
        const size_t count = static_cast<size_t>(m_targetPos - in_from);
        if (m_partialCount + count > m_partial.size())
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"InvalidNumCodePtInBuffer"));
        }
        memcpy(m_partial.data() + m_partialCount, in_from, count);
        memset(in_from, 0, count);
        m_partialCount += count;
        m_written -= static_cast<int64_t>(count);
        m_targetPos = in_from;
    }

    void WideStreamConverter::EndFull()
    {
        if (m_targetPos == m_targetStart && TargetEnd() - m_targetStart > m_targetUnitSize)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"InvalidNumCodePtInBuffer"));
        }
        m_targetFull = true;
        m_dataLeft = true;
        WriteTerminator();
    }

    void WideStreamConverter::DoConvert()
    {
        if (ConvertUpTo(TargetEnd()) == OVERFLOWED)
        {
            m_targetFull = true;
            m_dataLeft = true;
            return;
        }
        m_dataLeft = false;
        m_targetFull = (m_targetPos == TargetEnd());
    }

    void WideStreamConverter::DoConvertWithNul()
    {
        if (TargetEnd() - m_targetPos < m_targetUnitSize)
        {
            m_targetFull = true;
            m_dataLeft = true;
            return;
        }
        unsigned char* const limit = TargetEnd() - m_targetUnitSize;

        // Bytes of a code point cut at the end of the last target come
        // first, with what the converter still holds of it.
        if (m_partialCount > 0)
        {
            if (static_cast<int64_t>(m_partialCount) > limit - m_targetPos)
            {
                EndFull();
                return;
            }
            unsigned char* const stepStart = m_targetPos;
            memcpy(m_targetPos, m_partial.data(), m_partialCount);
            m_targetPos += m_partialCount;
            m_written += static_cast<int64_t>(m_partialCount);
            m_partialCount = 0;
            if (!DeliverHeld(limit))
            {
                TakeBack(stepStart);
                EndFull();
                return;
            }
        }

        // In bulk, leaving room for one more code point and the terminator.
        bool finished = false;
        unsigned char* const bulkLimit = TargetEnd() - m_targetCodePointSize - m_targetUnitSize;
        if (bulkLimit > m_targetPos)
        {
            finished = (ConvertUpTo(bulkLimit) == FINISHED);
        }

        if (!finished)
        {
            // Near the end one UTF-16 unit at a time, so that the cut falls
            // after the last code point (or UTF-16 unit) that fits.
            unsigned char* before = m_targetPos;
            if (!DeliverHeld(limit))
            {
                TakeBack(before);
                EndFull();
                return;
            }
            for (;;)
            {
                if (m_intermediateRead == m_intermediateEnd)
                {
                    if (SourceDone())
                    {
                        // The closing shift, when the last unit went
                        // before the source's converter was flushed.
                        before = m_targetPos;
                        if (!DeliverHeld(limit))
                        {
                            TakeBack(before);
                            EndFull();
                            return;
                        }
                        m_dataLeft = false;
                        m_targetFull = (m_targetPos == limit);
                        break;
                    }
                    Refill();
                    continue;
                }
                before = m_targetPos;
                if (!ConvertOneUnit(limit))
                {
                    TakeBack(before);
                    EndFull();
                    return;
                }
            }
        }
        else
        {
            m_targetFull = false;
            m_dataLeft = false;
        }
        WriteTerminator();
    }
}
}
