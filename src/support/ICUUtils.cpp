/*
 * Resolves character set names to encodings through one map, built from the converter table and a
 * short alias list and keyed by upper-case name. A lookup tries the given name first and asks the
 * Unicode library for its aliases only when that misses, so a known name never depends on the
 * library's alias data. The map is shared by all lookups; filling it in advance is optional.
 */
#include "support/ICUUtils.h"

#include "support/ErrorException.h"
#include "support/Immortal.h"
#include "support/NarrowStringUtilities.h"
#include "support/Trace.h"

#include <unicode/ucnv.h>

#include <map>
#include <utility>

KOLVO_TRACE_FILE("support/ICUUtils");

namespace Kolvo
{
namespace Support
{
// Picks the converter column of the encoding list. A name's position becomes its EncodingType
// value below, so the list and the enumeration must keep the same order.
#define KOLVO_ENCODING_NAME(name, converter, units, ascii) converter,
    const char* const ICUUtils::s_encodings[ENCODING_TYPE_COUNT] = {KOLVO_ENCODINGS(KOLVO_ENCODING_NAME)};
#undef KOLVO_ENCODING_NAME

    namespace
    {
        typedef std::map<std::string, EncodingType> EncodingNameMap;

        // Names that are no table entry but mean one, upper case.
        const struct
        {
            const char* m_alias;
            EncodingType m_encoding;
        } ALIASES[] = {
            {"ISO-2022-JP-1", ENC_ISO_2022_LOCALE_JA_VERSION_1},
            {"JIS_ENCODING", ENC_ISO_2022_LOCALE_JA_VERSION_1},
            {"SHIFT-JIS", ENC_SJIS},
            {"ISO-646-IRV", ENC_ISO_646_IRV_1991},
            {"ISO-2022-KR", ENC_ISO_2022_LOCALE_KO_VERSION_0},
            {"ISO-2022-JP", ENC_ISO_2022_LOCALE_JA_VERSION_0},
            {"ISO-2022-JP-2", ENC_ISO_2022_LOCALE_JA_VERSION_2},
            {"TIS-620", ENC_WINDOWS_874},
            {"WINDOWS-949", ENC_WINDOWS_949_2000},
            {"IBM-1363", ENC_IBM_1363_P11B_1998},
            {"WINDOWS-936", ENC_WINDOWS_936_2000},
            {"WINDOWS-950", ENC_WINDOWS_950_2000},
        };

        // Built at the first lookup, read-only afterwards.
        const EncodingNameMap& GetEncodingNameMap()
        {
            // A function-local static is initialised once even when several threads arrive
            // together; later lookups only read it.
            static const Immortal<EncodingNameMap> s_encodingNameToEnumMap([] {
                EncodingNameMap map;
                for (int i = 0; i < ENCODING_TYPE_COUNT; ++i)
                {
                    std::string key(ICUUtils::s_encodings[i]);
                    StrToUpper(key);
                    // emplace keeps an existing key, so of two names equal in upper case the lower
                    // encoding value wins, and no alias below can replace a table name.
                    map.emplace(key, static_cast<EncodingType>(i));
                }
                for (const auto& alias : ALIASES)
                {
                    // Stored as written, unlike the table names: an alias with a lower-case letter
                    // would never match an upper-cased lookup key. "shift-jis" becomes "SHIFT-JIS"
                    // and gives ENC_SJIS.
                    map.emplace(alias.m_alias, alias.m_encoding);
                }
                return new EncodingNameMap(std::move(map));
            });
            return *s_encodingNameToEnumMap;
        }
    }

    int ICUUtils::GetEncodingEnum_Internal(const std::string& in_name)
    {
        const EncodingNameMap& map = GetEncodingNameMap();
        std::string key(in_name);
        StrToUpper(key);
        EncodingNameMap::const_iterator it = map.find(key);
        return (it == map.end()) ? -1 : it->second;
    }

    EncodingType ICUUtils::GetEncodingEnum(const std::string& in_name)
    {
        int encoding = GetEncodingEnum_Internal(in_name);
        if (encoding >= 0)
        {
            return static_cast<EncodingType>(encoding);
        }
        // The library lists the converter's own name first, then its aliases:
        // the first listed name that is a key decides.
        UErrorCode status = U_ZERO_ERROR;
        // A name unknown to the library has a count of 0, which skips the loop and ends in the
        // exception.
        uint16_t count = ucnv_countAliases(in_name.c_str(), &status);
        for (uint16_t i = 0; i < count; ++i)
        {
            // Library calls return at once when the status already holds a failure, so without
            // this reset one failed alias would spoil all later ones.
            status = U_ZERO_ERROR;
            const char* alias = ucnv_getAlias(in_name.c_str(), i, &status);
            if (alias != nullptr && U_SUCCESS(status))
            {
                encoding = GetEncodingEnum_Internal(alias);
                if (encoding >= 0)
                {
                    return static_cast<EncodingType>(encoding);
                }
            }
        }
        KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"EncodingNotRecog"));
    }

    void ICUUtils::InitializeEncodingMap()
    {
        GetEncodingNameMap();
    }

    EncodingType ICUUtils::GetDefaultAnsiEncoding()
    {
        return GetEncodingEnum(ucnv_getDefaultName());
    }
}
}
