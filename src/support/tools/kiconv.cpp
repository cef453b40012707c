// The "kiconv" unit: table-driven converters among UTF-8, UTF-16, UTF-32,
// Latin-1 and code page 1252.
//
// Every converter is one loop over a decoder of its source and an encoder of
// its target. Runs of simple characters go through SSE2 blocks first; a block
// runs only when the source holds all of it and the target has room for its
// whole store, and it writes exactly what the one-at-a-time path would.
#include "support/tools/kiconv.h"
#include "support/NameCase.h"

#include <alloca.h>
#include <climits>
#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

extern "C" {

// Text goes from the unread bytes of one BUF into the free room of another, which is not grown. A
// caller can turn names into codes with str2kiconv, pick a converter with kiconv_proc and size the
// target with kiconv_size. The converters rest on Convert, which leaves both cursors after the
// last whole character, so a stopped call can be continued. Big-endian output is swapped
// afterwards by ToBigEndian, big-endian input beforehand by from_BE. The order of the codes ties
// the name, unit, size and converter tables together, so they must change as one.
const char* const kiconv_name[] = {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "LATIN1", "CP1252", nullptr};
// Bytes per code unit, in the order of kiconv_name. Unlike the name list, it has no end mark.
const int kiconv_unit[] = {1, 2, 2, 4, 4, 1, 1};
const char* const kiconv_errname[] = {"", "BAD_INPUT", "INCOMPLETE", "OUTPUT_FULL"};

// Bytes 80..9F; the five bytes the page leaves unassigned stand for the C1
// controls of the same value.
const uint32_t ms2u[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Indexed by code point minus 0x80, the reverse of ms2u for the C1 controls. A control has a byte
// just where the page leaves that byte unassigned: U+0081 keeps 0x81, while U+0080 gets the
// substitute because byte 0x80 means U+20AC.
const uint32_t u0080_ms[32] = {
    0x1A, 0x81, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x8D, 0x1A, 0x8F,
    0x90, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x9D, 0x1A, 0x1A};

// Covers U+0150 to U+017F by code point minus 0x150: U+0152 is index 2, byte 0x8C. The size must
// agree with the range tested in Cp1252Encoder::Byte.
const uint32_t u0150_ms[48] = {
    0x1A, 0x1A, 0x8C, 0x9C, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A,
    0x8A, 0x9A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A,
    0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x9F, 0x1A, 0x1A, 0x1A, 0x1A, 0x8E, 0x9E, 0x1A};

// The 44 entries run from U+2010 to U+203B, which is why Byte tests for less than 0x203C; widening
// that test alone would read past the end.
const uint32_t u2010_ms[44] = {
    0x1A, 0x1A, 0x1A, 0x96, 0x97, 0x1A, 0x1A, 0x1A, 0x91, 0x92, 0x82, 0x1A, 0x93, 0x94, 0x84, 0x1A,
    0x86, 0x87, 0x95, 0x1A, 0x1A, 0x1A, 0x85, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A,
    0x89, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x8B, 0x9B, 0x1A};

} // extern "C"

namespace
{
    // Takes the place of a character that Latin-1 or code page 1252 lacks. The conversion goes on
    // and reports no error for it.
    const uint8_t SUB = 0x1A;

    // Characters converted one at a time after a block did not apply.
    const int SCALAR_RUN = 8;

    // Most target bytes per source byte, in quarters, by [source][target].
    const int SIZE_MAP[KICONV_COUNT][KICONV_COUNT] = {
        {4, 8, 8, 16, 16, 4, 4},
        {6, 4, 4, 8, 8, 2, 2},
        {6, 4, 4, 8, 8, 2, 2},
        {4, 4, 4, 4, 4, 1, 1},
        {4, 4, 4, 4, 4, 1, 1},
        {8, 8, 8, 16, 16, 4, 4},
        {12, 8, 8, 16, 16, 4, 4}};

    // Big-endian sources have no value of their own, since they are swapped before the
    // little-endian loop sees them. These values steer the choice of block code at compile time.
    enum Src
    {
        S_UTF8,
        S_UTF16,
        S_UTF32,
        S_LATIN1,
        S_CP1252
    };

    enum Dst
    {
        D_UTF8,
        D_UTF16,
        D_UTF32,
        D_LATIN1,
        D_CP1252
    };

    // Building the unit from single bytes means that p needs no alignment and the host's byte
    // order plays no part.
    inline uint32_t Load16(const uint8_t* p)
    {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
    }

    inline uint32_t Load32(const uint8_t* p)
    {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
            (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }

    // Decoders: the bytes of one code point (> 0), or a negative result with
    // nothing consumed.
    struct Utf8Decoder
    {
        static constexpr Src kSrc = S_UTF8;

        // Reads one sequence at p, which must be below end. The lead byte gives the length and the
        // first bits, and each further byte adds six. For E2 82 AC the value is 2, then (2 << 6) |
        // 2 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        static int Decode(const uint8_t* p, const uint8_t* end, uint32_t& out_cp)
        {
            const uint32_t lead = p[0];
            if (lead < 0x80)
            {
                out_cp = lead;
                return 1;
            }
            int need;
            uint32_t value;
            // 80..BF are continuation bytes and cannot lead. C0 and C1 could only spell values
            // below 0x80, which have a one-byte form.
            if (lead < 0xC2)
            {
                return KICONV_BAD_INPUT;
            }
            else if (lead < 0xE0)
            {
                need = 2;
                value = lead & 0x1F;
            }
            else if (lead < 0xF0)
            {
                need = 3;
                value = lead & 0x0F;
            }
            else if (lead < 0xF5)
            {
                need = 4;
                value = lead & 0x07;
            }
            else
            {
                return KICONV_BAD_INPUT;
            }
            // Length comes before content: a sequence cut by end is INCOMPLETE whatever its
            // remaining bytes hold, and nothing past end is read.
            if (end - p < need)
            {
                return KICONV_INCOMPLETE;
            }
            const uint32_t second = p[1];
            // Four leads narrow the range of the second byte. E0 below A0 and F0 below 90 would
            // spell a value that has a shorter form, ED from A0 would be a surrogate, and F4 from
            // 90 would lie above U+10FFFF.
            if ((second & 0xC0) != 0x80 || (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            {
                return KICONV_BAD_INPUT;
            }
            value = (value << 6) | (second & 0x3F);
            for (int i = 2; i < need; ++i)
            {
                const uint32_t next = p[i];
                if ((next & 0xC0) != 0x80)
                {
                    return KICONV_BAD_INPUT;
                }
                value = (value << 6) | (next & 0x3F);
            }
            out_cp = value;
            return need;
        }
    };

    struct Utf16Decoder
    {
        static constexpr Src kSrc = S_UTF16;

        static int Decode(const uint8_t* p, const uint8_t* end, uint32_t& out_cp)
        {
            if (end - p < 2)
            {
                return KICONV_INCOMPLETE;
            }
            const uint32_t unit = Load16(p);
            if (unit < 0xD800 || unit > 0xDFFF)
            {
                out_cp = unit;
                return 2;
            }
            // A low surrogate cannot come first. A high one needs a partner, so at the end of the
            // input it is INCOMPLETE and not wrong: more bytes may still complete it.
            if (unit >= 0xDC00)
            {
                return KICONV_BAD_INPUT;
            }
            if (end - p < 4)
            {
                return KICONV_INCOMPLETE;
            }
            const uint32_t low = Load16(p + 2);
            if (low < 0xDC00 || low > 0xDFFF)
            {
                return KICONV_BAD_INPUT;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            out_cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            return 4;
        }
    };

    struct Utf32Decoder
    {
        static constexpr Src kSrc = S_UTF32;

        // Its only target is UTF-8, where a surrogate value becomes U+FFFD.
        // Any other unit above U+10FFFF is no code point.
        static int Decode(const uint8_t* p, const uint8_t* end, uint32_t& out_cp)
        {
            if (end - p < 4)
            {
                return KICONV_INCOMPLETE;
            }
            const uint32_t unit = Load32(p);
            // The surrogate test sees the low 21 bits only and comes before the range test, so
            // 0x0020D800 yields U+FFFD and not BAD_INPUT.
            const uint32_t low21 = unit & 0x1FFFFF;
            if (low21 >= 0xD800 && low21 <= 0xDFFF)
            {
                out_cp = 0xFFFD;
            }
            else if (unit > 0x10FFFF)
            {
                return KICONV_BAD_INPUT;
            }
            else
            {
                out_cp = unit;
            }
            return 4;
        }
    };

    struct Latin1Decoder
    {
        static constexpr Src kSrc = S_LATIN1;

        static int Decode(const uint8_t* p, const uint8_t*, uint32_t& out_cp)
        {
            // Latin-1 bytes equal the first 256 code points, so this decoder can neither fail nor
            // run short.
            out_cp = p[0];
            return 1;
        }
    };

    struct Cp1252Decoder
    {
        static constexpr Src kSrc = S_CP1252;

        static int Decode(const uint8_t* p, const uint8_t*, uint32_t& out_cp)
        {
            const uint32_t byte = p[0];
            // Only 80..9F differ from Latin-1: byte 0x80 reads ms2u[0], which is 0x20AC.
            out_cp = (byte >= 0x80 && byte <= 0x9F) ? ms2u[byte - 0x80] : byte;
            return 1;
        }
    };

    // Encoders: the bytes written (> 0), 0 when the code point does not fit,
    // -1 when the target cannot express it.
    struct Utf8Encoder
    {
        static constexpr Dst kDst = D_UTF8;

        // Picks the shortest form by value and checks the room before the first write, so a result
        // of 0 leaves the target untouched. U+20AC takes three bytes: 0xE0 | 2, 0x80 | 2 and 0x80
        // | 0x2C, that is E2 82 AC. Surrogate values are not tested, because the decoders do not
        // deliver them.
        static int Encode(uint32_t cp, uint8_t* o, const uint8_t* end)
        {
            const std::ptrdiff_t room = end - o;
            if (cp < 0x80)
            {
                if (room < 1)
                {
                    return 0;
                }
                o[0] = static_cast<uint8_t>(cp);
                return 1;
            }
            if (cp < 0x800)
            {
                if (room < 2)
                {
                    return 0;
                }
                o[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
                o[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
                return 2;
            }
            if (cp < 0x10000)
            {
                if (room < 3)
                {
                    return 0;
                }
                o[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
                o[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
                o[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
                return 3;
            }
            if (room < 4)
            {
                return 0;
            }
            o[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
            o[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
            o[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
            o[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            return 4;
        }
    };

    struct Utf16Encoder
    {
        static constexpr Dst kDst = D_UTF16;

        // The decoders refuse values above U+10FFFF; none can reach a surrogate pair.
        static int Encode(uint32_t cp, uint8_t* o, const uint8_t* end)
        {
            if (cp < 0x10000)
            {
                if (end - o < 2)
                {
                    return 0;
                }
                o[0] = static_cast<uint8_t>(cp);
                o[1] = static_cast<uint8_t>(cp >> 8);
                return 2;
            }
            if (cp > 0x10FFFF)
            {
                return -1;
            }
            if (end - o < 4)
            {
                return 0;
            }
            // U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D and 0xDC00 + 0x200 = 0xDE00. The low
            // half needs no subtraction, as the low ten bits of 0x10000 are clear.
            const uint32_t high = 0xD800 + ((cp - 0x10000) >> 10);
            const uint32_t low = 0xDC00 + (cp & 0x3FF);
            o[0] = static_cast<uint8_t>(high);
            o[1] = static_cast<uint8_t>(high >> 8);
            o[2] = static_cast<uint8_t>(low);
            o[3] = static_cast<uint8_t>(low >> 8);
            return 4;
        }
    };

    struct Utf32Encoder
    {
        static constexpr Dst kDst = D_UTF32;

        static int Encode(uint32_t cp, uint8_t* o, const uint8_t* end)
        {
            if (end - o < 4)
            {
                return 0;
            }
            o[0] = static_cast<uint8_t>(cp);
            o[1] = static_cast<uint8_t>(cp >> 8);
            o[2] = static_cast<uint8_t>(cp >> 16);
            o[3] = static_cast<uint8_t>(cp >> 24);
            return 4;
        }
    };

    struct Latin1Encoder
    {
        static constexpr Dst kDst = D_LATIN1;

        static int Encode(uint32_t cp, uint8_t* o, const uint8_t* end)
        {
            if (end - o < 1)
            {
                return 0;
            }
            o[0] = (cp <= 0xFF) ? static_cast<uint8_t>(cp) : SUB;
            return 1;
        }
    };

    struct Cp1252Encoder
    {
        static constexpr Dst kDst = D_CP1252;

        // The tests narrow in order: after the first one, a value below 0xA0 can only be 80..9F,
        // so the index stays within 0..31. Code points that lie outside both later tables are
        // listed one by one, and whatever remains becomes SUB.
        static uint8_t Byte(uint32_t cp)
        {
            if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
            {
                return static_cast<uint8_t>(cp);
            }
            if (cp < 0xA0)
            {
                return static_cast<uint8_t>(u0080_ms[cp - 0x80]);
            }
            if (cp >= 0x150 && cp < 0x180)
            {
                return static_cast<uint8_t>(u0150_ms[cp - 0x150]);
            }
            if (cp >= 0x2010 && cp < 0x203C)
            {
                return static_cast<uint8_t>(u2010_ms[cp - 0x2010]);
            }
            switch (cp)
            {
                case 0x0192:
                    return 0x83;
                case 0x02C6:
                    return 0x88;
                case 0x02DC:
                    return 0x98;
                case 0x20AC:
                    return 0x80;
                case 0x2122:
                    return 0x99;
                default:
                    return SUB;
            }
        }

        static int Encode(uint32_t cp, uint8_t* o, const uint8_t* end)
        {
            if (end - o < 1)
            {
                return 0;
            }
            o[0] = Byte(cp);
            return 1;
        }
    };

#ifdef __SSE2__
    // Bytes per unit of a block. UTF-8 counts as 1 because only its ASCII goes through the plain
    // blocks.
    constexpr int Width(Src s)
    {
        return (s == S_UTF16) ? 2 : ((s == S_UTF32) ? 4 : 1);
    }

    constexpr int Width(Dst d)
    {
        return (d == D_UTF16) ? 2 : ((d == D_UTF32) ? 4 : 1);
    }

    // Which source units pass through unchanged but for their width.
    enum Pass
    {
        P_NONE,
        P_ASCII,        // below 80
        P_ALL,          // every byte
        P_NOT_C1,       // every byte but 80..9F
        P_BYTE,         // units up to FF
        P_BYTE_NOT_C1   // units up to FF but 80..9F
    };

    // The order of the tests matters. UTF-8 on either side limits a block to ASCII, because above
    // 7F its bytes differ from the units of the other encodings. With code page 1252 on one side,
    // 80..9F are left to the tables. Other pairs, such as UTF-16 to UTF-32, get P_NONE and with it
    // no plain block.
    constexpr Pass PassOf(Src s, Dst d)
    {
        return (d == D_UTF8 || s == S_UTF8) ? P_ASCII
            : (s == S_UTF16) ? ((d == D_LATIN1) ? P_BYTE : ((d == D_CP1252) ? P_BYTE_NOT_C1 : P_NONE))
            : (s == S_LATIN1) ? ((d == D_CP1252) ? P_NOT_C1 : P_ALL)
            : (s == S_CP1252) ? P_NOT_C1
            : P_NONE;
    }

    inline bool AllZero16(__m128i x)
    {
        // The compare sets every bit of a zero lane and movemask takes one bit per byte, so 0xFFFF
        // means that all eight lanes are zero.
        return _mm_movemask_epi8(_mm_cmpeq_epi16(x, _mm_setzero_si128())) == 0xFFFF;
    }

    // True when every unsigned 16-bit lane lies in [lo, hi].
    inline bool InRange16(__m128i x, int lo, int hi)
    {
        // One subtraction covers both bounds. Lanes under lo wrap to large values, and taking off
        // hi - lo with saturation leaves 0 only inside the range. For C2..DF, C1 wraps to FFFF and
        // leaves FFE2, DF leaves 0 and E0 leaves 1.
        const __m128i shifted = _mm_sub_epi16(x, _mm_set1_epi16(static_cast<short>(lo)));
        return AllZero16(_mm_subs_epu16(shifted, _mm_set1_epi16(static_cast<short>(hi - lo))));
    }

    // True when no unsigned 16-bit lane lies in 80..9F.
    inline bool NoC1_16(__m128i x)
    {
        const __m128i shifted = _mm_sub_epi16(x, _mm_set1_epi16(0x80));
        // Here a zero lane is an unwanted one, so the mask has to be 0: 9F leaves 1F - 1F = 0,
        // while A0 leaves 1 and 7F wraps to FFFF.
        const __m128i c1 = _mm_cmpeq_epi16(_mm_subs_epu16(shifted, _mm_set1_epi16(0x1F)), _mm_setzero_si128());
        return _mm_movemask_epi8(c1) == 0;
    }

    // Decides whether all units of a block may go to Store. The 8-byte path uses it as well: its
    // load clears the upper half, and zero passes each of these tests, so the loaded half alone
    // decides. A combination without a rule stops the compilation.
    template <int W, Pass P>
    inline bool Passes(__m128i x)
    {
        if constexpr (W == 1)
        {
            if constexpr (P == P_ASCII)
            {
                // Bytes from 80 up have the top bit set, and those are the bits that movemask
                // collects.
                return _mm_movemask_epi8(x) == 0;
            }
            else if constexpr (P == P_ALL)
            {
                return true;
            }
            else
            {
                static_assert(P == P_NOT_C1, "byte sources pass all, ASCII or all but C1");
                const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(0x80)));
                const __m128i c1 = _mm_cmpeq_epi8(_mm_subs_epu8(shifted, _mm_set1_epi8(0x1F)), _mm_setzero_si128());
                return _mm_movemask_epi8(c1) == 0;
            }
        }
        else if constexpr (W == 2)
        {
            if constexpr (P == P_ASCII)
            {
                // The saturating subtraction is unsigned, so units from 8000 up count as large and
                // not as negative.
                return AllZero16(_mm_subs_epu16(x, _mm_set1_epi16(0x7F)));
            }
            else if constexpr (P == P_BYTE)
            {
                return AllZero16(_mm_subs_epu16(x, _mm_set1_epi16(0xFF)));
            }
            else
            {
                static_assert(P == P_BYTE_NOT_C1, "UTF-16 passes ASCII, bytes or bytes but C1");
                return AllZero16(_mm_subs_epu16(x, _mm_set1_epi16(0xFF))) && NoC1_16(x);
            }
        }
        else
        {
            static_assert(W == 4 && P == P_ASCII, "UTF-32 passes ASCII only");
            // After the mask every byte of the block must be zero, so a compare by bytes serves
            // for 32-bit lanes too.
            const __m128i high = _mm_and_si128(x, _mm_set1_epi32(~0x7F));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) == 0xFFFF;
        }
    }

    // Stores the lanes of a 16-byte (Full) or 8-byte block of width W as
    // units of width V; the lanes are known to fit.
    template <int W, int V, bool Full>
    inline void Store(uint8_t* o, __m128i x)
    {
        const __m128i zero = _mm_setzero_si128();
        if constexpr (W == V)
        {
            if constexpr (Full)
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), x);
            }
            else
            {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o), x);
            }
        }
        else if constexpr (W == 1 && V == 2)
        {
            // Interleaving with zeros widens in little-endian order: 41 becomes 41 00. The low
            // eight bytes already fill one store, so only a full block needs the second.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(x, zero));
            if constexpr (Full)
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi8(x, zero));
            }
        }
        else if constexpr (W == 1 && V == 4)
        {
            // Two rounds of interleaving make 16-bit and then 32-bit lanes. A full block writes 64
            // bytes, a half block 32.
            const __m128i low = _mm_unpacklo_epi8(x, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(low, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi16(low, zero));
            if constexpr (Full)
            {
                const __m128i high = _mm_unpackhi_epi8(x, zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), _mm_unpacklo_epi16(high, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 48), _mm_unpackhi_epi16(high, zero));
            }
        }
        else if constexpr (W == 2 && V == 1)
        {
            // The pack saturates at FF, which changes nothing because Passes admitted no larger
            // unit. Eight units give 8 bytes; the four of a half block give 4, copied with memcpy
            // as o need not be aligned.
            const __m128i packed = _mm_packus_epi16(x, x);
            if constexpr (Full)
            {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o), packed);
            }
            else
            {
                const int four = _mm_cvtsi128_si32(packed);
                memcpy(o, &four, 4);
            }
        }
        else
        {
            static_assert(W == 4 && V == 1, "no other widths pass through");
            const __m128i packed16 = _mm_packs_epi32(x, x);
            const int four = _mm_cvtsi128_si32(_mm_packus_epi16(packed16, packed16));
            // A half block holds two units, so just two bytes are written; more could run past the
            // room that BlockRun checked.
            memcpy(o, &four, Full ? 4 : 2);
        }
    }

    // Eight code points from 80 to 7FF as 16-bit lanes, from eight two-byte
    // UTF-8 sequences; false when the block is not that.
    inline bool Utf8Pairs(const uint8_t* p, __m128i& out_cp)
    {
        // Each lane holds the lead byte low and the continuation byte high, so C3 A9 loads as
        // A9C3. Leads start at C2 for the same reason as in Utf8Decoder. That pair gives (3 << 6)
        // | 0x29 = 0xE9.
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lead = _mm_and_si128(x, _mm_set1_epi16(0x00FF));
        const __m128i next = _mm_srli_epi16(x, 8);
        if (!InRange16(lead, 0xC2, 0xDF) || !InRange16(next, 0x80, 0xBF))
        {
            return false;
        }
        out_cp = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(lead, _mm_set1_epi16(0x1F)), 6),
            _mm_and_si128(next, _mm_set1_epi16(0x3F)));
        return true;
    }

    // Eight code points from 80 to 7FF (16-bit lanes) as two-byte UTF-8.
    inline void StorePairs(uint8_t* o, __m128i cp)
    {
        // The reverse of Utf8Pairs: 0xE9 splits into 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, and
        // the shift puts the second byte after the first in memory.
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(cp, 6), _mm_set1_epi16(0xC0));
        const __m128i next = _mm_or_si128(_mm_and_si128(cp, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_or_si128(lead, _mm_slli_epi16(next, 8)));
    }

    // Runs of eight two-byte code points (U+0080 to U+07FF).
    template <Src S, Dst D>
    struct TwoByteRun
    {
        // Code page 1252 stays out, because its 80..9F need a table lookup for single characters.
        static constexpr bool kOn = (S == S_UTF8 && (D == D_UTF16 || D == D_UTF32 || D == D_LATIN1)) ||
            ((S == S_UTF16 || S == S_UTF32) && D == D_UTF8);
        // Eight code points take 32 bytes as UTF-32, 16 as UTF-16 or two-byte UTF-8, and 8 as
        // Latin-1.
        static constexpr int kIn = (S == S_UTF32) ? 32 : 16;
        static constexpr int kOut = (D == D_UTF32) ? 32 : ((D == D_LATIN1) ? 8 : 16);

        // Converts one block, or returns false before any write, so that the single-character path
        // can take over at the same place. The caller must have checked kIn bytes of input and
        // kOut bytes of room.
        static bool Step(const uint8_t* p, uint8_t* o)
        {
            __m128i cp;
            if constexpr (S == S_UTF8)
            {
                if (!Utf8Pairs(p, cp))
                {
                    return false;
                }
                if constexpr (D == D_UTF16)
                {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), cp);
                }
                else if constexpr (D == D_UTF32)
                {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(cp, _mm_setzero_si128()));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi16(cp, _mm_setzero_si128()));
                }
                else
                {
                    // Lanes above FF become SUB, as in Latin1Encoder. The signed compare is exact
                    // because no lane exceeds 7FF.
                    const __m128i over = _mm_cmpgt_epi16(cp, _mm_set1_epi16(0xFF));
                    const __m128i bytes =
                        _mm_or_si128(_mm_andnot_si128(over, cp), _mm_and_si128(over, _mm_set1_epi16(SUB)));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(bytes, bytes));
                }
                return true;
            }
            else if constexpr (S == S_UTF16)
            {
                cp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                if (!InRange16(cp, 0x80, 0x7FF))
                {
                    return false;
                }
                StorePairs(o, cp);
                return true;
            }
            else
            {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
                const __m128i zero = _mm_setzero_si128();
                // A lane qualifies when no bit above bit 10 is set and at least one of bits 7 to
                // 10 is. highA and highB mark the lanes that meet the first condition, and all
                // must; lowA and lowB mark those that fail the second, and none may.
                const __m128i tooHigh = _mm_set1_epi32(~0x7FF);
                const __m128i notAscii = _mm_set1_epi32(0x780);
                const __m128i highA = _mm_cmpeq_epi32(_mm_and_si128(a, tooHigh), zero);
                const __m128i highB = _mm_cmpeq_epi32(_mm_and_si128(b, tooHigh), zero);
                const __m128i lowA = _mm_cmpeq_epi32(_mm_and_si128(a, notAscii), zero);
                const __m128i lowB = _mm_cmpeq_epi32(_mm_and_si128(b, notAscii), zero);
                if (_mm_movemask_epi8(_mm_and_si128(highA, highB)) != 0xFFFF ||
                    _mm_movemask_epi8(_mm_or_si128(lowA, lowB)) != 0)
                {
                    return false;
                }
                // Packing with signed saturation is exact here, as every lane is at most 7FF.
                StorePairs(o, _mm_packs_epi32(a, b));
                return true;
            }
        }
    };

    // Converts whole blocks from p into o while they pass; true on progress.
    template <class Decoder, class Encoder>
    inline bool BlockRun(const uint8_t*& p, const uint8_t* end, uint8_t*& o, const uint8_t* limit)
    {
        constexpr Src S = Decoder::kSrc;
        constexpr Dst D = Encoder::kDst;
        constexpr int W = Width(S);
        constexpr int V = Width(D);
        constexpr Pass P = PassOf(S, D);
        // The work comes in three steps: blocks of 16 bytes while they pass, then at most one of
        // 8, then two-byte runs. Input and room are checked before each load and store, and the
        // first block that does not qualify is left to the next step or to the caller.
        const uint8_t* const start = p;
        if constexpr (P != P_NONE)
        {
            // Target bytes of one full block: 16 / 2 * 1 = 8 for UTF-16 to Latin-1, 16 / 1 * 4 =
            // 64 for Latin-1 to UTF-32.
            constexpr std::ptrdiff_t out16 = 16 / W * V;
            while (end - p >= 16 && limit - o >= out16)
            {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                if (!Passes<W, P>(x))
                {
                    break;
                }
                Store<W, V, true>(o, x);
                p += 16;
                o += out16;
            }
            constexpr std::ptrdiff_t out8 = 8 / W * V;
            if (end - p >= 8 && limit - o >= out8)
            {
                const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
                if (Passes<W, P>(x))
                {
                    Store<W, V, false>(o, x);
                    p += 8;
                    o += out8;
                }
            }
        }
        typedef TwoByteRun<S, D> Run;
        if constexpr (Run::kOn)
        {
            // Step comes last in the condition because it reads and writes; the two size checks
            // have to hold before it runs.
            while (end - p >= Run::kIn && limit - o >= Run::kOut && Run::Step(p, o))
            {
                p += Run::kIn;
                o += Run::kOut;
            }
        }
        return p != start;
    }
#endif

    template <class Decoder, class Encoder>
    int Convert(BUF* source, BUF* target)
    {
        // p and o are working copies, written back once at the end. The target is not resized, so
        // these pointers hold for the whole loop.
        const uint8_t* p = source->data + source->get;
        const uint8_t* const end = source->data + source->put;
        uint8_t* o = target->data + target->put;
        const uint8_t* const limit = target->data + buf_capacity(target);
        int result = KICONV_OK;
        while (p < end && result == KICONV_OK)
        {
#ifdef __SSE2__
            // After progress the end test runs again before the next try. A block refused for lack
            // of room falls through to single characters, which use up the last bytes and report
            // OUTPUT_FULL themselves.
            if (BlockRun<Decoder, Encoder>(p, end, o, limit))
            {
                continue;
            }
#endif
            // A few characters one at a time before blocks are tried again,
            // so that text without long runs does not pay for every try.
            for (int i = 0; i < SCALAR_RUN && p < end; ++i)
            {
                uint32_t cp;
                const int consumed = Decoder::Decode(p, end, cp);
                if (consumed < 0)
                {
                    result = consumed;
                    break;
                }
                const int written = Encoder::Encode(cp, o, limit);
                if (written <= 0)
                {
                    // Neither cursor has moved for this character, so it stays unread and a later
                    // call with more room converts it whole.
                    result = (written == 0) ? KICONV_OUTPUT_FULL : KICONV_BAD_INPUT;
                    break;
                }
                p += consumed;
                o += written;
            }
        }
        // Stored after a failure too: get is then at the first unconverted byte and put after the
        // last whole character. An empty source gives KICONV_OK.
        source->get = static_cast<uint32_t>(p - source->data);
        target->put = static_cast<uint32_t>(o - target->data);
        return result;
    }

    template <int Unit>
    void SwapUnits(uint8_t* p, uint32_t count)
    {
        // Bytes are exchanged from the outside in: for a unit of four, 0 with 3 and 1 with 2.
        // Bytes after the last whole unit stay as they are.
        for (uint32_t i = 0; i + Unit <= count; i += Unit)
        {
            for (int j = 0; j < Unit / 2; ++j)
            {
                const uint8_t byte = p[i + j];
                p[i + j] = p[i + Unit - 1 - j];
                p[i + Unit - 1 - j] = byte;
            }
        }
    }

    // Runs the little-endian twin, then swaps every unit it appended.
    template <int Unit>
    int ToBigEndian(kiconv_fn twin, BUF* source, BUF* target)
    {
        // The target may already hold text, which must not be swapped, so the start is noted
        // first. The swap also runs after a failure, so the characters appended before it are
        // big-endian as well.
        const uint32_t start = target->put;
        const int result = twin(source, target);
        SwapUnits<Unit>(target->data + start, target->put - start);
        return result;
    }

    template <int Unit>
    int SwapTo(BUF* source, BUF* target)
    {
        const uint32_t unread = source->put - source->get;
        const uint32_t room = buf_capacity(target) - target->put;
        // Rounds down to whole units: 7 unread bytes and 6 of room give 6 for units of two and 4
        // for units of four.
        const uint32_t count = ((unread < room) ? unread : room) / Unit * Unit;
        if (count > 0)
        {
            memcpy(target->data + target->put, source->data + source->get, count);
            SwapUnits<Unit>(target->data + target->put, count);
            // Only the target moves. source->get stays, because from_BE advances its source by
            // what the converter consumed, which can be less than what was swapped.
            target->put += count;
        }
        return 0;
    }
}

extern "C" {

// Each of these compiles its own copy of the loop with both codecs fixed, so there is no indirect
// call per character.
int utf8_utf16(BUF* s, BUF* t) { return Convert<Utf8Decoder, Utf16Encoder>(s, t); }
int utf8_utf32(BUF* s, BUF* t) { return Convert<Utf8Decoder, Utf32Encoder>(s, t); }
int utf8_latin1(BUF* s, BUF* t) { return Convert<Utf8Decoder, Latin1Encoder>(s, t); }
int utf8_cp1252(BUF* s, BUF* t) { return Convert<Utf8Decoder, Cp1252Encoder>(s, t); }
int utf16_utf8(BUF* s, BUF* t) { return Convert<Utf16Decoder, Utf8Encoder>(s, t); }
int utf16_latin1(BUF* s, BUF* t) { return Convert<Utf16Decoder, Latin1Encoder>(s, t); }
int utf16_cp1252(BUF* s, BUF* t) { return Convert<Utf16Decoder, Cp1252Encoder>(s, t); }
int utf32_utf8(BUF* s, BUF* t) { return Convert<Utf32Decoder, Utf8Encoder>(s, t); }
int latin1_utf8(BUF* s, BUF* t) { return Convert<Latin1Decoder, Utf8Encoder>(s, t); }
int latin1_utf16(BUF* s, BUF* t) { return Convert<Latin1Decoder, Utf16Encoder>(s, t); }
int latin1_utf32(BUF* s, BUF* t) { return Convert<Latin1Decoder, Utf32Encoder>(s, t); }
int latin1_cp1252(BUF* s, BUF* t) { return Convert<Latin1Decoder, Cp1252Encoder>(s, t); }
int cp1252_utf8(BUF* s, BUF* t) { return Convert<Cp1252Decoder, Utf8Encoder>(s, t); }
int cp1252_utf16(BUF* s, BUF* t) { return Convert<Cp1252Decoder, Utf16Encoder>(s, t); }
int cp1252_latin1(BUF* s, BUF* t) { return Convert<Cp1252Decoder, Latin1Encoder>(s, t); }

int utf8_utf16be(BUF* s, BUF* t) { return ToBigEndian<2>(utf8_utf16, s, t); }
int utf8_utf32be(BUF* s, BUF* t) { return ToBigEndian<4>(utf8_utf32, s, t); }
int latin1_utf16be(BUF* s, BUF* t) { return ToBigEndian<2>(latin1_utf16, s, t); }
int latin1_utf32be(BUF* s, BUF* t) { return ToBigEndian<4>(latin1_utf32, s, t); }
int cp1252_utf16be(BUF* s, BUF* t) { return ToBigEndian<2>(cp1252_utf16, s, t); }

int utf16_bswapto(BUF* s, BUF* t) { return SwapTo<2>(s, t); }
int utf32_bswapto(BUF* s, BUF* t) { return SwapTo<4>(s, t); }

int utf16be_utf8(BUF* s, BUF* t) { return from_BE(s, t, utf16_bswapto, utf16_utf8); }
int utf16be_latin1(BUF* s, BUF* t) { return from_BE(s, t, utf16_bswapto, utf16_latin1); }
int utf16be_cp1252(BUF* s, BUF* t) { return from_BE(s, t, utf16_bswapto, utf16_cp1252); }
int utf32be_utf8(BUF* s, BUF* t) { return from_BE(s, t, utf32_bswapto, utf32_utf8); }

int from_BE(BUF* source, BUF* target, kiconv_fn swap, kiconv_fn convert)
{
    // Pieces of a multiple of four bytes, so no unit is cut between them; a
    // sequence cut by a piece's end is taken up again by the next piece.
    uint32_t most = (buf_local_max < 64) ? 64u : static_cast<uint32_t>(buf_local_max);
    most &= ~3u;
    const uint32_t unread = source->put - source->get;
    const uint32_t capacity = (unread < most) ? unread : most;
    // Taken once, outside the loop, since alloca memory is released only when the function
    // returns. With nothing unread it still asks for one byte.
    unsigned char* scratch = static_cast<unsigned char*>(alloca(capacity > 0 ? capacity : 1));
    int result = KICONV_OK;
    for (;;)
    {
        const uint32_t remaining = source->put - source->get;
        const uint32_t piece = (remaining < capacity) ? remaining : capacity;
        const bool last = (piece == remaining);
        // The swap function gets a window with its own offsets, limited to this piece; source
        // itself moves only after the conversion.
        BUF view = {source->get, source->get + piece, source->size, source->data};
        BUF swapped = buf_map(scratch, piece);
        swap(&view, &swapped);
        // An empty source ends here, with KICONV_OK.
        if (swapped.put == 0)
        {
            break;
        }
        result = convert(&swapped, target);
        // Advances by the converted bytes and not by the piece, so a remainder is copied and
        // swapped afresh in the next round.
        source->get += swapped.get;
        if (result == KICONV_OK && !last)
        {
            continue;
        }
        // With pieces of 131072 bytes, a high surrogate in the last two leaves swapped.get at
        // 131070, and the next piece begins with it. The test for progress is needed: a piece that
        // converts nothing would otherwise come round forever.
        if (result == KICONV_INCOMPLETE && !last && swapped.get > 0)
        {
            continue;
        }
        break;
    }
    return result;
}

kiconv_fn kiconv_proc(unsigned source, unsigned target)
{
    // Rows are sources and columns are targets, in the order of kiconv_name. Null marks a pair
    // without a converter, such as an encoding with itself, UTF-16 with its other byte order, or
    // UTF-32 to anything but UTF-8.
    static const kiconv_fn PROC_MAP[KICONV_COUNT][KICONV_COUNT] = {
        {nullptr, utf8_utf16, utf8_utf16be, utf8_utf32, utf8_utf32be, utf8_latin1, utf8_cp1252},
        {utf16_utf8, nullptr, nullptr, nullptr, nullptr, utf16_latin1, utf16_cp1252},
        {utf16be_utf8, nullptr, nullptr, nullptr, nullptr, utf16be_latin1, utf16be_cp1252},
        {utf32_utf8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {utf32be_utf8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {latin1_utf8, latin1_utf16, latin1_utf16be, latin1_utf32, latin1_utf32be, nullptr, latin1_cp1252},
        {cp1252_utf8, cp1252_utf16, cp1252_utf16be, nullptr, nullptr, cp1252_latin1, nullptr}};
    // The arguments are unsigned, so the -1 that str2kiconv returns for an unknown name arrives as
    // a huge value and gives null as well.
    if (source >= KICONV_COUNT || target >= KICONV_COUNT)
    {
        return nullptr;
    }
    return PROC_MAP[source][target];
}

int kiconv_size(unsigned source, unsigned target, int n)
{
    if (source >= KICONV_COUNT || target >= KICONV_COUNT)
    {
        return -1;
    }
    // An upper bound for n source bytes, with no room for a terminator. Ten bytes of UTF-16 to
    // UTF-8 give 10 * 6 / 4 = 15, as a two-byte unit can become three bytes. The product is 64-bit
    // and the result is capped: 1073741824 bytes of UTF-8 to UTF-16 would need 2147483648 and give
    // INT_MAX.
    const long long size = static_cast<long long>(n) * SIZE_MAP[source][target] / 4;
    return (size > INT_MAX) ? INT_MAX : static_cast<int>(size);
}

int str2kiconv(const char* name)
{
    // Several spellings share one code, and a UTF-16 or UTF-32 name without a byte order means
    // little-endian.
    static const struct
    {
        const char* m_name;
        int m_code;
    } NAMES[] = {
        {"utf-8", KICONV_UTF8}, {"utf8", KICONV_UTF8},
        {"utf-16", KICONV_UTF16LE}, {"utf16", KICONV_UTF16LE}, {"utf-16le", KICONV_UTF16LE}, {"utf16le", KICONV_UTF16LE},
        {"utf-16be", KICONV_UTF16BE}, {"utf16be", KICONV_UTF16BE},
        {"utf-32", KICONV_UTF32LE}, {"utf32", KICONV_UTF32LE}, {"utf-32le", KICONV_UTF32LE}, {"utf32le", KICONV_UTF32LE},
        {"utf-32be", KICONV_UTF32BE}, {"utf32be", KICONV_UTF32BE},
        {"latin1", KICONV_LATIN1}, {"iso-8859-1", KICONV_LATIN1}, {"iso8859-1", KICONV_LATIN1},
        {"cp1252", KICONV_CP1252}, {"ms-ansi", KICONV_CP1252}, {"msansi", KICONV_CP1252}};
    if (name == nullptr)
    {
        return -1;
    }
    for (const auto& entry : NAMES)
    {
        if (Kolvo::Support::NameCase::Equal(name, strlen(name), entry.m_name, strlen(entry.m_name)))
        {
            return entry.m_code;
        }
    }
    return -1;
}

} // extern "C"
