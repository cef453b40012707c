/*
 * Does the bookkeeping for converting text piece by piece between two encodings, while derived
 * classes convert in DoConvert or DoConvertWithNul. The caller provides input with SetSource and
 * room with SetTarget, then calls Convert: -1 asks for another source, and any other result is the
 * amount written to the target. The flags last between calls, so one source can fill several
 * targets and one target can collect several sources.
 */
#include "support/AbstractWideStreamConverter.h"

#include "support/EncodingInfo.h"
#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/Platform.h"
#include "support/Trace.h"
#include "support/UConverterPtr.h"
#include "support/WideStringConverter.h"

#include <climits>
#include <cstring>
#include <vector>

KOLVO_TRACE_FILE("support/AbstractWideStreamConverter");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const int64_t NTS = -3;

        // The length of a buffer handed to SetSource or SetTarget; -3 is
        // measured in the encoding.
        int64_t CheckedLength(const void* in_buffer, int64_t in_length, EncodingType in_encoding, const char* in_name)
        {
            // A null buffer is not measured: its -3 stays negative and fails the test below.
            if (in_length == NTS && in_buffer != nullptr)
            {
                // The static routine does the measuring while there is no platform object to
                // supply a converter.
                Platform* platform = Platform::s_platform;
                return (platform != nullptr)
                    ? platform->GetWStringConverter()->GetNulTerminatedStringLength(in_buffer, in_encoding)
                    : WideStringConverter::NulTerminatedLength(in_buffer, in_encoding);
            }
            if (in_length < 0 || (in_buffer == nullptr && in_length > 0))
            {
                std::vector<kolvo_wstring> msgParams = ArgumentErrorParams(in_name, kolvo_trace_src, __LINE__);
                KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams));
            }
            return in_length;
        }
    }

    AbstractWideStreamConverter::AbstractWideStreamConverter(
        EncodingType in_source, EncodingType in_target, bool in_terminate) :
        m_sourceEncoding(in_source),
        m_targetEncoding(in_target),
        m_terminate(in_terminate),
        m_sourceConsumed(true),
        m_targetFull(false),
        m_dataLeft(false),
        m_sourceStart(nullptr),
        m_sourcePos(nullptr),
        m_sourceLength(0),
        m_targetStart(nullptr),
        m_targetPos(nullptr),
        m_targetLength(0),
        m_written(0),
        m_final(false),
        m_targetUnitSize(static_cast<uint8_t>(EncodingInfo::GetNumBytesInCodeUnit(in_target))),
        m_targetCodePointSize(static_cast<uint8_t>(
            EncodingInfo::GetNumBytesInCodeUnit(in_target) * EncodingInfo::GetMaxCodeUnitsInCodePoint(in_target))),
        m_cutsSurrogatePairs(false)
    {
        CheckEncoding(in_source);
        CheckEncoding(in_target);
    }

    AbstractWideStreamConverter::~AbstractWideStreamConverter()
    {
    }

    void AbstractWideStreamConverter::SetSource(const unsigned char* in_source, int64_t in_length)
    {
        // Checked before the other members change, so a length that is refused leaves the previous
        // source in place.
        m_sourceLength = CheckedLength(in_source, in_length, m_sourceEncoding, "in_length");
        m_sourceStart = in_source;
        m_sourcePos = in_source;
        // Cleared even for a length of 0; the next Convert with room in the target then runs a
        // step, in which the derived class settles the flag.
        m_sourceConsumed = false;
    }

    void AbstractWideStreamConverter::SetTarget(unsigned char* in_target, int64_t in_length)
    {
        m_targetLength = CheckedLength(in_target, in_length, m_targetEncoding, "in_length");
        m_targetStart = in_target;
        m_targetPos = in_target;
        m_written = 0;
        m_targetFull = false;
    }

    bool AbstractWideStreamConverter::CanConvert(EncodingType in_source, EncodingType in_target) const
    {
        return in_source == m_sourceEncoding && in_target == m_targetEncoding;
    }

    int32_t AbstractWideStreamConverter::Convert(bool in_final)
    {
        m_final = in_final;
        // A full target is not written to again: until SetTarget provides a new one, repeated
        // calls only return the same count.
        if (!m_targetFull && (!m_sourceConsumed || m_dataLeft || (in_final && OwesFinalOutput())))
        {
            if (m_terminate)
            {
                DoConvertWithNul();
            }
            else
            {
                DoConvert();
            }
        }
        // A final call has no further source to ask for, so it reports the count even for a partly
        // filled or empty target.
        if (!m_targetFull && !in_final)
        {
            return -1;
        }
        // Capped to fit the return type: a count of 3000000000 is reported as 2147483647.
        return static_cast<int32_t>((m_written > INT32_MAX) ? INT32_MAX : m_written);
    }

    bool AbstractWideStreamConverter::HasTargetDataLeft() const
    {
        return !m_sourceConsumed || m_dataLeft;
    }

    // Leaves the target, its write position and the written count alone; SetTarget resets those.
    void AbstractWideStreamConverter::ReInitialize()
    {
        m_dataLeft = false;
        // Whatever remains of the old source must not be taken up again.
        m_sourceConsumed = true;
    }

    void AbstractWideStreamConverter::SetCutsSurrogatePairs(bool in_cuts)
    {
        m_cutsSurrogatePairs = in_cuts && (m_targetEncoding == ENC_UTF16_LE || m_targetEncoding == ENC_UTF16_BE);
    }

    void AbstractWideStreamConverter::WriteTerminator()
    {
        // Needs one free code unit at m_targetPos, which DoConvertWithNul has to keep back. The
        // position does not move, so it still marks the end of the data.
        memset(m_targetPos, 0, m_targetUnitSize);
    }
}
}
