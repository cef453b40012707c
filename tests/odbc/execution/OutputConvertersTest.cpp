// The output converters: the choice of strategy by source type, encoding and
// C type, and each strategy's pieces, lengths, terminators and truncation,
// through the cursor over results of a scripted data store, with the
// driver manager's SQLWCHAR width of the binary.
#include "odbc/execution/ExecutionFixture.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/dataprocessing/OutputDataAnsiBinaryStrategy.h"
#include "odbc/dataprocessing/OutputDataCopyStrategy.h"
#include "odbc/dataprocessing/OutputDataMultipartConverter.h"
#include "odbc/dataprocessing/OutputDataWStreamStrategy.h"
#include "odbc/dataprocessing/OutputParamAdaptor.h"
#include "odbc/dataprocessing/ResultSetAdaptor.h"
#include "support/EncodingInfo.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstring>
#include <typeinfo>

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Read at run time rather than fixed at compile time, so the same tests hold whether the
    // driver manager's SQLWCHAR is two or four bytes wide.
    EncodingType DriverManagerEncoding()
    {
        return kolvo_wstring::s_driverManagerEncoding.load();
    }

    // Drives the converters in two ways: Pieces() goes through a cursor and GetData, as an
    // application would, while ConverterFor() builds a bare converter so that its choice of
    // strategy can be looked at without any data.
    class OutputConvertersTest : public ExecutionFixture
    {
    protected:
        // Every piece SQLGetData gives for the first row's column, as text,
        // with the length or indicator of each call; the call returns of
        // all but the last piece must say truncation.
        std::vector<std::pair<std::string, SQLLEN>> Pieces(
            QueryManager& io_manager, unsigned short in_column, short in_cType, SQLLEN in_bufferLength)
        {
            std::vector<std::pair<std::string, SQLLEN>> pieces;
            // The loop leaves only on SQL_NO_DATA, so the call after the last piece is part of
            // what is checked. A caller must pass a buffer that can take at least one character
            // and its terminator; with less, every call would report truncation and the value
            // would never be used up.
            for (;;)
            {
                // A fresh buffer for each call, so text left by the previous piece cannot pass for
                // new text. The eight extra bytes are not announced to the driver and must still
                // be '#' afterwards.
                std::vector<unsigned char> buffer(static_cast<size_t>(in_bufferLength) + 8, '#');
                SQLLEN indicator = 0;
                const SQLRETURN rc = GetData(io_manager, in_column, in_cType, buffer.data(), in_bufferLength, &indicator);
                if (rc == SQL_NO_DATA)
                {
                    return pieces;
                }
                EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << Cells();
                // Nothing beyond the buffer.
                EXPECT_EQ(std::string(8, '#'), std::string(buffer.end() - 8, buffer.end()));
                const char* bytes = reinterpret_cast<const char*>(buffer.data());
                std::string text;
                if (in_cType == SQL_C_WCHAR)
                {
                    // The wide text is turned into the same UTF-8 form as the literals of the
                    // tests, so expected values need no knowledge of the SQLWCHAR width.
                    text = ReadSqlWchar(buffer.data());
                }
                else if (in_cType == SQL_C_BINARY)
                {
                    // Bytes carry no terminator, so the size has to come from the indicator.
                    // SQL_NO_TOTAL means the piece was cut and the buffer is full; otherwise the
                    // indicator counts what was left, held to the buffer length.
                    text.assign(bytes, (indicator == SQL_NO_TOTAL) ? in_bufferLength : std::min(indicator, in_bufferLength));
                }
                else
                {
                    // The search for the terminator is bounded by the announced length, so a
                    // missing terminator shows up as wrong text instead of a read into the guard
                    // bytes.
                    text.assign(bytes, strnlen(bytes, in_bufferLength));
                }
                pieces.emplace_back(text, indicator);
                // Truncation and SQL_NO_TOTAL must come together: a cut piece does not tell how
                // much remains, and the last piece must give a real length.
                EXPECT_EQ(rc == SQL_SUCCESS_WITH_INFO, indicator == SQL_NO_TOTAL);
                // The result is dropped on purpose; the call takes away the truncation record of
                // this piece, so that a later check of Cells() sees only its own records.
                Cells();
            }
        }

        // A converter over one value of the type, for the choice of strategy.
        AutoPtr<OutputDataMultipartConverter> ConverterFor(short in_sqlType, EncodingType in_encoding)
        {
            // The encoding is set before the value is created from the type. Both objects are kept
            // in members because the converter is handed a plain pointer to the value, so a
            // converter must not be used after the next call, which replaces them.
            m_type = DataStoreConnection().GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(in_sqlType);
            m_type->SetEncoding(in_encoding);
            m_value = DataStoreConnection().GetSqlDataFactory()->CreateNewSqlData(m_type.Get());
            return OutputDataMultipartConverter::MakeNewOutputParameterMultipartConverter(
                &DataStoreConnection(), &m_statement->GetDiagManager(), 1, m_value.Get());
        }

        AutoPtr<SqlTypeMetadata> m_type;
        AutoPtr<SqlData> m_value;
    };
}

// The strategy by source type and encoding, C type and driver property 32.
TEST_F(OutputConvertersTest, StrategyChoice)
{
    const int unit = UnitSize();
    // The copying strategy is a template over the code unit size, and that size is known only when
    // the test runs, so the expected class is picked here.
    const char* const copyOfUnit = (unit == 2) ? typeid(OutputDataCopyStrategy<2>).name() : typeid(OutputDataCopyStrategy<4>).name();
    // One row of the choice: the source type and its encoding, the C type asked for and the driver
    // property go in; the strategy's class name and the C type it settles on come out. The two C
    // types differ only where SQL_C_DEFAULT is asked for.
    struct Case
    {
        short m_sqlType;
        EncodingType m_encoding;
        short m_cType;
        unsigned int m_charToBinary;
        const char* m_strategy;
        short m_strategyCType;
    };
    // Text already in the target encoding is copied, other text goes through the stream, and
    // binary sources use the binary strategy. For SQL_C_BINARY, property 0 leaves Latin-1 bytes as
    // they are and 1 sends them through the stream. With the property at 1, UTF-8 in SQL_VARCHAR
    // and UTF-16 LE in SQL_WVARCHAR still go as bytes, while UTF-32 LE is re-encoded.
    const Case cases[] = {
        { SQL_VARCHAR, ENC_UTF8, SQL_C_CHAR, 0, typeid(OutputDataCopyStrategy<1>).name(), SQL_C_CHAR },
        { SQL_VARCHAR, ENC_UTF8, SQL_C_DEFAULT, 0, typeid(OutputDataCopyStrategy<1>).name(), SQL_C_CHAR },
        { SQL_VARCHAR, ENC_LATIN1, SQL_C_CHAR, 0, typeid(OutputDataWStreamStrategy).name(), SQL_C_CHAR },
        { SQL_WVARCHAR, DriverManagerEncoding(), SQL_C_WCHAR, 0, copyOfUnit, SQL_C_WCHAR },
        { SQL_VARCHAR, ENC_UTF8, SQL_C_WCHAR, 0, typeid(OutputDataWStreamStrategy).name(), SQL_C_WCHAR },
        { SQL_VARBINARY, ENC_NONE, SQL_C_CHAR, 0, typeid(OutputDataAnsiBinaryStrategy).name(), SQL_C_CHAR },
        { SQL_VARBINARY, ENC_NONE, SQL_C_DEFAULT, 0, typeid(OutputDataAnsiBinaryStrategy).name(), SQL_C_BINARY },
        { SQL_VARCHAR, ENC_LATIN1, SQL_C_BINARY, 0, typeid(OutputDataAnsiBinaryStrategy).name(), SQL_C_BINARY },
        { SQL_VARCHAR, ENC_LATIN1, SQL_C_BINARY, 1, typeid(OutputDataWStreamStrategy).name(), SQL_C_BINARY },
        { SQL_VARCHAR, ENC_UTF8, SQL_C_BINARY, 1, typeid(OutputDataAnsiBinaryStrategy).name(), SQL_C_BINARY },
        { SQL_WVARCHAR, ENC_UTF32_LE, SQL_C_BINARY, 1, typeid(OutputDataWStreamStrategy).name(), SQL_C_BINARY },
        { SQL_WVARCHAR, ENC_UTF16_LE, SQL_C_BINARY, 1, typeid(OutputDataAnsiBinaryStrategy).name(), SQL_C_BINARY },
    };
    for (const Case& c : cases)
    {
        // Set for each case before the converter exists, since the strategy depends on it and the
        // value of the previous case would otherwise stay in force.
        SetDriverProperty(DSI::DSI_DRIVER_CHAR_TO_BINARY, c.m_charToBinary);
        AutoPtr<OutputDataMultipartConverter> converter = ConverterFor(c.m_sqlType, c.m_encoding);
        converter->InitializeStrategy(c.m_cType);
        // A fatal check, because typeid on a dereferenced null pointer throws and would hide which
        // case failed.
        ASSERT_NE(nullptr, converter->GetStrategy());
        // Dereferencing makes typeid give the class of the actual object, not the declared base
        // class. Names are compared because they can be kept in the table as plain strings.
        EXPECT_STREQ(c.m_strategy, typeid(*converter->GetStrategy()).name()) << c.m_sqlType << " " << c.m_cType;
        EXPECT_EQ(c.m_strategyCType, converter->GetStrategy()->GetCType());
    }
    // This question takes the C type literally: SQL_C_DEFAULT on SQL_VARCHAR answers no, although
    // a converter started with it settles on SQL_C_CHAR. A number as text is no multipart
    // conversion either.
    EXPECT_TRUE(OutputDataMultipartConverter::RequiresMultipartConverter(&DataStoreConnection(), SQL_VARCHAR, SQL_C_BINARY));
    EXPECT_FALSE(OutputDataMultipartConverter::RequiresMultipartConverter(&DataStoreConnection(), SQL_VARCHAR, SQL_C_DEFAULT));
    EXPECT_FALSE(OutputDataMultipartConverter::RequiresMultipartConverter(&DataStoreConnection(), SQL_INTEGER, SQL_C_CHAR));
}

// Wide text in the driver manager's encoding is copied in whole code units,
// whatever the buffer length; a buffer below one unit only tells.
TEST_F(OutputConvertersTest, WideTextInWholeCodeUnits)
{
    const SQLLEN unit = UnitSize();
    const ScriptedColumn wide{ SQL_WVARCHAR, 32, DriverManagerEncoding() };
    const std::string text = "h\xC3\xA9llo w\xC3\xB6rld";
    // All three lengths hold three whole units, that is two characters and the terminator. With
    // two-byte units they are 6, 7 and 7 bytes; with four-byte units 12, 13 and 15. The spare
    // bytes must not change the pieces.
    for (const SQLLEN bufferLength : { 3 * unit, 3 * unit + 1, 4 * unit - 1 })
    {
        // Every length needs its own cursor, because reading the pieces uses the value up.
        AutoPtr<QueryManager> manager = Over(NewResult({ wide }, { { text } }));
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
        const std::vector<std::pair<std::string, SQLLEN>> pieces = Pieces(*manager, 1, SQL_C_WCHAR, bufferLength);
        std::string joined;
        for (const std::pair<std::string, SQLLEN>& piece : pieces)
        {
            joined += piece.first;
        }
        EXPECT_EQ(text, joined) << bufferLength;
        // Eleven characters at two a piece make five full pieces and one with a single character,
        // whose indicator is therefore one unit.
        ASSERT_EQ(6u, pieces.size()) << bufferLength;
        EXPECT_EQ("h\xC3\xA9", pieces[0].first);
        EXPECT_EQ(unit, pieces.back().second);
    }

    AutoPtr<QueryManager> manager = Over(NewResult({ wide }, { { text }, { text } }));
    std::vector<unsigned char> bound(3 * unit, '#');
    SQLLEN length = 0;
    Bind(1, SQL_C_WCHAR, bound.data(), 3 * static_cast<SQLLEN>(unit), &length);
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(*manager));
    EXPECT_EQ("h\xC3\xA9", ReadSqlWchar(bound.data()));
    // A bound column gives the whole value's length in bytes, eleven units without the terminator,
    // although only two characters fit. GetData would say SQL_NO_TOTAL here.
    EXPECT_EQ(11 * unit, length);
    Cells();

    unsigned char tiny[1] = { '#' };
    SQLLEN indicator = 0;
    // A null buffer unbinds the column, so that the row already fetched can be read again through
    // GetData.
    Bind(1, SQL_C_WCHAR, nullptr, 0, nullptr);
    // One byte is less than a unit at either width, so not even a terminator can be written: the
    // byte stays '#', and the call still reports truncation.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, GetData(*manager, 1, SQL_C_WCHAR, tiny, 1, &indicator));
    EXPECT_EQ(SQL_NO_TOTAL, indicator);
    EXPECT_EQ('#', tiny[0]);
    EXPECT_EQ("01004(1,1)", Cells());
}

// Text re-encoded on its way: pieces end on whole characters, a bound
// column reports the full length, and a value read only in part leaves
// nothing for the next row.
TEST_F(OutputConvertersTest, TextReEncodedInPieces)
{
    const ScriptedColumn latin1{ SQL_VARCHAR, 32, ENC_LATIN1 };
    // Seven characters, which take seven bytes in Latin-1 and nine in UTF-8, so a length counted
    // in the wrong encoding shows.
    const std::string first = "d\xC3\xA9j\xC3\xA0 vu";
    AutoPtr<QueryManager> manager = Over(NewResult({ latin1 }, { { first }, { std::string("\xC3\xA9t\xC3\xA9") } }));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    // Four bytes leave three for text beside the terminator: one single-byte and one two-byte
    // character in each of the first two pieces, then the last three characters. The third piece
    // fits exactly and so ends with its real length, not with truncation.
    const std::vector<std::pair<std::string, SQLLEN>> pieces = Pieces(*manager, 1, SQL_C_CHAR, 4);
    ASSERT_EQ(3u, pieces.size());
    EXPECT_EQ("d\xC3\xA9", pieces[0].first);
    EXPECT_EQ("j\xC3\xA0", pieces[1].first);
    EXPECT_EQ(std::make_pair(std::string(" vu"), SQLLEN(3)), pieces[2]);

    // Wide text from the same column.
    AutoPtr<QueryManager> wideManager = Over(NewResult({ latin1 }, { { first } }));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*wideManager));
    std::string joined;
    // Only the joined text is compared here; the point is that the pieces lose or repeat nothing
    // when one-byte characters widen to whole units.
    for (const std::pair<std::string, SQLLEN>& piece : Pieces(*wideManager, 1, SQL_C_WCHAR, 3 * UnitSize()))
    {
        joined += piece.first;
    }
    EXPECT_EQ(first, joined);

    // Read in part, then the next row from its first character.
    AutoPtr<QueryManager> partial = Over(NewResult({ latin1 }, { { first }, { std::string("\xC3\xA9t\xC3\xA9") } }));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*partial));
    char text[16] = {};
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, GetData(*partial, 1, SQL_C_CHAR, text, 4, &indicator));
    Cells();
    // The fetch has to drop what the converter still holds of the first row. Otherwise the next
    // read would go on with the rest of that value.
    ASSERT_EQ(SQL_SUCCESS, Fetch(*partial));
    EXPECT_EQ(SQL_SUCCESS, GetData(*partial, 1, SQL_C_CHAR, text, sizeof(text), &indicator));
    EXPECT_STREQ("\xC3\xA9t\xC3\xA9", text);
    // Two accented characters of two bytes each and one plain letter.
    EXPECT_EQ(5, indicator);

    // A bound column tells the whole value's length in the target encoding.
    AutoPtr<QueryManager> bound = Over(NewResult({ latin1 }, { { first } }));
    char boundText[4];
    SQLLEN length = 0;
    Bind(1, SQL_C_CHAR, boundText, sizeof(boundText), &length);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(*bound));
    EXPECT_STREQ("d\xC3\xA9", boundText);
    // Nine is the full UTF-8 length, so the converter has to measure the whole value even though
    // three bytes of it are stored.
    EXPECT_EQ(9, length);
    EXPECT_EQ("01004(1,1)", Cells());
}

// Binary data as hexadecimal text and as bytes, in pieces; a cut value
// leaves the indicator at 0 and tells the length in the length buffer.
TEST_F(OutputConvertersTest, BinaryDataAsTextAndBytes)
{
    const ScriptedColumn binary{ SQL_VARBINARY, 16 };
    // The length is given explicitly, so the string holds exactly these two bytes and does not
    // depend on a terminator.
    const std::string value("\x01\x02", 2);
    {
        AutoPtr<QueryManager> manager = Over(NewResult({ binary }, { { value } }));
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
        // Two digits for each byte and the terminator fill five characters exactly, so one piece
        // is enough.
        EXPECT_EQ((std::vector<std::pair<std::string, SQLLEN>>{ { "0102", 4 } }), Pieces(*manager, 1, SQL_C_CHAR, 5));
    }
    {
        AutoPtr<QueryManager> manager = Over(NewResult({ binary }, { { value } }));
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
        // Three digits would fit beside the terminator, but a byte is never split across pieces:
        // the first call gives "01" and leaves one place unused.
        EXPECT_EQ((std::vector<std::pair<std::string, SQLLEN>>{ { "01", SQL_NO_TOTAL }, { "02", 2 } }), Pieces(*manager, 1, SQL_C_CHAR, 4));
    }
    {
        AutoPtr<QueryManager> manager = Over(NewResult({ binary }, { { value } }));
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
        // Lengths of wide text count bytes, so four digits are 8 or 16 depending on the unit.
        EXPECT_EQ((std::vector<std::pair<std::string, SQLLEN>>{ { "0102", 4 * UnitSize() } }),
            Pieces(*manager, 1, SQL_C_WCHAR, 5 * UnitSize()));
    }
    {
        AutoPtr<QueryManager> manager = Over(NewResult({ binary }, { { value } }));
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
        // Bytes need no terminator, so a buffer of one byte takes one byte of the value at each
        // call.
        EXPECT_EQ((std::vector<std::pair<std::string, SQLLEN>>{ { "\x01", SQL_NO_TOTAL }, { "\x02", 1 } }),
            Pieces(*manager, 1, SQL_C_BINARY, 1));
    }
    for (const SQLLEN bufferLength : { 5, 4 })
    {
        AutoPtr<QueryManager> manager = Over(NewResult({ binary }, { { value } }));
        char text[5];
        // Both start at a value that no outcome gives, so a buffer the driver failed to write is
        // noticed.
        SQLLEN length = 99;
        SQLLEN indicator = 99;
        // Length and indicator are bound to separate places here. The indicator then only says
        // that the value is not NULL, and the length is 4 for both buffer sizes, cut or not.
        Bind(1, SQL_C_CHAR, text, bufferLength, &length, &indicator);
        EXPECT_EQ(bufferLength == 5 ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO, Fetch(*manager));
        EXPECT_STREQ(bufferLength == 5 ? "0102" : "01", text);
        EXPECT_EQ(0, indicator);
        EXPECT_EQ(4, length);
        Cells();
    }
}

// Character data into binary buffers: its bytes as they are, or with
// driver property 32 re-encoded into the database's character encoding.
TEST_F(OutputConvertersTest, CharacterDataAsBinary)
{
    const ScriptedColumn latin1{ SQL_VARCHAR, 16, ENC_LATIN1 };
    for (unsigned int property : { 0u, 1u })
    {
        SetDriverProperty(DSI::DSI_DRIVER_CHAR_TO_BINARY, property);
        AutoPtr<QueryManager> manager = Over(NewResult({ latin1 }, { { std::string("\xC3\xA9") } }));
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
        // The same character is the single byte E9 in the column's own encoding and the two bytes
        // C3 A9 once re-encoded, so both the bytes and the length tell which way was taken.
        EXPECT_EQ((std::vector<std::pair<std::string, SQLLEN>>{ { property == 0 ? "\xE9" : "\xC3\xA9", property == 0 ? 1 : 2 } }),
            Pieces(*manager, 1, SQL_C_BINARY, 4));
    }
}

// NULL leaves the buffer alone under every strategy, also with no room.
TEST_F(OutputConvertersTest, NullValues)
{
    // Paired by index with the C types below, so that the rows reach the plain copy, the stream,
    // the binary strategy and the copy of wide units in turn.
    const ScriptedColumn columns[] = { { SQL_VARCHAR, 8, ENC_UTF8 }, { SQL_VARCHAR, 8, ENC_LATIN1 }, { SQL_VARBINARY, 8 },
        { SQL_WVARCHAR, 8, DriverManagerEncoding() } };
    const short cTypes[] = { SQL_C_CHAR, SQL_C_CHAR, SQL_C_CHAR, SQL_C_WCHAR };
    for (size_t i = 0; i < 4; ++i)
    {
        // With length 0 a non-NULL value would count as truncated; NULL must succeed because it
        // needs no room.
        for (const SQLLEN bufferLength : { 8, 0 })
        {
            AutoPtr<QueryManager> manager = Over(NewResult({ columns[i] }, { { std::nullopt } }));
            ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
            unsigned char buffer[8];
            memset(buffer, '#', sizeof(buffer));
            SQLLEN indicator = 0;
            EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 1, cTypes[i], buffer, bufferLength, &indicator)) << i;
            EXPECT_EQ(SQL_NULL_DATA, indicator);
            EXPECT_EQ(std::string(8, '#'), std::string(buffer, buffer + 8));
            // A NULL counts as read once it has been told, so asking again finds no more data.
            EXPECT_EQ(SQL_NO_DATA, GetData(*manager, 1, cTypes[i], buffer, bufferLength, &indicator));
        }
    }
    // An empty value in no room is still cut short.
    AutoPtr<QueryManager> manager = Over(NewResult({ columns[0] }, { { std::string() } }));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    char buffer[1] = { '#' };
    SQLLEN indicator = 0;
    // The terminator alone already needs a byte. The value is not used up by the failed attempt,
    // so the next call, with room for one byte, succeeds with length 0.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, GetData(*manager, 1, SQL_C_CHAR, buffer, 0, &indicator));
    EXPECT_EQ(SQL_NO_TOTAL, indicator);
    EXPECT_EQ("01004(1,1)", Cells());
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 1, SQL_C_CHAR, buffer, 1, &indicator));
    EXPECT_EQ(0, indicator);
    EXPECT_EQ('\0', buffer[0]);
}

// The two sources of a value: an output parameter's value handed out once,
// and a result column whose holder is never replaced.
TEST_F(OutputConvertersTest, Adaptors)
{
    AutoPtr<SqlTypeMetadata> type = DataStoreConnection().GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(SQL_INTEGER);
    AutoPtr<SqlData> value = DataStoreConnection().GetSqlDataFactory()->CreateNewSqlData(type.Get());
    // The adaptor hands out the very object it was given. One GetData() uses it up, a second one
    // throws, and SetHasMore(true) makes it available again.
    OutputParamAdaptor parameter(value.Get(), 3);
    EXPECT_EQ(value.Get(), parameter.GetData(5, 1));
    EXPECT_FALSE(parameter.HasMore());
    EXPECT_THROW(parameter.GetData(0, -1), ErrorException);
    parameter.SetHasMore(true);
    EXPECT_EQ(value.Get(), parameter.GetData(0, -1));

    ScriptedResult* result = NewResult({ { SQL_INTEGER } }, { { std::string("1") } });
    // No cursor takes this result over, so the test owns it. It is declared before the adaptor
    // that refers to it and is therefore destroyed after it.
    AutoPtr<DSI::IResult> owner(result);
    ResultSetAdaptor column(DataStoreConnection(), result, 1);
    EXPECT_EQ(SQL_INTEGER, column.GetSourceType().GetSqlType());
    // Written out instead of EXPECT_THROW because the message key has to be checked as well as the
    // type of the exception.
    try
    {
        column.ResetSqlData(value.Get());
        ADD_FAILURE() << "a column's holder stays";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(kolvo_wstring(L"InvalidSrcData"), e.GetMessageKeyOrText());
    }
}
