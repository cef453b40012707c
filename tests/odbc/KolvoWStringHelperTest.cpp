// Wide text into the application's SQLWCHAR buffers: terminators, cuts at
// whole characters, reported lengths, the truncation warning.
#include "odbc/FixedMessageSource.h"
#include "odbc/OdbcTestSupport.h"

#include "odbc/diagnostics/DiagManager.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/ErrorException.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <memory>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    class KolvoWStringHelperTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            UseOdbcTestProcess();
            m_listener.reset(new DiagManager(SharedPtr<IMessageSource>(new FixedMessageSource()), kolvo_wstring(L""), kolvo_wstring(L"")));
        }

        // Counts all records as soon as one of them is a warning, so a result of 1 means a single
        // record, and that one a warning. Records with no warning among them count as 0.
        int Warnings() { return m_listener->HasWarning() ? m_listener->GetNumberOfRecords() : 0; }

        std::unique_ptr<DiagManager> m_listener;
    };

    kolvo_wstring Text(const char* in_utf8)
    {
        // A std::string must not be built from a null pointer, so null leaves here as a
        // default-constructed string.
        if (in_utf8 == nullptr)
        {
            return kolvo_wstring();
        }
        kolvo_wstring text;
        text.SetFromUTF8(std::string(in_utf8));
        return text;
    }
}

TEST_F(KolvoWStringHelperTest, CopiesWholeCharactersWithATerminator)
{
    const int unit = UnitSize();
    // An emoji is two UTF-16 code units and one UTF-32 code unit.
    const int emojiUnits = (unit == 2) ? 2 : 1;
    struct Case
    {
        const char* m_text;
        bool m_inChars;
        int m_bufferLength;
        const char* m_written; // null: nothing written
        bool m_truncated;
    };
    // Lengths count code units or bytes, as m_inChars says, and the terminator takes one unit of
    // them. With two-byte units, 3 * unit + 1 is 7 bytes, which hold three whole units: "ab" and
    // the terminator. The emoji in 2 + 2 = 4 units finds one unit left beside "ab" and the
    // terminator, so it is dropped whole, not split.
    const Case cases[] = {
        { "abc", false, 4 * unit, "abc", false },
        { "abc", false, 3 * unit, "ab", true },
        { "abc", false, 3 * unit + 1, "ab", true },
        { "abc", true, 4, "abc", false },
        { "abc", true, 3, "ab", true },
        { "abc", true, 1, "", true },
        { "", true, 1, "", false },
        { nullptr, false, 5 * unit, "", false },
        { "ab\xF0\x9F\x98\x80", true, 2 + emojiUnits, "ab", true },
        { "ab\xF0\x9F\x98\x80", true, 3 + emojiUnits, "ab\xF0\x9F\x98\x80", false },
        { "\xC3\xA9t\xC3\xA9", true, 4, "\xC3\xA9t\xC3\xA9", false },
        // Less than one code unit: nothing at all, whatever the text.
        { "abc", false, unit - 1, nullptr, true },
        { "abc", true, 0, nullptr, true },
        { "", true, 0, nullptr, true },
        { nullptr, false, 0, nullptr, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_text ? c.m_text : "<null>") + " " + std::to_string(c.m_bufferLength) + (c.m_inChars ? " chars" : " bytes"));
        m_listener->Clear();
        // The largest capacity among the cases is 5 units, 20 bytes with four-byte units, so
        // buffer[capacity] stays inside these 64 bytes.
        std::vector<unsigned char> buffer(64, 0xAB);
        int32_t length = -7;
        // Starts as the opposite of the expected value, so a call that leaves the flag alone fails
        // the case. The -7 does the same for the length.
        bool truncated = !c.m_truncated;
        KolvoWStringHelper::ExtractWStringForODBCReturnValue(Text(c.m_text), c.m_inChars, reinterpret_cast<wchar_t*>(buffer.data()),
            static_cast<int32_t>(c.m_bufferLength), &length, m_listener.get(), &truncated);
        EXPECT_EQ(c.m_truncated, truncated);
        EXPECT_EQ(c.m_truncated ? 1 : 0, Warnings());
        const int capacity = c.m_inChars ? c.m_bufferLength * unit : c.m_bufferLength;
        if (c.m_written == nullptr)
        {
            EXPECT_EQ(0xAB, buffer[0]);
        }
        else
        {
            EXPECT_EQ(c.m_written, ReadSqlWchar(buffer.data()));
        }
        // Nothing beyond the buffer.
        EXPECT_EQ(0xAB, buffer[capacity]);
        // The length reported is that of the whole text even when the copy was cut: "abc" into
        // three units still reports 3, or 3 * unit in bytes. The - 1 takes off the terminator that
        // ToSqlWchar adds.
        const int32_t textUnits = Text(c.m_text).IsNull() ? 0 : static_cast<int32_t>(ToSqlWchar(c.m_text).size() / unit - 1);
        EXPECT_EQ(c.m_inChars ? textUnits : textUnits * unit, length);
    }
    EXPECT_EQ("01004", std::string(SQLState(DIAG_STR_RIGHT_TRUNC).c_str()));
}

TEST_F(KolvoWStringHelperTest, NullBufferReportsTheLengthOnly)
{
    int32_t length = 0;
    bool truncated = true;
    // Without a buffer the negative length is not refused, though the same -5 throws in the next
    // test, where there is one.
    KolvoWStringHelper::ExtractWStringForODBCReturnValue(Text("abcd"), true, nullptr, static_cast<int32_t>(-5), &length, m_listener.get(), &truncated);
    EXPECT_EQ(4, length);
    EXPECT_FALSE(truncated);
    EXPECT_EQ(0, Warnings());
}

TEST_F(KolvoWStringHelperTest, NegativeBufferLengthIsRefusedAndWritesNothing)
{
    // SQL_NTS among them: the buffer is never scanned for text in it.
    for (const int32_t bufferLength : { -5, static_cast<int32_t>(SQL_NTS), -1 })
    {
        std::vector<unsigned char> buffer = ToSqlWchar("12345");
        // The refused call must throw before it writes any output, so these values have to survive
        // it.
        int32_t length = 123;
        bool truncated = true;
        try
        {
            KolvoWStringHelper::ExtractWStringForODBCReturnValue(
                Text("abc"), false, reinterpret_cast<wchar_t*>(buffer.data()), bufferLength, &length, m_listener.get(), &truncated);
            // Unlike FAIL, this lets the loop go on to the remaining lengths.
            ADD_FAILURE() << bufferLength;
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_INVALID_STR_OR_BUFFER_LENGTH, e.GetStateKey()) << bufferLength;
        }
        EXPECT_EQ(123, length);
        EXPECT_TRUE(truncated);
        EXPECT_EQ("12345", ReadSqlWchar(buffer.data()));
        EXPECT_EQ(0, Warnings());
    }
}

TEST_F(KolvoWStringHelperTest, SixteenBitLengthsNeverTurnNegative)
{
    // 40000 is above 32767, the largest int16_t; merely cut to 16 bits it would read as 40000 -
    // 65536 = -25536. The length is held at 32767 instead.
    const kolvo_wstring text(std::string(40000, 'x'));
    int16_t length = 0;
    bool truncated = false;
    KolvoWStringHelper::ExtractWStringForODBCReturnValue(text, true, nullptr, static_cast<int16_t>(0), &length, m_listener.get(), &truncated);
    EXPECT_EQ(32767, length);
    // The flag and the warning come from the length alone here, as there is no buffer in which
    // text could be cut.
    EXPECT_TRUE(truncated);
    EXPECT_EQ(1, Warnings());

    std::vector<unsigned char> buffer = SqlWcharBuffer(100);
    length = 0;
    m_listener->Clear();
    KolvoWStringHelper::ExtractWStringForODBCReturnValue(
        text, true, reinterpret_cast<wchar_t*>(buffer.data()), static_cast<int16_t>(100), &length, m_listener.get(), &truncated);
    EXPECT_EQ(32767, length);
    EXPECT_TRUE(truncated);
    // Both the text and the length are cut in this call, yet one warning covers them.
    EXPECT_EQ(1, Warnings());
    EXPECT_EQ(std::string(99, 'x'), ReadSqlWchar(buffer.data()));

    // Within 16 bits the length is exact.
    KolvoWStringHelper::ExtractWStringForODBCReturnValue(
        kolvo_wstring(std::string(32767, 'y')), true, nullptr, static_cast<int16_t>(0), &length, nullptr, &truncated);
    EXPECT_EQ(32767, length);
    // The flag was still true from the call before, so false shows that it was written. With
    // nothing cut, a null listener is accepted.
    EXPECT_FALSE(truncated);
}
