/*
 * Answers sizing and validity questions about an encoding by using its number as an index into
 * tables. The floor of units per code point comes from KOLVO_ENCODINGS; for encodings without a
 * fast converter GetMaxCodeUnitsInCodePoint also asks the Unicode library and keeps the answer in
 * atomics that the threads share. A number from outside goes through CheckEncodingType first,
 * since GetEncodingName indexes without a test.
 */
#include "support/EncodingInfo.h"

#include "support/ErrorException.h"
#include "support/ICUUtils.h"
#include "support/Trace.h"

#include <unicode/ucnv.h>

#include <atomic>

KOLVO_TRACE_FILE("support/EncodingInfo");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        struct Facts
        {
            uint8_t m_unitsPerCodePoint;
            bool m_asciiCompatible;
        };

#define KOLVO_ENCODING_FACTS(name, converter, units, ascii) {units, ascii},
        const Facts FACTS[ENCODING_TYPE_COUNT] = {KOLVO_ENCODINGS(KOLVO_ENCODING_FACTS)};
#undef KOLVO_ENCODING_FACTS

        bool IsValid(EncodingType in_encoding)
        {
            return 0 <= in_encoding && in_encoding < ENCODING_TYPE_COUNT;
        }

        // The fast converters handle these; their table values are exact.
        bool HasFastPath(EncodingType in_encoding)
        {
            // ENC_UTF8 to ENC_CP1252 are the first seven rows, so one comparison covers them.
            // ENC_NONE, being -1, would pass too: test IsValid first.
            return in_encoding <= ENC_CP1252 || in_encoding == ENC_IBM_5348;
        }

        // What the Unicode library's converter can write for one code point;
        // 0 when it cannot be opened.
        int LibraryUnitsPerCodePoint(EncodingType in_encoding)
        {
            UErrorCode status = U_ZERO_ERROR;
            UConverter* converter = ucnv_open(ICUUtils::s_encodings[in_encoding], &status);
            if (converter == nullptr || U_FAILURE(status))
            {
                ucnv_close(converter);
                return 0;
            }
            // Bytes, which are also code units here: the UTF-16 and UTF-32 rows have a fast path
            // and do not get this far.
            int bytes = ucnv_getMaxCharSize(converter);
            switch (ucnv_getType(converter))
            {
                case UCNV_ISO_2022:
                case UCNV_HZ:
                case UCNV_EBCDIC_STATEFUL:
                    bytes *= 2;
                    break;
                default:
                    break;
            }
            ucnv_close(converter);
            return bytes;
        }

        // Worked out once per encoding; 0 means not yet.
        std::atomic<uint8_t> s_libraryUnits[ENCODING_TYPE_COUNT];
    }

    const char* EncodingInfo::GetEncodingName(EncodingType in_encoding)
    {
        return ICUUtils::s_encodings[in_encoding];
    }

    EncodingType EncodingInfo::GetEncodingEnum(const std::string& in_name)
    {
        return ICUUtils::GetEncodingEnum(in_name);
    }

    int EncodingInfo::GetNumBytesInCodeUnit(EncodingType in_encoding)
    {
        switch (in_encoding)
        {
            case ENC_UTF16_LE:
            case ENC_UTF16_BE:
                return 2;
            case ENC_UTF32_LE:
            case ENC_UTF32_BE:
                return 4;
            default:
                return 1;
        }
    }

    int EncodingInfo::GetMaxCodeUnitsInCodePoint(EncodingType in_encoding)
    {
        if (!IsValid(in_encoding))
        {
            return 2;
        }
        int units = FACTS[in_encoding].m_unitsPerCodePoint;
        if (HasFastPath(in_encoding))
        {
            return units;
        }
        int library = s_libraryUnits[in_encoding].load();
        if (library == 0)
        {
            // Two threads may both do this work; they store the same number. A converter that
            // cannot be opened leaves 0, so the next call tries again, and the result is the
            // table's floor.
            library = LibraryUnitsPerCodePoint(in_encoding);
            s_libraryUnits[in_encoding].store(static_cast<uint8_t>(library));
        }
        // A floor of 2 with a library answer of 3 gives 3; an answer of 1 leaves it at 2.
        return (library > units) ? library : units;
    }

    bool EncodingInfo::IsAsciiCompatible(EncodingType in_encoding)
    {
        return IsValid(in_encoding) && FACTS[in_encoding].m_asciiCompatible;
    }

    EncodingType EncodingInfo::CheckEncodingType(int16_t in_value)
    {
        // Read as unsigned, -1 is 65535, so this one comparison refuses ENC_NONE, the other
        // negative values and everything from 117 up; 116 is the last to pass.
        if (static_cast<uint16_t>(in_value) >= ENCODING_TYPE_COUNT)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"EncodingNotRecog"));
        }
        return static_cast<EncodingType>(in_value);
    }
}
}
