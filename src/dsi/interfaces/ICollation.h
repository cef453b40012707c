// How a column's character data compares, matches LIKE patterns and hashes.
// Shared by reference count; every object a Create operation returns belongs
// to the caller.
#ifndef KOLVO_DSI_ICOLLATION_H
#define KOLVO_DSI_ICOLLATION_H

#include "dsi/interfaces/ICollator.h"
#include "dsi/interfaces/ILikeMatcher.h"
#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "support/IHasher.h"
#include "support/ThreadSafeSharedObject.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class TDWGuid;
}

namespace DSI
{
    class ICollation : public Support::ThreadSafeSharedObject
    {
    public:
        ~ICollation() override {}

        virtual bool IsEqual(const ICollation& in_other) const = 0;
        virtual const Support::kolvo_wstring& GetCollationName() const = 0;
        virtual const Support::TDWGuid& GetTypeID() const = 0;
        virtual Support::AutoPtr<ICollator> CreateCollator(Support::EncodingType in_encoding) const = 0;
        // An escape that is not one code unit, or is '%' or '_', raises
        // "InvalidEscapeChar"; an escape before anything but '%', '_' or
        // itself raises "InvalidEscapeSequence".
        virtual Support::AutoPtr<ILikeMatcher> CreateLikeMatcher(
            const unsigned char* in_pattern,
            unsigned int in_patternLength,
            const unsigned char* in_escape,
            unsigned int in_escapeLength,
            Support::EncodingType in_encoding) const = 0;
        virtual Support::AutoPtr<Support::IHasher> CreateHasher(Support::EncodingType in_encoding) const = 0;
    };
}
}

#endif
