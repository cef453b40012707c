// Hashes an exact numeric value (a TDWExactNumericType) through its own
// hash, so that equal values of different scale hash equally.
#ifndef KOLVO_DSI_EXACTNUMERICHASHER_H
#define KOLVO_DSI_EXACTNUMERICHASHER_H

#include "dsi/hashers/DSIBinaryHasher.h"

namespace Kolvo
{
namespace DSI
{
    class ExactNumericHasher : public DSIBinaryHasher
    {
    public:
        // The data is a TDWExactNumericType; the length is not used. Null
        // gives the seed.
        uint64_t Hash(const unsigned char* in_data, unsigned int in_length) override;
    };
}
}

#endif
