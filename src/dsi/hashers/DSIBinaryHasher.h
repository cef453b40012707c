// Hashes the given bytes under the seed (0 until Seed is called).
#ifndef KOLVO_DSI_DSIBINARYHASHER_H
#define KOLVO_DSI_DSIBINARYHASHER_H

#include "support/IHasher.h"

namespace Kolvo
{
namespace DSI
{
    class DSIBinaryHasher : public Support::IHasher
    {
    public:
        DSIBinaryHasher() : m_seed(0) {}
        ~DSIBinaryHasher() override {}

        uint64_t Hash(const unsigned char* in_data, unsigned int in_length) override;
        void Seed(unsigned int in_seed) override { m_seed = in_seed; }

    protected:
        unsigned int m_seed;
    };
}
}

#endif
