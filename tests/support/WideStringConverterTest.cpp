/*
 * Compares the conversions between wide text and encoded bytes with reference results that the
 * test helpers get from ICU, over fast encodings and library-backed ones. Random text covers the
 * common ground, while fixed inputs cover malformed data, null and empty text, special lengths and
 * outputs that are too small. Output buffers are often filled with a marker and made longer than
 * the room passed in, so a write past the end shows. Later tests share one converter between
 * threads and check the trimming of trailing blanks in encoded data.
 */
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/RightTrimmer.h"
#include "support/WideStringConverter.h"
#include "support/kolvo_wstring.h"

#include "TextSamples.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    std::string Key(const ErrorException& in_e)
    {
        return in_e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
    }

    // The length comes from the text itself, so zero units inside it are kept and compared as
    // well.
    std::u16string Units(const kolvo_wstring& in_text)
    {
        return std::u16string(reinterpret_cast<const char16_t*>(in_text.GetConstBuffer()),
            static_cast<size_t>(in_text.GetLength()));
    }

    // Both buffer calls count bytes, two for each unit. The units are copied unchecked, which lets
    // a test build text with a lone surrogate.
    kolvo_wstring Wide(const std::u16string& in_units)
    {
        kolvo_wstring text;
        UChar* buffer = text.GetWritableBuffer(static_cast<int>(in_units.size() * 2));
        std::copy(in_units.begin(), in_units.end(), buffer);
        text.ReleaseWritableBuffer(static_cast<int>(in_units.size() * 2));
        return text;
    }

    // The encodings the tests run through: every fast one, and a spread of
    // the Unicode library's (multi-byte, EBCDIC, single-byte pages).
    const EncodingType ENCODINGS[] = {ENC_UTF8, ENC_UTF16_LE, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_LATIN1,
        ENC_CP1252, ENC_IBM_5348, ENC_US_ASCII, ENC_SJIS, ENC_EUC_JP, ENC_EUC_KR, ENC_GBK, ENC_BIG5, ENC_KOI8_R,
        ENC_IBM037, ENC_CP1251, ENC_ISO_8859_7, ENC_WINDOWS_949_2000};

    // The encoding test gives these code pages random text without ignorable characters and
    // compares them with ICU on that narrower set.
    bool IsFastCodePage(EncodingType in_encoding)
    {
        return in_encoding == ENC_LATIN1 || in_encoding == ENC_CP1252 || in_encoding == ENC_IBM_5348;
    }
}

TEST(WideStringConverterTest, DecodesAsTheUnicodeLibraryDoes)
{
    WideStringConverter converter;
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(11);
    for (EncodingType encoding : ENCODINGS)
    {
        const char* name = EncodingInfo::GetEncodingName(encoding);
        SCOPED_TRACE(name);
        for (int round = 0; round < 20; ++round)
        {
            // Whatever the encoding can hold of random text, as its bytes.
            const Bytes bytes =
                IcuEncode(ToUtf16(RandomCodePoints(random, random() % 200, Repertoire::Unicode)), name);
            kolvo_wstring text;
            converter.ConvertToWString(bytes.data(), static_cast<int32_t>(bytes.size()), encoding, text);
            // A round may draw no characters at all, and even then the result must be empty rather
            // than null.
            ASSERT_FALSE(text.IsNull());
            EXPECT_EQ(IcuDecode(bytes, name), Units(text)) << Hex(bytes);
        }
    }

    // Malformed input of a fast encoding goes to the Unicode library, which
    // substitutes.
    const Bytes bad = {0x41, 0xC3, 0x28, 0xE2, 0x82};
    kolvo_wstring text;
    // After the A come a two-byte lead followed by a plain character and a three-byte sequence
    // that ends one byte early, so both a broken and a cut sequence are covered.
    converter.ConvertToWString(bad.data(), static_cast<int32_t>(bad.size()), ENC_UTF8, text);
    EXPECT_EQ(IcuDecode(bad, "UTF-8"), Units(text));
}

TEST(WideStringConverterTest, EncodesAsTheUnicodeLibraryDoes)
{
    WideStringConverter converter;
    std::mt19937 random(12);
    for (EncodingType encoding : ENCODINGS)
    {
        const char* name = EncodingInfo::GetEncodingName(encoding);
        SCOPED_TRACE(name);
        for (int round = 0; round < 20; ++round)
        {
            const Repertoire repertoire =
                IsFastCodePage(encoding) ? Repertoire::UnicodeNoIgnorables : Repertoire::Unicode;
            const std::u16string units = ToUtf16(RandomCodePoints(random, random() % 200, repertoire));
            const kolvo_wstring text = Wide(units);
            const Bytes expected = IcuEncode(units, name);

            EXPECT_EQ(static_cast<int32_t>(expected.size()), converter.GetLengthAsEncoding(text, encoding));
            const int32_t bound = converter.GetUpperBoundLengthAsEncoding(text, encoding);
            // A caller may size its buffer by the bound, so a bound below the exact length would
            // cut text that ought to fit.
            ASSERT_GE(bound, static_cast<int32_t>(expected.size()));

            // The extra byte lies outside the room passed to the converter and must still hold its
            // marker afterwards.
            Bytes out(static_cast<size_t>(bound) + 1, 0xEE);
            // Starting from true shows that the converter clears the flag itself on success.
            bool truncated = true;
            const int32_t written = converter.ConvertFromWString(text, out.data(), bound, encoding, truncated);
            EXPECT_FALSE(truncated);
            ASSERT_EQ(static_cast<int32_t>(expected.size()), written);
            EXPECT_EQ(Hex(expected), Hex(Bytes(out.begin(), out.begin() + written)));
            EXPECT_EQ(0xEE, out[static_cast<size_t>(bound)]);

            // Too small an output: what fits, the length needed, truncated.
            if (expected.size() > 1)
            {
                // With more than one byte expected, half is at least 1 and less than needed: 7
                // bytes give a room of 3. The return value is then the full length, so a caller
                // must not take it as the number of bytes written.
                const int32_t room = static_cast<int32_t>(expected.size() / 2);
                Bytes part(static_cast<size_t>(room) + 1, 0xEE);
                EXPECT_EQ(static_cast<int32_t>(expected.size()),
                    converter.ConvertFromWString(text, part.data(), room, encoding, truncated));
                EXPECT_TRUE(truncated);
                EXPECT_EQ(0xEE, part[static_cast<size_t>(room)]);
            }
        }
    }

    // A lone surrogate: the fast path refuses it, the Unicode library substitutes.
    const std::u16string lone = u"a\xD800" u"b";
    Bytes out(16);
    bool truncated = true;
    const int32_t written = converter.ConvertFromWString(Wide(lone), out.data(), 16, ENC_UTF8, truncated);
    EXPECT_EQ(Hex(IcuEncode(lone, "UTF-8")), Hex(Bytes(out.begin(), out.begin() + written)));
}

TEST(WideStringConverterTest, EdgeCases)
{
    WideStringConverter converter;
    kolvo_wstring text("previous");

    // A null source gives a null text whatever the length says. The text held "previous" before,
    // so the old content must be gone too.
    converter.ConvertToWString(nullptr, 5, ENC_UTF8, text);
    EXPECT_TRUE(text.IsNull());
    const unsigned char zeros[4] = {0, 0, 0, 0};
    // A length of -3 means that the source ends at a zero unit. The first unit here is zero
    // already, so the result is empty but not null.
    converter.ConvertToWString(zeros, -3, ENC_UTF32_LE, text);
    EXPECT_FALSE(text.IsNull());
    EXPECT_EQ(0, text.GetLength());
    converter.ConvertToWString("abc", 0, ENC_UTF8, text);
    EXPECT_FALSE(text.IsNull());
    EXPECT_EQ(0, text.GetLength());

    // Three bytes of UTF-16LE are one unit; NUL-terminated text stops at
    // its zero unit.
    const unsigned char utf16[] = {0x41, 0x00, 0x42, 0x00, 0x00, 0x00};
    converter.ConvertToWString(utf16, 3, ENC_UTF16_LE, text);
    EXPECT_EQ(u"A", Units(text));
    converter.ConvertToWString(utf16, -3, ENC_UTF16_LE, text);
    EXPECT_EQ(u"AB", Units(text));
    const unsigned char utf16be[] = {0x00, 0x41, 0x01, 0x00, 0x00, 0x00};
    // The second unit, 01 00, ends in a zero byte and the terminator starts with one. A search for
    // two zero bytes at any offset would stop at 3; going unit by unit gives 4.
    EXPECT_EQ(4, converter.GetNulTerminatedStringLength(utf16be, ENC_UTF16_BE));
    EXPECT_EQ(0, converter.GetNulTerminatedStringLength(utf16be, ENC_UTF8));
    const unsigned char utf32[] = {0x41, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    // The second unit has zeros on both sides of its 1, so only a whole unit of four zero bytes,
    // the one at offset 8, ends the text.
    EXPECT_EQ(8, converter.GetNulTerminatedStringLength(utf32, ENC_UTF32_LE));

    // abc into two bytes of UTF-8: the fast path needs nine, the Unicode
    // library writes ab and says three are needed.
    char out[4] = {'x', 'x', 'x', 'x'};
    bool truncated = false;
    EXPECT_EQ(3, converter.ConvertFromWString(kolvo_wstring("abc"), out, 2, ENC_UTF8, truncated));
    EXPECT_TRUE(truncated);
    // The third byte keeps its x, so nothing was written past the room of two even though three
    // was returned.
    EXPECT_EQ("abx", std::string(out, 3));
    EXPECT_EQ(0, converter.ConvertFromWString(kolvo_wstring(), out, 4, ENC_UTF8, truncated));
    EXPECT_FALSE(truncated);
    // UTF-16LE is copied in whole units.
    EXPECT_EQ(6, converter.ConvertFromWString(kolvo_wstring("abc"), out, 3, ENC_UTF16_LE, truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ('a', out[0]);
    EXPECT_EQ('x', out[2]);

    const kolvo_wstring ten("0123456789");
    // Three bytes for each unit cover UTF-8, since a surrogate pair takes four bytes but counts as
    // two units. The fixed-width encodings multiply by their width, and SJIS gives 10 for these
    // ten digits.
    EXPECT_EQ(30, converter.GetUpperBoundLengthAsEncoding(ten, ENC_UTF8));
    EXPECT_EQ(10, converter.GetUpperBoundLengthAsEncoding(ten, ENC_LATIN1));
    EXPECT_EQ(10, converter.GetUpperBoundLengthAsEncoding(ten, ENC_IBM_5348));
    EXPECT_EQ(20, converter.GetUpperBoundLengthAsEncoding(ten, ENC_UTF16_BE));
    EXPECT_EQ(40, converter.GetUpperBoundLengthAsEncoding(ten, ENC_UTF32_LE));
    EXPECT_EQ(10, converter.GetUpperBoundLengthAsEncoding(ten, ENC_SJIS));
    EXPECT_EQ(0, converter.GetUpperBoundLengthAsEncoding(kolvo_wstring(), ENC_UTF8));
    EXPECT_EQ(0, converter.GetLengthAsEncoding(kolvo_wstring(), ENC_SJIS));

    // Misuse gets a diagnostic, not a crash.
    try
    {
        // Only some negative lengths have a meaning: -3 is accepted above, but -2 is refused as an
        // argument.
        converter.ConvertToWString("abc", -2, ENC_UTF8, text);
        ADD_FAILURE();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("InvalidArgumentParam", Key(e));
    }
    try
    {
        converter.ConvertToWString("abc", 3, static_cast<EncodingType>(117), text);
        ADD_FAILURE();
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("EncodingNotRecog", Key(e));
    }
}

TEST(WideStringConverterTest, AsciiTextInEveryCodeUnitWidth)
{
    WideStringConverter converter;
    // With the terminator the UTF-16 text needs three units, six bytes, so a room of 5 fails. The
    // five bytes are zeroed and the sixth, outside the room, keeps its marker. Where no terminator
    // is asked for, the spare bytes of the output are left alone.
    const struct
    {
        EncodingType m_encoding;
        bool m_terminator;
        int32_t m_room;
        bool m_result;
        Bytes m_out;
    } CASES[] = {
        {ENC_UTF8, true, 4, true, {'4', '2', 0, 0xEE}},
        {ENC_UTF16_LE, true, 6, true, {'4', 0, '2', 0, 0, 0}},
        {ENC_UTF16_BE, false, 6, true, {0, '4', 0, '2', 0xEE, 0xEE}},
        {ENC_UTF32_LE, false, 8, true, {'4', 0, 0, 0, '2', 0, 0, 0}},
        {ENC_UTF32_BE, true, 12, true, {0, 0, 0, '4', 0, 0, 0, '2', 0, 0, 0, 0}},
        // Too small: the whole output is zeroed.
        {ENC_UTF16_LE, true, 5, false, {0, 0, 0, 0, 0, 0xEE}},
    };
    for (const auto& c : CASES)
    {
        Bytes out(c.m_out.size(), 0xEE);
        EXPECT_EQ(c.m_result,
            converter.ConvertFromASCIIString("42", 2, out.data(), c.m_room, c.m_encoding, c.m_terminator));
        EXPECT_EQ(Hex(c.m_out), Hex(out)) << c.m_encoding;
    }
    // A negative length succeeds without an output buffer, so there is nothing to write in this
    // case.
    EXPECT_TRUE(converter.ConvertFromASCIIString("42", -1, nullptr, 0, ENC_UTF8, true));

    char narrow[8];
    const unsigned char aAcute[] = {0x41, 0x00, 0xE9, 0x00};
    // Each unit becomes one byte, so E9 passes unchanged, while the unit 0141 below does not fit a
    // byte and is refused.
    EXPECT_TRUE(converter.ConvertToASCIIString(aAcute, 4, ENC_UTF16_LE, narrow, 8));
    EXPECT_EQ(std::string("A\xE9"), std::string(narrow));
    const unsigned char lStroke[] = {0x41, 0x01};
    EXPECT_FALSE(converter.ConvertToASCIIString(lStroke, 2, ENC_UTF16_LE, narrow, 8));
    const unsigned char big[] = {0, 0, 0, 0x41, 0, 0, 0, 0x42};
    EXPECT_TRUE(converter.ConvertToASCIIString(big, 8, ENC_UTF32_BE, narrow, 8));
    EXPECT_STREQ("AB", narrow);
    // No room for the units and the terminator: nothing is written.
    narrow[0] = 'z';
    // The two characters and the terminator need three bytes. The marker set above shows that the
    // refusal leaves even the first byte untouched.
    EXPECT_FALSE(converter.ConvertToASCIIString(big, 8, ENC_UTF32_BE, narrow, 2));
    EXPECT_EQ('z', narrow[0]);
    EXPECT_TRUE(converter.ConvertToASCIIString(big, -3, ENC_UTF32_BE, narrow, 2));
}

TEST(WideStringConverterTest, PooledConvertersServeManyThreadsAtOnce)
{
    WideStringConverter converter;
    // The text has 20 units. Its longest form here is UTF-16 with 40 bytes, so the 64-byte outputs
    // in the threads never cut it.
    const std::u16string units = u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 and text \u00E9\u00E8";
    const EncodingType encodings[] = {ENC_SJIS, ENC_EUC_JP, ENC_UTF16_BE, ENC_UTF8, ENC_GBK};
    std::vector<Bytes> expected;
    std::vector<std::u16string> decoded;
    for (EncodingType encoding : encodings)
    {
        expected.push_back(IcuEncode(units, EncodingInfo::GetEncodingName(encoding)));
        // The reference text is decoded from the encoded bytes rather than taken from the
        // original, because a character that an encoding lacks does not survive the round trip.
        decoded.push_back(IcuDecode(expected.back(), EncodingInfo::GetEncodingName(encoding)));
    }
    const kolvo_wstring text = Wide(units);
    std::vector<int> failures(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t]() {
            for (int i = 0; i < 300; ++i)
            {
                // Adding the thread's number staggers the threads over the five encodings, so that
                // converters for different encodings are in use at the same time.
                const size_t e = static_cast<size_t>(i + t) % expected.size();
                Bytes out(64);
                bool truncated = false;
                const int32_t written =
                    converter.ConvertFromWString(text, out.data(), 64, encodings[e], truncated);
                out.resize(static_cast<size_t>(written));
                kolvo_wstring back;
                converter.ConvertToWString(out.data(), written, encodings[e], back);
                if (out != expected[e] || Units(back) != decoded[e])
                {
                    // A thread touches only its own counter, and the counters are compared after
                    // the joins, so no lock is needed.
                    ++failures[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(std::vector<int>(8, 0), failures);
}

TEST(RightTrimmerTest, TrimsTrailingSpacesAndTabs)
{
    // Only spaces and tabs at the end go; a line feed and the no-break space C2 A0 stay. Wide
    // encodings are read unit by unit, so the bytes 20 20 form one character, not two spaces. An
    // incomplete unit at the end is dropped first, which turns seven bytes into six before
    // trimming and leaves nothing of a single byte.
    const struct
    {
        EncodingType m_encoding;
        Bytes m_data;
        uint32_t m_length;
    } CASES[] = {
        {ENC_UTF16_BE, {0x00, 0x41, 0x00, 0x20, 0x00, 0x09}, 2},
        {ENC_UTF16_LE, {0x41, 0x00, 0x20, 0x00, 0x09, 0x00, 0x20}, 2},
        {ENC_UTF16_LE, {0x20, 0x20, 0x41, 0x00}, 4},
        {ENC_UTF32_LE, {0x41, 0, 0, 0, 0x20, 0, 0, 0}, 4},
        {ENC_UTF32_BE, {0, 0, 0, 0x41, 0, 0, 0, 0x09}, 4},
        {ENC_UTF8, {'a', 'b', '\t', ' ', ' '}, 2},
        {ENC_UTF8, {' ', ' '}, 0},
        {ENC_UTF8, {'a', 0xC2, 0xA0}, 3},
        {ENC_CP1252, {'a', ' '}, 1},
        {ENC_LATIN1, {'a', '\n'}, 2},
        {ENC_UTF16_LE, {0x41}, 0},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(Hex(c.m_data));
        AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(c.m_encoding);
        const std::pair<const unsigned char*, uint32_t> trimmed =
            trimmer->RightTrim(c.m_data.data(), static_cast<uint32_t>(c.m_data.size()));
        // These encodings are trimmed in place: the result is the input pointer with a shorter
        // length, valid only as long as the input is.
        EXPECT_EQ(c.m_data.data(), trimmed.first);
        EXPECT_EQ(c.m_length, trimmed.second);
        // A null input gives null and zero even though a length of 4 was passed with it.
        EXPECT_EQ(std::make_pair(static_cast<const unsigned char*>(nullptr), 0u), trimmer->RightTrim(nullptr, 4));
    }

    // Code pages whose space is not a lone byte of 20 decode, trim and encode.
    for (EncodingType encoding : {ENC_SJIS, ENC_IBM037, ENC_CP1253})
    {
        const char* name = EncodingInfo::GetEncodingName(encoding);
        SCOPED_TRACE(name);
        AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(encoding);
        const Bytes padded = IcuEncode(u"\u30C6ab \t ", name);
        const std::pair<const unsigned char*, uint32_t> trimmed =
            trimmer->RightTrim(padded.data(), static_cast<uint32_t>(padded.size()));
        // The result lies outside the input here, unlike in the cases above, so callers must not
        // work out offsets from their own buffer.
        EXPECT_NE(padded.data(), trimmed.first);
        // The expected bytes come from the same text without its blanks, so a character that the
        // code page has to substitute is substituted on both sides.
        EXPECT_EQ(Hex(IcuEncode(u"\u30C6ab", name)), Hex(Bytes(trimmed.first, trimmed.first + trimmed.second)));
        // With a length of zero nothing is left to decode, and the trimmed length is zero as well.
        EXPECT_EQ(0u, trimmer->RightTrim(padded.data(), 0).second);
    }
}
