// Hashes character data without its trailing blanks and tabs, so that values
// equal under the BINARY collation hash equally. The trimmer of an encoding
// that is not trimmed in place keeps a buffer: such a hasher serves one
// thread at a time.
#ifndef KOLVO_DSI_DSIBINARYHASHERWITHRIGHTTRIMMER_H
#define KOLVO_DSI_DSIBINARYHASHERWITHRIGHTTRIMMER_H

#include "dsi/hashers/DSIBinaryHasher.h"
#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "support/RightTrimmer.h"

namespace Kolvo
{
namespace DSI
{
    class DSIBinaryHasherWithRightTrimmer : public DSIBinaryHasher
    {
    public:
        explicit DSIBinaryHasherWithRightTrimmer(Support::EncodingType in_encoding);
        ~DSIBinaryHasherWithRightTrimmer() override;

        uint64_t Hash(const unsigned char* in_data, unsigned int in_length) override;

    private:
        Support::AutoPtr<Support::RightTrimmer> m_trimmer;
    };
}
}

#endif
