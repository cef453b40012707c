// The OLE DB schema adapters over a filtered result of the OLE DB column list
// and an in-memory source.
#include "CatalogTestDataStore.h"
#include "CatalogTestHelpers.h"

#include "catalog/columns/DSIOutputMetadataColumnFactory.h"
#include "catalog/oledb/ColumnPrivilegesResultAdapter.h"
#include "catalog/oledb/ColumnsSchemaResultAdapter.h"
#include "catalog/oledb/ForeignKeysResultAdapter.h"
#include "catalog/oledb/PrimaryKeysResultAdapter.h"
#include "catalog/oledb/ProcedureColumnsResultAdapter.h"
#include "catalog/oledb/ProceduresResultAdapter.h"
#include "catalog/oledb/TablePrivilegesResultAdapter.h"
#include "catalog/results/FilteredMetadataResult.h"
#include "dsi/TestDataStore.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataText.h"
#include "typeddata/SqlTypeMetadata.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>

using namespace Kolvo::DSI;
using namespace KolvoCatalogTest;
using Kolvo::Support::AutoPtr;
using Kolvo::Support::SqlData;

namespace
{
    // A filtered result of the table id's OLE DB list over the rows.
    AutoPtr<IResult> Inner(CatalogDataStore& in_store, DSIMetadataTableID in_tableId, std::vector<Row> in_rows, TestMetadataSource** out_source = nullptr)
    {
        // The factory fills this list for the given table id, and the result is built on it, so
        // the positions used in the tests are those of the OLE DB list.
        std::vector<DSIOutputMetadataColumn*> columns;
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(in_store.m_statement.get(), in_tableId, true, true, columns);
        std::vector<DSIMetadataFilter*> filters;
        TestMetadataSource* source = new TestMetadataSource(DSIMetadataRestrictions(), std::move(in_rows));
        // The caller may keep a pointer to the source to count its closes after the result has
        // been handed to an adapter.
        if (out_source != nullptr)
        {
            *out_source = source;
        }
        return AutoPtr<IResult>(new FilteredMetadataResult(source, columns, filters, nullptr, true));
    }

    // Works for an adapter that has a default constructor and a TakeResult accepting the inner
    // result. The adapter is returned with the result already taken, placed before the first row,
    // so callers must Move before reading a value.
    template <typename Adapter>
    std::unique_ptr<Adapter> Adapt(CatalogDataStore& in_store, DSIMetadataTableID in_tableId, std::vector<Row> in_rows)
    {
        std::unique_ptr<Adapter> adapter(new Adapter());
        adapter->TakeResult(Inner(in_store, in_tableId, std::move(in_rows)));
        return adapter;
    }

    // One column of the current row as text, a number or "NULL"; with the
    // "+" mark when more data remains.
    std::string Value(IConnection& in_connection, IResult& io_result, unsigned short in_column, long long in_offset = 0, long long in_maxSize = -1)
    {
        // The holder follows the metadata the adapter declares, so a replaced column is read as
        // its new type, not as the type of the source cell.
        AutoPtr<SqlData> data = in_connection.GetSqlDataFactory()->CreateNewSqlData(io_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata());
        // Cleared first, so that a "NULL" in the answer comes from RetrieveData and not from the
        // state of a new holder.
        data->SetNull(false);
        const bool isMore = io_result.RetrieveData(in_column, data.Get(), in_offset, in_maxSize);
        std::string text = "NULL";
        if (!data->IsNull())
        {
            const Kolvo::Support::SqlTypeMetadata& type = *data->GetMetadata();
            if (type.IsCharacterType() || type.IsWideCharacterType())
            {
                text = Narrow(Kolvo::Support::GetWStringFromSqlData(*data));
            }
            else
            {
                // Zeroed because a BIT or a SMALLINT fills just the low bytes. The sign is not
                // extended, so a negative SMALLINT would read as a large positive number; the
                // values expected in these tests are not negative.
                long long number = 0;
                memcpy(&number, data->GetBuffer(), std::min<size_t>(sizeof(number), data->GetLength()));
                text = std::to_string(number);
            }
        }
        return text + (isMore ? "+" : "");
    }

    // The values of one column over every row.
    std::vector<std::string> Column(IConnection& in_connection, IResult& io_result, unsigned short in_column)
    {
        std::vector<std::string> values;
        // Reads to the end of the cursor, so the same result cannot be listed again without a
        // rewind.
        while (io_result.Move(DSI_DIR_NEXT, 0))
        {
            values.push_back(Value(in_connection, io_result, in_column));
        }
        return values;
    }

    // Makes one row per cell, in the order given. Each row starts as a copy of in_common and then
    // gets the cell under in_tag, which replaces a value the common row may hold for that tag.
    std::vector<Row> Rows(DSIOutputMetadataColumnTag in_tag, const std::vector<Cell>& in_cells, Row in_common = Row())
    {
        std::vector<Row> rows;
        for (const Cell& cell : in_cells)
        {
            Row row = in_common;
            row[in_tag] = cell;
            rows.push_back(row);
        }
        return rows;
    }

    // A default-constructed Cell is NULL, which differs from an empty text: L"" is served as 0 in
    // the grantable test, while this stays NULL.
    const Cell NULL_CELL;

    // GetName writes a wide string into its argument; it is narrowed so that it can be compared
    // with a plain literal.
    std::string NameOf(IColumn* in_column)
    {
        kolvo_wstring name;
        in_column->GetName(name);
        return Narrow(name);
    }
}

// Just the exact text "YES" gives 1. The comparison respects case, so "yes" gives 0 like the empty
// text and "NO", while NULL stays NULL. Both privilege adapters must agree, though the column sits
// at position 6 in one and 9 in the other.
TEST(SchemaAdapters, YesBecomesABoolean)
{
    CatalogDataStore store;
    const std::vector<Cell> grantable = { L"YES", L"yes", L"", L"NO", NULL_CELL };
    const std::vector<std::string> booleans = { "1", "0", "0", "0", "NULL" };
    auto tables = Adapt<TablePrivilegesResultAdapter>(store, DSI_TABLE_PRIVILEGES_METADATA, Rows(DSI_IS_GRANTABLE_COLUMN_TAG, grantable));
    EXPECT_EQ(booleans, Column(*store.m_connection, *tables, 6));
    // The replaced column must also announce itself as a BIT, because callers create their holder
    // from this metadata.
    EXPECT_EQ(SQL_BIT, tables->GetSelectColumns()->GetColumn(6)->GetMetadata()->GetSqlType());
    auto columns = Adapt<ColumnPrivilegesResultAdapter>(store, DSI_COLUMN_PRIVILEGES_METADATA, Rows(DSI_IS_GRANTABLE_COLUMN_TAG, grantable));
    EXPECT_EQ(booleans, Column(*store.m_connection, *columns, 9));
    EXPECT_EQ(DSI_NO_NULLS, columns->GetSelectColumns()->GetColumn(9)->IsNullable());
}

// The code depends on two source columns: SQL_INTEGER gives 3 when UNSIGNED_ATTRIBUTE is 0 or
// NULL, and 19 when it is 1. The unknown type 999 gives 0, and a NULL data type gives NULL even
// when the unsigned flag is set.
TEST(SchemaAdapters, DataTypesBecomeOLEDBTypeCodes)
{
    CatalogDataStore store;
    std::vector<Row> rows;
    const struct
    {
        Cell m_dataType;
        Cell m_unsigned;
        Cell m_nullable;
        // Expected text of the served type code; m_isNullable is the same for the nullable flag,
        // where YES gives 1, NO gives 0 and NULL stays NULL.
        const char* m_code;
        const char* m_isNullable;
    } cases[] = {
        { short(SQL_INTEGER), NULL_CELL, L"YES", "3", "1" },  { short(SQL_INTEGER), short(0), L"NO", "3", "0" },
        { short(SQL_INTEGER), short(1), NULL_CELL, "19", "NULL" }, { short(999), NULL_CELL, L"YES", "0", "1" },
        { NULL_CELL, short(1), L"YES", "NULL", "1" },          { short(SQL_WVARCHAR), NULL_CELL, L"YES", "130", "1" },
    };
    std::vector<std::string> codes, nullables;
    for (const auto& c : cases)
    {
        Row row;
        row[DSI_DATA_TYPE_COLUMN_TAG] = c.m_dataType;
        row[DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG] = c.m_unsigned;
        row[DSI_IS_NULLABLE_COLUMN_TAG] = c.m_nullable;
        // An ordinary column with the same value in each row. It shows that positions without a
        // conversion still pass their value through.
        row[DSI_ORDINAL_POSITION_COLUMN_TAG] = short(7);
        rows.push_back(row);
        codes.push_back(c.m_code);
        nullables.push_back(c.m_isNullable);
    }
    auto adapter = Adapt<ColumnsSchemaResultAdapter>(store, DSI_COLUMNS_METADATA, rows);
    std::vector<std::string> gotCodes, gotNullables;
    while (adapter->Move(DSI_DIR_NEXT, 0))
    {
        // The rows come out in source order, unlike those of the type-information adapter, so the
        // values can be compared with the cases one by one.
        gotCodes.push_back(Value(*store.m_connection, *adapter, 11));
        gotNullables.push_back(Value(*store.m_connection, *adapter, 10));
        EXPECT_EQ("7", Value(*store.m_connection, *adapter, 6));
    }
    EXPECT_EQ(codes, gotCodes);
    EXPECT_EQ(nullables, gotNullables);

    // The procedure columns: the same conversions at other positions.
    std::vector<Row> procedureRows;
    // Taken by value, because the lookups with [] and the added cell would otherwise change rows.
    // Adapt also received a copy, so rows is still complete here.
    for (Row row : rows)
    {
        // IS_NULLABLE is a BIT in this list.
        const bool isYes = !row[DSI_IS_NULLABLE_COLUMN_TAG].m_isNull && (row[DSI_IS_NULLABLE_COLUMN_TAG].m_text == kolvo_wstring(L"YES"));
        // NULL has to stay NULL; turning it into 0 would make the third case expect the wrong
        // value.
        row[DSI_IS_NULLABLE_BOOLEAN_COLUMN_TAG] = row[DSI_IS_NULLABLE_COLUMN_TAG].m_isNull ? NULL_CELL : Cell(short(isYes ? 1 : 0));
        procedureRows.push_back(row);
    }
    auto procedures = Adapt<ProcedureColumnsResultAdapter>(store, DSI_PROCEDURE_COLUMNS_METADATA, procedureRows);
    // Emptied before the second pass, or the procedure values would be appended to the six values
    // of the first adapter and both comparisons would fail.
    gotCodes.clear();
    gotNullables.clear();
    while (procedures->Move(DSI_DIR_NEXT, 0))
    {
        gotCodes.push_back(Value(*store.m_connection, *procedures, 9));
        gotNullables.push_back(Value(*store.m_connection, *procedures, 8));
    }
    EXPECT_EQ(codes, gotCodes);
    EXPECT_EQ(nullables, gotNullables);
}

// Numeric codes become texts or other numbers. A referential action with a known name is served as
// that text, and the ODBC value 1 (SQL_RESTRICT) as well as the unknown 7 become NULL.
TEST(SchemaAdapters, ReferentialActionsAndProcedureTypes)
{
    CatalogDataStore store;
    auto keys = Adapt<ForeignKeysResultAdapter>(
        store, DSI_FOREIGN_KEYS_METADATA, Rows(DSI_UPDATE_RULE_COLUMN_TAG, { short(0), short(1), short(2), short(3), short(4), short(7), NULL_CELL }));
    EXPECT_EQ((std::vector<std::string>{ "CASCADE", "NULL", "SET NULL", "NO ACTION", "SET DEFAULT", "NULL", "NULL" }),
              Column(*store.m_connection, *keys, 13));
    // Called after the rows were read to the end. Nothing is compared afterwards; the call just
    // has to return without throwing.
    keys->SetCursorType(DSI_FORWARD_ONLY);
    // The delete rule has its own position, 14, beside the update rule at 13, so a mix-up of the
    // two would show in the checks below.
    auto setDefault = Adapt<ForeignKeysResultAdapter>(store, DSI_FOREIGN_KEYS_METADATA, Rows(DSI_DELETE_RULE_COLUMN_TAG, { short(4) }));
    ASSERT_TRUE(setDefault->Move(DSI_DIR_NEXT, 0));
    // Four bytes hold one or two wide characters depending on their width, so the test does not
    // fix the length of the piece. It asks for the "+" mark and for a prefix of the whole text.
    const std::string piece = Value(*store.m_connection, *setDefault, 14, 0, 4);
    EXPECT_EQ('+', piece.back());
    EXPECT_EQ(0u, std::string("SET DEFAULT").find(piece.substr(0, piece.size() - 1)));
    // The row has no update rule at all, and a tag that was never set reads as NULL.
    EXPECT_EQ("NULL", Value(*store.m_connection, *setDefault, 13));
    EXPECT_EQ(SQL_WVARCHAR, setDefault->GetSelectColumns()->GetColumn(13)->GetMetadata()->GetSqlType());

    // The procedure type is served one higher than in the source: 0 becomes 1 and 2 becomes 3.
    // NULL is not shifted.
    auto procedures = Adapt<ProceduresResultAdapter>(store, DSI_PROCEDURES_METADATA, Rows(DSI_PROCEDURE_TYPE_COLUMN_TAG, { short(0), short(2), NULL_CELL }));
    EXPECT_EQ((std::vector<std::string>{ "1", "3", "NULL" }), Column(*store.m_connection, *procedures, 3));

    // The key sequence keeps its value, here 2, but the column around it changes: it is named
    // ORDINAL and declared as an unsigned INTEGER.
    auto primaryKeys = Adapt<PrimaryKeysResultAdapter>(store, DSI_PRIMARY_KEYS_METADATA, Rows(DSI_KEY_SEQ_COLUMN_TAG, { short(2) }));
    EXPECT_EQ(std::vector<std::string>{ "2" }, Column(*store.m_connection, *primaryKeys, 6));
    IColumn* ordinal = primaryKeys->GetSelectColumns()->GetColumn(6);
    EXPECT_EQ("ORDINAL", NameOf(ordinal));
    EXPECT_EQ(SQL_INTEGER, ordinal->GetMetadata()->GetSqlType());
    EXPECT_TRUE(ordinal->GetMetadata()->IsUnsigned());
}

// Covers what the adapter answers itself and what it hands to the inner result: columns, needed
// flags, row count, calls it refuses, closing and logging.
TEST(SchemaAdapters, ColumnsCallsAndLogging)
{
    CatalogDataStore store;
    TestMetadataSource* source = nullptr;
    ColumnsSchemaResultAdapter adapter;
    AutoPtr<IResult> inner = Inner(store, DSI_COLUMNS_METADATA, Rows(DSI_DATA_TYPE_COLUMN_TAG, { short(4), short(5) }), &source);
    // Fetched before the move, since the AutoPtr gives up the result there. The pointer stays
    // usable as long as the adapter keeps the result.
    IResult* innerResult = inner.Get();
    adapter.TakeResult(std::move(inner));

    IColumns& columns = *adapter.GetSelectColumns();
    IColumns& innerColumns = *innerResult->GetSelectColumns();
    EXPECT_EQ(innerColumns.GetColumnCount(), columns.GetColumnCount());
    // Comparing pointers shows that an unconverted column is the inner result's own object, while
    // a converted one such as 11 is a separate object.
    EXPECT_EQ(innerColumns.GetColumn(0), columns.GetColumn(0));
    EXPECT_NE(innerColumns.GetColumn(11), columns.GetColumn(11));
    EXPECT_EQ("DATA_TYPE", NameOf(columns.GetColumn(11)));
    EXPECT_EQ(SQL_SMALLINT, columns.GetColumn(11)->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_SMALLINT, columns.GetColumn(15)->GetMetadata()->GetSqlType());
    EXPECT_EQ(DSI_NULLABLE, columns.GetColumn(15)->IsNullable());
    // Position 28 is still used below, so 29 is the first one past the end. It must raise an error
    // and not return a null column.
    EXPECT_EQ("InvalidColumnNum 29", FailureOf([&] { columns.GetColumn(29); }));

    // Marking DATA_TYPE needed marks UNSIGNED_ATTRIBUTE; clearing it does not.
    adapter.SetDataNeeded(11, true);
    // The type code cannot be worked out without the unsigned flag (3 or 19 for an INTEGER), so
    // the inner result has to be told to supply column 28 too.
    EXPECT_TRUE(innerResult->GetDataNeeded(28));
    adapter.SetDataNeeded(11, false);
    EXPECT_FALSE(adapter.GetDataNeeded(11));
    // Clearing this flag along with column 11 would also drop a request that was made for column
    // 28 itself.
    EXPECT_TRUE(innerResult->GetDataNeeded(28));

    EXPECT_EQ(innerResult->GetRowCount(), adapter.GetRowCount());
    EXPECT_EQ(DSI_RESULT_SET, adapter.GetResultType());
    std::set<unsigned int> bound;
    // Rows have to be fetched one at a time. A caller that skips this question and calls BulkFetch
    // gets an error, and so does one that calls MarkCell.
    EXPECT_FALSE(adapter.IsBulkFetchSupported(bound));
    EXPECT_EQ("InvalidOperation FuncNotSupported", FailureOf([&] { adapter.BulkFetch(1, {}); }));
    EXPECT_EQ(ExecutedSQLInfo::UNKNOWN_STATEMENT->GetCode(), adapter.GetExecutedSQLInfo().GetCode());
    EXPECT_EQ("CellmarkingNotSupported", FailureOf([&] { adapter.MarkCell(0); }));
    ASSERT_TRUE(adapter.Move(DSI_DIR_NEXT, 0));
    // The close has to reach the source through both the adapter and the filtered result, and
    // exactly once.
    adapter.CloseCursor();
    EXPECT_EQ(1, source->m_closed);

    // Only the replacements are logged.
    KolvoTest::TestLog log(Kolvo::Support::LOG_TRACE);
    columns.LogColumns(&log);
    const std::string lines = JoinedLines(log);
    EXPECT_NE(std::string::npos, lines.find("ColumnsMetadataAdapter::LogColumns")) << lines;
    EXPECT_NE(std::string::npos, lines.find("NUMERIC_PRECISION")) << lines;
    // TABLE_CATALOG is passed through from the inner result, so its name must not appear in the
    // lines.
    EXPECT_EQ(std::string::npos, lines.find("TABLE_CATALOG")) << lines;

    // The procedures adapter keeps the catalog result's own columns.
    auto procedures = Adapt<ProceduresResultAdapter>(store, DSI_PROCEDURES_METADATA, {});
    // No rows are needed here, as just the column descriptions are examined. The type at position
    // 3 stays SMALLINT although its values are shifted by one.
    EXPECT_EQ(8, procedures->GetSelectColumns()->GetColumnCount());
    EXPECT_EQ(SQL_SMALLINT, procedures->GetSelectColumns()->GetColumn(3)->GetMetadata()->GetSqlType());
}
