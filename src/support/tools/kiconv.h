// The tool unit "kiconv": table-driven converters among the seven encodings
// that carry nearly all text (UTF-8, UTF-16 and UTF-32 in both byte orders,
// Latin-1 and code page 1252), without the Unicode library.
//
// A converter reads its source BUF from get to put and appends to its target
// from put up to the capacity. Everything before the stopping point is
// converted; the source's get is left at the start of the character that
// stopped it. A converter may leave scratch bytes between the target's new
// put and its capacity, never beyond, and never touches bytes before the old
// put. Plain functions with unmangled names; they never throw and never
// allocate.
#ifndef KOLVO_SUPPORT_TOOLS_KICONV_H
#define KOLVO_SUPPORT_TOOLS_KICONV_H

#include "support/tools/buf.h"

#include <stdint.h>

extern "C" {

// Encoding codes; the same numbers as the first seven EncodingType values.
enum
{
    KICONV_UTF8 = 0,
    KICONV_UTF16LE = 1,
    KICONV_UTF16BE = 2,
    KICONV_UTF32LE = 3,
    KICONV_UTF32BE = 4,
    KICONV_LATIN1 = 5,
    KICONV_CP1252 = 6,
    KICONV_COUNT = 7
};

// Results of a converter.
enum
{
    KICONV_OK = 0,           // the whole source was converted
    KICONV_BAD_INPUT = -1,   // the source holds an invalid sequence
    KICONV_INCOMPLETE = -2,  // the source ends inside a sequence
    KICONV_OUTPUT_FULL = -3  // the next character does not fit the target
};

typedef int (*kiconv_fn)(BUF* source, BUF* target);

// Names ("UTF-8", ...) with a null end, code-unit bytes, and result names
// indexed by the negated result.
extern const char* const kiconv_name[];
extern const int kiconv_unit[];
extern const char* const kiconv_errname[];

// Code page 1252: bytes 80..9F to code points, and code points 0080..009F,
// 0150..017F and 2010..203B to bytes (1A where the page has none).
extern const uint32_t ms2u[32];
extern const uint32_t u0080_ms[32];
extern const uint32_t u0150_ms[48];
extern const uint32_t u2010_ms[44];

// The converter of a pair, or null when either code is above 6 or the pair
// has none.
kiconv_fn kiconv_proc(unsigned source, unsigned target);

// The most target bytes that n source bytes can give; -1 when either code
// is above 6.
int kiconv_size(unsigned source, unsigned target, int n);

// The code of a name (any case), or -1.
int str2kiconv(const char* name);

int utf8_utf16(BUF* source, BUF* target);
int utf8_utf16be(BUF* source, BUF* target);
int utf8_utf32(BUF* source, BUF* target);
int utf8_utf32be(BUF* source, BUF* target);
int utf8_latin1(BUF* source, BUF* target);
int utf8_cp1252(BUF* source, BUF* target);
int utf16_utf8(BUF* source, BUF* target);
int utf16_latin1(BUF* source, BUF* target);
int utf16_cp1252(BUF* source, BUF* target);
int utf16be_utf8(BUF* source, BUF* target);
int utf16be_latin1(BUF* source, BUF* target);
int utf16be_cp1252(BUF* source, BUF* target);
int utf32_utf8(BUF* source, BUF* target);
int utf32be_utf8(BUF* source, BUF* target);
int latin1_utf8(BUF* source, BUF* target);
int latin1_utf16(BUF* source, BUF* target);
int latin1_utf16be(BUF* source, BUF* target);
int latin1_utf32(BUF* source, BUF* target);
int latin1_utf32be(BUF* source, BUF* target);
int latin1_cp1252(BUF* source, BUF* target);
int cp1252_utf8(BUF* source, BUF* target);
int cp1252_utf16(BUF* source, BUF* target);
int cp1252_utf16be(BUF* source, BUF* target);
int cp1252_latin1(BUF* source, BUF* target);

// Converts a big-endian source: its whole units are byte-swapped into a
// temporary (a piece at a time, at most buf_local_max bytes, on the stack)
// and converted by the little-endian converter. A trailing partial unit is
// left unread.
int from_BE(BUF* source, BUF* target, kiconv_fn swap, kiconv_fn convert);

// Append the source's unread whole units that fit the target's room, each
// byte-swapped; the source's get does not move. 0.
int utf16_bswapto(BUF* source, BUF* target);
int utf32_bswapto(BUF* source, BUF* target);

} // extern "C"

#endif
