/*
 * Drives the converters that WideStreamConverterFactory hands out and compares their output, piece
 * by piece, with one-shot ICU conversions of the same text. The calls follow one protocol:
 * SetSource and SetTarget, then Convert, which returns the bytes written without the terminator,
 * or -1 when a source that is not the last is used up. HasTargetDataLeft then tells whether
 * another target is needed, and ReInitialize readies a converter for the next value. The random
 * test builds its input with MakeSample and runs the protocol in Drain; the other tests step
 * through it by hand with fixed bytes.
 */
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/KiconvStreamConverter.h"
#include "support/WideStreamBlitter.h"
#include "support/WideStreamConverter.h"
#include "support/WideStreamConverterFactory.h"

#include "TextSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // The numeric values show up in the traces, so "kind 1" in a failure message means KICONV.
    enum Kind
    {
        BLITTER,
        KICONV,
        LIBRARY
    };

    // Tells the converter classes apart by dynamic_cast. A converter of an unknown class, or a
    // null pointer, fails the expectation but still comes back as LIBRARY, so the caller goes on.
    Kind KindOf(IWStreamConverter* in_converter)
    {
        if (dynamic_cast<WideStreamBlitter*>(in_converter) != nullptr)
        {
            return BLITTER;
        }
        if (dynamic_cast<KiconvStreamConverter*>(in_converter) != nullptr)
        {
            return KICONV;
        }
        EXPECT_NE(nullptr, dynamic_cast<WideStreamConverter*>(in_converter));
        return LIBRARY;
    }

    // Gives the message key as UTF-8 so that tests can compare it with plain string literals.
    std::string Key(const ErrorException& in_e)
    {
        return in_e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
    }

    // The name has two uses: it labels traces, and it is the encoding name passed to the Icu
    // helpers. It must therefore be one that those helpers accept.
    const char* Name(EncodingType in_encoding)
    {
        return EncodingInfo::GetEncodingName(in_encoding);
    }

    // Matters to MakeSample alone, which draws from a narrower repertoire when either side is one
    // of these code pages.
    bool IsFastCodePage(EncodingType in_encoding)
    {
        return in_encoding == ENC_LATIN1 || in_encoding == ENC_CP1252 || in_encoding == ENC_IBM_5348;
    }

    bool IsUtf16(EncodingType in_encoding)
    {
        return in_encoding == ENC_UTF16_LE || in_encoding == ENC_UTF16_BE;
    }

    // Terminated pieces of UTF-32, and of UTF-16 that may cut pairs, fill
    // their target to the last whole unit before the terminator.
    bool FillsEveryPiece(EncodingType in_target, bool in_terminate, bool in_cutsPairs)
    {
        // In UTF-32 a unit is a whole code point, so nothing has to be held back. A UTF-8 target
        // may stop early: with two bytes left before the terminator, a three-byte character waits
        // for the next piece. UTF-16 stops early in the same way when a pair does not fit and may
        // not be cut.
        return in_terminate && ((IsUtf16(in_target) && in_cutsPairs) || in_target == ENC_UTF32_LE || in_target == ENC_UTF32_BE);
    }

    // The factory lives for this call only, so the returned converter must not depend on it. The
    // AutoPtr owns the converter.
    AutoPtr<IWStreamConverter> Make(EncodingType in_source, EncodingType in_target, bool in_terminate)
    {
        WideStreamConverterFactory factory;
        return factory.MakeNewWStreamConverter(in_source, in_target, in_terminate);
    }

    // Random text held by the source encoding, as the source's bytes cut into
    // pieces (at code points, or anywhere), with the one-shot conversion and
    // the offsets in it where a target code point ends.
    struct Sample
    {
        // In the order they are to be fed. MakeSample leaves at least one entry, possibly an empty
        // one, because Drain reads the first without a check.
        std::vector<Bytes> m_sources;
        Bytes m_expected;
        // Offsets are in bytes and include 0, so an empty first piece counts as ending on a
        // boundary.
        std::set<size_t> m_boundaries;
        // In a UTF-16 target, the offsets between the halves of a pair.
        std::set<size_t> m_pairMiddles;
    };

    // Converts the text one code point at a time, so that the offset after each is known, and
    // appends the results to the expected bytes. The source bytes are cut into pieces during that
    // loop or, for in_cutAnywhere, after it.
    Sample MakeSample(std::mt19937& io_random, EncodingType in_source, EncodingType in_target, bool in_cutAnywhere)
    {
        const Repertoire repertoire = (IsFastCodePage(in_target) || IsFastCodePage(in_source))
            ? Repertoire::UnicodeNoIgnorables
            : Repertoire::Unicode;
        // The text goes through the source encoding and back, so that the rest of the function
        // works with what that encoding really holds. The length is 0 to 149 code points, so empty
        // samples occur too.
        const std::u16string text = IcuDecode(
            IcuEncode(ToUtf16(RandomCodePoints(io_random, io_random() % 150, repertoire)), Name(in_source)),
            Name(in_source));
        Sample sample;
        sample.m_boundaries.insert(0);
        Bytes all;
        Bytes piece;
        for (size_t i = 0; i < text.size();)
        {
            // A code point beyond U+FFFF takes two UTF-16 units, which must be encoded together.
            // The length check keeps a lead unit at the very end from reaching past the text.
            const size_t width = (U16_IS_LEAD(text[i]) && i + 1 < text.size()) ? 2 : 1;
            const std::u16string cp = text.substr(i, width);
            const Bytes source = IcuEncode(cp, Name(in_source));
            const Bytes target = IcuEncode(cp, Name(in_target));
            if (IsUtf16(in_target) && target.size() == 4)
            {
                // Has to run before the pair is appended, as it counts from the pair's start. With
                // 6 bytes so far, the middle is at 8 and the boundary added below is at 10.
                sample.m_pairMiddles.insert(sample.m_expected.size() + 2);
            }
            sample.m_expected.insert(sample.m_expected.end(), target.begin(), target.end());
            sample.m_boundaries.insert(sample.m_expected.size());
            all.insert(all.end(), source.begin(), source.end());
            piece.insert(piece.end(), source.begin(), source.end());
            // Ends a piece after about one code point in twenty, never inside one.
            if (!in_cutAnywhere && io_random() % 20 == 0)
            {
                sample.m_sources.push_back(piece);
                piece.clear();
            }
            i += width;
        }
        if (in_cutAnywhere)
        {
            size_t start = 0;
            while (start < all.size())
            {
                // Pieces of 1 to 40 bytes, cut without regard to characters, so one character may
                // be spread over several sources.
                const size_t length = std::min<size_t>(1 + io_random() % 40, all.size() - start);
                sample.m_sources.push_back(Bytes(all.begin() + start, all.begin() + start + length));
                start += length;
            }
        }
        else
        {
            // Pushed even when empty, which happens if the last code point ended a piece. The
            // converter is then given an empty last source.
            sample.m_sources.push_back(piece);
        }
        // Reached with an empty text cut anywhere, where the loop above adds no piece.
        if (sample.m_sources.empty())
        {
            sample.m_sources.push_back(Bytes());
        }
        // Checks the sample itself: converting code point by code point must give the same bytes
        // as converting everything at once. A stateful target would break this, since each code
        // point encoded alone would bring its own shift sequences. Such targets have tests of
        // their own below.
        EXPECT_EQ(Hex(IcuConvert(all, Name(in_source), Name(in_target))), Hex(sample.m_expected));
        return sample;
    }

    // Drains a sample through targets of random sizes; returns the pieces.
    // in_fills: every piece but the last fills its target up to the
    // terminator of in_unit bytes.
    std::vector<Bytes> Drain(IWStreamConverter& io_converter, const Sample& in_sample, std::mt19937& io_random,
        int in_unit, int in_smallest, bool in_fills)
    {
        std::vector<Bytes> pieces;
        // Index of the source now set. It moves on when Convert returns -1, independently of the
        // targets.
        size_t source = 0;
        io_converter.SetSource(in_sample.m_sources[0].data(), static_cast<int64_t>(in_sample.m_sources[0].size()));
        // The limit turns a converter that makes no progress into a failure instead of an endless
        // test.
        for (int calls = 0; calls < 100000; ++calls)
        {
            // From in_smallest to in_smallest + 39 bytes. With a terminator the caller passes room
            // for the longest code point and the terminator, so that each target can take at least
            // one character.
            const size_t size = static_cast<size_t>(in_smallest) + io_random() % 40;
            // The eight extra bytes lie beyond the length given to SetTarget and show any write
            // past it.
            Bytes target(size + 8, 0xEE);
            io_converter.SetTarget(target.data(), static_cast<int64_t>(size));
            int32_t written;
            for (;;)
            {
                // Worked out anew for each source. The loop relies on -1 coming from
                // Convert(false) alone, because there is no source to move on to after the last.
                const bool last = source + 1 == in_sample.m_sources.size();
                written = io_converter.Convert(last);
                if (written != -1)
                {
                    break;
                }
                // Only the source is replaced here. The target stays set, so one piece can collect
                // output from several sources.
                ++source;
                io_converter.SetSource(
                    in_sample.m_sources[source].data(), static_cast<int64_t>(in_sample.m_sources[source].size()));
            }
            EXPECT_GE(written, 0);
            EXPECT_LE(static_cast<size_t>(written), size);
            // Nothing past the target's length is touched.
            EXPECT_EQ(Bytes(8, 0xEE), Bytes(target.begin() + static_cast<long>(size), target.end()));
            pieces.push_back(Bytes(target.begin(), target.begin() + written));
            if (in_unit > 0)
            {
                // The count leaves out the terminator, so both together have to fit, and the zeros
                // must follow the last byte written directly.
                EXPECT_LE(static_cast<size_t>(written + in_unit), size);
                EXPECT_EQ(Bytes(static_cast<size_t>(in_unit), 0),
                    Bytes(target.begin() + written, target.begin() + written + in_unit));
            }
            // Both conditions are needed: a converter can have used up its data while further
            // sources wait. Returning here also spares the last piece the fill check, as it may
            // well be short.
            if (source + 1 == in_sample.m_sources.size() && !io_converter.HasTargetDataLeft())
            {
                return pieces;
            }
            if (in_fills)
            {
                // The room before the terminator, rounded down to whole units. For a size of 13
                // and a unit of 4 that is (13 - 4) / 4 * 4 = 8, which leaves one byte unused.
                EXPECT_EQ((size - static_cast<size_t>(in_unit)) / static_cast<size_t>(in_unit) *
                        static_cast<size_t>(in_unit),
                    static_cast<size_t>(written))
                    << "a piece left room";
            }
        }
        ADD_FAILURE() << "no end";
        return pieces;
    }

    struct Pair
    {
        EncodingType m_source;
        EncodingType m_target;
    };
}

// Pins the choice of class for each pair, since the converters differ in how they accept cut
// sources and fill targets. Some rows differ little yet go different ways: ASCII into UTF-8 is
// copied but into UTF-16 LE goes to the library, and Latin-1 into UTF-32 BE is KICONV while CP1252
// into UTF-32 LE is not.
TEST(StreamConverterTest, TheFactoryPicksTheConverter)
{
    const struct
    {
        EncodingType m_source;
        EncodingType m_target;
        bool m_terminate;
        Kind m_kind;
    } CASES[] = {
        {ENC_UTF8, ENC_UTF8, true, BLITTER},
        {ENC_UTF16_LE, ENC_UTF16_LE, false, BLITTER},
        {ENC_US_ASCII, ENC_CP1252, true, BLITTER},
        {ENC_US_ASCII, ENC_UTF8, false, BLITTER},
        {ENC_LATIN1, ENC_LATIN1, true, BLITTER},
        {ENC_SJIS, ENC_SJIS, false, BLITTER},
        // Copied as it is also with a terminator, cut after a whole character.
        {ENC_SJIS, ENC_SJIS, true, BLITTER},
        {ENC_ISO_2022_LOCALE_JA_VERSION_1, ENC_ISO_2022_LOCALE_JA_VERSION_1, true, BLITTER},
        // EBCDIC does not hold ASCII as it is.
        {ENC_US_ASCII, ENC_IBM037, false, LIBRARY},
        {ENC_UTF8, ENC_UTF16_LE, true, KICONV},
        {ENC_IBM_5348, ENC_UTF8, false, KICONV},
        {ENC_UTF16_BE, ENC_CP1252, true, KICONV},
        {ENC_LATIN1, ENC_UTF32_BE, false, KICONV},
        {ENC_US_ASCII, ENC_UTF16_LE, true, LIBRARY},
        {ENC_UTF16_LE, ENC_UTF32_LE, false, LIBRARY},
        {ENC_UTF8, ENC_SJIS, true, LIBRARY},
        {ENC_CP1252, ENC_UTF32_LE, false, LIBRARY},
        {ENC_IBM_5348, ENC_CP1252, false, LIBRARY},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(std::string(Name(c.m_source)) + " -> " + Name(c.m_target));
        AutoPtr<IWStreamConverter> converter = Make(c.m_source, c.m_target, c.m_terminate);
        EXPECT_EQ(c.m_kind, KindOf(converter.Get()));
        EXPECT_TRUE(converter->CanConvert(c.m_source, c.m_target));
        // No row has GBK as its target, so every converter must refuse this pair.
        EXPECT_FALSE(converter->CanConvert(c.m_target, ENC_GBK));
    }
}

// Converts random text through sources and targets of random sizes and expects the joined pieces
// to equal the one-shot conversion.
TEST(StreamConverterTest, PiecesMakeUpTheWholeConversion)
{
    const Pair PAIRS[] = {
        {ENC_UTF8, ENC_UTF8}, {ENC_UTF16_LE, ENC_UTF16_LE}, {ENC_UTF32_BE, ENC_UTF32_BE}, {ENC_US_ASCII, ENC_CP1252},
        {ENC_LATIN1, ENC_LATIN1}, {ENC_SJIS, ENC_SJIS}, {ENC_UTF8, ENC_UTF16_LE}, {ENC_UTF8, ENC_UTF32_BE},
        {ENC_UTF16_LE, ENC_UTF8}, {ENC_UTF16_BE, ENC_CP1252}, {ENC_UTF32_LE, ENC_UTF8}, {ENC_LATIN1, ENC_UTF16_BE},
        {ENC_CP1252, ENC_UTF8}, {ENC_IBM_5348, ENC_UTF16_LE}, {ENC_UTF8, ENC_LATIN1}, {ENC_UTF16_LE, ENC_UTF32_LE},
        {ENC_UTF8, ENC_SJIS}, {ENC_SJIS, ENC_UTF8}, {ENC_US_ASCII, ENC_UTF16_LE}, {ENC_EUC_KR, ENC_UTF16_BE},
        {ENC_UTF8, ENC_IBM037}, {ENC_GBK, ENC_UTF32_LE}, {ENC_UTF16_LE, ENC_UTF16_BE}, {ENC_UTF8, ENC_BIG5},
    };
    // The fixed seed makes a failure repeatable. All pairs share this generator, so adding a pair
    // or a round changes the samples of those that follow.
    std::mt19937 random(2024);
    for (const Pair& pair : PAIRS)
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            // Without a terminator; with one; with one, UTF-16 pairs cut.
            const bool terminate = mode > 0;
            const bool cutsPairs = mode == 2;
            // Cutting pairs has no meaning for other targets, so mode 2 would only repeat mode 1
            // for them.
            if (cutsPairs && !IsUtf16(pair.m_target))
            {
                continue;
            }
            AutoPtr<IWStreamConverter> converter = Make(pair.m_source, pair.m_target, terminate);
            // Set once, before the rounds. Mode 2 expects full pieces in every round, so the
            // setting has to outlast ReInitialize.
            converter->SetCutsSurrogatePairs(cutsPairs);
            const Kind kind = KindOf(converter.Get());
            SCOPED_TRACE(std::string(Name(pair.m_source)) + " -> " + Name(pair.m_target) +
                (terminate ? " terminated, kind " : ", kind ") + std::to_string(kind) + (cutsPairs ? ", pairs cut" : ""));
            const int unit = EncodingInfo::GetNumBytesInCodeUnit(pair.m_target);
            // The most bytes one code point can take in the target. For UTF-16, with units of two
            // bytes and at most two units, this is 4, and the smallest terminated target below is
            // 2 + 4 = 6 bytes.
            const int codePoint = unit * EncodingInfo::GetMaxCodeUnitsInCodePoint(pair.m_target);
            for (int round = 0; round < 12; ++round)
            {
                // The table-driven converter takes sources of whole code
                // points; the others any cut, but for the terminated copier.
                const bool anywhere = kind == LIBRARY || (kind == BLITTER && !terminate);
                const Sample sample = MakeSample(random, pair.m_source, pair.m_target, anywhere);
                // One converter for many values.
                converter->ReInitialize();
                // A unit of 0 turns off the terminator checks in Drain. Without a terminator,
                // targets may be as small as one byte, which cuts code points on purpose.
                const std::vector<Bytes> pieces = Drain(*converter, sample, random, terminate ? unit : 0,
                    terminate ? unit + codePoint : 1, FillsEveryPiece(pair.m_target, terminate, cutsPairs));
                Bytes whole;
                for (const Bytes& piece : pieces)
                {
                    // The size of whole is now the offset where this piece ended, which is what
                    // the boundary sets hold.
                    whole.insert(whole.end(), piece.begin(), piece.end());
                    if (terminate)
                    {
                        // A terminated piece never ends inside a code point,
                        // unless UTF-16 pairs may be cut.
                        EXPECT_TRUE(sample.m_boundaries.count(whole.size()) == 1 ||
                            (cutsPairs && sample.m_pairMiddles.count(whole.size()) == 1))
                            << "after " << Hex(piece);
                    }
                }
                // Asserted, not just expected, so the first bad sample ends the test instead of
                // flooding the log. Its trace names the pair, the mode and the kind.
                ASSERT_EQ(Hex(sample.m_expected), Hex(whole));
                EXPECT_FALSE(converter->HasTargetDataLeft());
            }
        }
    }
}

// Walks through single calls with known bytes, checking the return value and HasTargetDataLeft
// after each.
TEST(StreamConverterTest, StepsAndFlags)
{
    AutoPtr<IWStreamConverter> converter = Make(ENC_UTF8, ENC_UTF16_LE, false);
    EXPECT_FALSE(converter->HasTargetDataLeft());
    const unsigned char ab[] = {'a', 'b', 0};
    // With a length of -3 the converter finds the end at the zero byte: the result below is four
    // bytes, "ab" in UTF-16. Other negative lengths are errors, as BadInputAndBadArguments shows
    // for -2.
    converter->SetSource(ab, -3);
    EXPECT_TRUE(converter->HasTargetDataLeft());
    unsigned char target[8];
    converter->SetTarget(target, 8);
    // The source is used up and more could follow, so the answer is -1 and not a count. The final
    // call then reports the four bytes without a new source.
    EXPECT_EQ(-1, converter->Convert(false));
    EXPECT_FALSE(converter->HasTargetDataLeft());
    EXPECT_EQ(4, converter->Convert(true));

    // The table-driven converter fills a target to its end and holds the
    // rest of a cut code point.
    converter->SetSource(ab, 2);
    // Three bytes take all of "a" and the low byte of "b". The high byte is held back and comes
    // first in the next target.
    converter->SetTarget(target, 3);
    EXPECT_EQ(3, converter->Convert(false));
    EXPECT_EQ(Hex(Bytes{'a', 0, 'b'}), Hex(Bytes(target, target + 3)));
    EXPECT_TRUE(converter->HasTargetDataLeft());
    // Full: nothing more until a new target.
    EXPECT_EQ(3, converter->Convert(false));
    // A new target starts the count again, so the held byte alone gives 1.
    converter->SetTarget(target, 8);
    EXPECT_EQ(1, converter->Convert(true));
    EXPECT_EQ(0, target[0]);
    EXPECT_FALSE(converter->HasTargetDataLeft());

    // The copier with a terminator: abcd and a zero, then ef and a zero.
    AutoPtr<IWStreamConverter> copier = Make(ENC_UTF8, ENC_UTF8, true);
    const unsigned char abcdef[] = "abcdef";
    copier->SetSource(abcdef, 6);
    unsigned char five[5];
    copier->SetTarget(five, 5);
    EXPECT_EQ(4, copier->Convert(true));
    // Compares five bytes, which takes in the literal's own zero and so checks the terminator as
    // well.
    EXPECT_EQ(0, memcmp(five, "abcd", 5));
    EXPECT_TRUE(copier->HasTargetDataLeft());
    copier->SetTarget(five, 5);
    EXPECT_EQ(2, copier->Convert(true));
    EXPECT_EQ(0, memcmp(five, "ef", 3));
    EXPECT_FALSE(copier->HasTargetDataLeft());

    // ... and it does not cut a character: a and a zero, then the é.
    const unsigned char aAcute[] = {'a', 0xC3, 0xA9};
    copier->ReInitialize();
    copier->SetSource(aAcute, 3);
    // Filled with 9 so that an untouched byte can be told from a terminator. Two bytes are free
    // before the zero, "a" takes one, and the two bytes of the é do not fit in the other.
    unsigned char three[3] = {9, 9, 9};
    copier->SetTarget(three, 3);
    EXPECT_EQ(1, copier->Convert(true));
    EXPECT_EQ(Hex(Bytes{'a', 0, 9}), Hex(Bytes(three, three + 3)));
    copier->SetTarget(three, 3);
    EXPECT_EQ(2, copier->Convert(true));
    EXPECT_EQ(Hex(Bytes{0xC3, 0xA9, 0}), Hex(Bytes(three, three + 3)));

    // Less room than one code unit for the terminator: nothing, full, more.
    AutoPtr<IWStreamConverter> wide = Make(ENC_UTF16_LE, ENC_UTF16_LE, true);
    const unsigned char a16[] = {'a', 0};
    wide->SetSource(a16, 2);
    // The terminator takes two bytes here, so not even that fits, and the 9 must survive.
    unsigned char one[1] = {9};
    wide->SetTarget(one, 1);
    EXPECT_EQ(0, wide->Convert(true));
    EXPECT_EQ(9, one[0]);
    EXPECT_TRUE(wide->HasTargetDataLeft());
}

TEST(StreamConverterTest, TheUnicodeLibraryConverterKeepsCodePointsWholeBeforeATerminator)
{
    // Two double-byte characters; the first target has room for one and
    // the terminator only.
    AutoPtr<IWStreamConverter> converter = Make(ENC_UTF8, ENC_SJIS, true);
    // Six bytes in UTF-8, three for each character, which become two bytes each in SJIS.
    const Bytes source = IcuEncode(u"\u65E5\u672C", "UTF-8");
    converter->SetSource(source.data(), static_cast<int64_t>(source.size()));
    unsigned char target[4] = {9, 9, 9, 9};
    converter->SetTarget(target, 4);
    EXPECT_EQ(2, converter->Convert(true));
    // After the first character and the zero one byte is left. It keeps its 9, so no half of the
    // second character was written and then covered up.
    EXPECT_EQ(Hex(Bytes{0x93, 0xFA, 0, 9}), Hex(Bytes(target, target + 4)));
    EXPECT_TRUE(converter->HasTargetDataLeft());
    converter->SetTarget(target, 4);
    EXPECT_EQ(2, converter->Convert(true));
    EXPECT_EQ(Hex(Bytes{0x96, 0x7B, 0}), Hex(Bytes(target, target + 3)));
    EXPECT_FALSE(converter->HasTargetDataLeft());

    // A long value through the intermediate in small pieces.
    std::u16string text;
    // 9000 characters of three, one and two bytes, together 18000 bytes of UTF-8.
    for (int i = 0; i < 3000; ++i)
    {
        text += u"\u65E5a\u00E9";
    }
    const Bytes utf8 = IcuEncode(text, "UTF-8");
    AutoPtr<IWStreamConverter> longer = Make(ENC_UTF8, ENC_EUC_JP, true);
    ASSERT_EQ(LIBRARY, KindOf(longer.Get()));
    longer->SetSource(utf8.data(), static_cast<int64_t>(utf8.size()));
    Bytes whole;
    // Leaves 1000 bytes for data before the one-byte terminator.
    Bytes buffer(1001);
    while (longer->HasTargetDataLeft())
    {
        longer->SetTarget(buffer.data(), static_cast<int64_t>(buffer.size()));
        const int32_t written = longer->Convert(true);
        whole.insert(whole.end(), buffer.begin(), buffer.begin() + written);
    }
    EXPECT_EQ(Hex(IcuEncode(text, "EUC-JP")), Hex(whole));
}

TEST(StreamConverterTest, ATerminatedUtf16PieceMayEndBetweenTheHalvesOfASurrogatePair)
{
    // Asked to, every piece but the last holds as many target units as fit
    // before the terminator, whichever converter serves the pair; the next
    // piece goes on with the low surrogate.
    const std::u16string text = u"aa\U0001F600z\U0001F600\U0001F600b";
    // The last pair has a UTF-32 target, which has no surrogates. The setting must do no harm
    // there, and pieces still fill to the last whole unit.
    const Pair PAIRS[] = {
        {ENC_UTF16_LE, ENC_UTF16_LE}, {ENC_UTF8, ENC_UTF16_LE}, {ENC_UTF8, ENC_UTF16_BE},
        {ENC_UTF32_LE, ENC_UTF16_LE}, {ENC_UTF16_BE, ENC_UTF16_LE}, {ENC_UTF8, ENC_UTF32_LE},
    };
    for (const Pair& pair : PAIRS)
    {
        const Bytes source = IcuEncode(text, Name(pair.m_source));
        const Bytes expected = IcuEncode(text, Name(pair.m_target));
        const size_t unit = static_cast<size_t>(EncodingInfo::GetNumBytesInCodeUnit(pair.m_target));
        // Starts at one unit plus the terminator, the least that lets a piece make progress. Sizes
        // that are no multiple of the unit leave spare bytes at the end.
        for (size_t size = 2 * unit; size <= 5 * unit + 1; ++size)
        {
            AutoPtr<IWStreamConverter> converter = Make(pair.m_source, pair.m_target, true);
            converter->SetCutsSurrogatePairs(true);
            SCOPED_TRACE(std::string(Name(pair.m_source)) + " -> " + Name(pair.m_target) + ", kind " +
                std::to_string(KindOf(converter.Get())) + ", target " + std::to_string(size));
            converter->SetSource(source.data(), static_cast<int64_t>(source.size()));
            // What a full piece holds. For UTF-16 and a size of 9 this is (9 - 2) / 2 * 2 = 6, so
            // the text's 20 bytes come as 6, 6, 6 and 2.
            const size_t piece = (size - unit) / unit * unit;
            // Steps by the expected piece, not by the returned count. The assertion below keeps
            // the two equal, except for the last piece, which ends the loop.
            for (size_t offset = 0; offset < expected.size(); offset += piece)
            {
                Bytes target(size + 4, 0xEE);
                converter->SetTarget(target.data(), static_cast<int64_t>(size));
                const size_t count = std::min(piece, expected.size() - offset);
                int32_t written = -1;
                try
                {
                    written = converter->Convert(true);
                }
                catch (const ErrorException& e)
                {
                    // Caught here so that the failure names the message key and the offset where
                    // the piece began. FAIL also leaves the test.
                    FAIL() << Key(e) << " at " << offset;
                }
                ASSERT_EQ(static_cast<int32_t>(count), written) << "at " << offset;
                // Compares the data and the terminator in one string, with a bar between them to
                // show which side differs.
                EXPECT_EQ(Hex(Bytes(expected.begin() + static_cast<long>(offset),
                              expected.begin() + static_cast<long>(offset + count))) +
                        " | " + Hex(Bytes(unit, 0)),
                    Hex(Bytes(target.begin(), target.begin() + static_cast<long>(count))) + " | " +
                        Hex(Bytes(target.begin() + static_cast<long>(count),
                            target.begin() + static_cast<long>(count + unit))));
                EXPECT_EQ(Bytes(4, 0xEE), Bytes(target.begin() + static_cast<long>(size), target.end()));
            }
            EXPECT_FALSE(converter->HasTargetDataLeft());
        }
    }
}

TEST(StreamConverterTest, BadInputAndBadArguments)
{
    // A source ending inside a sequence.
    AutoPtr<IWStreamConverter> converter = Make(ENC_UTF8, ENC_UTF16_LE, true);
    // 0xC3 opens a two-byte sequence whose second byte is missing. As the call is final, nothing
    // can complete it.
    const unsigned char cut[] = {'a', 0xC3};
    converter->SetSource(cut, 2);
    unsigned char target[16];
    converter->SetTarget(target, 16);
    try
    {
        converter->Convert(true);
        ADD_FAILURE();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("ICUConvErrNotRecog", Key(e));
    }
    // A big-endian source ending in part of a unit.
    AutoPtr<IWStreamConverter> fromBigEndian = Make(ENC_UTF16_BE, ENC_UTF8, false);
    // One whole unit, 00 61, and the first byte of another.
    const unsigned char odd[] = {0, 'a', 0};
    fromBigEndian->SetSource(odd, 3);
    fromBigEndian->SetTarget(target, 16);
    EXPECT_THROW(fromBigEndian->Convert(true), ErrorException);

    // After a failure the converter is reinitialised and serves again.
    converter->ReInitialize();
    // Reuses the converter that threw above. Four bytes are expected for two units, so nothing of
    // the cut sequence may remain.
    const unsigned char fine[] = {'o', 'k'};
    converter->SetSource(fine, 2);
    converter->SetTarget(target, 16);
    EXPECT_EQ(4, converter->Convert(true));

    try
    {
        converter->SetSource(fine, -2);
        ADD_FAILURE();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("InvalidArgumentParam", Key(e));
    }
    EXPECT_THROW(converter->SetTarget(nullptr, 4), ErrorException);
    // The source encoding is valid, so it is the unknown target that the factory must refuse.
    EXPECT_THROW(Make(ENC_UTF8, static_cast<EncodingType>(200), false), ErrorException);
}

TEST(StreamConverterTest, TheSameEncodingKeepsItsBytesAndCutsAfterWholeCharacters)
{
    // The Unicode library would write 41 7F 42 7F 7F 43 for this SJIS text.
    const Bytes odd = {0x41, 0xFF, 0x42, 0xA0, 0xFD, 0x43};
    AutoPtr<IWStreamConverter> copier = Make(ENC_SJIS, ENC_SJIS, true);
    copier->SetSource(odd.data(), static_cast<int64_t>(odd.size()));
    unsigned char target[16];
    copier->SetTarget(target, 16);
    // Six bytes in and six out: bytes that are not proper SJIS pass through without being
    // replaced.
    ASSERT_EQ(6, copier->Convert(true));
    EXPECT_EQ(Hex(odd) + " 00", Hex(Bytes(target, target + 7)));

    // Each piece ends after a whole character: a double-byte one, and in a
    // stateful code page an escape sequence, is never cut.
    const struct
    {
        EncodingType m_encoding;
        std::u16string m_text;
        int64_t m_target;
        std::vector<Bytes> m_pieces;
    } CASES[] = {
        {ENC_SJIS, u"a\u65E5\u672C", 3, {{0x61}, {0x93, 0xFA}, {0x96, 0x7B}}},
        {ENC_SJIS, u"a\u65E5\u672C", 4, {{0x61, 0x93, 0xFA}, {0x96, 0x7B}}},
        {ENC_ISO_2022_LOCALE_JA_VERSION_1, u"a\u65E5b", 4,
            {{0x61}, {0x1B, 0x24, 0x42}, {0x46, 0x7C}, {0x1B, 0x28, 0x42}, {0x62}}},
        {ENC_ISO_2022_LOCALE_JA_VERSION_1, u"a\u65E5b", 6,
            {{0x61, 0x1B, 0x24, 0x42}, {0x46, 0x7C, 0x1B, 0x28, 0x42}, {0x62}}},
    };
    // In the row for four bytes, three are free before the zero. "a" and the three-byte escape
    // sequence need four, so they are split; the two-byte character and the closing escape need
    // five, so they are split as well. With six bytes, five are free, and each of these couples
    // fits in one piece.
    for (const auto& c : CASES)
    {
        const Bytes source = IcuEncode(c.m_text, Name(c.m_encoding));
        SCOPED_TRACE(std::string(Name(c.m_encoding)) + " " + Hex(source) + " into " + std::to_string(c.m_target));
        AutoPtr<IWStreamConverter> converter = Make(c.m_encoding, c.m_encoding, true);
        converter->SetSource(source.data(), static_cast<int64_t>(source.size()));
        std::vector<Bytes> pieces;
        // The longest row has five pieces, so ten calls are ample and still stop a converter that
        // does not finish.
        for (int i = 0; i < 10 && converter->HasTargetDataLeft(); ++i)
        {
            Bytes piece(static_cast<size_t>(c.m_target), 0xEE);
            converter->SetTarget(piece.data(), c.m_target);
            const int32_t written = converter->Convert(true);
            ASSERT_GE(written, 0);
            EXPECT_EQ(0, piece[static_cast<size_t>(written)]);
            pieces.push_back(Bytes(piece.begin(), piece.begin() + written));
        }
        // Must hold before the loop below, which uses one index for both lists.
        ASSERT_EQ(c.m_pieces.size(), pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            EXPECT_EQ(Hex(c.m_pieces[i]), Hex(pieces[i])) << "piece " << i;
        }
    }
}

// Checks the end of the input: the shift back to the initial state is written once the last source
// is known, and a character still open at that point is an error.
TEST(StreamConverterTest, TheUnicodeLibraryConverterFlushesTheLastSource)
{
    // A stateful target gets its closing shift, in one piece or many, with
    // or without a terminator, also when the last source came by Convert(false).
    const struct
    {
        EncodingType m_target;
        std::u16string m_text;
    } CASES[] = {
        {ENC_ISO_2022_LOCALE_JA_VERSION_1, u"a\u65E5"},
        {ENC_ISO_2022_LOCALE_KO_VERSION_0, u"\uD55C"},
        {ENC_HZ_GB_2312, u"x\u4E2D"},
    };
    for (const auto& c : CASES)
    {
        const Bytes source = IcuEncode(c.m_text, "UTF-8");
        const Bytes expected = IcuEncode(c.m_text, Name(c.m_target));
        for (bool terminate : {false, true})
        {
            for (int64_t size : {int64_t(64), int64_t(13)})
            {
                for (bool lateFinal : {false, true})
                {
                    SCOPED_TRACE(std::string(Name(c.m_target)) + (terminate ? " terminated" : "") + ", target " +
                        std::to_string(size) + (lateFinal ? ", final after the source" : ""));
                    AutoPtr<IWStreamConverter> converter = Make(ENC_UTF8, c.m_target, terminate);
                    ASSERT_EQ(LIBRARY, KindOf(converter.Get()));
                    converter->SetSource(source.data(), static_cast<int64_t>(source.size()));
                    Bytes whole;
                    Bytes target(static_cast<size_t>(size));
                    converter->SetTarget(target.data(), size);
                    // In the late case the converter first sees the source as one that others may
                    // follow, so it cannot close the shift state yet.
                    int32_t written = lateFinal ? converter->Convert(false) : converter->Convert(true);
                    for (int i = 0; i < 10; ++i)
                    {
                        if (written == -1)
                        {
                            // Finishes into the same target with no new source. The count covers
                            // everything written since SetTarget, so the bytes are taken once.
                            written = converter->Convert(true);
                        }
                        whole.insert(whole.end(), target.begin(), target.begin() + written);
                        if (!converter->HasTargetDataLeft())
                        {
                            break;
                        }
                        converter->SetTarget(target.data(), size);
                        written = converter->Convert(true);
                    }
                    // For "a" and U+65E5 in ISO-2022-JP-1 this is 61, 1B 24 42, 46 7C, 1B 28 42.
                    // Without the flush the last three bytes would be missing.
                    EXPECT_EQ(Hex(expected), Hex(whole));
                }
            }
        }
    }

    // A last source that ends inside a character is an error; a source that
    // more follow keeps the start of the character for the next one.
    const unsigned char cut[] = {'a', 0xE6};
    // Together with the 0xE6 in cut these bytes make U+65E5, which is 93 FA in SJIS.
    const unsigned char rest[] = {0x97, 0xA5};
    for (bool terminate : {false, true})
    {
        AutoPtr<IWStreamConverter> converter = Make(ENC_UTF8, ENC_SJIS, terminate);
        unsigned char target[16];
        converter->SetSource(cut, 2);
        converter->SetTarget(target, 16);
        EXPECT_EQ(-1, converter->Convert(false));
        converter->SetSource(rest, 2);
        // Three bytes, counting the "a" from the first source, because the target was not changed
        // in between.
        EXPECT_EQ(3, converter->Convert(true));
        EXPECT_EQ("61 93 FA", Hex(Bytes(target, target + 3)));

        // The same two bytes are now the last source, and what was an open character before
        // becomes an error.
        converter->ReInitialize();
        converter->SetSource(cut, 2);
        converter->SetTarget(target, 16);
        try
        {
            converter->Convert(true);
            ADD_FAILURE() << "a cut character passed";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("ICUConvErrNotRecog", Key(e));
        }
    }
}

// With data left, an empty piece would keep a caller that loops on HasTargetDataLeft from getting
// any further, so the converter throws instead.
TEST(StreamConverterTest, ATerminatedPieceThatCannotHoldOneCharacterIsAnError)
{
    // U+00CE in ISO-2022-JP-1 takes an escape sequence, two bytes and the
    // closing shift: nine bytes, more than these targets hold.
    const unsigned char iCircumflex[] = {0xC3, 0x8E};
    // Less the terminator, four and five bytes are free, which is too few for the nine needed.
    for (int64_t size : {int64_t(5), int64_t(6)})
    {
        SCOPED_TRACE(size);
        AutoPtr<IWStreamConverter> converter = Make(ENC_UTF8, ENC_ISO_2022_LOCALE_JA_VERSION_1, true);
        converter->SetSource(iCircumflex, 2);
        unsigned char target[6];
        converter->SetTarget(target, size);
        try
        {
            converter->Convert(true);
            ADD_FAILURE() << "an empty piece with data left";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("InvalidNumCodePtInBuffer", Key(e));
        }
    }
    // Room for it: the whole character at once.
    AutoPtr<IWStreamConverter> converter = Make(ENC_UTF8, ENC_ISO_2022_LOCALE_JA_VERSION_1, true);
    converter->SetSource(iCircumflex, 2);
    unsigned char target[16];
    converter->SetTarget(target, 16);
    const int32_t written = converter->Convert(true);
    EXPECT_EQ(Hex(IcuEncode(u"\u00CE", Name(ENC_ISO_2022_LOCALE_JA_VERSION_1))), Hex(Bytes(target, target + written)));
    EXPECT_FALSE(converter->HasTargetDataLeft());

    // A target that holds the terminator only stays an empty piece.
    AutoPtr<IWStreamConverter> probe = Make(ENC_UTF8, ENC_ISO_2022_LOCALE_JA_VERSION_1, true);
    probe->SetSource(iCircumflex, 2);
    unsigned char one[1] = {9};
    probe->SetTarget(one, 1);
    // Unlike a target too small for its terminator, this one gets its zero. It is no error,
    // although the character does not fit here either.
    EXPECT_EQ(0, probe->Convert(true));
    EXPECT_EQ(0, one[0]);
    EXPECT_TRUE(probe->HasTargetDataLeft());
}
