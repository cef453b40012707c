// Results: the owning list with its position, and the simple forward-only
// result set, driven by a small in-memory result that serves its rows
// through the result-data helpers.
#include "dsi/bases/TestErrors.h"

#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/columns/DSIResultSetColumn.h"
#include "dsi/columns/DSIResultSetColumns.h"
#include "dsi/results/DSIResults.h"
#include "dsi/results/DSISimpleResultSet.h"
#include "dsi/results/DSITypeUtilities.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // The row keeps plain pointers and copies nothing, so the strings must outlive the result; the
    // tests pass literals.
    struct Row
    {
        const wchar_t* m_name; // null: SQL NULL
        const char* m_code;
    };

    // Rows of a wide and a narrow character column, kept in memory.
    class MemoryResult : public DSISimpleResultSet
    {
    public:
        // The extra columns widen the column list for the DataNeeded tests and have no data of
        // their own: RetrieveData serves any column other than 0 from m_code.
        explicit MemoryResult(std::vector<Row> in_rows, unsigned short in_extraColumns = 0) : m_rows(std::move(in_rows))
        {
            AddColumn(L"name", SQL_WVARCHAR);
            AddColumn(L"code", SQL_VARCHAR);
            for (unsigned short i = 0; i < in_extraColumns; ++i)
            {
                AddColumn(L"extra", SQL_INTEGER);
            }
        }

        bool RetrieveData(unsigned short in_column, SqlData* io_data, long long in_offset, long long in_maxSize) override
        {
            // The checked access throws if no row is current, for example after Move has returned
            // false.
            const Row& row = m_rows.at(m_currentRow);
            if (0 == in_column)
            {
                // A default-constructed string stands for SQL NULL, which is different from an
                // empty one: the tests read the first as "<null>" and the second as no characters.
                const kolvo_wstring name = (nullptr == row.m_name) ? kolvo_wstring() : kolvo_wstring(row.m_name);
                return DSITypeUtilities::OutputWVarCharStringData(name, io_data, in_offset, in_maxSize);
            }
            // The length is chosen before the call because strlen must not be given a null
            // pointer.
            return DSITypeUtilities::OutputVarCharStringData(
                row.m_code, (nullptr == row.m_code) ? 0 : std::strlen(row.m_code), io_data, in_offset, in_maxSize);
        }

        bool HasRowCount() override { return true; }
        long long GetRowCount() override { return static_cast<long long>(m_rows.size()); }
        IColumns* GetSelectColumns() override { return &m_columns; }

        unsigned long long GetCurrentRow() const { return m_currentRow; }
        bool HasStarted() const { return m_hasStartedFetch; }

        // Counters for the two hooks below, so that a test can tell whether the base class called
        // them or refused beforehand.
        int m_moves = 0;
        int m_closes = 0;

    protected:
        void DoCloseCursor() override { ++m_closes; }
        // The base class has already advanced m_currentRow, so this just reports whether a row is
        // there. With three rows it is called four times, the last time with m_currentRow at 3.
        bool MoveToNextRow() override
        {
            ++m_moves;
            return m_currentRow < m_rows.size();
        }

    private:
        void AddColumn(const wchar_t* in_name, short in_type)
        {
            AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata());
            metadata->Name = kolvo_wstring(in_name);
            // The metadata moves into the column, and the local pointer must not be used
            // afterwards.
            m_columns.AddColumn(new DSIResultSetColumn(SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_type), std::move(metadata)));
        }

        std::vector<Row> m_rows;
        DSIResultSetColumns m_columns;
    };

    // A holder for the column's values, with the target encoding.
    struct Cell
    {
        Cell(short in_type, EncodingType in_encoding) : m_metadata(SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_type))
        {
            // The encoding has to be set before the data object is created from this metadata.
            // Since m_metadata is declared first, it is also destroyed last and outlives m_data.
            m_metadata->SetEncoding(in_encoding);
            m_data = SqlDataFactory().CreateNewSqlData(m_metadata.Get());
        }

        std::string Bytes() const
        {
            return std::string(static_cast<const char*>(m_data->GetBuffer()), m_data->GetLength());
        }

        AutoPtr<SqlTypeMetadata> m_metadata;
        AutoPtr<SqlData> m_data;
    };

    // The whole value, asked for piece by piece as SQLGetData does.
    std::string ReadInPieces(IResult& io_result, unsigned short in_column, Cell& io_cell, long long in_maxSize)
    {
        std::string value;
        bool more = true;
        while (more)
        {
            // The bytes collected so far are the offset of the next piece, counted in the target
            // encoding and not in characters of the source. A call that reports more must have
            // delivered something, or the offset would stand still and the loop would not end.
            more = io_result.RetrieveData(in_column, io_cell.m_data.Get(), static_cast<long long>(value.size()), in_maxSize);
            if (io_cell.m_data->IsNull())
            {
                return "<null>";
            }
            value += io_cell.Bytes();
        }
        return value;
    }
}

TEST(SimpleResultSet, ServesItsRows)
{
    MemoryResult result({{L"Ann\xE9", "A1"}, {nullptr, "B2"}, {L"Zo\U0001F600", ""}});
    result.SetCursorType(DSI_FORWARD_ONLY);
    result.SetFetchRowsetSize(50);
    result.SetDataNeeded(0, true);
    result.SetDataNeeded(1, true);
    Cell name(SQL_WVARCHAR, ENC_UTF8);
    Cell code(SQL_VARCHAR, ENC_UTF8);
    std::vector<std::string> seen;
    while (result.Move(DSI_DIR_NEXT, 0))
    {
        seen.push_back(ReadInPieces(result, 0, name, -1) + "|" + ReadInPieces(result, 1, code, -1));
    }
    // The two wide strings arrive as UTF-8: E9 becomes the two bytes C3 A9, and U+1F600 becomes
    // four. The empty code of the last row stays an empty value and does not turn into NULL.
    const std::vector<std::string> expected = {"Ann\xC3\xA9|A1", "<null>|B2", "Zo\xF0\x9F\x98\x80|"};
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(4, result.m_moves);
    EXPECT_EQ(3u, result.GetCurrentRow());
    EXPECT_EQ(DSI_RESULT_SET, result.GetResultType());
    EXPECT_EQ(ExecutedSQLInfo::UNKNOWN_STATEMENT->GetCode(), result.GetExecutedSQLInfo().GetCode());
    EXPECT_TRUE(result.GetExecutedSQLInfo().GetDescription().IsNull());
}

TEST(SimpleResultSet, RowNumbersAndCloseCursor)
{
    MemoryResult result({{L"a", "1"}, {L"b", "2"}});
    EXPECT_FALSE(result.HasStarted());
    // The second argument has no effect with DSI_DIR_NEXT: despite the 7, the first move lands on
    // row 0.
    EXPECT_TRUE(result.Move(DSI_DIR_NEXT, 7));
    EXPECT_EQ(0u, result.GetCurrentRow());
    EXPECT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ(1u, result.GetCurrentRow());
    result.SetDataNeeded(1, true);
    // Closing resets the position, so the next move starts again at row 0, but the DataNeeded
    // flags survive.
    result.CloseCursor();
    EXPECT_EQ(1, result.m_closes);
    EXPECT_FALSE(result.HasStarted());
    EXPECT_TRUE(result.GetDataNeeded(1));
    EXPECT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ(0u, result.GetCurrentRow());
}

TEST(SimpleResultSet, RefusesWhatItDoesNotOffer)
{
    MemoryResult result({{L"a", "1"}});
    // An unsupported direction is refused before anything changes: the hook is not called and the
    // fetch has not started. BulkFetch below differs, as it marks the fetch as started and then
    // refuses.
    const RaisedError direction = ErrorOf([&]() { result.Move(static_cast<DSIDirection>(4), 0); });
    EXPECT_EQ("ResultSetTraverseDirNotSupported", direction.m_key);
    EXPECT_EQ(std::vector<std::string>{"4"}, direction.m_params);
    EXPECT_EQ(0, result.m_moves);
    EXPECT_FALSE(result.HasStarted());

    const RaisedError cursor = ErrorOf([&]() { result.SetCursorType(static_cast<DSICursorType>(1)); });
    EXPECT_EQ("CursorTypeNotSupported", cursor.m_key);
    EXPECT_EQ(std::vector<std::string>{"1"}, cursor.m_params);
    EXPECT_EQ("CellmarkingNotSupported", ErrorOf([&]() { result.MarkCell(0); }).m_key);

    std::set<unsigned int> columns = {0, 1};
    EXPECT_FALSE(result.IsBulkFetchSupported(columns));
    EXPECT_EQ(2u, columns.size());
    EXPECT_EQ("FuncNotSupported", ErrorOf([&]() { result.BulkFetch(10, {}); }).m_key);
    // The row state moved before the refusal.
    EXPECT_TRUE(result.HasStarted());
}

TEST(SimpleResultSet, DataNeededFlags)
{
    // Two fixed columns and three extra ones give the valid indexes 0 to 4. Asking about an index
    // beyond them returns false instead of raising an error.
    MemoryResult result({}, 3);
    EXPECT_FALSE(result.GetDataNeeded(0));
    result.SetDataNeeded(3, true);
    for (unsigned short column = 0; column < 5; ++column)
    {
        EXPECT_EQ(3 == column, result.GetDataNeeded(column)) << column;
    }
    EXPECT_FALSE(result.GetDataNeeded(7));
    // A column the result does not have is not marked.
    result.SetDataNeeded(9, true);
    EXPECT_FALSE(result.GetDataNeeded(9));
    result.SetDataNeeded(3, false);
    EXPECT_FALSE(result.GetDataNeeded(3));
}

TEST(Results, PositionMovesForwardAndBack)
{
    DSIResults empty;
    EXPECT_EQ(nullptr, empty.GetCurrentResult());
    EXPECT_FALSE(empty.Next());

    IResult* first = new MemoryResult({});
    IResult* second = new MemoryResult({});
    // The list takes ownership of the results and empties the vector it was given, so that the
    // pointers are not left with two owners.
    std::vector<IResult*> given = {first, second};
    DSIResults results(given);
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(2u, results.GetResultsCount());
    EXPECT_EQ(first, results.GetCurrentResult());
    EXPECT_TRUE(results.Next());
    EXPECT_EQ(second, results.GetCurrentResult());
    EXPECT_FALSE(results.Next());
    EXPECT_EQ(nullptr, results.GetCurrentResult());
    EXPECT_FALSE(results.Next());
    results.Reset();
    EXPECT_EQ(first, results.GetCurrentResult());

    // Erasing the current result makes the next one current.
    results.EraseResult(0);
    EXPECT_EQ(second, results.GetCurrentResult());
    results.EraseResult(5);
    EXPECT_EQ(1u, results.GetResultsCount());

    IResult* third = new MemoryResult({});
    results.AddResult(AutoPtr<IResult>(third));
    results.AddResult(new MemoryResult({}));
    std::vector<IResult*> more = {new MemoryResult({})};
    results.AddResults(more);
    // One result was left and three were added, one through each form of adding. The position
    // stays where it was, on the second result, so Next leads to the third.
    EXPECT_EQ(4u, results.GetResultsCount());
    EXPECT_TRUE(results.Next());
    EXPECT_EQ(third, results.GetCurrentResult());
    results.Clear();
    EXPECT_EQ(0u, results.GetResultsCount());
    EXPECT_EQ(nullptr, results.GetCurrentResult());

    // The number is a capacity to reserve and creates no results.
    DSIResults reserved(4);
    EXPECT_EQ(0u, reserved.GetResultsCount());
}
