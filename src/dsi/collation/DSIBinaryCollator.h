// Compares character data byte by byte after removing trailing blanks and
// tabs, so 'abc' equals 'abc  ', and upper and lower case differ. Each
// operand has a trimmer of its own, because a trimmer may hand back its
// result in its own buffer and both must live at once; a collator of such an
// encoding is used by one thread at a time.
#ifndef KOLVO_DSI_DSIBINARYCOLLATOR_H
#define KOLVO_DSI_DSIBINARYCOLLATOR_H

#include "dsi/interfaces/ICollator.h"
#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "support/RightTrimmer.h"

namespace Kolvo
{
namespace DSI
{
    class DSIBinaryCollator : public ICollator
    {
    public:
        explicit DSIBinaryCollator(Support::EncodingType in_encoding);
        ~DSIBinaryCollator() override;

        DSIBinaryCollator(const DSIBinaryCollator&) = delete;
        DSIBinaryCollator& operator=(const DSIBinaryCollator&) = delete;

        // When one trimmed operand is a prefix of the other, the shorter sorts first.
        int Compare(
            const unsigned char* in_left,
            unsigned int in_leftLength,
            const unsigned char* in_right,
            unsigned int in_rightLength) const override;

    protected:
        Support::EncodingType m_encoding;

    private:
        Support::AutoPtr<Support::RightTrimmer> m_leftTrimmer;
        Support::AutoPtr<Support::RightTrimmer> m_rightTrimmer;
    };
}
}

#endif
