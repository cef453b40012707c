// Random text for the converter tests, and the Unicode library's own
// conversions to compare against.
#ifndef KOLVO_TESTS_SUPPORT_TEXTSAMPLES_H
#define KOLVO_TESTS_SUPPORT_TEXTSAMPLES_H

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace KolvoTest
{
    typedef std::vector<unsigned char> Bytes;

    // Which characters random text may hold.
    enum class Repertoire
    {
        Unicode,  // every scalar value, non-BMP included
        // The same without default-ignorable code points, which the Unicode
        // library drops where a code page cannot express them, while the
        // fast converters write SUB (1A) as for every other such character.
        UnicodeNoIgnorables,
        Latin1,   // U+0000 to U+00FF
        Cp1252    // what code page 1252 can express
    };

    // A draw from 160 slots picks the kind: 0 to 31 index the table, 32 to 127 stand for
    // themselves, and 128 to 159 take a second draw for U+00A0 to U+00FF. So 65 gives 'A', while
    // 130 gives any of 96 characters. Controls below U+0020 do not come from here. The table must
    // keep its 32 entries, since the first slots index it directly.
    inline uint32_t Cp1252Char(std::mt19937& io_random)
    {
        static const uint32_t SPECIALS[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
            0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
            0x0161, 0x203A, 0x0153, 0x017E, 0x0178, 0x81, 0x8D, 0x8F, 0x90, 0x9D};
        uint32_t pick = io_random() % 160;
        if (pick < 32)
        {
            return SPECIALS[pick];
        }
        return (pick < 128) ? pick : (0xA0 + io_random() % 0x60);
    }

    // Runs of one kind of character, so that the block paths of the fast
    // converters (ASCII runs, two-byte runs) are exercised with every
    // alignment, mixed with everything else.
    inline std::vector<uint32_t> RandomCodePoints(std::mt19937& io_random, size_t in_count, Repertoire in_repertoire)
    {
        // Values come from std::mt19937 by plain remainder, without a distribution, so one seed
        // gives the same text with every standard library. Adding, removing or reordering a draw
        // changes all the text after it.
        std::vector<uint32_t> text;
        while (text.size() < in_count)
        {
            // The kind is drawn once per run and not per character. Kinds 0 and 1 run for 1 to 40
            // characters, the others for 1 to 6.
            const unsigned kind = io_random() % 6;
            const size_t run = 1 + io_random() % ((kind == 0 || kind == 1) ? 40 : 6);
            // The size is tested here too, so the last run is cut and the result holds exactly
            // in_count characters.
            for (size_t i = 0; i < run && text.size() < in_count; ++i)
            {
                uint32_t cp;
                switch (in_repertoire)
                {
                    case Repertoire::Latin1:
                        cp = (kind == 0) ? (io_random() % 0x80) : (io_random() % 0x100);
                        break;
                    case Repertoire::Cp1252:
                        cp = (kind == 0) ? (io_random() % 0x80) : Cp1252Char(io_random);
                        break;
                    default:
                        // Both Unicode repertoires come here; the filter after the switch tells
                        // them apart.
                        switch (kind)
                        {
                            case 0:
                                cp = io_random() % 0x80;
                                break;
                            case 1:
                                // U+0080 to U+07FF, the characters that take two bytes in UTF-8.
                                cp = 0x80 + io_random() % (0x800 - 0x80);
                                break;
                            case 2:
                                // Also two bytes in UTF-8, but within U+0080 to U+00FF, which
                                // Latin-1 can still express.
                                cp = 0x80 + io_random() % 0x80;
                                break;
                            case 3:
                                // Ends at U+D7FF, just below the surrogates; the next kind starts
                                // again at U+E000, so no lone surrogate is produced.
                                cp = 0x800 + io_random() % (0xD800 - 0x800);
                                break;
                            case 4:
                                cp = 0xE000 + io_random() % 0x2000;
                                break;
                            default:
                                // The largest remainder is 0xFFFFF, which gives U+10FFFF, the last
                                // code point.
                                cp = 0x10000 + io_random() % 0x100000;
                                break;
                        }
                        break;
                }
                // An ignorable character such as U+00AD is skipped, not replaced. It uses up a
                // step of its run, and the outer loop draws further runs until the count is
                // reached.
                if (in_repertoire != Repertoire::UnicodeNoIgnorables ||
                    !u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
                {
                    text.push_back(cp);
                }
            }
        }
        return text;
    }

    // A character above U+FFFF becomes a surrogate pair, so U+1F600 gives D83D DE00 and the result
    // can be longer than the input.
    inline std::u16string ToUtf16(const std::vector<uint32_t>& in_text)
    {
        std::u16string units;
        for (uint32_t cp : in_text)
        {
            if (cp > 0xFFFF)
            {
                units.push_back(static_cast<char16_t>(U16_LEAD(cp)));
                units.push_back(static_cast<char16_t>(U16_TRAIL(cp)));
            }
            else
            {
                units.push_back(static_cast<char16_t>(cp));
            }
        }
        return units;
    }

    // The Unicode library's bytes for UTF-16 text in a named encoding.
    inline Bytes IcuEncode(const std::u16string& in_text, const char* in_encoding)
    {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(in_encoding, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << in_encoding;
        // Eight bytes for each unit let one call do the whole conversion. The extra 16 leave room
        // for a byte order mark and the terminator, and keep the buffer from being empty for empty
        // text.
        Bytes out(in_text.size() * 8 + 16);
        // Opening may leave a warning in the status, and the library's calls do nothing when
        // entered with a failure, so each step starts from a clear one.
        status = U_ZERO_ERROR;
        int32_t length = ucnv_fromUChars(converter, reinterpret_cast<char*>(out.data()),
            static_cast<int32_t>(out.size()), reinterpret_cast<const UChar*>(in_text.data()),
            static_cast<int32_t>(in_text.size()), &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        ucnv_close(converter);
        // The returned length leaves out the terminator, so only converted bytes remain.
        out.resize(static_cast<size_t>(length));
        return out;
    }

    // The reverse of IcuEncode, with room for two units per byte. By the library's default,
    // malformed input becomes U+FFFD and is not reported as an error.
    inline std::u16string IcuDecode(const Bytes& in_bytes, const char* in_encoding)
    {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(in_encoding, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << in_encoding;
        std::u16string out(in_bytes.size() * 2 + 16, u'\0');
        status = U_ZERO_ERROR;
        int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(&out[0]), static_cast<int32_t>(out.size()),
            reinterpret_cast<const char*>(in_bytes.data()), static_cast<int32_t>(in_bytes.size()), &status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        ucnv_close(converter);
        out.resize(static_cast<size_t>(length));
        return out;
    }

    // UTF-16 is the middle step, so malformed input is already U+FFFD when the target encoding
    // sees it.
    inline Bytes IcuConvert(const Bytes& in_bytes, const char* in_from, const char* in_to)
    {
        return IcuEncode(IcuDecode(in_bytes, in_from), in_to);
    }

    // The blank goes before every byte but the first, so {0xE2, 0x1A} gives "E2 1A" with none at
    // the end, and no bytes give an empty string.
    inline std::string Hex(const Bytes& in_bytes)
    {
        static const char DIGITS[] = "0123456789ABCDEF";
        std::string text;
        for (unsigned char byte : in_bytes)
        {
            if (!text.empty())
            {
                text += ' ';
            }
            text += DIGITS[byte >> 4];
            text += DIGITS[byte & 15];
        }
        return text;
    }
}

#endif
