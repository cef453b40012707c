/*
 * Runs the converters between the seven character codes and compares result code, source position
 * and output bytes with the Unicode library's conversion or with written-out values. The random
 * tests draw a text, have the library convert it, and send the same bytes through the converter
 * under test. A converter works on two BUFs laid over plain byte vectors: it advances get in the
 * source and put in the target, so a call that ran out of room can be continued from there. The
 * generators have fixed seeds, so a failing text comes back on the next run.
 */
#include "support/tools/kiconv.h"

#include "TextSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace KolvoTest;

namespace
{
    // The Unicode library's names of the seven codes.
    const char* const ICU_NAMES[KICONV_COUNT] = {
        "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "ISO-8859-1", "cp1252"};

    // What one call left behind. The three values are checked together because a stop part way
    // must agree in all of them: the code says why, m_get how far, m_output what was written up to
    // there.
    struct Outcome
    {
        int m_result;
        // Bytes of the source consumed. After a stop this is the offset of the first character not
        // converted.
        uint32_t m_get;
        Bytes m_output;
    };

    // Gives the converter a target of exactly in_capacity bytes, so a test can choose where the
    // room runs out. The bytes are copied out because the target BUF points into storage, which
    // ends with this call.
    Outcome Convert(kiconv_fn in_fn, const Bytes& in_source, size_t in_capacity)
    {
        // One byte more than the capacity keeps the vector from being empty, so data() points at
        // real storage even for a capacity of 0, which the random cuts of the last test can
        // produce.
        Bytes storage(in_capacity + 1);
        BUF source = buf_map_const(in_source.data(), static_cast<uint32_t>(in_source.size()));
        BUF target = buf_map(storage.data(), static_cast<uint32_t>(in_capacity));
        Outcome outcome;
        outcome.m_result = in_fn(&source, &target);
        outcome.m_get = source.get;
        outcome.m_output.assign(storage.begin(), storage.begin() + target.put);
        return outcome;
    }

    // Takes the capacity from kiconv_size, so an expected KICONV_OK also proves that this size is
    // enough. The pair must have a converter: for a code out of range kiconv_size gives -1, which
    // the cast would turn into the largest size_t.
    Outcome RunAmple(unsigned in_from, unsigned in_to, const Bytes& in_source)
    {
        return Convert(kiconv_proc(in_from, in_to), in_source,
            static_cast<size_t>(kiconv_size(in_from, in_to, static_cast<int>(in_source.size()))));
    }

    // Source bytes of random text for a code: random bytes for the one-byte
    // code pages, the Unicode library's encoding of random text otherwise.
    Bytes RandomSource(std::mt19937& io_random, unsigned in_code, unsigned in_target, size_t in_count)
    {
        if (in_code == KICONV_LATIN1 || in_code == KICONV_CP1252)
        {
            Bytes bytes;
            const std::vector<uint32_t> runs = RandomCodePoints(io_random, in_count, Repertoire::Latin1);
            for (uint32_t cp : runs)
            {
                // The value becomes the source byte itself, not an encoding of the character. For
                // CP1252 the byte 80 therefore means U+20AC, not U+0080.
                bytes.push_back(static_cast<unsigned char>(cp));
            }
            return bytes;
        }
        // ICU drops a default-ignorable code point that the target page lacks, while the
        // converters write 1A for it. Such characters would make the two outputs differ, so they
        // are kept out when the target is a code page.
        const bool codePage = in_target == KICONV_LATIN1 || in_target == KICONV_CP1252;
        const Repertoire repertoire = codePage ? Repertoire::UnicodeNoIgnorables : Repertoire::Unicode;
        return IcuEncode(ToUtf16(RandomCodePoints(io_random, in_count, repertoire)), ICU_NAMES[in_code]);
    }

    struct Pair
    {
        unsigned m_from;
        unsigned m_to;
    };

    // Asks kiconv_proc instead of keeping a list, so a converter added to the table is picked up
    // by the random tests. A lost one would just shorten their loops; the fixed count of 24 in the
    // first test catches that.
    std::vector<Pair> AllPairs()
    {
        std::vector<Pair> pairs;
        for (unsigned from = 0; from < KICONV_COUNT; ++from)
        {
            for (unsigned to = 0; to < KICONV_COUNT; ++to)
            {
                if (kiconv_proc(from, to) != nullptr)
                {
                    pairs.push_back({from, to});
                }
            }
        }
        return pairs;
    }

    // Both codes must be below KICONV_COUNT: the entry after the last name is null, and a
    // std::string must not be built from a null pointer.
    std::string PairName(const Pair& in_pair)
    {
        return std::string(kiconv_name[in_pair.m_from]) + " -> " + kiconv_name[in_pair.m_to];
    }

    // Sets buf_local_max for a scope.
    class LocalMax
    {
    public:
        // The old value is saved before the global is overwritten. The destructor also runs when a
        // fatal assertion returns from the test early, so later tests do not inherit the changed
        // limit.
        explicit LocalMax(int in_value) : m_saved(buf_local_max) { buf_local_max = in_value; }
        ~LocalMax() { buf_local_max = m_saved; }

    private:
        int m_saved;
    };
}

TEST(KiconvTest, TablesNamesAndSizes)
{
    // The 24 converters of the table, and nothing else.
    const char* const EXPECTED[KICONV_COUNT] = {
        "-XXXXXX", "X----XX", "X----XX", "X------", "X------", "XXXXX-X", "XXX--X-"};
    int count = 0;
    for (unsigned from = 0; from < KICONV_COUNT; ++from)
    {
        for (unsigned to = 0; to < KICONV_COUNT; ++to)
        {
            const bool has = kiconv_proc(from, to) != nullptr;
            // The row is the source and the column the target: row 1, "X----XX", says that
            // UTF-16LE converts to UTF-8, ISO-8859-1 and CP1252. The rows hold 6, 3, 3, 1, 1, 6
            // and 4 crosses, 24 in all.
            EXPECT_EQ(EXPECTED[from][to] == 'X', has) << from << " " << to;
            count += has ? 1 : 0;
        }
    }
    EXPECT_EQ(24, count);
    // Codes 1 and 3 are both valid but have no converter between them; 7 is the first code out of
    // range, tried on either side.
    EXPECT_EQ(nullptr, kiconv_proc(1, 3));
    EXPECT_EQ(nullptr, kiconv_proc(7, 0));
    EXPECT_EQ(nullptr, kiconv_proc(0, 7));

    // The size is the largest output for a count of source bytes. Ten Latin-1 bytes can take two
    // UTF-8 bytes apiece, 20; ten UTF-16 bytes are five units of up to three bytes, 15; ten CP1252
    // bytes can take three apiece, as 80 does for U+20AC, 30. Ten UTF-32 bytes hold two whole
    // units, so 2 for a one-byte page, although that pair has no converter.
    EXPECT_EQ(20, kiconv_size(5, 0, 10));
    EXPECT_EQ(15, kiconv_size(1, 0, 10));
    EXPECT_EQ(-1, kiconv_size(7, 0, 10));
    EXPECT_EQ(-1, kiconv_size(0, 7, 10));
    EXPECT_EQ(30, kiconv_size(6, 0, 10));
    EXPECT_EQ(2, kiconv_size(3, 5, 10));

    EXPECT_STREQ("CP1252", kiconv_name[6]);
    EXPECT_EQ(nullptr, kiconv_name[7]);
    EXPECT_EQ(4, kiconv_unit[4]);
    // The error names are indexed by the negated result code.
    EXPECT_STREQ("OUTPUT_FULL", kiconv_errname[-KICONV_OUTPUT_FULL]);

    // These spellings are matched without regard to case, and a name without a byte order means
    // little-endian: "Utf-16" gives 1 and "UTF32" gives 3. Hyphens are not simply skipped, since
    // "Latin1" gives 5 but "latin-1" gives -1.
    const struct
    {
        const char* m_name;
        int m_code;
    } NAMES[] = {{"UTF-8", 0}, {"utf8", 0}, {"Utf-16", 1}, {"UTF16LE", 1}, {"utf-16be", 2}, {"UTF32", 3},
        {"utf-32le", 3}, {"UTF32BE", 4}, {"Latin1", 5}, {"ISO-8859-1", 5}, {"iso8859-1", 5}, {"CP1252", 6},
        {"MS-ANSI", 6}, {"msansi", 6}, {"latin-1", -1}, {"", -1}, {"ucs-2", -1}};
    for (const auto& entry : NAMES)
    {
        EXPECT_EQ(entry.m_code, str2kiconv(entry.m_name)) << entry.m_name;
    }
    EXPECT_EQ(-1, str2kiconv(nullptr));

    // The encoding tables hold exactly the inverse of ms2u, 1A elsewhere.
    int assigned = 0;
    for (const auto& table : {std::make_pair(u0080_ms, 0x80u), std::make_pair(u0150_ms, 0x150u),
             std::make_pair(u2010_ms, 0x2010u)})
    {
        // The tables arrive as bare pointers, so their lengths are repeated here: they cover
        // U+0080 to U+009F, U+0150 to U+017F and U+2010 to U+203B. A table that changes its length
        // needs a new number here.
        const size_t size = (table.second == 0x80) ? 32 : ((table.second == 0x150) ? 48 : 44);
        for (size_t i = 0; i < size; ++i)
        {
            const uint32_t* found = std::find(ms2u, ms2u + 32, table.second + i);
            // The position in ms2u gives the byte. U+0178 stands at index 31, so its entry in
            // u0150_ms, at offset 28 hex, must be 80 + 1F = 9F.
            const uint32_t expected = (found == ms2u + 32) ? 0x1A : static_cast<uint32_t>(0x80 + (found - ms2u));
            EXPECT_EQ(expected, table.first[i]) << std::hex << table.second + i;
            assigned += (expected != 0x1A) ? 1 : 0;
        }
    }
    // With U+0192, U+02C6, U+02DC, U+20AC and U+2122 as the five, 27 + 5 accounts for the 32
    // entries of ms2u. EdgeCases sends those five through the converter.
    EXPECT_EQ(27, assigned); // five more specials live outside the tables
}

TEST(KiconvTest, EveryPairGivesTheUnicodeLibrarysBytes)
{
    std::mt19937 random(20240611);
    for (const Pair& pair : AllPairs())
    {
        SCOPED_TRACE(PairName(pair));
        for (int round = 0; round < 40; ++round)
        {
            // The count can be 0, so an empty source may be drawn too; it must give KICONV_OK and
            // no bytes.
            const Bytes source = RandomSource(random, pair.m_from, pair.m_to, random() % 300);
            const Bytes expected = IcuConvert(source, ICU_NAMES[pair.m_from], ICU_NAMES[pair.m_to]);
            const Outcome outcome = RunAmple(pair.m_from, pair.m_to, source);
            ASSERT_EQ(KICONV_OK, outcome.m_result) << Hex(source);
            EXPECT_EQ(source.size(), outcome.m_get);
            ASSERT_EQ(Hex(expected), Hex(outcome.m_output)) << Hex(source);
        }
    }
}

// Feeds one source through many calls whose target grows by 0 to 9 bytes at a time, which puts the
// end of the room at arbitrary places inside characters. The source BUF lives across the calls and
// so keeps its get; put is carried over by hand.
TEST(KiconvTest, AFullTargetStopsAtACharacterAndResumes)
{
    std::mt19937 random(77);
    const unsigned char SENTINEL = 0xEE;
    for (const Pair& pair : AllPairs())
    {
        SCOPED_TRACE(PairName(pair));
        const kiconv_fn convert = kiconv_proc(pair.m_from, pair.m_to);
        for (int round = 0; round < 8; ++round)
        {
            const Bytes source = RandomSource(random, pair.m_from, pair.m_to, 1 + random() % 200);
            const Bytes expected = IcuConvert(source, ICU_NAMES[pair.m_from], ICU_NAMES[pair.m_to]);
            // The capacity stops 64 bytes short of the storage, which leaves 64 spare bytes past
            // it to show an overrun and still 64 more than the output needs, so the loop can
            // finish. For 100 expected bytes the storage is 228 and the capacity at most 164.
            Bytes storage(expected.size() + 128, SENTINEL);
            BUF in = buf_map_const(source.data(), static_cast<uint32_t>(source.size()));
            uint32_t put = 0;
            uint32_t capacity = 0;
            int result;
            do
            {
                // The capacity does not shrink, so put stays within it. A step of 0 repeats the
                // call with no new room, which must leave the state usable for the next one.
                capacity = std::min<uint32_t>(capacity + random() % 10, static_cast<uint32_t>(storage.size() - 64));
                const Bytes before(storage);
                // Filled in by hand so that put starts where the last call stopped, with the
                // earlier output still in front of it.
                BUF out = {0, put, capacity | BUF_MAPPED, storage.data()};
                result = convert(&in, &out);
                ASSERT_TRUE(result == KICONV_OK || result == KICONV_OUTPUT_FULL) << result;
                // Nothing before the old put and nothing past the capacity changes.
                ASSERT_TRUE(std::equal(before.begin(), before.begin() + put, storage.begin()));
                ASSERT_TRUE(std::equal(before.begin() + capacity, before.end(), storage.begin() + capacity));
                // What was written is exactly the conversion of what was read.
                const Bytes read(source.begin(), source.begin() + in.get);
                // This also shows that get stops between characters: had it stopped inside one,
                // the library would be converting a cut sequence.
                ASSERT_EQ(Hex(IcuConvert(read, ICU_NAMES[pair.m_from], ICU_NAMES[pair.m_to])),
                    Hex(Bytes(storage.begin(), storage.begin() + out.put)));
                put = out.put;
            } while (result == KICONV_OUTPUT_FULL);
            EXPECT_EQ(source.size(), in.get);
            EXPECT_EQ(Hex(expected), Hex(Bytes(storage.begin(), storage.begin() + put)));
        }
    }
}

// Runs literal sources with ample room, so that the content of the source decides the result, then
// a few targets too small by hand.
TEST(KiconvTest, EdgeCases)
{
    const struct
    {
        unsigned m_from;
        unsigned m_to;
        Bytes m_source;
        // A character cut off by the end of the source differs from a malformed one. E2 announces
        // three bytes, so E2 41 is incomplete; C3 announces two, both are there and 41 cannot
        // follow, so C3 41 is bad input.
        int m_result;
        // For 41 C3 this is 1: the 41 is consumed, and C3 stays unread for a call that brings the
        // rest of it.
        uint32_t m_get;
        // A stop does not undo earlier output: 41 C0 80 is bad input, yet the target holds 41 00.
        Bytes m_output;
    } CASES[] = {
        {KICONV_UTF8, KICONV_UTF16LE, {0x41, 0xE2, 0x82, 0xAC}, KICONV_OK, 4, {0x41, 0x00, 0xAC, 0x20}},
        {KICONV_UTF8, KICONV_CP1252, {0x41, 0xE2, 0x82, 0xAC}, KICONV_OK, 4, {0x41, 0x80}},
        {KICONV_UTF8, KICONV_LATIN1, {0x41, 0xE2, 0x82, 0xAC}, KICONV_OK, 4, {0x41, 0x1A}},
        {KICONV_UTF8, KICONV_UTF16LE, {0x41, 0xC3}, KICONV_INCOMPLETE, 1, {0x41, 0x00}},
        // Fewer bytes than announced is incomplete, whatever they are.
        {KICONV_UTF8, KICONV_UTF16LE, {0xE2, 0x41}, KICONV_INCOMPLETE, 0, {}},
        {KICONV_UTF8, KICONV_UTF16LE, {0x41, 0xC0, 0x80}, KICONV_BAD_INPUT, 1, {0x41, 0x00}},
        {KICONV_UTF8, KICONV_UTF16LE, {0xED, 0xA0, 0x80}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_UTF16LE, {0xE0, 0x9F, 0x80}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_UTF16LE, {0xF0, 0x8F, 0xBF, 0xBF}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_UTF16LE, {0x80}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_UTF16LE, {0xF8, 0x80, 0x80, 0x80}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_UTF16LE, {0xC3, 0x41}, KICONV_BAD_INPUT, 0, {}},
        // Nothing above U+10FFFF is a code point, whatever the target: F4 90
        // and up, and the leads F5 to F7, are invalid like F8. Cut short, a
        // sequence is incomplete first, as every other one is.
        {KICONV_UTF8, KICONV_UTF32LE, {0xF4, 0x8F, 0xBF, 0xBF}, KICONV_OK, 4, {0xFF, 0xFF, 0x10, 0x00}},
        {KICONV_UTF8, KICONV_UTF32LE, {0xF4, 0x90, 0x80, 0x80}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_UTF32BE, {0x41, 0xF4, 0x90, 0x80, 0x80}, KICONV_BAD_INPUT, 1, {0x00, 0x00, 0x00, 0x41}},
        {KICONV_UTF8, KICONV_UTF16LE, {0x41, 0xF4, 0x90, 0x80, 0x80}, KICONV_BAD_INPUT, 1, {0x41, 0x00}},
        {KICONV_UTF8, KICONV_UTF16BE, {0xF7, 0xBF, 0xBF, 0xBF}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_LATIN1, {0xF4, 0x90, 0x80, 0x80}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_CP1252, {0xF5, 0x80, 0x80, 0x80}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_UTF16LE, {0x41, 0xF4, 0x90}, KICONV_INCOMPLETE, 1, {0x41, 0x00}},
        {KICONV_UTF8, KICONV_LATIN1, {0xC0, 0x80}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF8, KICONV_CP1252, {0x41, 0xF0, 0x9F}, KICONV_INCOMPLETE, 1, {0x41}},
        {KICONV_UTF16LE, KICONV_UTF8, {0x3D, 0xD8, 0x00, 0xDE}, KICONV_OK, 4, {0xF0, 0x9F, 0x98, 0x80}},
        {KICONV_UTF16LE, KICONV_UTF8, {0x00, 0xDC}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF16LE, KICONV_UTF8, {0x3D, 0xD8, 0x41, 0x00}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF16LE, KICONV_UTF8, {0x41, 0x00, 0x3D, 0xD8}, KICONV_INCOMPLETE, 2, {0x41}},
        {KICONV_UTF16LE, KICONV_UTF8, {0x41, 0x00, 0x42}, KICONV_INCOMPLETE, 2, {0x41}},
        {KICONV_UTF16LE, KICONV_LATIN1, {0x3D, 0xD8, 0x00, 0xDE}, KICONV_OK, 4, {0x1A}},
        {KICONV_UTF16LE, KICONV_CP1252, {0x92, 0x01, 0xC6, 0x02, 0xDC, 0x02, 0x00, 0x01, 0x81, 0x00, 0x80, 0x00},
            KICONV_OK, 12, {0x83, 0x88, 0x98, 0x1A, 0x81, 0x1A}},
        {KICONV_UTF32LE, KICONV_UTF8, {0x00, 0xD8, 0x00, 0x00}, KICONV_OK, 4, {0xEF, 0xBF, 0xBD}},
        {KICONV_UTF32LE, KICONV_UTF8, {0x00, 0xD8, 0x20, 0x00}, KICONV_OK, 4, {0xEF, 0xBF, 0xBD}},
        {KICONV_UTF32LE, KICONV_UTF8, {0x00, 0x00, 0x20, 0x00}, KICONV_BAD_INPUT, 0, {}},
        // Units above U+10FFFF are invalid, not the invalid UTF-8 F4 90 80 80.
        {KICONV_UTF32LE, KICONV_UTF8, {0xFF, 0xFF, 0x10, 0x00}, KICONV_OK, 4, {0xF4, 0x8F, 0xBF, 0xBF}},
        {KICONV_UTF32LE, KICONV_UTF8, {0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00}, KICONV_BAD_INPUT, 4, {0x41}},
        {KICONV_UTF32LE, KICONV_UTF8, {0xFF, 0xFF, 0x1F, 0x00}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF32LE, KICONV_UTF8, {0x41, 0x00, 0x00, 0x00, 0x41}, KICONV_INCOMPLETE, 4, {0x41}},
        {KICONV_CP1252, KICONV_UTF16LE, {0x80, 0x81, 0x9F}, KICONV_OK, 3, {0xAC, 0x20, 0x81, 0x00, 0x78, 0x01}},
        {KICONV_CP1252, KICONV_LATIN1, {0x80, 0x8D, 0xE9}, KICONV_OK, 3, {0x1A, 0x8D, 0xE9}},
        {KICONV_LATIN1, KICONV_CP1252, {0x80, 0x81, 0x9F, 0xFF}, KICONV_OK, 4, {0x1A, 0x81, 0x1A, 0xFF}},
        // A big-endian source converts its whole units and leaves a partial one unread.
        {KICONV_UTF16BE, KICONV_UTF8, {0x00, 0x41, 0x00, 0x42, 0x00}, KICONV_OK, 4, {0x41, 0x42}},
        {KICONV_UTF16BE, KICONV_UTF8, {0x00, 0x41, 0xD8, 0x3D}, KICONV_INCOMPLETE, 2, {0x41}},
        {KICONV_UTF16BE, KICONV_LATIN1, {0xD8, 0x3D, 0xDE, 0x00, 0x00, 0xE9}, KICONV_OK, 6, {0x1A, 0xE9}},
        {KICONV_UTF32BE, KICONV_UTF8, {0x00, 0x01, 0xF6, 0x00, 0x00}, KICONV_OK, 4, {0xF0, 0x9F, 0x98, 0x80}},
        {KICONV_UTF32BE, KICONV_UTF8, {0x00, 0x20, 0x00, 0x00}, KICONV_BAD_INPUT, 0, {}},
        {KICONV_UTF32BE, KICONV_UTF8, {0x00, 0x11, 0x00, 0x00}, KICONV_BAD_INPUT, 0, {}},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(PairName({c.m_from, c.m_to}) + ": " + Hex(c.m_source));
        const Outcome outcome = RunAmple(c.m_from, c.m_to, c.m_source);
        EXPECT_EQ(c.m_result, outcome.m_result);
        EXPECT_EQ(c.m_get, outcome.m_get);
        EXPECT_EQ(Hex(c.m_output), Hex(outcome.m_output));
    }

    // U+0100 and the C1 controls the page lacks become SUB; everything above
    // U+FF but the page's specials too.
    const Bytes text = IcuEncode(u"\u0192\u02C6\u02DC\u0100\u0080\u20AC\u2122\u4E00", "UTF-16LE");
    // U+0080 gives 1A because byte 80 belongs to U+20AC, which accounts for the 80 two places
    // later.
    EXPECT_EQ("83 88 98 1A 1A 80 99 1A", Hex(RunAmple(KICONV_UTF16LE, KICONV_CP1252, text).m_output));

    // A target one byte short of the next character: everything before it.
    const Bytes euro = {0x41, 0xE2, 0x82, 0xAC};
    // The 41 takes two of the three bytes and U+20AC needs two more, so the third byte is left
    // unused and get stays at 1.
    Outcome shortOf = Convert(utf8_utf16, euro, 3);
    EXPECT_EQ(KICONV_OUTPUT_FULL, shortOf.m_result);
    EXPECT_EQ(1u, shortOf.m_get);
    EXPECT_EQ("41 00", Hex(shortOf.m_output));
    // This character needs a surrogate pair, four bytes. Three would hold the first half, but a
    // pair must not be split, so nothing is read.
    shortOf = Convert(utf8_utf16, Bytes{0xF0, 0x9F, 0x98, 0x80}, 3);
    EXPECT_EQ(KICONV_OUTPUT_FULL, shortOf.m_result);
    EXPECT_EQ(0u, shortOf.m_get);
}

TEST(KiconvTest, BigEndianSourcesLongerThanTheStackPiece)
{
    // Pieces of 64 bytes: surrogate pairs and a full target fall on their seams.
    LocalMax small(64);
    std::mt19937 random(5);
    for (unsigned from : {KICONV_UTF16BE, KICONV_UTF32BE})
    {
        for (unsigned to : {KICONV_UTF8, KICONV_LATIN1, KICONV_CP1252})
        {
            const kiconv_fn convert = kiconv_proc(from, to);
            if (convert == nullptr)
            {
                // Of the six combinations, UTF-32BE to the two code pages has no converter, so
                // four are run.
                continue;
            }
            SCOPED_TRACE(PairName({from, to}));
            for (int round = 0; round < 10; ++round)
            {
                // A hundred code points or more make at least 200 bytes of UTF-16BE or 400 of
                // UTF-32BE, enough to cross several seams.
                const Bytes source = RandomSource(random, from, to, 100 + random() % 400);
                const Bytes expected = IcuConvert(source, ICU_NAMES[from], ICU_NAMES[to]);
                const Outcome whole = RunAmple(from, to, source);
                EXPECT_EQ(KICONV_OK, whole.m_result);
                EXPECT_EQ(source.size(), whole.m_get);
                EXPECT_EQ(Hex(expected), Hex(whole.m_output));

                // At least one byte less than the whole output, and possibly 0. The modulo needs a
                // non-empty output, which the minimum length of the source provides.
                const size_t cut = random() % expected.size();
                const Outcome part = Convert(convert, source, cut);
                const Bytes read(source.begin(), source.begin() + part.m_get);
                EXPECT_EQ(Hex(IcuConvert(read, ICU_NAMES[from], ICU_NAMES[to])), Hex(part.m_output));
                EXPECT_EQ((part.m_get == source.size()) ? KICONV_OK : KICONV_OUTPUT_FULL, part.m_result);
            }
        }
    }
}
