// Hashes exactly the first N bytes of a fixed-width value, whatever length
// it is given: the value's fields from its start (a time's fraction and
// padding stay out).
#ifndef KOLVO_DSI_FIXEDLENTYPEHASHER_H
#define KOLVO_DSI_FIXEDLENTYPEHASHER_H

#include "dsi/hashers/DSIBinaryHasher.h"

namespace Kolvo
{
namespace DSI
{
    template <unsigned int N>
    class FixedLenTypeHasher : public DSIBinaryHasher
    {
    public:
        uint64_t Hash(const unsigned char* in_data, unsigned int /* in_length */) override
        {
            return DSIBinaryHasher::Hash(in_data, N);
        }
    };
}
}

#endif
