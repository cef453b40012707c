/*
 * Gives the value holders their common start state and two defaults: a length change is ignored,
 * and a foreign buffer is refused with an exception.
 */
#include "typeddata/SqlData.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("typeddata/SqlData");

namespace Kolvo
{
namespace Support
{
    SqlData::SqlData(SqlTypeMetadata* in_metadata) :
        m_metadata(in_metadata),
        m_length(0),
        m_convertedLength(0),
        m_isNull(false)
    {
    }

    SqlData::~SqlData()
    {
    }

    // Leaves m_length alone, so a holder whose size varies has to override this and record through
    // StoreLength.
    void SqlData::SetLength(unsigned int in_length)
    {
        (void)in_length;
    }

    void SqlData::AttachBuffer(unsigned char* in_buffer, unsigned int in_length)
    {
        KOLVO_ENTRANCE();
        (void)in_buffer;
        (void)in_length;
        KOLVO_THROW(InvalidOperationException(
            SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams("AttachBuffer", kolvo_trace_src, __LINE__)));
    }
}
}
