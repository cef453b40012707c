// The framework's own sources, and a filtered result over a source.
#include "CatalogTestDataStore.h"
#include "CatalogTestHelpers.h"

#include "catalog/columns/DSIOutputMetadataColumnFactory.h"
#include "catalog/filters/IDMetadataFilter.h"
#include "catalog/filters/OAMetadataFilter.h"
#include "catalog/results/FilteredMetadataResult.h"
#include "catalog/sources/DSIEmptyMetadataSource.h"
#include "catalog/sources/DSITableTypeOnlyMetadataSource.h"
#include "dsi/TestDataStore.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "support/AutoVector.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"
#include "typeddata/SqlDataText.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

using namespace Kolvo::DSI;
using namespace KolvoCatalogTest;
using Kolvo::Support::AutoPtr;
using Kolvo::Support::SqlData;

namespace
{
    // A holder of a wide text column.
    struct TextHolder
    {
        // The data is created from the metadata, so m_metadata must stay declared before m_data:
        // members are initialized in the order of their declaration, whatever the order in this
        // list.
        explicit TextHolder(IConnection& in_connection) :
            m_metadata(in_connection.GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(SQL_WVARCHAR)),
            m_data(in_connection.GetSqlDataFactory()->CreateNewSqlData(m_metadata.Get()))
        {
        }

        // A NULL cell reads as the text "NULL", which lets the tests list NULL rows among the
        // others in a vector of strings.
        std::string Text() { return m_data->IsNull() ? "NULL" : Narrow(Kolvo::Support::GetWStringFromSqlData(*m_data)); }

        AutoPtr<Kolvo::Support::SqlTypeMetadata> m_metadata;
        AutoPtr<SqlData> m_data;
    };

    // Reads from the cursor's present position to the end and leaves the source there; reading
    // again needs CloseCursor first. Offset 0 and limit -1 fetch each value in one piece, so the
    // result of GetMetadata is not needed.
    std::vector<std::string> TableTypes(DSIMetadataSource& io_source, TextHolder& io_holder)
    {
        std::vector<std::string> types;
        while (io_source.Move(DSI_DIR_NEXT, 0))
        {
            io_holder.m_data->SetNull(false);
            io_source.GetMetadata(DSI_TABLE_TYPE_COLUMN_TAG, io_holder.m_data.Get(), 0, -1);
            types.push_back(io_holder.Text());
        }
        return types;
    }
}

TEST(MetadataSources, TableTypesAndTheEmptySource)
{
    CatalogDataStore store;
    TextHolder holder(*store.m_connection);
    DSIMetadataRestrictions restrictions;
    // This source does not apply restrictions: the schema set here leaves all three types in the
    // output below.
    restrictions[DSI_TABLE_SCHEM_COLUMN_TAG] = kolvo_wstring(L"ignored");

    DSITableTypeOnlyMetadataSource source(restrictions);
    EXPECT_EQ((std::vector<std::string>{ "TABLE", "SYSTEM TABLE", "VIEW" }), TableTypes(source, holder));
    // Moving again after the end stays false instead of starting over. CloseCursor is what puts
    // the source back before its first row.
    EXPECT_FALSE(source.Move(DSI_DIR_NEXT, 0));
    source.CloseCursor();
    ASSERT_TRUE(source.Move(DSI_DIR_NEXT, 0));
    // Piecewise: the rest follows at the offset where a piece stopped.
    EXPECT_TRUE(source.GetMetadata(DSI_TABLE_TYPE_COLUMN_TAG, holder.m_data.Get(), 0, 4));
    // The length is taken from the holder because the size of a wide character depends on the
    // platform, and so does how much of "TABLE" fits into 4 bytes. Length and text must both be
    // saved before the next call overwrites the holder.
    const unsigned int piece = holder.m_data->GetLength();
    const std::string first = holder.Text();
    EXPECT_FALSE(source.GetMetadata(DSI_TABLE_TYPE_COLUMN_TAG, holder.m_data.Get(), piece, -1));
    // Without this check an empty first piece followed by the whole text would also add up to
    // "TABLE".
    EXPECT_FALSE(first.empty());
    EXPECT_EQ("TABLE", first + holder.Text());
    // The source serves the table type alone, so another tag is refused, with its number in the
    // message. It likewise refuses directions other than next and has no row count to offer, hence
    // -1.
    EXPECT_EQ("InvalidColumnNum 2", FailureOf([&] { source.GetMetadata(DSI_TABLE_NAME_COLUMN_TAG, holder.m_data.Get(), 0, -1); }));
    EXPECT_EQ("ResultSetTraverseDirNotSupported 1", FailureOf([&] { source.Move(static_cast<DSIDirection>(1), 0); }));
    EXPECT_EQ(-1, source.GetRowCount());
    EXPECT_EQ("FuncNotSupported", FailureOf([&] { source.GetCustomMetadata(0, holder.m_data.Get(), 0, -1); }));

    // An empty list given explicitly means no rows and does not fall back to the three default
    // types. A list with entries replaces the defaults.
    DSITableTypeOnlyMetadataSource none(restrictions, {});
    EXPECT_FALSE(none.Move(DSI_DIR_NEXT, 0));
    DSITableTypeOnlyMetadataSource own(restrictions, { kolvo_wstring(L"EXTERNAL") });
    EXPECT_EQ(std::vector<std::string>{ "EXTERNAL" }, TableTypes(own, holder));

    DSIEmptyMetadataSource empty(restrictions);
    EXPECT_FALSE(empty.Move(DSI_DIR_NEXT, 0));
    EXPECT_FALSE(empty.Move(DSI_DIR_NEXT, 0));
    // The flag is cleared first, so that the NULL found below must come from GetMetadata. The call
    // is made with no current row and must still answer.
    holder.m_data->SetNull(false);
    EXPECT_FALSE(empty.GetMetadata(DSI_TABLE_NAME_COLUMN_TAG, holder.m_data.Get(), 0, -1));
    EXPECT_TRUE(holder.m_data->IsNull());

    // A source keeps its own copy of the restrictions.
    TestMetadataSource copy(restrictions, {});
    // Clearing the caller's map after construction would empty the source as well if it held a
    // reference.
    restrictions.clear();
    EXPECT_EQ(1u, copy.Restrictions().size());
}

namespace
{
    // A result of the tables kind over rows, with the given filters.
    struct TablesResult
    {
        // Builds the parts in the order the result needs them and hands them over. The result
        // empties the two lists passed to it, so a filter given to one TablesResult cannot be
        // given to a second one.
        TablesResult(CatalogDataStore& in_store, std::vector<Row> in_rows, std::vector<DSIMetadataFilter*> in_filters, bool in_isFilteringOn)
        {
            DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(in_store.m_statement.get(), DSI_TABLES_METADATA, false, true, m_columns);
            m_filters = std::move(in_filters);
            // The pointer is kept beside the result so that tests can set the source's row count
            // and read how often it was closed.
            m_source = new TestMetadataSource(DSIMetadataRestrictions(), std::move(in_rows));
            m_result.reset(new FilteredMetadataResult(m_source, m_columns, m_filters, nullptr, in_isFilteringOn));
        }

        // The TABLE_NAME of every row the result serves.
        std::vector<std::string> Names(TextHolder& io_holder)
        {
            // Columns are counted from 0, so column 2 is TABLE_NAME. With filtering on, Move
            // itself skips the rows that fail, and this loop sees just those that pass.
            std::vector<std::string> names;
            while (m_result->Move(DSI_DIR_NEXT, 0))
            {
                io_holder.m_data->SetNull(false);
                m_result->RetrieveData(2, io_holder.m_data.Get(), 0, -1);
                names.push_back(io_holder.Text());
            }
            return names;
        }

        std::vector<DSIOutputMetadataColumn*> m_columns;
        std::vector<DSIMetadataFilter*> m_filters;
        TestMetadataSource* m_source;
        std::unique_ptr<FilteredMetadataResult> m_result;
    };

    // A null pointer makes a row whose name is NULL. Each row holds just the name and the type;
    // the catalog has no cell, and a later test reads it as NULL.
    std::vector<Row> Tables(std::initializer_list<const wchar_t*> in_names)
    {
        std::vector<Row> rows;
        for (const wchar_t* name : in_names)
        {
            Row row;
            row[DSI_TABLE_NAME_COLUMN_TAG] = (name == nullptr) ? Cell() : Cell(name);
            row[DSI_TABLE_TYPE_COLUMN_TAG] = Cell(L"TABLE");
            rows.push_back(row);
        }
        return rows;
    }
}

TEST(FilteredMetadataResult, RowsThatPassTheFilters)
{
    CatalogDataStore store;
    TextHolder holder(*store.m_connection);
    const std::vector<Row> rows = Tables({ L"A", L"B", nullptr, L"b", L"C" });
    // Makes a new filter on every call, since each result takes the one it is given. The name is
    // unquoted, so case is ignored and B accepts both "B" and "b".
    auto filter = [&](const wchar_t* in_name) {
        return std::vector<DSIMetadataFilter*>(1, new IDMetadataFilter(*store.m_connection, kolvo_wstring(in_name), kolvo_wstring(L"\""), DSI_TABLE_NAME_COLUMN_TAG, true));
    };

    // The NULL name after "B" fails, though the holder still carries "B".
    TablesResult filtered(store, rows, filter(L"B"), true);
    EXPECT_EQ((std::vector<std::string>{ "B", "b" }), filtered.Names(holder));
    // The result has taken the columns and filters out of the caller's lists.
    EXPECT_TRUE(filtered.m_columns.empty());
    EXPECT_TRUE(filtered.m_filters.empty());
    // Filters that are applied make the count unknown, because the source's number would include
    // rows that are skipped.
    EXPECT_EQ(-1, filtered.m_result->GetRowCount());
    EXPECT_FALSE(filtered.m_result->HasRowCount());

    // Filtering off: every row, filters or not; the source's count.
    TablesResult unfiltered(store, rows, filter(L"B"), false);
    // Set after the result was built, so the 5 can be seen below only if the result asks the
    // source when its own count is requested.
    unfiltered.m_source->m_rowCount = 5;
    EXPECT_EQ((std::vector<std::string>{ "A", "B", "NULL", "b", "C" }), unfiltered.Names(holder));
    EXPECT_EQ(5, unfiltered.m_result->GetRowCount());
    EXPECT_TRUE(unfiltered.m_result->HasRowCount());

    // Filtering on without filters: the source's rows and count.
    TablesResult plain(store, rows, {}, true);
    plain.m_source->m_rowCount = 5;
    EXPECT_EQ(5u, plain.Names(holder).size());
    EXPECT_EQ(5, plain.m_result->GetRowCount());

    // No row passes.
    TablesResult nothing(store, rows, filter(L"Z"), true);
    // Move runs through all five rows in search of one that passes, and reports the end instead of
    // stopping on a row that fails.
    EXPECT_FALSE(nothing.m_result->Move(DSI_DIR_NEXT, 0));

    // An ordinary filter and CheckRow.
    TablesResult ordinary(store, rows, std::vector<DSIMetadataFilter*>(1, new OAMetadataFilter(*store.m_connection, kolvo_wstring(L"b"), DSI_TABLE_NAME_COLUMN_TAG, true)), false);
    ASSERT_TRUE(ordinary.m_result->Move(DSI_DIR_NEXT, 0));
    EXPECT_FALSE(ordinary.m_result->CheckRow());
    ordinary.m_result->Move(DSI_DIR_NEXT, 0);
    ordinary.m_result->Move(DSI_DIR_NEXT, 0);
    ordinary.m_result->Move(DSI_DIR_NEXT, 0);
    EXPECT_TRUE(ordinary.m_result->CheckRow());
}

TEST(FilteredMetadataResult, ColumnsCellsAndRefusals)
{
    CatalogDataStore store;
    TextHolder holder(*store.m_connection);
    TablesResult tables(store, Tables({ L"A" }), {}, true);
    FilteredMetadataResult& result = *tables.m_result;
    IColumns* columns = result.GetSelectColumns();
    // Five columns are numbered 0 to 4, so 4 is REMARKS and 5 is the first number refused.
    ASSERT_EQ(5, columns->GetColumnCount());
    kolvo_wstring name;
    columns->GetColumn(4)->GetName(name);
    EXPECT_EQ("REMARKS", Narrow(name));
    EXPECT_EQ("InvalidColumnNum 5", FailureOf([&] { columns->GetColumn(5); }));
    EXPECT_EQ(DSI_RESULT_SET, result.GetResultType());
    KolvoTest::TestLog log(Kolvo::Support::LOG_TRACE);
    columns->LogColumns(&log);
    const std::string lines = JoinedLines(log);
    EXPECT_NE(std::string::npos, lines.find("DSIMetadataColumns::LogColumns")) << lines;
    EXPECT_NE(std::string::npos, lines.find("TABLE_CAT")) << lines;
    EXPECT_NE(std::string::npos, lines.find("REMARKS")) << lines;
    // A null log has to be accepted quietly.
    columns->LogColumns(nullptr);

    ASSERT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    holder.m_data->SetNull(false);
    result.RetrieveData(3, holder.m_data.Get(), 0, -1);
    EXPECT_EQ("TABLE", holder.Text());
    holder.m_data->SetNull(false);
    // The row has no cell for column 0, the catalog, and the result is NULL, not an error.
    result.RetrieveData(0, holder.m_data.Get(), 0, -1);
    EXPECT_EQ("NULL", holder.Text());
    EXPECT_EQ("InvalidColumnNum 5", FailureOf([&] { result.RetrieveData(5, holder.m_data.Get(), 0, -1); }));
    holder.m_data->SetNull(false);
    // The NULL column is the one derived column this result answers itself: it sets the flag and
    // reports no further data. A column that comes from the source is refused here.
    EXPECT_FALSE(result.GetDerivedMetadata(DSI_NULL_METADATA_COLUMN, holder.m_data.Get(), 0, -1));
    EXPECT_TRUE(holder.m_data->IsNull());
    EXPECT_EQ("InvalidDerivedColumnID", FailureOf([&] { result.GetDerivedMetadata(DSI_SOURCE_METADATA_COLUMN, holder.m_data.Get(), 0, -1); }));

    // The statistics switch makes column 9 NULL.
    result.SetIsSqlStatistics(true);
    EXPECT_EQ("<none>", FailureOf([&] { result.RetrieveData(9, holder.m_data.Get(), 0, -1); }));
    EXPECT_TRUE(holder.m_data->IsNull());

    result.SetCursorType(DSI_FORWARD_ONLY);
    // Forward-only is the one cursor type accepted here; the message carries the number of the
    // refused one.
    EXPECT_EQ("CursorTypeNotSupported 1", FailureOf([&] { result.SetCursorType(static_cast<DSICursorType>(1)); }));
    EXPECT_EQ("FuncNotSupported", FailureOf([&] { result.BulkFetch(1, {}); }));
    EXPECT_EQ("CellmarkingNotSupported", FailureOf([&] { result.MarkCell(0); }));
    std::set<unsigned int> bound;
    EXPECT_FALSE(result.IsBulkFetchSupported(bound));
    result.SetFetchRowsetSize(10);

    // The flags start as false, and setting one leaves the others alone. Column 5 lies past the
    // last real column, so the flags are not limited to the column count.
    EXPECT_FALSE(result.GetDataNeeded(5));
    result.SetDataNeeded(5, true);
    for (unsigned short i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(result.GetDataNeeded(i)) << i;
    }
    EXPECT_TRUE(result.GetDataNeeded(5));
    EXPECT_EQ(Kolvo::DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT->GetCode(), result.GetExecutedSQLInfo().GetCode());

    result.CloseCursor();
    // Closing the result closes its source, once.
    EXPECT_EQ(1, tables.m_source->m_closed);
}

TEST(FilteredMetadataResult, ANullSourceTakesNothing)
{
    CatalogDataStore store;
    std::vector<DSIOutputMetadataColumn*> columns;
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(store.m_statement.get(), DSI_TABLES_METADATA, false, true, columns);
    std::vector<DSIMetadataFilter*> filters(1, new OAMetadataFilter(*store.m_connection, kolvo_wstring(L"b"), DSI_TABLE_NAME_COLUMN_TAG, true));
    // The null source must be refused before the lists are touched. Were they emptied first, the
    // caller could no longer reach the columns and filters after the exception.
    EXPECT_EQ("MetadataSourceNotFound", FailureOf([&] { FilteredMetadataResult(nullptr, columns, filters, nullptr, true); }));
    EXPECT_EQ(5u, columns.size());
    EXPECT_EQ(1u, filters.size());
    Kolvo::Support::AutoVector<DSIOutputMetadataColumn> ownedColumns;
    // Both lists still hold their pointers and remain the test's to release, so they are swapped
    // into AutoVectors.
    ownedColumns.swap(columns);
    Kolvo::Support::AutoVector<DSIMetadataFilter> ownedFilters;
    ownedFilters.swap(filters);
}
