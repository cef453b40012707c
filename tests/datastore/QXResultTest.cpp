// The result set against the test server: column descriptions by server
// type, values and NULLs of every type over several row frames, character
// data in pieces, both timestamp encodings, every failure of the answer, the
// first-response event, a close or a destruction while the reader or a
// fetch waits, and a cancel wherever it lands in a fetch.
#include "DataStoreTestSupport.h"
#include "StepHold.h"

#include "client/tools/xEvent.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "support/ThreadTestHelpers.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"
#include "typeddata/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <set>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;
using PelloxDataMessage::ColumnType;
using PelloxTest::Faults;
using PelloxTest::ResultColumn;
using PelloxTest::ScriptedAnswer;
using QMTest::CellText;
using QMTest::Connected;
using QMTest::FailureOf;
using QMTest::FetchAll;
using QMTest::OpenResult;
using QMTest::StepHold;

namespace
{
    // Limit for work handed to another thread. It is shorter than the 60000 ms the silent servers
    // below are given, so a fetch or destruction that merely sat out the silence would fail the
    // test.
    constexpr auto WATCHDOG = std::chrono::seconds(30);

    // Rows of cells as text, in column order. A cell of std::nullopt is NULL, which is something
    // else than an empty string.
    typedef std::vector<std::vector<std::optional<std::string>>> Rows;

    ResultColumn Column(const std::string& in_name, ColumnType in_type)
    {
        ResultColumn column;
        column.name = in_name;
        column.type = in_type;
        return column;
    }

    // One column of the numbers 1 to in_count.
    Rows Numbered(int in_count)
    {
        // The value of a row is its position counted from 1, so a test can check the order and
        // find gaps by counting along.
        Rows rows;
        for (int i = 1; i <= in_count; ++i)
        {
            rows.push_back({ std::to_string(i) });
        }
        return rows;
    }

    // One column of every type the driver reads.
    std::vector<ResultColumn> EveryType()
    {
        // Tests address these columns by position: the numbers are 0 to 4, CHAR is 5, VARCHAR 6
        // and TIMESTAMP 7. A type put in between would shift the expectations that go by index.
        return { Column("I", PelloxDataMessage::INTEGER), Column("S", PelloxDataMessage::SMALLINT),
                 Column("B", PelloxDataMessage::BIGINT), Column("R", PelloxDataMessage::REAL),
                 Column("D", PelloxDataMessage::DOUBLE), Column("C", PelloxDataMessage::CHAR),
                 Column("V", PelloxDataMessage::VARCHAR), Column("T", PelloxDataMessage::TIMESTAMP) };
    }

    // The data is created from a raw pointer to the metadata, which is handed back to the caller
    // as its owner. Callers declare the metadata before the data, so that it is destroyed after
    // it.
    AutoPtr<SqlData> HolderFor(short in_sqlType, AutoPtr<SqlTypeMetadata>& out_metadata)
    {
        out_metadata = ProcessSingleton<SqlTypeMetadataFactory>().CreateNewSqlTypeMetadata(in_sqlType, false);
        return ProcessSingleton<SqlDataFactory>().CreateNewSqlData(out_metadata.Get());
    }

    class QXResultTest : public ::testing::Test
    {
    protected:
        // Registers the answer under the text of the statement; it has to run before Open is
        // called with the same text. The fault applies to this answer alone, so other statements
        // of the test are unaffected.
        void Script(const std::string& in_sql, std::vector<ResultColumn> in_columns, const Rows& in_rows, const Faults& in_faults = Faults())
        {
            m_connected.Server().addScriptedAnswer(ScriptedAnswer::rows(in_sql, std::move(in_columns), in_rows).withFaults(in_faults));
        }

        // Without an event the result signals nobody. A failure of the first response is thrown
        // from here, before there is a result to return.
        std::unique_ptr<QXResult> Open(const std::string& in_sql, xEvent* in_event = nullptr)
        {
            return OpenResult(m_connected.Connection(), in_sql, in_event);
        }

        // GoogleTest builds a new fixture for every test, so scripted answers and a batch size set
        // by one test do not reach the next.
        Connected m_connected;
    };
}

// A query result offers blocks of rows for any set of its columns (the
// fetch tests over the data store hold the blocks equal to the rows one by
// one), and none for a column it does not have.
TEST_F(QXResultTest, OffersBlocksOfRowsForItsColumns)
{
    // No rows are scripted, as what is asked here depends on the column description alone.
    Script("SELECT every", EveryType(), {});
    std::unique_ptr<QXResult> result = Open("SELECT every");
    struct Case
    {
        std::set<unsigned int> Columns;
        bool Offered;
    };
    const Case cases[] = { { { 0 }, true }, { { 0, 1, 2, 3, 4, 5, 6, 7 }, true }, { { 7 }, true }, { { 8 }, false },
        { { 0, 8 }, false } };
    for (const Case& c : cases)
    {
        std::set<unsigned int> columns = c.Columns;
        // The highest column asked for labels the case, since it decides the answer: of eight
        // columns, 7 is the last. The set { 0, 8 } shows that one unknown column refuses the whole
        // set, even beside a valid one.
        EXPECT_EQ(c.Offered, result->IsBulkFetchSupported(columns)) << *c.Columns.rbegin();
    }
}

TEST_F(QXResultTest, ColumnDescriptionsFollowTheServerTypes)
{
    std::vector<ResultColumn> columns = EveryType();
    columns[0].label = "Label of I";
    columns[0].tableName = "facts";
    columns[0].schemaName = "sales";
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // gap the e would be read as part of \x9F.
    columns[6].name = "gr\xC3\xB6\xC3\x9F" "e";
    Script("SELECT every", columns, {});
    std::unique_ptr<QXResult> result = Open("SELECT every");

    struct Expected
    {
        short SqlType;
        unsigned int ColumnLength; // 0: the type's own
        bool CaseSensitive;
    };
    // In the order of EveryType. CHAR is described as a VARCHAR, so both character columns have
    // the same SQL type and the same length of 4096. Character and timestamp columns count as case
    // sensitive, the numbers do not.
    const Expected expected[] = {
        { SQL_INTEGER, 0, false },    { SQL_SMALLINT, 0, false },   { SQL_BIGINT, 0, false },
        { SQL_REAL, 0, false },       { SQL_DOUBLE, 0, false },     { SQL_VARCHAR, 4096, true },
        { SQL_VARCHAR, 4096, true },  { SQL_TIMESTAMP, 100, true },
    };
    IColumns& list = *result->GetSelectColumns();
    // An assertion that ends the test, because the loop below dereferences eight columns by index.
    ASSERT_EQ(8, list.GetColumnCount());
    for (unsigned short c = 0; c < 8; ++c)
    {
        SCOPED_TRACE(c);
        IColumn& column = *list.GetColumn(c);
        EXPECT_EQ(expected[c].SqlType, column.GetMetadata()->GetSqlType());
        EXPECT_EQ(expected[c].ColumnLength, column.GetColumnMetadata()->ColumnLength);
        EXPECT_EQ(expected[c].CaseSensitive, column.IsCaseSensitive());
        EXPECT_FALSE(column.IsAutoUnique());
        EXPECT_FALSE(column.IsUnnamed());
        EXPECT_EQ(DSI_NULLABLE, column.IsNullable());
        EXPECT_EQ(SQL_SEARCHABLE, column.GetSearchable());
        EXPECT_EQ(SQL_ATTR_READWRITE_UNKNOWN, column.GetUpdatable());
        kolvo_wstring catalog;
        column.GetCatalogName(catalog);
        EXPECT_EQ(L"pellox", catalog);
    }
    // The size reported for the VARCHAR column agrees with the ColumnLength in its metadata.
    EXPECT_EQ(4096u, list.GetColumn(6)->GetColumnSize());

    kolvo_wstring text;
    // Label and name were given different texts for this column, so a mix-up of the two would
    // show.
    list.GetColumn(0)->GetLabel(text);
    EXPECT_EQ(L"Label of I", text);
    list.GetColumn(0)->GetName(text);
    EXPECT_EQ(L"I", text);
    list.GetColumn(0)->GetTableName(text);
    EXPECT_EQ(L"facts", text);
    list.GetColumn(0)->GetSchemaName(text);
    EXPECT_EQ(L"sales", text);
    // Column names are UTF-8 on the wire, whatever the application's encoding.
    list.GetColumn(6)->GetName(text);
    // The seven bytes sent are five characters: C3 B6 becomes U+00F6 and C3 9F becomes U+00DF. A
    // conversion byte by byte would give seven.
    EXPECT_EQ(L"gr\u00F6\u00DFe", text);

    // No row set follows the description.
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
}

TEST_F(QXResultTest, AColumnOfAnotherTypeFailsTheWholeResult)
{
    const ColumnType refused[] = { PelloxDataMessage::NONE, PelloxDataMessage::BINARY, PelloxDataMessage::BLOB,
                                   PelloxDataMessage::CLOB, PelloxDataMessage::DATE,   PelloxDataMessage::DECIMAL,
                                   PelloxDataMessage::TIME };
    for (ColumnType type : refused)
    {
        SCOPED_TRACE(PelloxDataMessage::ColumnType_Name(type));
        // The type is part of the statement, so every round finds its own scripted answer and not
        // that of the round before.
        const std::string sql = "SELECT typed " + PelloxDataMessage::ColumnType_Name(type);
        Faults faults;
        // The column itself is scripted as an INTEGER with a valid value; the refused type comes
        // in through the fault.
        faults.badType = type;
        Script(sql, { Column("X", PelloxDataMessage::INTEGER) }, { { std::string("1") } }, faults);
        // The error has to come out of opening: there must be no result whose other columns could
        // still be read.
        const QMTest::Failure failure = FailureOf([&] { Open(sql); });
        EXPECT_EQ("CantFindMetadataType", failure.Key);
        EXPECT_EQ("40003", failure.SqlState);
        EXPECT_EQ(101, failure.Component);
    }
}

TEST_F(QXResultTest, ValuesAndNullsOfEveryTypeOverSeveralFrames)
{
    // Five rows in frames of two arrive as 2, 2 and 1, so the fetch crosses two frame borders and
    // ends on a frame that is not full.
    m_connected.Server().setBatchSize(2);
    // The values are chosen to show losses: 9007199254740993 is 2^53 + 1, which a detour through a
    // double would turn into ...992. The INTEGER, SMALLINT and BIGINT columns meet limits of their
    // ranges, and the timestamps meet the first and the last year of the calendar.
    Script(
        "SELECT values",
        EveryType(),
        {
            { std::string("-7"), std::string("-3"), std::string("9007199254740993"), std::string("1.5"),
              std::string("-0.125"), std::string("c"), std::string("gr\xC3\xB6\xC3\x9F" "e"), std::string("2012-02-01 01:02:03.000001") },
            { std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
            { std::string("2147483647"), std::string("32767"), std::string("-9223372036854775808"), std::string("3e38"),
              std::string("1e308"), std::string(""), std::string("a|b"), std::string("1400-01-01 00:00:00") },
            { std::string("0"), std::string("-1"), std::string("0"), std::string("0"), std::string("0"), std::string("x"),
              std::string(""), std::string("9999-12-31 23:59:59.999999") },
            { std::string("1"), std::string("-32768"), std::string("1"), std::string("-1"), std::string("2"), std::string("y"),
              std::string("z"), std::string("1970-01-01 00:00:00") },
        });
    std::unique_ptr<QXResult> result = Open("SELECT values");
    // An empty string prints as nothing between the separators, while a NULL prints as NULL, so
    // the two cannot be confused. The third row seems to have a cell too many because its VARCHAR
    // value, a|b, contains the separator itself.
    EXPECT_EQ(
        "-7|-3|9007199254740993|1.5|-0.125|c|gr\xC3\xB6\xC3\x9F" "e|2012-02-01 01:02:03.000001\n"
        "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
        "2147483647|32767|-9223372036854775808|3e+38|1e+308||a|b|1400-01-01 00:00:00.000000\n"
        "0|-1|0|0|0|x||9999-12-31 23:59:59.999999\n"
        "1|-32768|1|-1|2|y|z|1970-01-01 00:00:00.000000\n",
        FetchAll(*result));
    // The row made up of NULLs counts like the others.
    EXPECT_EQ(5, result->GetRowsDelivered());
    // The end stays the end.
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
}

// A SMALLINT cell outside the type's range breaks the server's own type:
// reading it is an error of that cell that names the value, never a wrapped
// number; the cells around it read as sent. A block of rows that holds one
// is left to the fetch row by row, which alone can fail that row.
TEST_F(QXResultTest, ASmallintOutsideItsRangeIsAnErrorOfItsCell)
{
    // Frames of two rows give every frame one good and one bad cell: 32767 with 40000, -32768 with
    // -32769, and 5 with -70000.
    m_connected.Server().setBatchSize(2);
    Script("SELECT small", { Column("I", PelloxDataMessage::INTEGER), Column("S", PelloxDataMessage::SMALLINT) },
        { { std::string("1"), std::string("32767") }, { std::string("2"), std::string("40000") },
          { std::string("3"), std::string("-32768") }, { std::string("4"), std::string("-32769") },
          { std::string("5"), std::string("5") }, { std::string("6"), std::string("-70000") } });
    std::unique_ptr<QXResult> result = Open("SELECT small");
    std::set<unsigned int> both{ 0, 1 };
    // Naming the columns comes before the block checks below, which look at the columns named
    // last.
    ASSERT_TRUE(result->IsBulkFetchSupported(both));
    AutoPtr<SqlTypeMetadata> metadata;
    AutoPtr<SqlData> small = HolderFor(SQL_SMALLINT, metadata);
    const char* const cells[] = { "32767", "40000", "-32768", "-32769" };
    for (const char* cell : cells)
    {
        SCOPED_TRACE(cell);
        // Each pair of rows holds one cell out of range.
        EXPECT_FALSE(result->CanBulkFetchNextRows(2));
        // The refused check has consumed nothing, so the move still delivers the first of the rows
        // it looked at. It succeeds on a row with a bad cell too; the error belongs to reading the
        // cell.
        ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
        const QMTest::Failure failure = FailureOf([&] { result->RetrieveData(1, small.Get(), 0, -1); });
        // Parsed as an int, which holds the values that 16 bits cannot. Cut to 16 bits, 40000
        // would read as -25536.
        const int value = std::stoi(cell);
        if (value >= -32768 && value <= 32767)
        {
            EXPECT_EQ("no error", failure.Key);
            EXPECT_EQ(value, *static_cast<const int16_t*>(small->GetBuffer()));
            // The holder is used again for the next row, also after a failed read, so an error
            // must not spoil the reads that follow.
            continue;
        }
        EXPECT_EQ("SmallintOutOfRange", failure.Key);
        EXPECT_EQ("HY000", failure.SqlState);
        EXPECT_EQ(101, failure.Component);
        // The parameter is the number as the server sent it, not what would be left of it in 16
        // bits.
        EXPECT_EQ(std::vector<std::string>{ cell }, failure.Params);
    }
    // Without the SMALLINT column the blocks need no check.
    std::set<unsigned int> first{ 0 };
    // The current row is now the fourth, so the next two are those with 5 and -70000. With column
    // 0 alone named, the bad cell in the second of them does not matter.
    ASSERT_TRUE(result->IsBulkFetchSupported(first));
    EXPECT_TRUE(result->CanBulkFetchNextRows(2));
    // Naming both columns again brings the check back for the same two rows: a block of one holds
    // just the 5 and is allowed, a block of two would include -70000.
    ASSERT_TRUE(result->IsBulkFetchSupported(both));
    EXPECT_TRUE(result->CanBulkFetchNextRows(1));
    EXPECT_FALSE(result->CanBulkFetchNextRows(2));
}

TEST_F(QXResultTest, ANullCellLeavesTheHolderUntouched)
{
    // One row of eight NULLs, a cell for every column of EveryType.
    Script("SELECT nulls", EveryType(), { Rows::value_type(8, std::nullopt) });
    std::unique_ptr<QXResult> result = Open("SELECT nulls");
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    for (unsigned short c = 0; c < 8; ++c)
    {
        SCOPED_TRACE(c);
        // The holder is made from the column's own metadata, so that its type fits and the outcome
        // depends on nothing but the NULL.
        AutoPtr<SqlData> data =
            ProcessSingleton<SqlDataFactory>().CreateNewSqlData(result->GetSelectColumns()->GetColumn(c)->GetMetadata());
        // Two bytes are the width of the narrowest type here, the SMALLINT, so the pattern fits
        // into the holder of every column.
        data->SetLength(2);
        std::memset(data->GetBuffer(), 0x5A, 2);
        // Clearing the flag first makes sure that the NULL seen afterwards was set by the read and
        // was not there before.
        data->SetNull(false);
        EXPECT_FALSE(result->RetrieveData(c, data.Get(), 0, -1));
        EXPECT_TRUE(data->IsNull());
        // Both bytes of the pattern must still stand: a NULL is told by the flag, without a zero
        // or an empty text being written to the buffer.
        EXPECT_EQ(0x5A5A, *static_cast<const uint16_t*>(data->GetBuffer()));
    }
}

TEST_F(QXResultTest, CharacterDataComesInPieces)
{
    Script("SELECT long", { Column("V", PelloxDataMessage::VARCHAR) }, { { std::string("abcdefghij") } });
    std::unique_ptr<QXResult> result = Open("SELECT long");
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    AutoPtr<SqlTypeMetadata> metadata;
    AutoPtr<SqlData> data = HolderFor(SQL_VARCHAR, metadata);
    std::string pieces;
    bool more = true;
    // Ten characters in steps of four are read at offsets 0, 4 and 8. The first two reads report
    // more to come, the third brings the remaining two characters and ends the loop.
    for (long long offset = 0; more; offset += 4)
    {
        more = result->RetrieveData(0, data.Get(), offset, 4);
        // The sign after a piece records the return value, so one comparison checks both the text
        // and where the reads said it ended.
        pieces += std::string(static_cast<const char*>(data->GetBuffer()), data->GetLength()) + (more ? "+" : ".");
    }
    EXPECT_EQ("abcd+efgh+ij.", pieces);
}

// The server version is given when the connection is made, so every case builds its own server and
// connection and the shared fixture is not used.
TEST(QXResultTimestamps, BothEncodingsFromTheServerVersion)
{
    struct Case
    {
        const char* Version;
        PelloxData::TimestampFormat Format;
    };
    const Case cases[] = {
        { "PelloxServer 3.2.9 - rev 1", PelloxData::TIMESTAMP_FORMAT_SECONDS },
        { "PelloxServer 3.4.0 - rev 1", PelloxData::TIMESTAMP_FORMAT_JULIAN },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Version);
        Connected connected(c.Version);
        // Checked before any value is read, as a wrong format would otherwise show up only as a
        // puzzling date.
        ASSERT_EQ(c.Format, connected.Connection().GetTimestampFormat());
        ResultColumn column;
        column.name = "T";
        column.type = PelloxDataMessage::TIMESTAMP;
        // The second value is 4294967295 seconds after 1970, the largest that 32 unsigned bits
        // hold. Taken as a signed number it would be -1 and land in 1969.
        connected.Server().addScriptedAnswer(ScriptedAnswer::rows(
            "SELECT t", { column }, { { std::string("2012-02-01 01:02:03.000001") }, { std::string("2106-02-07 06:28:15.999999") } }));
        std::unique_ptr<QXResult> result = OpenResult(connected.Connection(), "SELECT t");
        EXPECT_EQ("2012-02-01 01:02:03.000001\n2106-02-07 06:28:15.999999\n", FetchAll(*result));
    }
}

TEST(QXResultTimestamps, Decoding)
{
    struct Case
    {
        // The format as a plain number, cast for the call. Format 1 has the seconds since 1970 in
        // the high 32 bits and the microseconds in the low 32. Format 2 counts microseconds in
        // days of 86400000000 from Julian day 0, with the day starting at midnight.
        int Format;
        int64_t Value;
        const char* Expected; // the text, or the error's key and parameters
    };
    // The data store's message, carrying the calendar's text.
    const char* const OUTSIDE = "TimestampOutOfRange(Year is out of valid range: 1400..9999)";
    // In format 1, 1328058123 seconds in the high half and 1 in the low half give 2012-02-01
    // 01:02:03.000001. In format 2 the same moment is day 2455959 plus 3723000001 microseconds.
    // The value 0xFFFFFFFF000F423F is negative as an int64_t, so its seconds must be taken as
    // unsigned; its low half is 999999. Year 67536 less 65536 is 2000, so a year cut to 16 bits
    // would look valid.
    const Case cases[] = {
        { 1, 123456, "1970-01-01 00:00:00.123456" },
        { 1, (int64_t(1328058123) << 32) | 1, "2012-02-01 01:02:03.000001" },
        { 1, static_cast<int64_t>(0xFFFFFFFF000F423FULL), "2106-02-07 06:28:15.999999" },
        // The low half counts microseconds: a million or more is no value.
        { 1, 1000000, "InvalidDatetimeValue" },
        { 2, 212194861323000001LL, "2012-02-01 01:02:03.000001" },
        { 2, 2440588LL * 86400000000LL, "1970-01-01 00:00:00.000000" },
        // The calendar's first and last day.
        { 2, 2232400LL * 86400000000LL, "1400-01-01 00:00:00.000000" },
        { 2, 5373484LL * 86400000000LL + 86399999999LL, "9999-12-31 23:59:59.999999" },
        { 2, 2232399LL * 86400000000LL, OUTSIDE },
        { 2, 5373485LL * 86400000000LL, OUTSIDE },
        // Negative infinity, positive infinity and not-a-date-time.
        { 2, INT64_MIN, OUTSIDE },
        { 2, INT64_MAX, OUTSIDE },
        { 2, INT64_MAX - 1, OUTSIDE },
        { 2, -1, OUTSIDE },
        // Year 67536, which must not wrap into the calendar's years.
        { 2, 26388243LL * 86400000000LL, OUTSIDE },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Value);
        // A new value for every case, so a decoding that wrote nothing could not pass with the
        // date of the case before.
        TDWTimestamp value;
        std::string text;
        const QMTest::Failure failure = FailureOf([&] {
            // An ASSERT inside a lambda leaves just the lambda. The text then stays empty, and the
            // comparison below fails as well.
            ASSERT_TRUE(QXResult::DecodeTimestamp(c.Value, static_cast<PelloxData::TimestampFormat>(c.Format), value));
            text = value.ToString(6, true);
        });
        // Builds the form the table uses, the key followed by each parameter in parentheses, so
        // that one string covers both.
        std::string key = failure.Key;
        for (const std::string& param : failure.Params)
        {
            key += "(" + param + ")";
        }
        EXPECT_EQ(c.Expected, failure.Key == "no error" ? text : key);
        if (failure.Key != "no error")
        {
            // The two formats fail differently: an impossible microsecond count is an invalid
            // datetime value, 22007, while a date outside the calendar is a general error, HY000.
            EXPECT_EQ(c.Format == 1 ? "22007" : "HY000", failure.SqlState);
            if (c.Format == 2)
            {
                // Raised by the data store, so that its message has the prefix and code.
                EXPECT_EQ(101, failure.Component);
            }
        }
    }

    // No format: nothing is decoded and nothing written.
    TDWTimestamp untouched(2001, 2, 3, 4, 5, 6, 7);
    EXPECT_FALSE(QXResult::DecodeTimestamp(123456, PelloxData::TIMESTAMP_FORMAT_NONE, untouched));
    // The fraction of 7 given above is too small for the six digits printed, hence the zeros; the
    // other fields show that the value was left as it was.
    EXPECT_EQ("2001-02-03 04:05:06.000000", untouched.ToString(6, true));
}

TEST_F(QXResultTest, ATimestampWithoutAFormatIsRefusedNotStale)
{
    ResultColumn column;
    column.name = "T";
    column.type = PelloxDataMessage::TIMESTAMP;
    Script("SELECT t", { column }, { { std::string("2012-02-01 01:02:03") } });
    std::unique_ptr<QXResult> result = Open("SELECT t");
    // Replaces the format the result was opened with. The row itself is in order and the move
    // succeeds, so the refusal can come from nothing but the read of the cell.
    result->SetTimestampFormat(PelloxData::TIMESTAMP_FORMAT_NONE);
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    AutoPtr<SqlTypeMetadata> metadata;
    AutoPtr<SqlData> data = HolderFor(SQL_TIMESTAMP, metadata);
    const QMTest::Failure failure = FailureOf([&] { result->RetrieveData(0, data.Get(), 0, -1); });
    EXPECT_EQ("SQLtypeIsntSupport", failure.Key);
    EXPECT_EQ("40003", failure.SqlState);
    // The refused value must not pass for a NULL either: an application that saw one would take it
    // for data.
    EXPECT_FALSE(data->IsNull());
}

TEST_F(QXResultTest, FailuresOfTheFirstResponse)
{
    struct Case
    {
        const char* Name;
        Faults Injected;
        bool ServerError;
        const char* Key;
        const char* SqlState;
    };
    // The first response is expected to carry serial number 1. One fault sends another number, the
    // other leaves the number out, and both must end in the same error.
    Faults wrongSerial;
    wrongSerial.serialNo = 2;
    Faults noSerial;
    noSerial.omitSerialNo = true;
    const Case cases[] = {
        { "error", Faults(), true, "ConnectionFailedOnWrongParam", "HY000" },
        { "serial 2", wrongSerial, false, "CantParseMetadata", "40003" },
        { "no serial", noSerial, false, "CantParseMetadata", "40003" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string sql = std::string("SELECT first ") + c.Name;
        if (c.ServerError)
        {
            // The percent sign checks that the server's text is passed on as a parameter and not
            // used as a format: it has to come back below letter for letter.
            m_connected.Server().addScriptedAnswer(ScriptedAnswer::error(sql, "Table t not found: 100%s"));
        }
        else
        {
            Script(sql, { Column("X", PelloxDataMessage::INTEGER) }, { { std::string("1") } }, c.Injected);
        }
        // Each of these failures is thrown while opening, so no move is needed to find it.
        const QMTest::Failure failure = FailureOf([&] { Open(sql); });
        EXPECT_EQ(c.Key, failure.Key);
        EXPECT_EQ(c.SqlState, failure.SqlState);
        EXPECT_EQ(101, failure.Component);
        if (c.ServerError)
        {
            EXPECT_EQ(std::vector<std::string>{ "Table t not found: 100%s" }, failure.Params);
        }
    }
}

TEST_F(QXResultTest, FailuresAfterTheFirstResponse)
{
    // The five rows travel as frames of 2, 2 and 1, which is where the row limits in the cases
    // come from: one good frame is two rows.
    m_connected.Server().setBatchSize(2);
    const Rows five = Numbered(5);
    struct Case
    {
        const char* Name;
        Faults Injected;
        const char* Key;
        const char* SqlState;
        int MaxRows; // rows that may come before the failure
    };
    // Frames before the failure are good, so their rows may be delivered: two after one batch, and
    // two before a cut in the second frame. The unparsable answer may deliver none.
    Faults errorAfterOne;
    errorAfterOne.errorAfterBatches = 1;
    errorAfterOne.errorText = "Query aborted";
    Faults unparsable;
    unparsable.missingNumber = true;
    Faults cut;
    cut.cutAtFrame = 2;
    const Case cases[] = {
        { "a failed status after one frame", errorAfterOne, "ResultsFailedOnError", "HY000", 2 },
        { "an unparsable frame", unparsable, "Recievefailed", "40003", 0 },
        { "a close in mid-frame", cut, "Recievefailed", "40003", 2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string sql = std::string("SELECT later ") + c.Name;
        Script(sql, { Column("X", PelloxDataMessage::INTEGER) }, five, c.Injected);
        std::unique_ptr<QXResult> result = Open(sql);
        int rows = 0;
        const QMTest::Failure failure = FailureOf([&] {
            while (result->Move(DSI_DIR_NEXT, 0))
            {
                // The counter goes up before the comparison, so the first row must be 1, the
                // second 2, and none may be missing or repeated before the failure.
                EXPECT_EQ(std::to_string(++rows), CellText(*result, 0));
            }
        });
        EXPECT_EQ(c.Key, failure.Key);
        EXPECT_EQ(c.SqlState, failure.SqlState);
        // An upper bound for all three cases; the exact number is asked for just where the server
        // reports the failure itself.
        EXPECT_LE(rows, c.MaxRows);
        if (c.Key == std::string("ResultsFailedOnError"))
        {
            // A status sent after a complete frame must not overtake it: both rows come out before
            // the error does.
            EXPECT_EQ(2, rows);
            EXPECT_EQ(std::vector<std::string>{ "Query aborted" }, failure.Params);
        }
        // The result stays failed.
        EXPECT_EQ(c.Key, FailureOf([&] { result->Move(DSI_DIR_NEXT, 0); }).Key);
    }
}

TEST_F(QXResultTest, AnAnswerOfOneFrameEndsAtOnceAndSignals)
{
    // A real table in the server's database instead of a scripted answer, so the statement is
    // executed and finds no rows.
    m_connected.Server().database().execute("CREATE TABLE empty(id INTEGER);");
    xEvent event;
    std::unique_ptr<QXResult> empty = Open("SELECT id FROM empty", &event);
    EXPECT_EQ(1, empty->GetSelectColumns()->GetColumnCount());
    // There is no row frame to wait for, yet the event must be signalled, or a caller waiting for
    // the first response would wait for ever on an empty result.
    ASSERT_TRUE(event.Wait(30000));
    EXPECT_FALSE(empty->Move(DSI_DIR_NEXT, 0));
    // Asked twice, because the end of the rows must stay the end and not turn into a wait for a
    // further message.
    EXPECT_FALSE(empty->Move(DSI_DIR_NEXT, 0));

    // A statement without a result set: no columns, no rows.
    std::unique_ptr<QXResult> none = Open("CREATE TABLE other(id INTEGER)");
    // The column list exists even without a result set and can be asked for its count.
    EXPECT_EQ(0, none->GetSelectColumns()->GetColumnCount());
    EXPECT_FALSE(none->Move(DSI_DIR_NEXT, 0));
}

TEST_F(QXResultTest, TheEventWaitsForTheFirstRowFrame)
{
    Faults slow;
    // The server stays silent for a minute, longer than any wait in this test, so no row frame can
    // be what sets the event.
    slow.silenceMs = 60000;
    Script("SELECT slow", { Column("X", PelloxDataMessage::INTEGER) }, { { std::string("1") } }, slow);
    xEvent event;
    std::unique_ptr<QXResult> result = Open("SELECT slow", &event);
    // Open has returned, so the column description has arrived; that alone must not signal.
    EXPECT_FALSE(event.Wait(50));
    // Closing stops the reader, which signals as it ends.
    result->RequestClose();
    // Thirty seconds are less than the silence of sixty, so a signal within them comes from the
    // close and not from the row.
    EXPECT_TRUE(event.Wait(30000));
    // After a close a move reports the end of the rows without an error, unlike after a cancel.
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
}

TEST_F(QXResultTest, ACloseReleasesAFetchWaitingForAMessage)
{
    Faults slow;
    slow.silenceMs = 60000;
    Script("SELECT slow", { Column("X", PelloxDataMessage::INTEGER) }, { { std::string("1") } }, slow);
    // RequestClose and CloseCursor must both release the fetch, so the whole sequence runs once
    // for each, with a new result.
    for (bool throughCloseCursor : { false, true })
    {
        SCOPED_TRACE(throughCloseCursor);
        std::unique_ptr<QXResult> result = Open("SELECT slow");
        // Held where it waits for the row the server holds back.
        StepHold hold("WaitForMessage_TakeMessage");
        ASSERT_TRUE(hold.IsReady());
        // The move runs on its own thread, as it is going to be held. Join is called there, ahead
        // of the move, so that this is the thread the hold catches.
        std::future<bool> fetch = std::async(std::launch::async, [&] {
            hold.Join();
            return result->Move(DSI_DIR_NEXT, 0);
        });
        // Closing has to wait until the fetch is held; otherwise the close could come before the
        // move had started, and the waiting fetch would not be tested.
        ASSERT_TRUE(hold.WaitUntilHeld());
        if (throughCloseCursor)
        {
            result->CloseCursor();
        }
        else
        {
            result->RequestClose();
        }
        // Released after the close, so the fetch goes on towards its wait with the close already
        // requested and has to notice it there.
        hold.Release();
        ASSERT_EQ(std::future_status::ready, fetch.wait_for(WATCHDOG));
        // The fetch ends with false and no exception: a close is an ordinary end for the fetch it
        // interrupts.
        EXPECT_FALSE(fetch.get());
        EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    }
}

TEST_F(QXResultTest, DestructionEndsAReaderThatWaits)
{
    // The server stays silent: the reader waits in its receive.
    Faults slow;
    slow.silenceMs = 60000;
    Script("SELECT slow", { Column("X", PelloxDataMessage::INTEGER) }, { { std::string("1") } }, slow);
    std::unique_ptr<QXResult> silent = Open("SELECT slow");
    // Destroyed on another thread, so that a destructor stuck behind the reader shows as a timeout
    // here and not as a test that hangs without a message.
    std::future<void> destroyed = std::async(std::launch::async, [&] { silent.reset(); });
    ASSERT_EQ(std::future_status::ready, destroyed.wait_for(WATCHDOG));

    // The reader stays at most a queue ahead of the fetches, and waits there.
    m_connected.Server().setBatchSize(1);
    // A thousand rows with a batch size of 1 make a thousand frames, far more than are fetched, so
    // the queue fills up and the reader has to stop.
    m_connected.Server().addScriptedAnswer(ScriptedAnswer::synthetic("SELECT many", "INTEGER", 1000));
    std::unique_ptr<QXResult> full = Open("SELECT many");
    // The level is polled because the reader fills the queue on its own thread; reaching the
    // capacity shows that it has run ahead of the fetches.
    ASSERT_TRUE(Eventually([&] { return full->GetQueuedMessages() == QXResult::QUEUE_CAPACITY; }));
    ASSERT_TRUE(full->Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("0", CellText(*full, 0));
    // The move took one message and made room for one, so the reader must wake up and fill the
    // queue again. It is then waiting for room, which is the state the destruction has to end.
    ASSERT_TRUE(Eventually([&] { return full->GetQueuedMessages() == QXResult::QUEUE_CAPACITY; }));
    full->CloseCursor();
    destroyed = std::async(std::launch::async, [&] { full.reset(); });
    ASSERT_EQ(std::future_status::ready, destroyed.wait_for(WATCHDOG));
}

TEST_F(QXResultTest, ReadersByPositionCheckTheColumnType)
{
    // The positions used below are V 0, I 1, S 2 and B 3, so 4 is the first past the answer. The
    // two rows place values and NULLs so that the readers called below meet both.
    Script(
        "SELECT positions",
        { Column("V", PelloxDataMessage::VARCHAR), Column("I", PelloxDataMessage::INTEGER), Column("S", PelloxDataMessage::SMALLINT),
          Column("B", PelloxDataMessage::BIGINT) },
        { { std::string("gr\xC3\xB6\xC3\x9F" "e"), std::string("65537"), std::nullopt, std::string("5") },
          { std::nullopt, std::nullopt, std::string("-2"), std::string("6") } });
    std::unique_ptr<QXResult> result = Open("SELECT positions");
    AutoPtr<SqlTypeMetadata> wideType;
    AutoPtr<SqlData> wide = HolderFor(SQL_WVARCHAR, wideType);
    AutoPtr<SqlTypeMetadata> smallType;
    AutoPtr<SqlData> small = HolderFor(SQL_SMALLINT, smallType);
    AutoPtr<SqlTypeMetadata> integerType;
    AutoPtr<SqlData> integer = HolderFor(SQL_INTEGER, integerType);

    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    // False means that no part of the value is left to read, not that the read failed.
    EXPECT_FALSE(result->RetrieveDataWCHAR(0, wide.Get(), 0, -1));
    EXPECT_FALSE(wide->IsNull());
    // Reads the buffer back as bytes in the encoding that the holder's own metadata names, so the
    // comparison does not assume a width for the characters.
    const kolvo_wstring text(static_cast<const unsigned char*>(wide->GetBuffer()), static_cast<int>(wide->GetLength()),
                             wideType->GetEncoding());
    EXPECT_EQ(L"gr\u00F6\u00DFe", text);
    EXPECT_FALSE(result->RetrieveDataSMALLINT(1, small.Get(), 0, -1));
    // 65537 is 0x10001, whose low 16 bits are 1. This reader narrows the INTEGER cell to the
    // holder, while the integer reader below returns it whole.
    EXPECT_EQ(1, *static_cast<const int16_t*>(small->GetBuffer()));
    EXPECT_EQ(65537, result->RetrieveDataAsInteger(1));
    // The flag is cleared first, so the NULL found afterwards comes from this call.
    small->SetNull(false);
    result->RetrieveDataSMALLINT(2, small.Get(), 0, -1);
    EXPECT_TRUE(small->IsNull());

    // A column whose cells are not in the array read, a column past the
    // answer, or a holder of another width: refused, nothing written.
    struct Refused
    {
        const char* Name;
        std::function<void()> Call;
    };
    // The first four ask a reader for a column type it does not take, the fifth for a column that
    // does not exist, and the last three call RetrieveData with a holder that does not fit the
    // column. They share one row, so a refusal must not depend on the current position.
    const Refused refused[] = {
        { "text of an INTEGER", [&] { result->RetrieveDataWCHAR(1, wide.Get(), 0, -1); } },
        { "SMALLINT of a VARCHAR", [&] { result->RetrieveDataSMALLINT(0, small.Get(), 0, -1); } },
        { "SMALLINT of a BIGINT", [&] { result->RetrieveDataSMALLINT(3, small.Get(), 0, -1); } },
        { "integer of a BIGINT", [&] { result->RetrieveDataAsInteger(3); } },
        { "column past the answer", [&] { result->RetrieveDataAsInteger(4); } },
        { "BIGINT into an INTEGER holder", [&] { result->RetrieveData(3, integer.Get(), 0, -1); } },
        { "INTEGER into a SMALLINT holder", [&] { result->RetrieveData(1, small.Get(), 0, -1); } },
        { "VARCHAR into an INTEGER holder", [&] { result->RetrieveData(0, integer.Get(), 0, -1); } },
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.Name);
        const QMTest::Failure failure = FailureOf(r.Call);
        EXPECT_EQ("Recievefailed", failure.Key);
        EXPECT_EQ("40003", failure.SqlState);
    }

    // The refusals concerned the single reads, so the result is still usable and moves on to the
    // second row.
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    wide->SetNull(false);
    EXPECT_FALSE(result->RetrieveDataWCHAR(0, wide.Get(), 0, -1));
    EXPECT_TRUE(wide->IsNull());
    // The integer reader takes a SMALLINT column as well as an INTEGER one, and the sign is kept.
    EXPECT_EQ(-2, result->RetrieveDataAsInteger(2));
    // Past the end there is no current row to read.
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    // Column 1 was read without an error on the first row, so what is refused here is the missing
    // row and not the column.
    EXPECT_EQ("Recievefailed", FailureOf([&] { result->RetrieveDataAsInteger(1); }).Key);
}

// A cancel ends the rows with its own error (HY008), never as their end,
// wherever it lands: while rows are still queued, between the fetch's check
// for an interruption and its check for a close, where the fetch is about to
// take its next message (queued, or held back by the server), and once it
// found none queued and began to wait (the fetching thread held at those
// places by the step hook); for a move and for a block fetch that asks for
// its rows first, as the cursor does. The record names the wait for the
// server only where the cancel ended a wait that had begun; a fetch with its
// rows at hand, or not yet waiting, waited for none. Every later fetch says
// the same again.
TEST_F(QXResultTest, ACancelEndsTheRowsWithItsErrorWhereverItLands)
{
    m_connected.Server().setBatchSize(2);
    const Rows five = Numbered(5);
    // Where the fetching thread stands when the cancel comes. For ROWS_QUEUED no fetch is running
    // at all; in the other four the fetch is held at a step on a thread of its own.
    enum Landing
    {
        ROWS_QUEUED,
        BETWEEN_THE_CHECKS,
        BEFORE_TAKING_QUEUED,
        BEFORE_THE_WAIT,
        WHILE_WAITING
    };
    struct Case
    {
        const char* Name;
        Landing Where;
        // True to fetch through CanBulkFetchNextRows and BulkFetch, false to fetch with Move.
        bool Blocks;
        const char* Key;
    };
    const Case cases[] = {
        { "moves, rows queued", ROWS_QUEUED, false, "OperationCanceled" },
        { "moves, between the checks", BETWEEN_THE_CHECKS, false, "OperationCanceled" },
        { "moves, before taking a queued message", BEFORE_TAKING_QUEUED, false, "OperationCanceled" },
        { "moves, before the wait", BEFORE_THE_WAIT, false, "OperationCanceled" },
        { "moves, while waiting", WHILE_WAITING, false, "QMOperationCanceled" },
        { "blocks, rows queued", ROWS_QUEUED, true, "OperationCanceled" },
        { "blocks, between the checks", BETWEEN_THE_CHECKS, true, "OperationCanceled" },
        { "blocks, before taking a queued message", BEFORE_TAKING_QUEUED, true, "OperationCanceled" },
        { "blocks, before the wait", BEFORE_THE_WAIT, true, "OperationCanceled" },
        { "blocks, while waiting", WHILE_WAITING, true, "QMOperationCanceled" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string sql = std::string("SELECT cancelled ") + c.Name;
        // The two landings around the wait need a server that holds back the second batch. The
        // others need it to send on, so that there is a message in the queue.
        const bool stalls = (BEFORE_THE_WAIT == c.Where) || (WHILE_WAITING == c.Where);
        Faults stall;
        stall.stallAfterBatches = 1;
        Script(sql, { Column("S", PelloxDataMessage::SMALLINT) }, five, stalls ? stall : Faults());
        std::unique_ptr<QXResult> result = Open(sql);
        std::set<unsigned int> columns = { 0 };
        // The columns have to be named before the first block is asked for, and SMALLINT is the
        // type whose cells a block check has to look at.
        ASSERT_TRUE(result->IsBulkFetchSupported(columns));
        // One row, or a block of two as far as the bound SMALLINTs allow.
        const auto fetch = [&]() -> unsigned long long {
            if (!c.Blocks)
            {
                return result->Move(DSI_DIR_NEXT, 0) ? 1 : 0;
            }
            // The check comes first, as it may itself have to obtain the rows. A cancel can
            // therefore surface from the check as well as from the block fetch, and the test
            // accepts both.
            return result->CanBulkFetchNextRows(2) ? result->BulkFetch(2, {}) : 0;
        };
        // The first batch's two rows.
        for (unsigned long long rows = 0; rows < 2;)
        {
            // Using up the first batch makes the fetch under test need a new message. No rows at
            // this point would mean the setup had failed, and the loop would not end.
            const unsigned long long got = fetch();
            ASSERT_NE(0u, got);
            rows += got;
        }
        QMTest::Failure failure;
        if (ROWS_QUEUED == c.Where)
        {
            // Without this wait the cancel could come before the second batch had arrived, and the
            // case would test an empty queue.
            ASSERT_TRUE(Eventually([&] { return result->GetQueuedMessages() > 0; }));
            result->Cancel();
            failure = FailureOf(fetch);
        }
        else
        {
            // This step serves two landings, BEFORE_TAKING_QUEUED and BEFORE_THE_WAIT; what tells
            // them apart is whether the server has sent the second batch.
            const char* step = "WaitForMessage_TakeMessage";
            if (BETWEEN_THE_CHECKS == c.Where)
            {
                step = "InterruptionChecked_MoveToNextRow";
            }
            else if (WHILE_WAITING == c.Where)
            {
                step = "WaitBegun_WaitForMessage";
            }
            // Set up before the thread starts, so the fetch cannot pass the step before it is
            // watched.
            StepHold hold(step);
            ASSERT_TRUE(hold.IsReady());
            std::future<QMTest::Failure> fetching = std::async(std::launch::async, [&] {
                hold.Join();
                return FailureOf(fetch);
            });
            EXPECT_TRUE(hold.WaitUntilHeld());
            if (BEFORE_TAKING_QUEUED == c.Where)
            {
                EXPECT_TRUE(Eventually([&] { return result->GetQueuedMessages() > 0; }));
            }
            // Cancel before release: the fetch continues from exactly the chosen step with the
            // cancel already in place, which makes the landing the same in every run.
            result->Cancel();
            hold.Release();
            ASSERT_EQ(std::future_status::ready, fetching.wait_for(WATCHDOG));
            failure = fetching.get();
        }
        // The key tells whether a wait for the server was ended. Held before taking a message,
        // even with a stalled server, the fetch has not begun to wait and reports
        // OperationCanceled; held after the wait began, it reports QMOperationCanceled.
        EXPECT_EQ(c.Key, failure.Key);
        EXPECT_EQ("HY008", failure.SqlState);
        // Runs on the test's own thread with no hold in its way: the later fetch must repeat the
        // same key and not deliver queued rows or an end.
        EXPECT_EQ(c.Key, FailureOf(fetch).Key);
        // Just the two rows of the first batch count as delivered; the cancelled fetches add none,
        // even where further rows lay in the queue.
        EXPECT_EQ(2, result->GetRowsDelivered());
    }
}
