/*
 * Reinterprets the bytes in place and passes the inherited seed to the value's own hash, so a
 * non-null pointer must address a complete, aligned TDWExactNumericType.
 */
#include "dsi/hashers/ExactNumericHasher.h"

#include "support/Trace.h"
#include "typeddata/TDWExactNumericType.h"

KOLVO_TRACE_FILE("dsi/hashers/ExactNumericHasher");

namespace Kolvo
{
namespace DSI
{
    uint64_t ExactNumericHasher::Hash(const unsigned char* in_data, unsigned int /* in_length */)
    {
        if (nullptr == in_data)
        {
            return m_seed;
        }
        return reinterpret_cast<const Support::TDWExactNumericType*>(in_data)->Hash(m_seed);
    }
}
}
