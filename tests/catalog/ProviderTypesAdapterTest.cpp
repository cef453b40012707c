// The type-information schema rowset: conversions, one best match per OLE DB
// type code, ordering, and the two restrictions.
#include "CatalogTestDataStore.h"

#include "catalog/columns/DSIOutputMetadataColumnFactory.h"
#include "catalog/oledb/ProviderTypesResultAdapter.h"
#include "catalog/results/FilteredMetadataResult.h"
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
    // Builds type rows by hand, sends them through a FilteredMetadataResult into a
    // ProviderTypesResultAdapter and compares the served rows with expected text. Adapter wires
    // that chain, Value turns one cell of the current row into text, and Rows walks the cursor to
    // the end using Value. The tests cover the choice of the best match and the order, the value
    // conversions, and the restrictions together with partial reads. Reading consumes the cursor,
    // so a second pass needs a rewind first. A default-constructed Cell stands for NULL.
    const Cell NULL_CELL;

    // A type row: name, SQL type, best match (NULL when not given).
    Row Type(const wchar_t* in_name, Cell in_sqlType, Cell in_bestMatch = Cell(short(1)))
    {
        // DSI_UNSIGNED_ATTRIBUTE stays unset here, and such rows count as signed: a plain
        // SQL_INTEGER row is served with code 3, not 19.
        Row row;
        row[DSI_TYPE_NAME_COLUMN_TAG] = in_name;
        row[DSI_DATA_TYPE_COLUMN_TAG] = in_sqlType;
        row[DSI_BEST_MATCH_COLUMN_TAG] = in_bestMatch;
        row[DSI_NULLABLE_COLUMN_TAG] = short(1);
        row[DSI_SEARCHABLE_COLUMN_TAG] = short(3);
        return row;
    }

    struct Adapter
    {
        // The column list has to be filled before the FilteredMetadataResult is built on it, and
        // the adapter has nothing to serve until TakeResult has run.
        Adapter(CatalogDataStore& in_store, std::vector<Row> in_rows, bool in_hasType = false, unsigned short in_type = 0, bool in_hasBest = false, bool in_best = false) :
            m_connection(*in_store.m_connection),
            m_adapter(in_hasType, in_type, in_hasBest, in_best)
        {
            std::vector<DSIOutputMetadataColumn*> columns;
            DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(in_store.m_statement.get(), DSI_TYPE_INFO_METADATA, true, true, columns);
            std::vector<DSIMetadataFilter*> filters;
            m_source = new TestMetadataSource(DSIMetadataRestrictions(), std::move(in_rows));
            m_adapter.TakeResult(AutoPtr<IResult>(new FilteredMetadataResult(m_source, columns, filters, nullptr, true)));
        }

        std::string Value(unsigned short in_column, long long in_offset = 0, long long in_maxSize = -1)
        {
            // The holder is made from the metadata of the adapter's own column, so the length in
            // the text shows the type the adapter declares, not the type of the source cell.
            AutoPtr<SqlData> data =
                m_connection.GetSqlDataFactory()->CreateNewSqlData(m_adapter.GetSelectColumns()->GetColumn(in_column)->GetMetadata());
            // Cleared first, so that a NULL seen after the call can only have been set by
            // RetrieveData.
            data->SetNull(false);
            const bool isMore = m_adapter.RetrieveData(in_column, data.Get(), in_offset, in_maxSize);
            std::string text = "NULL";
            if (!data->IsNull())
            {
                if (data->GetMetadata()->IsWideCharacterType())
                {
                    text = Narrow(Kolvo::Support::GetWStringFromSqlData(*data));
                }
                else
                {
                    // Zeroed because the copy may fill just the low bytes. Type code 3 in a 2-byte
                    // holder comes out as "3/2": the value, then the length in bytes.
                    unsigned long long number = 0;
                    memcpy(&number, data->GetBuffer(), std::min<size_t>(sizeof(number), data->GetLength()));
                    text = std::to_string(number) + "/" + std::to_string(data->GetLength());
                }
            }
            return text + (isMore ? "+" : "");
        }

        // "name code best" per row served.
        std::vector<std::string> Rows()
        {
            std::vector<std::string> rows;
            while (m_adapter.Move(DSI_DIR_NEXT, 0))
            {
                // The length is cut off at the slash, so "129/2" gives "129". "NULL" has no slash;
                // find then returns npos and substr keeps the whole word.
                const std::string code = Value(1);
                rows.push_back(Value(0) + " " + code.substr(0, code.find('/')) + " " + Value(19).substr(0, 1));
            }
            return rows;
        }

        // A reference into the store, so the CatalogDataStore must outlive this struct.
        IConnection& m_connection;
        ProviderTypesResultAdapter m_adapter;
        // Kept as a plain pointer to read m_closed after the source has been handed on; this
        // struct never deletes it.
        TestMetadataSource* m_source;
    };
}

// Rows are sorted by type code, then the best match comes first, and the remaining rows of a code
// keep their load order. That is why LONGVARCHAR precedes CHAR in the second case but follows it
// in the first.
TEST(ProviderTypesAdapter, OneBestMatchPerTypeCode)
{
    CatalogDataStore store;
    const struct
    {
        const char* m_what;
        std::vector<Row> m_rows;
        std::vector<std::string> m_served;
    } cases[] = {
        { "variable beats fixed beats long",
          { Type(L"CHAR", short(SQL_CHAR)), Type(L"VARCHAR", short(SQL_VARCHAR)), Type(L"LONGVARCHAR", short(SQL_LONGVARCHAR)) },
          { "VARCHAR 129 1", "CHAR 129 0", "LONGVARCHAR 129 0" } },
        { "whatever the load order",
          { Type(L"LONGVARCHAR", short(SQL_LONGVARCHAR)), Type(L"CHAR", short(SQL_CHAR)), Type(L"VARCHAR", short(SQL_VARCHAR)) },
          { "VARCHAR 129 1", "LONGVARCHAR 129 0", "CHAR 129 0" } },
        { "the first of a shared code stays best",
          { Type(L"FLOAT", short(SQL_FLOAT)), Type(L"REAL", short(SQL_REAL)) }, { "FLOAT 4 1", "REAL 4 0" } },
        { "a NULL best match counts as true; an interval is never best",
          { Type(L"INT", short(SQL_INTEGER), NULL_CELL), Type(L"IY", short(SQL_INTERVAL_YEAR)), Type(L"NOTBEST", short(SQL_BIGINT), short(0)) },
          { "INT 3 1", "IY 3 0", "NOTBEST 20 0" } },
        { "ordered by type code; NULL first",
          { Type(L"WCHAR", short(SQL_WCHAR)), Type(L"BIT", short(SQL_BIT)), Type(L"UNKNOWN", NULL_CELL), Type(L"GUID", short(SQL_GUID)) },
          { "UNKNOWN NULL 1", "BIT 11 1", "GUID 72 1", "WCHAR 130 1" } },
        { "binary family", { Type(L"LVB", short(SQL_LONGVARBINARY)), Type(L"BIN", short(SQL_BINARY)), Type(L"LVB2", short(SQL_LONGVARBINARY)) },
          { "BIN 128 1", "LVB 128 0", "LVB2 128 0" } },
    };
    for (const auto& c : cases)
    {
        Adapter adapter(store, c.m_rows);
        EXPECT_EQ(c.m_served, adapter.Rows()) << c.m_what;
        // The test never calls CloseCursor itself, so the single close counted here comes from the
        // adapter taking or reading its rows.
        EXPECT_EQ(1, adapter.m_source->m_closed) << c.m_what;
    }
}

TEST(ProviderTypesAdapter, Conversions)
{
    CatalogDataStore store;
    std::vector<Row> rows;
    // Searchable values 0 to 3 are served one higher, as 1 to 4, and 7 lies outside that range and
    // becomes NULL.
    for (short searchable : { 0, 1, 2, 3, 7 })
    {
        Row row = Type(L"T", short(SQL_INTEGER));
        row[DSI_SEARCHABLE_COLUMN_TAG] = searchable;
        // The remainders for 0, 1, 2, 3 and 7 are 0, 1, 2, 0 and 1. Nullable 2 has no boolean form
        // and must be served as NULL.
        row[DSI_NULLABLE_COLUMN_TAG] = short(searchable % 3);
        row[DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG] = short(searchable == 3 ? 1 : 0);
        // A 2 here is neither 0 nor 1; it has to come out as false, so just the row with
        // searchable 1 is case sensitive.
        row[DSI_CASE_SENSITIVE_COLUMN_TAG] = short(searchable == 1 ? 1 : 2);
        rows.push_back(row);
    }
    Adapter adapter(store, rows);
    std::vector<std::string> searchables, nullables, codes, unsigneds, caseSensitives;
    while (adapter.m_adapter.Move(DSI_DIR_NEXT, 0))
    {
        searchables.push_back(adapter.Value(8));
        nullables.push_back(adapter.Value(6));
        codes.push_back(adapter.Value(1));
        unsigneds.push_back(adapter.Value(9));
        caseSensitives.push_back(adapter.Value(7));
    }
    // The unsigned INTEGER sorts after the signed ones (19 after 3).
    EXPECT_EQ((std::vector<std::string>{ "1/4", "2/4", "3/4", "NULL", "4/4" }), searchables);
    // In served order the rows are those with searchable 0, 1, 2, 7 and 3, so the nullables read
    // 0, 1, NULL, 1, 0.
    EXPECT_EQ((std::vector<std::string>{ "0/1", "1/1", "NULL", "1/1", "0/1" }), nullables);
    EXPECT_EQ((std::vector<std::string>{ "3/2", "3/2", "3/2", "3/2", "19/2" }), codes);
    EXPECT_EQ((std::vector<std::string>{ "0/1", "0/1", "0/1", "0/1", "1/1" }), unsigneds);
    EXPECT_EQ((std::vector<std::string>{ "0/1", "1/1", "0/1", "0/1", "0/1" }), caseSensitives);

    IColumns& columns = *adapter.m_adapter.GetSelectColumns();
    EXPECT_EQ(21, columns.GetColumnCount());
    // The declared types have to agree with the lengths seen above: one byte for the BIT, four for
    // the INTEGER.
    EXPECT_EQ(SQL_BIT, columns.GetColumn(6)->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_INTEGER, columns.GetColumn(8)->GetMetadata()->GetSqlType());
    EXPECT_TRUE(adapter.m_adapter.HasRowCount());
    EXPECT_EQ(5, adapter.m_adapter.GetRowCount());
}

// Each row is loaded with best match 1, yet asking for false still finds rows. The best-match
// restriction therefore works on the value the adapter computes, not on the loaded one.
TEST(ProviderTypesAdapter, RestrictionsAndPieces)
{
    CatalogDataStore store;
    const std::vector<Row> rows = { Type(L"WCHAR", short(SQL_WCHAR)), Type(L"VARCHAR", short(SQL_VARCHAR)), Type(L"WVARCHAR", short(SQL_WVARCHAR)),
                                    Type(L"WLONGVARCHAR", short(SQL_WLONGVARCHAR)), Type(L"INTEGER", short(SQL_INTEGER)) };
    const struct
    {
        bool m_hasType;
        unsigned short m_type;
        bool m_hasBest;
        bool m_best;
        std::vector<std::string> m_served;
        long long m_count;
    } cases[] = {
        { true, 130, false, false, { "WVARCHAR 130 1", "WCHAR 130 0", "WLONGVARCHAR 130 0" }, 3 },
        { true, 130, true, true, { "WVARCHAR 130 1" }, 1 },
        { true, 130, true, false, { "WCHAR 130 0", "WLONGVARCHAR 130 0" }, 2 },
        { false, 0, true, false, { "WCHAR 130 0", "WLONGVARCHAR 130 0" }, 2 },
        { false, 0, true, true, { "INTEGER 3 1", "VARCHAR 129 1", "WVARCHAR 130 1" }, 3 },
        { true, 72, false, false, {}, 0 },
    };
    for (const auto& c : cases)
    {
        Adapter adapter(store, rows, c.m_hasType, c.m_type, c.m_hasBest, c.m_best);
        // Asked before the first Move, so the count must be known as soon as the result is taken,
        // and it covers just the rows that pass the restrictions.
        EXPECT_EQ(c.m_count, adapter.m_adapter.GetRowCount()) << c.m_type << " " << c.m_best;
        EXPECT_EQ(c.m_served, adapter.Rows()) << c.m_type << " " << c.m_best;
        // Read again after a rewind.
        adapter.m_adapter.SetCursorType(DSI_FORWARD_ONLY);
        EXPECT_EQ(c.m_served, adapter.Rows()) << c.m_type << " " << c.m_best;
    }

    // Type code 3 leaves a single row, INTEGER, whose code is stored as the bytes 03 00 on a
    // little-endian machine.
    Adapter adapter(store, rows, true, 3, false, false);
    ASSERT_TRUE(adapter.m_adapter.Move(DSI_DIR_NEXT, 0));
    // The holder is a fixed 2-byte one: the pieces land in its first bytes.
    EXPECT_EQ("3/2+", adapter.Value(1, 0, 1));
    // Offset 3 lies past the two bytes, so there is nothing to copy and no "+" mark.
    EXPECT_EQ("0/2", adapter.Value(1, 3, 10));
    // Offset 1 reaches just the second byte, 00, which lands first in the holder and reads as 0.
    EXPECT_EQ("0/2", adapter.Value(1, 1, 10));
    // One byte cannot hold the seven-character name, so the test looks at the mark and not at the
    // text.
    EXPECT_EQ('+', adapter.Value(0, 0, 1).back());
    EXPECT_EQ("INTEGER", adapter.Value(0));
    adapter.m_adapter.CloseCursor();
    // A closed cursor must stay closed; Move may not start again at the first row.
    EXPECT_FALSE(adapter.m_adapter.Move(DSI_DIR_NEXT, 0));
    // Position 20 is the last of the 21 columns. The flag is kept per column, so its neighbour 19
    // stays unmarked.
    adapter.m_adapter.SetDataNeeded(20, true);
    EXPECT_TRUE(adapter.m_adapter.GetDataNeeded(20));
    EXPECT_FALSE(adapter.m_adapter.GetDataNeeded(19));
}
