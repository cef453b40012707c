// The BINARY collation: raw code units of the data's encoding, compared
// case-sensitively, with trailing blanks insignificant. It is the default
// collation of every column description.
#ifndef KOLVO_DSI_DSIBINARYCOLLATION_H
#define KOLVO_DSI_DSIBINARYCOLLATION_H

#include "dsi/interfaces/ICollation.h"

namespace Kolvo
{
namespace DSI
{
    class DSIBinaryCollation : public ICollation
    {
    public:
        DSIBinaryCollation();
        ~DSIBinaryCollation() override;

        // True for any collation with the BINARY type id, whatever its name.
        bool IsEqual(const ICollation& in_other) const override;
        // "BINARY".
        const Support::kolvo_wstring& GetCollationName() const override;
        const Support::TDWGuid& GetTypeID() const override;
        Support::AutoPtr<ICollator> CreateCollator(Support::EncodingType in_encoding) const override;
        // Throws "InvalidEscapeChar" (22019) or "InvalidEscapeSequence"
        // (22025) before any matcher exists.
        Support::AutoPtr<ILikeMatcher> CreateLikeMatcher(
            const unsigned char* in_pattern,
            unsigned int in_patternLength,
            const unsigned char* in_escape,
            unsigned int in_escapeLength,
            Support::EncodingType in_encoding) const override;
        // A hasher that ignores trailing blanks and tabs, as the comparison does.
        Support::AutoPtr<Support::IHasher> CreateHasher(Support::EncodingType in_encoding) const override;
    };
}
}

#endif
