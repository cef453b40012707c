/*
 * Runs MurmurHash over the given bytes with the stored seed, so results are comparable only
 * between hashers seeded alike.
 */
#include "dsi/hashers/DSIBinaryHasher.h"

#include "support/MurmurHashUtility.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/hashers/DSIBinaryHasher");

namespace Kolvo
{
namespace DSI
{
    uint64_t DSIBinaryHasher::Hash(const unsigned char* in_data, unsigned int in_length)
    {
        return Support::MurmurHashUtility::Hash(in_data, in_length, m_seed);
    }
}
}
