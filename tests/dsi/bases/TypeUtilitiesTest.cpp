// The result-data helpers: bytes and narrow strings by offset and size,
// wide strings converted whole or in chunks that add up to the one-shot
// conversion, NULLs, out-of-range offsets, hexadecimal text, type names.
#include "dsi/bases/TestErrors.h"

#include "dsi/results/DSITypeUtilities.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // A data cell for the calls under test to write into. Members are destroyed in reverse order,
    // so m_data goes before the m_metadata it was created from.
    struct Holder
    {
        explicit Holder(EncodingType in_encoding, short in_type = SQL_WVARCHAR) :
            m_metadata(SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_type))
        {
            // The encoding is set before the data is created from this metadata; it is the target
            // that the wide-string calls convert to.
            m_metadata->SetEncoding(in_encoding);
            m_data = SqlDataFactory().CreateNewSqlData(m_metadata.Get());
        }

        // Copies by length and not up to a terminator, since UTF-16 and UTF-32 text holds zero
        // bytes: "ab" in UTF-16 LE is 61 00 62 00.
        std::string Bytes() const { return std::string(static_cast<const char*>(m_data->GetBuffer()), m_data->GetLength()); }

        AutoPtr<SqlTypeMetadata> m_metadata;
        AutoPtr<SqlData> m_data;
    };

    // One call: the piece delivered and whether more remains.
    struct Piece
    {
        std::string m_bytes;
        // False for the last piece, and also for an offset at or past the end.
        bool m_more;
    };

    // Copies the bytes out right after the call, because the tests reuse one Holder and the next
    // call overwrites its data.
    template <typename Call>
    Piece Deliver(Holder& io_holder, Call in_call)
    {
        const bool more = in_call(io_holder.m_data.Get());
        return {io_holder.Bytes(), more};
    }
}

TEST(TypeUtilities, NarrowStringsByOffsetAndSize)
{
    Holder holder(ENC_UTF8, SQL_VARCHAR);
    const char* text = "abcdefghij";
    struct Case
    {
        long long m_offset;
        long long m_maxSize;
        const char* m_piece;
        bool m_more;
    };
    // Of ten bytes, offset 8 leaves two, so a limit of 4 delivers "ij" and nothing remains. A
    // limit of exactly 10 is no cut, -1 means no limit, and offsets 10 and 25 give an empty piece
    // instead of an error.
    const Case cases[] = {
        {0, 4, "abcd", true}, {4, 4, "efgh", true}, {8, 4, "ij", false}, {0, -1, "abcdefghij", false},
        {0, 10, "abcdefghij", false}, {10, 4, "", false}, {25, 4, "", false},
    };
    for (const Case& c : cases)
    {
        const Piece piece = Deliver(holder, [&](SqlData* out) {
            return DSITypeUtilities::OutputVarCharStringData(text, 10, out, c.m_offset, c.m_maxSize);
        });
        EXPECT_EQ(c.m_piece, piece.m_bytes) << c.m_offset << "/" << c.m_maxSize;
        EXPECT_EQ(c.m_more, piece.m_more) << c.m_offset << "/" << c.m_maxSize;
    }
    // The explicit length keeps the leading zero byte, at which a plain literal would end. One
    // byte from offset 1 is 01, and 02 still remains.
    const std::string bytes("\x00\x01\x02", 3);
    const Piece binary = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputVarBinaryData(bytes.data(), 3, out, 1, 1); });
    EXPECT_EQ(std::string("\x01", 1), binary.m_bytes);
    EXPECT_TRUE(binary.m_more);
}

TEST(TypeUtilities, NullsAndEmptyValues)
{
    Holder holder(ENC_UTF8, SQL_VARCHAR);
    // A null pointer makes the value NULL even with a length of 3 or 4. The casts choose between
    // the pointer overloads. A default-constructed kolvo_wstring counts as NULL too, unlike the
    // one made from L"" further down.
    const std::vector<std::function<bool(SqlData*)>> nulls = {
        [](SqlData* out) { return DSITypeUtilities::OutputVarBinaryData(nullptr, 3, out, 0, -1); },
        [](SqlData* out) { return DSITypeUtilities::OutputVarCharStringData(nullptr, 3, out, 0, -1); },
        [](SqlData* out) { return DSITypeUtilities::OutputVarCharStringData(static_cast<const std::string*>(nullptr), out, 0, -1); },
        [](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(static_cast<const kolvo_wstring*>(nullptr), out, 0, -1); },
        [](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(kolvo_wstring(), out, 0, -1); },
        [](SqlData* out) { return DSITypeUtilities::OutputConvertedStringData(nullptr, 4, ENC_UTF16_LE, out, 0, -1); },
    };
    for (const auto& call : nulls)
    {
        // Reset before each call, so that the NULL seen afterwards can only come from that call.
        holder.m_data->SetNull(false);
        EXPECT_FALSE(call(holder.m_data.Get()));
        EXPECT_TRUE(holder.m_data->IsNull());
    }
    // An empty string is a value and not NULL: the length is 0 and the NULL flag stays off.
    holder.m_data->SetNull(false);
    EXPECT_FALSE(DSITypeUtilities::OutputVarCharStringData(std::string(), holder.m_data.Get(), 0, -1));
    EXPECT_FALSE(holder.m_data->IsNull());
    EXPECT_EQ(0u, holder.m_data->GetLength());
    // A converted value clears a NULL left from before.
    holder.m_data->SetNull(true);
    EXPECT_FALSE(DSITypeUtilities::OutputWVarCharStringData(kolvo_wstring(L""), holder.m_data.Get(), 0, -1));
    EXPECT_FALSE(holder.m_data->IsNull());
    EXPECT_EQ(0u, holder.m_data->GetLength());
}

TEST(TypeUtilities, SameEncodingEndsOnWholeCodeUnits)
{
    Holder holder(ENC_UTF16_LE);
    const kolvo_wstring value(L"abc");
    // Limits count bytes, and a UTF-16 unit takes two, so 5 is rounded down to 4 and delivers
    // "ab".
    const Piece four = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 0, 5); });
    EXPECT_EQ(std::string("a\0b\0", 4), four.m_bytes);
    EXPECT_TRUE(four.m_more);
    // One byte holds no unit: the piece is empty yet more remains. A caller that loops with such a
    // limit would never advance.
    const Piece none = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 0, 1); });
    EXPECT_EQ("", none.m_bytes);
    EXPECT_TRUE(none.m_more);
    // Offsets count bytes as well: 4 is the start of the third character, whose two bytes are the
    // last of six.
    const Piece rest = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 4, 5); });
    EXPECT_EQ(std::string("c\0", 2), rest.m_bytes);
    EXPECT_FALSE(rest.m_more);
    const Piece beyond = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 8, 5); });
    EXPECT_EQ("", beyond.m_bytes);
    EXPECT_FALSE(beyond.m_more);
}

TEST(TypeUtilities, ConvertedWholeAndInPieces)
{
    Holder holder(ENC_UTF8);
    // The literal is split so that the hex escape does not take in the c. In UTF-8 the value is
    // four bytes: 61 C3 A9 63.
    const kolvo_wstring value(L"a\xE9" L"c");
    const Piece whole = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 0, -1); });
    EXPECT_EQ("a\xC3\xA9" "c", whole.m_bytes);
    EXPECT_FALSE(whole.m_more);
    // The second character does not fit in two bytes.
    const Piece first = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 0, 2); });
    EXPECT_EQ("a", first.m_bytes);
    EXPECT_TRUE(first.m_more);
    // The offset is a position in the converted bytes, here the one byte the first piece
    // delivered, and not a count of source characters.
    const Piece second = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 1, 10); });
    EXPECT_EQ("\xC3\xA9" "c", second.m_bytes);
    EXPECT_FALSE(second.m_more);
    // An offset inside a character: its remaining bytes start the piece.
    const Piece inside = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 2, 10); });
    EXPECT_EQ("\xA9" "c", inside.m_bytes);
    EXPECT_FALSE(inside.m_more);
    // Offset 4 is exactly the converted length, so the result is the same as for one far beyond
    // it.
    const Piece tooFar = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 4, 10); });
    EXPECT_EQ("", tooFar.m_bytes);
    EXPECT_FALSE(tooFar.m_more);
    const Piece wayTooFar = Deliver(holder, [&](SqlData* out) { return DSITypeUtilities::OutputWVarCharStringData(value, out, 400, 10); });
    EXPECT_EQ("", wayTooFar.m_bytes);
    EXPECT_FALSE(wayTooFar.m_more);
}

// Read piece by piece with any size that holds a code point, a value comes
// out exactly as converted in one go, and every piece ends on a whole code
// point.
TEST(TypeUtilities, PiecesAddUpToTheOneShotConversion)
{
    std::wstring text;
    for (int i = 0; i < 40; ++i)
    {
        // Cycles through characters of 1, 2, 3, 4 and 1 bytes in UTF-8, so that the limits below
        // fall at varied places within characters.
        text += L"x\xE9\x4E2D\U0001F600 "[i % 5];
        // Seven and five share no factor, so the additional four-byte character follows varied
        // neighbours: at i = 3 another four-byte one, at 10 the x, at 17 the three-byte one.
        if (i % 7 == 3)
        {
            text += L"\U00010348";
        }
    }
    const kolvo_wstring value(text);
    for (EncodingType target : {ENC_UTF8, ENC_UTF16_BE, ENC_UTF32_LE, ENC_UTF32_BE, ENC_UTF16_LE})
    {
        Holder holder(target);
        // Stops the test on failure, since every comparison below rests on this conversion.
        ASSERT_FALSE(DSITypeUtilities::OutputWVarCharStringData(value, holder.m_data.Get(), 0, -1));
        const std::string oneShot = holder.Bytes();
        EXPECT_EQ(value.GetAsAnsiString(target), oneShot);
        // Four is the smallest limit because a code point takes up to four bytes in each of these
        // encodings. Limits such as 5 and 7 do not divide into whole units, and 1000 exceeds the
        // whole value.
        for (long long maxSize : {4LL, 5LL, 6LL, 7LL, 9LL, 13LL, 32LL, 1000LL})
        {
            std::string joined;
            bool more = true;
            int calls = 0;
            // The cap ends the loop should a call deliver nothing and still report more.
            while (more && (++calls < 1000))
            {
                // The bytes joined so far are the next offset, so a piece that is short or too
                // long would shift all that follow.
                more = DSITypeUtilities::OutputWVarCharStringData(value, holder.m_data.Get(), static_cast<long long>(joined.size()), maxSize);
                const std::string piece = holder.Bytes();
                EXPECT_LE(static_cast<long long>(piece.size()), maxSize);
                // Decoding and encoding again gives back the same bytes only if no code point was
                // cut at either end.
                EXPECT_EQ(piece, kolvo_wstring(reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(piece.size()), target)
                                     .GetAsAnsiString(target))
                    << "a piece that is not whole code points, encoding " << target << ", size " << maxSize;
                joined += piece;
            }
            EXPECT_EQ(oneShot, joined) << "encoding " << target << ", size " << maxSize;
        }
    }
}

TEST(TypeUtilities, OtherSourceEncodings)
{
    Holder holder(ENC_UTF16_LE);
    // Six bytes of UTF-8 become eight of UTF-16, so offsets into source and target differ after
    // the first character.
    const std::string utf8 = "d\xC3\xA9j\xC3\xA0";
    EXPECT_FALSE(DSITypeUtilities::OutputConvertedStringData(utf8.data(), static_cast<unsigned long>(utf8.size()), ENC_UTF8, holder.m_data.Get(), 0, -1));
    EXPECT_EQ(kolvo_wstring(L"d\xE9j\xE0").GetAsAnsiString(ENC_UTF16_LE), holder.Bytes());
    std::string joined;
    bool more = true;
    while (more)
    {
        // The offset counts target bytes although the source is UTF-8: calls at 0 and 4 deliver
        // two characters each.
        more = DSITypeUtilities::OutputConvertedStringData(
            utf8.data(), static_cast<unsigned long>(utf8.size()), ENC_UTF8, holder.m_data.Get(), static_cast<long long>(joined.size()), 4);
        joined += holder.Bytes();
    }
    EXPECT_EQ(kolvo_wstring(L"d\xE9j\xE0").GetAsAnsiString(ENC_UTF16_LE), joined);
}

TEST(TypeUtilities, HexadecimalText)
{
    const unsigned char bytes[] = {0x0A, 0xFF};
    // Two digits for each byte and no room for a terminator, hence the explicit length when the
    // text is read.
    char text[4];
    DSITypeUtilities::BinaryToHexString(bytes, 2, text);
    EXPECT_EQ("0AFF", std::string(text, 4));

    unsigned char parsed[2] = {};
    // Digits of either case are accepted, even mixed within one byte.
    DSITypeUtilities::HexStringToBinary("0aFf", 4, parsed);
    EXPECT_EQ(0x0A, parsed[0]);
    EXPECT_EQ(0xFF, parsed[1]);

    // Three digits do not make whole bytes, so the length alone is refused, though each digit is
    // valid.
    const RaisedError odd = ErrorOf([&]() { DSITypeUtilities::HexStringToBinary("0AF", 3, parsed); });
    EXPECT_EQ("DSIHexToBinaryConversionOddLengthError", odd.m_key);
    EXPECT_EQ(DSI_ERROR, odd.m_component);
    // The length is even here, so the character check is reached; the error's parameter is just
    // the offending G, not the whole text.
    const RaisedError invalid = ErrorOf([&]() { DSITypeUtilities::HexStringToBinary("0G", 2, parsed); });
    EXPECT_EQ("DSIHexToBinaryConversionInvalidCharacterError", invalid.m_key);
    EXPECT_EQ(std::vector<std::string>{"G"}, invalid.m_params);
}

TEST(TypeUtilities, DefaultTypeName)
{
    kolvo_wstring name;
    // The name is returned through the second argument.
    DSITypeUtilities::GetDefaultTypeName(SQL_VARCHAR, name);
    EXPECT_EQ(kolvo_wstring(L"SQL_VARCHAR"), name);
}
