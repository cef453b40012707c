// Removes trailing spaces and tabs from character data of one encoding, for
// padded comparison and hashing. Encodings whose space and tab are single
// code units are trimmed in place (a shorter length over the caller's
// bytes); the others are decoded, trimmed and encoded again into the
// trimmer's own buffer. A trimmer is used by one thread at a time.
#ifndef KOLVO_SUPPORT_RIGHTTRIMMER_H
#define KOLVO_SUPPORT_RIGHTTRIMMER_H

#include "support/AutoPtr.h"
#include "support/EncodingType.h"

#include <cstdint>
#include <utility>

namespace Kolvo
{
namespace Support
{
    class RightTrimmer
    {
    public:
        virtual ~RightTrimmer() {}

        // The data without its trailing spaces and tabs, as a pointer and a
        // length in bytes: (null, 0) for a null pointer. The pointer is the
        // caller's for the in-place trimmers; for the others it points into
        // the trimmer and stays valid until its next call.
        virtual std::pair<const unsigned char*, uint32_t> RightTrim(const unsigned char* in_data, uint32_t in_length) = 0;

        // The trimmer for an encoding.
        static AutoPtr<RightTrimmer> CreateRightTrimmer(EncodingType in_encoding);
    };
}
}

#endif
