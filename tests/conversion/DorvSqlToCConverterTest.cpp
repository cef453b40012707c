// The converter around every kernel: NULL values, where it writes, the room
// it takes from the buffer at every call, and the one result it returns.
#include "SqlToCTestSupport.h"

#include "conversion/sqltoc/DorvSqlToCConverter.h"
#include "typeddata/TDWGuid.h"

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Tests the converter that surrounds the kernels, using a fixture that keeps one value, one
    // target and one converter alive across calls. Make has to come first; it builds all of them
    // and fills the buffer with '#', so that untouched bytes can be recognised. Convert then sets
    // the room and returns the outcome as text, and may be repeated after the value or the target
    // was changed. The last test of the fixture puts its own kernel into the converter, and a
    // separate table covers SQL_C_DEFAULT.
    class DorvSqlToCConverterTest : public testing::Test
    {
    protected:
        // A converter of the pair, with a holder of the value and the buffer.
        void Make(const Source& in_source, short in_cType)
        {
            m_sqlMetadata = m_runner.GetSqlFactory().CreateNewSqlTypeMetadata(in_source.sqlType, in_source.isUnsigned);
            m_data = m_runner.GetDataFactory().CreateNewSqlData(m_sqlMetadata.Get());
            // The length goes in before the bytes, the order that is also kept when a later test
            // grows the value to 3000 bytes.
            m_data->SetLength(static_cast<unsigned int>(in_source.bytes.size()));
            std::memcpy(m_data->GetBuffer(), in_source.bytes.data(), in_source.bytes.size());
            m_target.Attach(new SqlCData(m_runner.GetCFactory(), in_cType));
            m_converter = m_runner.GetFactory().CreateNewSqlToCConverter(*m_data, *m_target, nullptr);
            std::memset(m_buffer, '#', sizeof(m_buffer));
            m_target->SetData(reinterpret_cast<unsigned char*>(m_buffer));
        }

        // Converts into a buffer of that length; the result as text.
        std::string Convert(long long in_bufferLength)
        {
            // The room is only a number here and may exceed the 64 bytes of m_buffer, as in
            // Convert(100). A value used that way must be short enough: "12345" writes 6 bytes.
            m_target->GetMetadata()->SetOctetLength(in_bufferLength);
            AutoPtr<ConversionResult> result = m_converter->Convert(*m_data, *m_target);
            // No result object means that nothing was posted, which reads as "" like an empty list
            // of posts.
            return result.IsNull() ? "" : Outcome(*result);
        }

        std::string Buffer(size_t in_length) const { return std::string(m_buffer, in_length); }

        SqlToCRunner m_runner;
        AutoPtr<SqlTypeMetadata> m_sqlMetadata;
        AutoPtr<SqlData> m_data;
        AutoPtr<SqlCData> m_target;
        AutoPtr<ISqlToCConverter> m_converter;
        char m_buffer[64];
    };

    TEST_F(DorvSqlToCConverterTest, NullValueMakesANullTarget)
    {
        Make(Int(5), SQL_C_SLONG);
        m_data->SetNull(true);
        // A marker that this conversion would not produce; finding it afterwards shows that a NULL
        // leaves the length alone.
        m_target->SetConvertedLength(77);
        EXPECT_EQ("", Convert(0));
        EXPECT_TRUE(m_target->IsNull());
        EXPECT_EQ(77, m_target->GetConvertedLength());
        EXPECT_EQ(std::string(8, '#'), Buffer(8));

        // Same converter and same target: a value that is not NULL has to clear the null mark left
        // by the previous call. The room of 0 does not matter to a fixed-size target, which still
        // receives its 4 bytes.
        m_data->SetNull(false);
        EXPECT_EQ("", Convert(0));
        EXPECT_FALSE(m_target->IsNull());
        EXPECT_EQ(4, m_target->GetConvertedLength());
        EXPECT_EQ(Raw(5), Buffer(4));
    }

    TEST_F(DorvSqlToCConverterTest, WritesAtTheOffsetOnlyWhenDataIsWanted)
    {
        Make(Int(-12), SQL_C_CHAR);
        m_target->SetOffset(5);
        EXPECT_EQ("", Convert(10));
        // Text and terminator take bytes 5 to 8; the '#' at 9 shows that the write stops there.
        EXPECT_EQ(std::string("#####-12\0#", 10), Buffer(10));

        // Only the length: nothing written, no result for a buffer too small.
        std::memset(m_buffer, '#', sizeof(m_buffer));
        m_target->SetDataNeeded(false);
        // With data wanted, a room of 1 would be refused, since "-12" needs 4 bytes.
        EXPECT_EQ("", Convert(1));
        EXPECT_EQ(3, m_target->GetConvertedLength());
        EXPECT_EQ(std::string(16, '#'), Buffer(16));

        // No buffer bound: an offset does not make one.
        m_target->SetDataNeeded(true);
        // The offset is still 5. Added to a null pointer it would give an address that no longer
        // looks null, so the missing buffer has to be noticed before the offset is applied.
        m_target->SetData(nullptr);
        EXPECT_EQ("", Convert(10));
        EXPECT_EQ(3, m_target->GetConvertedLength());
        EXPECT_EQ(std::string(16, '#'), Buffer(16));
    }

    // The application may get the same column into a smaller buffer: every
    // call takes the room the buffer has now.
    TEST_F(DorvSqlToCConverterTest, TheRoomComesFromTheBufferAtEveryCall)
    {
        Make(Int(12345), SQL_C_CHAR);
        EXPECT_EQ("", Convert(100));
        EXPECT_EQ(std::string("12345\0", 6), Buffer(6));
        std::memset(m_buffer, '#', sizeof(m_buffer));
        // A converter that remembered the 100 from its first call would write all 6 bytes here.
        // The refused integer text reports the room, 4, as its length and not the 5 characters of
        // the text.
        EXPECT_EQ("22003(2)", Convert(4));
        EXPECT_EQ(std::string(16, '#'), Buffer(16));
        EXPECT_EQ(4, m_target->GetConvertedLength());
        EXPECT_EQ("", Convert(6));
        EXPECT_EQ(std::string("12345\0", 6), Buffer(6));

        // Character data is cut where a number is refused: 3 bytes hold "ab" and the terminator,
        // and the length still tells the 6 bytes of the whole value.
        Make(Varchar("abcdef"), SQL_C_CHAR);
        EXPECT_EQ("", Convert(100));
        std::memset(m_buffer, '#', sizeof(m_buffer));
        EXPECT_EQ("01004", Convert(3));
        EXPECT_EQ(std::string("ab\0#", 4), Buffer(4));
        EXPECT_EQ(6, m_target->GetConvertedLength());

        Make(Bit(1), SQL_C_BINARY);
        EXPECT_EQ("", Convert(1));
        EXPECT_EQ("22003(2)", Convert(0));
    }

    // A negative buffer length is no room at all.
    TEST_F(DorvSqlToCConverterTest, NegativeBufferLengthIsNoRoom)
    {
        Make(Int(1), SQL_C_CHAR);
        // Read as an unsigned number, -5 would be an enormous room and the text would be written.
        EXPECT_EQ("22003(2)", Convert(-5));
        EXPECT_EQ(0, m_target->GetConvertedLength());
        EXPECT_EQ(std::string(16, '#'), Buffer(16));

        Make(Varchar("ab"), SQL_C_WCHAR);
        EXPECT_EQ("01004", Convert(-4));
        EXPECT_EQ(4, m_target->GetConvertedLength());
        EXPECT_EQ(std::string(16, '#'), Buffer(16));

        Make(Double(1.5), SQL_C_CHAR);
        // The smallest 64-bit value, written as a difference because 9223372036854775808 does not
        // fit a long long. Taking a terminator off it would overflow, so it has to count as no
        // room before any arithmetic.
        EXPECT_EQ("22003(2)", Convert(-9223372036854775807LL - 1));
        EXPECT_EQ(3, m_target->GetConvertedLength());
        EXPECT_EQ(std::string(16, '#'), Buffer(16));
    }

    // A re-encoding converter keeps its stream converter from value to value.
    TEST_F(DorvSqlToCConverterTest, ReencodingServesManyValues)
    {
        Make(Varchar("first value"), SQL_C_WCHAR);
        EXPECT_EQ("", Convert(64));
        EXPECT_EQ(22, m_target->GetConvertedLength());
        const std::string second = "x";
        // The new value replaces the old one in the same holder, and the converter is not rebuilt.
        // State left over from "first value" would show up in the length or the bytes of "x".
        m_data->SetLength(1);
        std::memcpy(m_data->GetBuffer(), second.data(), 1);
        EXPECT_EQ("", Convert(64));
        EXPECT_EQ(2, m_target->GetConvertedLength());
        EXPECT_EQ(std::string("x\0\0\0", 4), Buffer(4));
        const std::string long_(3000, 'y');
        m_data->SetLength(3000);
        std::memcpy(m_data->GetBuffer(), long_.data(), long_.size());
        EXPECT_EQ("01004", Convert(10));
        // Two bytes for each of the 3000 characters: the length covers the whole value although
        // the room was 10.
        EXPECT_EQ(6000, m_target->GetConvertedLength());
    }

    // A kernel that posts an error and then a warning.
    struct ErrorThenWarning : SqlToCSettings<>
    {
        void operator()(const void*, int64_t, void*, int64_t& io_length, IConversionListener& in_listener) const
        {
            // The error is posted first on purpose: a converter that simply kept the latest post
            // would return the warning.
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
            // Set in spite of the error, so that the test can see the length reach the target.
            io_length = 28;
        }
    };

    TEST_F(DorvSqlToCConverterTest, AnErrorIsNotHiddenByALaterWarning)
    {
        Make(Int(1), SQL_C_INTERVAL_DAY);
        // Make supplies the value, the target and both metadata; the converter it created is not
        // used here.
        DorvSqlToCConverter<ErrorThenWarning> converter(*m_sqlMetadata, *m_target->GetMetadata());
        AutoPtr<ConversionResult> result = converter.Convert(*m_data, *m_target);
        // Has to stop the test, because the next line dereferences the result.
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ("22015(0)", Outcome(*result));
        EXPECT_EQ(28, m_target->GetConvertedLength());
    }
}

namespace
{
    // SQL_C_DEFAULT converts as the SQL type's default C type.
    TEST(DefaultCTypeTest, ConvertsAsTheDefaultCType)
    {
        SqlToCRunner runner;
        const TDWGuid guid("6F9619FF-8B86-D011-B42D-00C04FC964FF", false);
        SQLGUID guidBytes;
        // The expected bytes are taken straight from the TDWGuid, which relies on its first 16
        // bytes being laid out like a SQLGUID.
        std::memcpy(&guidBytes, &guid, sizeof(guidBytes));
        SQL_TIMESTAMP_STRUCT stamp = {2020, 1, 2, 3, 4, 5, 123456000};
        // The C++ type inside Bytes states the default expected for the row, for example an
        // unsigned short of 2 bytes for an unsigned SMALLINT. All targets have a fixed size, so
        // the room can be 0. The timestamp loses its last three fraction digits and posts
        // 01S07(1).
        CheckKernelCases(runner, {
            {Int(-7), SQL_C_DEFAULT, 0, Bytes(-7), 4, "", SAME, SAME_POSTS},
            {UInt(7), SQL_C_DEFAULT, 0, Bytes(7u), 4, "", SAME, SAME_POSTS},
            {USmallInt(7), SQL_C_DEFAULT, 0, Bytes(static_cast<unsigned short>(7)), 2, "", SAME, SAME_POSTS},
            {BigInt(-7), SQL_C_DEFAULT, 0, Bytes(-7LL), 8, "", SAME, SAME_POSTS},
            {Real(1.5f), SQL_C_DEFAULT, 0, Bytes(1.5f), 4, "", SAME, SAME_POSTS},
            {Double(1.5), SQL_C_DEFAULT, 0, Bytes(1.5), 8, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_DEFAULT, 0, "\\x01", 1, "", SAME, SAME_POSTS},
            {Timestamp(2020, 1, 2, 3, 4, 5, 123456789), SQL_C_DEFAULT, 0, Bytes(stamp), 16, "01S07(1)", SAME, SAME_POSTS},
            {{SQL_GUID, false, Raw(guid)}, SQL_C_DEFAULT, 0, Bytes(guidBytes), 16, "", SAME, SAME_POSTS},
        });
    }
}
