/*
 * Holds the state shared by the multipart strategies: target, source offset and has-more flag. A
 * derived Convert, such as the stream strategy's, reads chunks at m_offset, advances it and clears
 * m_hasMore at the end. Restart sets offset and flag back for the next value but keeps the target.
 */
#include "odbc/dataprocessing/OutputDataMultipartStrategy.h"

#include "odbc/dataprocessing/OutputDataMultipartConverter.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"

#include <algorithm>

KOLVO_TRACE_FILE("odbc/dataprocessing/OutputDataMultipartStrategy");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    OutputDataMultipartStrategy::OutputDataMultipartStrategy(
        OutputDataMultipartConverter& in_converter, short in_cType, bool in_needsChildReinitialize, bool in_fullLength) :
        m_converter(in_converter),
        m_adaptor(in_converter.GetAdaptor()),
        m_target(nullptr),
        m_cType(in_cType),
        m_offset(0),
        m_hasMore(true),
        m_needsChildReinitialize(in_needsChildReinitialize),
        m_fullLength(in_fullLength)
    {
    }

    OutputDataMultipartStrategy::~OutputDataMultipartStrategy()
    {
    }

    void OutputDataMultipartStrategy::ChildReInitialize()
    {
    }

    void OutputDataMultipartStrategy::Restart()
    {
        // Has to be true again before the next read, as an output parameter's adaptor throws when
        // asked for data with the flag cleared.
        m_adaptor.SetHasMore(true);
        m_offset = 0;
        m_hasMore = true;
        if (m_needsChildReinitialize)
        {
            ChildReInitialize();
        }
    }

    int64_t OutputDataMultipartStrategy::GetBufferLength() const
    {
        return std::max<int64_t>(m_target->GetMetadata()->GetOctetLength(), 0);
    }

    unsigned char* OutputDataMultipartStrategy::GetWritePosition() const
    {
        return m_target->GetTarget();
    }

    SqlData* OutputDataMultipartStrategy::ReadChunk(int64_t in_offset, int64_t in_maxSize)
    {
        return m_adaptor.GetData(in_offset, in_maxSize);
    }

    bool OutputDataMultipartStrategy::IsNullValue(const SqlData& in_chunk, SQLLEN* out_indicator)
    {
        if (!in_chunk.IsNull())
        {
            return false;
        }
        // NULL is a property of the whole value, so a NULL piece is valid only while nothing has
        // been read.
        if (m_offset != 0)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidSrcData")));
        }
        m_target->SetNull(true);
        m_hasMore = false;
        m_converter.SetTargetNull(out_indicator);
        return true;
    }

    // Reads the whole rest just to learn its length. The read can change the holder's content and
    // the adaptor's has-more flag, and an output parameter's adaptor throws if its value was
    // already taken.
    int64_t OutputDataMultipartStrategy::GetRestLength()
    {
        return static_cast<int64_t>(ReadChunk(m_offset, -1)->GetLength());
    }
}
}
