/*
 * Re-encodes character data piece by piece into the application's buffer. Convert first drains
 * what the stream converter still holds, then reads chunks from the adaptor until the target is
 * full or the source ends. When the value is cut short and full lengths are wanted,
 * CalculateLengthToEnd runs the rest through the same converter into a scratch buffer, just to
 * count it. m_offset counts source bytes given to the converter, so it can run ahead of what the
 * application has received.
 */
#include "odbc/dataprocessing/OutputDataWStreamStrategy.h"

#include "dsi/DSIDriverSingleton.h"
#include "support/PlatformConverters.h"
#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/dataprocessing/OutputDataSourceAdaptor.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/IWStreamConverter.h"
#include "support/IWStreamConverterFactory.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/dataprocessing/OutputDataWStreamStrategy");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const int64_t SCRATCH_SIZE = 1024;
    }

    OutputDataWStreamStrategy::OutputDataWStreamStrategy(
        OutputDataMultipartConverter& in_converter, short in_cType, EncodingType in_targetEncoding, bool in_fullLength) :
        OutputDataMultipartStrategy(in_converter, in_cType, true, in_fullLength),
        m_chunkSize(DSI::DSIDriverSingleton::GetMaxRetrieveDataChunkSize()),
        m_sourceEncoding(m_adaptor.GetSourceType().GetEncoding()),
        m_targetEncoding(in_targetEncoding)
    {
        // Zero would read nothing and -1 would read without limit, so such sizes give way to a
        // fixed one.
        if (m_chunkSize <= 0)
        {
            m_chunkSize = 65532;
        }
        m_streamConverter = GetPlatformWStreamConverterFactory().MakeNewWStreamConverter(
            m_sourceEncoding, m_targetEncoding, in_cType == SQL_C_CHAR || in_cType == SQL_C_WCHAR);
        // Applications take a cut piece as the buffer less the terminator.
        m_streamConverter->SetCutsSurrogatePairs(true);
    }

    OutputDataWStreamStrategy::~OutputDataWStreamStrategy()
    {
    }

    void OutputDataWStreamStrategy::ChildReInitialize()
    {
        m_streamConverter->ReInitialize();
    }

    bool OutputDataWStreamStrategy::Convert(SQLLEN* out_length, SQLLEN* out_indicator)
    {
        m_target->SetNull(false);
        const int64_t bufferLength = GetBufferLength();
        unsigned char* out = GetWritePosition();
        // Without a buffer the room is 0 whatever length the target states, so the converter is
        // given no space behind a null pointer.
        m_streamConverter->SetTarget(out, (out == nullptr) ? 0 : bufferLength);
        // Written before any length: when both pointers are the same, the length written later has
        // to win.
        LengthPointer::Write(out_indicator, 0);
        int32_t written = -1;
        for (;;)
        {
            while (m_streamConverter->HasTargetDataLeft())
            {
                written = m_streamConverter->Convert(false);
                if (written >= 0)
                {
                    break;
                }
            }
            if (written >= 0)
            {
                break;
            }
            if (!m_adaptor.HasMore())
            {
                // The source ended with room to spare: the final call flushes the converter, and
                // its count is the length of this last piece. An empty value arrives here too,
                // after one read of 0 bytes.
                written = m_streamConverter->Convert(true);
                LengthPointer::Write(out_length, written);
                m_hasMore = false;
                return false;
            }
            SqlData* chunk = ReadChunk(m_offset, m_chunkSize);
            if (IsNullValue(*chunk, out_indicator))
            {
                return false;
            }
            const int64_t length = static_cast<int64_t>(chunk->GetLength());
            if (length == 0 && m_adaptor.HasMore())
            {
                // Nothing read while more is said to remain: no progress.
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidSrcData")));
            }
            m_offset += length;
            m_streamConverter->SetSource(static_cast<const unsigned char*>(chunk->GetBuffer()), length);
        }

        // The target is full.
        if (m_adaptor.HasMore() || m_streamConverter->HasTargetDataLeft())
        {
            LengthPointer::Write(out_length, m_fullLength ? static_cast<SQLLEN>(CalculateLengthToEnd(written)) : SQL_NO_TOTAL);
            return true;
        }
        m_hasMore = false;
        LengthPointer::Write(out_length, written);
        return false;
    }

    // Adds the count of each filled scratch buffer to in_written: 99 written, one scratch target
    // of 1023 and a final 77 give 1199. Converter and adaptor aren't put back afterwards; only
    // m_offset keeps its place.
    int64_t OutputDataWStreamStrategy::CalculateLengthToEnd(int64_t in_written)
    {
        const int64_t maxExtra = DSI::DSIDriverSingleton::GetMaxExtraRetrieveDataChunkSize();
        unsigned char scratch[SCRATCH_SIZE];
        int64_t total = in_written;
        int64_t extra = 0;
        m_streamConverter->SetTarget(scratch, SCRATCH_SIZE);
        for (;;)
        {
            while (m_streamConverter->HasTargetDataLeft())
            {
                const int32_t count = m_streamConverter->Convert(false);
                if (count < 0)
                {
                    // The source is used up; what it wrote stays in the
                    // scratch target and is counted with the next one.
                    break;
                }
                total += count;
                m_streamConverter->SetTarget(scratch, SCRATCH_SIZE);
            }
            if (!m_adaptor.HasMore())
            {
                return total + m_streamConverter->Convert(true);
            }
            // Checked before a read, so the last chunk may pass the limit: with chunks of 65532
            // and a limit of 100000, reading stops after two chunks, at 131064.
            if (extra >= maxExtra)
            {
                return SQL_NO_TOTAL;
            }
            SqlData* chunk = ReadChunk(m_offset + extra, m_chunkSize);
            const int64_t length = static_cast<int64_t>(chunk->GetLength());
            // An empty chunk with more to come would leave extra unchanged and repeat the same
            // read for ever.
            if (chunk->IsNull() || (length == 0 && m_adaptor.HasMore()))
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidSrcData")));
            }
            extra += length;
            m_streamConverter->SetSource(static_cast<const unsigned char*>(chunk->GetBuffer()), length);
        }
    }
}
}
