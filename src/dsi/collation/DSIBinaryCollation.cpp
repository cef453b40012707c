/*
 * Supplies the identity of the BINARY collation and creates the objects that work under it, each
 * built anew per call for the encoding asked for. Name and type id are shared objects made on
 * first use, and equality of collations rests on the type id alone. Creating a LIKE matcher takes
 * the most steps, since the pattern is parsed before the matcher is built.
 */
#include "dsi/collation/DSIBinaryCollation.h"

#include "dsi/collation/DSIBinaryCollator.h"
#include "dsi/collation/DSIBinaryLikeMatcher.h"
#include "dsi/hashers/DSIBinaryHasherWithRightTrimmer.h"
#include "support/Immortal.h"
#include "support/Trace.h"
#include "typeddata/TDWGuid.h"

KOLVO_TRACE_FILE("dsi/collation/DSIBinaryCollation");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        const kolvo_wstring& BinaryName()
        {
            static const Immortal<kolvo_wstring> name([] { return new kolvo_wstring(L"BINARY"); });
            return *name;
        }

        const TDWGuid& BinaryTypeId()
        {
            static const Immortal<TDWGuid> typeId(
                [] { return new TDWGuid("2AD49772-9E07-4671-8B5E-957A00EA36C7", true); });
            return *typeId;
        }
    }

    DSIBinaryCollation::DSIBinaryCollation()
    {
    }

    DSIBinaryCollation::~DSIBinaryCollation()
    {
    }

    bool DSIBinaryCollation::IsEqual(const ICollation& in_other) const
    {
        return in_other.GetTypeID() == BinaryTypeId();
    }

    const kolvo_wstring& DSIBinaryCollation::GetCollationName() const
    {
        return BinaryName();
    }

    const TDWGuid& DSIBinaryCollation::GetTypeID() const
    {
        return BinaryTypeId();
    }

    AutoPtr<ICollator> DSIBinaryCollation::CreateCollator(EncodingType in_encoding) const
    {
        return AutoPtr<ICollator>(new DSIBinaryCollator(in_encoding));
    }

    AutoPtr<ILikeMatcher> DSIBinaryCollation::CreateLikeMatcher(
        const unsigned char* in_pattern,
        unsigned int in_patternLength,
        const unsigned char* in_escape,
        unsigned int in_escapeLength,
        EncodingType in_encoding) const
    {
        KOLVO_ENTRANCE();
        std::string percent;
        std::string underscore;
        std::string space;
        int codeUnitSize = 1;
        // Must run before the parsing, which needs the wildcards as code units of the encoding and
        // the size of a unit.
        DSIBinaryLikeHelper::IntializeEncoding(in_encoding, percent, underscore, space, codeUnitSize);

        // The string lives on the heap because the matcher's nodes point into its bytes. Handing
        // over the AutoPtr leaves those bytes in place, while moving a short std::string could
        // relocate them.
        AutoPtr<std::string> unescaped(new std::string());
        LikeMetaCharList segments;
        DSIBinaryLikeHelper::ParsePatternAndEscapeStrings(
            in_pattern, in_patternLength, in_escape, in_escapeLength, segments, *unescaped, percent, underscore, codeUnitSize);
        return AutoPtr<ILikeMatcher>(new DSIBinaryLikeMatcher(
            std::move(unescaped), segments, in_encoding, percent, underscore, space, codeUnitSize));
    }

    AutoPtr<IHasher> DSIBinaryCollation::CreateHasher(EncodingType in_encoding) const
    {
        // Values that compare equal must hash alike, so the hasher has to trim what the collator
        // trims.
        return AutoPtr<IHasher>(new DSIBinaryHasherWithRightTrimmer(in_encoding));
    }
}
}
