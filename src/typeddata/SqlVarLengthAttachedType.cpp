/*
 * Holds a bare pointer to memory attached from outside and keeps the value's length through the
 * inherited StoreLength; AttachBuffer sets the two together, so GetBuffer is of use only after it.
 */
#include "typeddata/SqlVarLengthAttachedType.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("typeddata/SqlVarLengthAttachedType");

namespace Kolvo
{
namespace Support
{
    SqlVarLengthAttachedType::SqlVarLengthAttachedType(SqlTypeMetadata* in_metadata) :
        SqlData(in_metadata), m_buffer(nullptr)
    {
    }

    SqlVarLengthAttachedType::~SqlVarLengthAttachedType()
    {
    }

    void* SqlVarLengthAttachedType::GetBuffer()
    {
        return m_buffer;
    }

    void SqlVarLengthAttachedType::SetLength(unsigned int in_length)
    {
        KOLVO_ENTRANCE();
        (void)in_length;
        // Thrown before anything is stored, so pointer and length stay as the last AttachBuffer
        // left them.
        KOLVO_THROW(InvalidOperationException(
            SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams("SetLength", kolvo_trace_src, __LINE__)));
    }

    void SqlVarLengthAttachedType::AttachBuffer(unsigned char* in_buffer, unsigned int in_length)
    {
        m_buffer = in_buffer;
        StoreLength(in_length);
    }
}
}
