// Catalog calls through the data engine: exactly the rows that pass the
// filters, with the ODBC columns; the type-information date and time codes
// by ODBC version; failures that leave nothing behind.
#include "CatalogTestDataStore.h"
#include "CatalogTestHelpers.h"

#include "catalog/oledb/ColumnsSchemaResultAdapter.h"
#include "catalog/oledb/ProviderTypesResultAdapter.h"
#include "catalog/results/FilteredMetadataResult.h"
#include "catalog/sources/DSITableTypeOnlyMetadataSource.h"
#include "dsi/exceptions/DSIException.h"
#include "support/AttributeData.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataText.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace Kolvo::DSI;
using namespace KolvoCatalogTest;
using Kolvo::Support::AutoPtr;
using Kolvo::Support::Variant;

namespace
{
    // One backslash. Call passes it with every request, so the literal L"ORDER\\_%" in a case
    // reaches the engine as ORDER\_%.
    const kolvo_wstring ESCAPE(L"\\");
    const kolvo_wstring QUOTE(L"\"");

    // Every row of a result as "cell|cell|...", NULL as "-".
    std::vector<std::string> Rows(IConnection& in_connection, IResult& io_result)
    {
        IColumns& columns = *io_result.GetSelectColumns();
        // One holder per column, created from the column's own metadata and reused for all rows.
        std::vector<AutoPtr<Kolvo::Support::SqlData>> holders;
        for (unsigned short i = 0; i < columns.GetColumnCount(); ++i)
        {
            holders.push_back(in_connection.GetSqlDataFactory()->CreateNewSqlData(columns.GetColumn(i)->GetMetadata()));
        }
        // The cursor type is set before the first Move.
        io_result.SetCursorType(DSI_FORWARD_ONLY);
        std::vector<std::string> rows;
        while (io_result.Move(DSI_DIR_NEXT, 0))
        {
            std::string row;
            for (unsigned short i = 0; i < holders.size(); ++i)
            {
                Kolvo::Support::SqlData& data = *holders[i];
                // Clears the flag a NULL cell may have left in this holder on the previous row;
                // otherwise a later value could still read as NULL.
                data.SetNull(false);
                io_result.RetrieveData(i, &data, 0, -1);
                std::string cell = "-";
                if (!data.IsNull())
                {
                    const Kolvo::Support::SqlTypeMetadata& type = *data.GetMetadata();
                    if (type.IsCharacterType() || type.IsWideCharacterType())
                    {
                        cell = Narrow(Kolvo::Support::GetWStringFromSqlData(data));
                    }
                    else
                    {
                        // Cells in the test rows carry 16-bit numbers, so on a little-endian
                        // machine the first two bytes hold the whole value, also in a wider
                        // holder.
                        short number = 0;
                        memcpy(&number, data.GetBuffer(), sizeof(number));
                        cell = std::to_string(number);
                    }
                }
                row += (i == 0 ? "" : "|") + cell;
            }
            rows.push_back(row);
        }
        return rows;
    }

    // A null pointer still goes through Cell's text constructor, so the cell is not marked NULL
    // but holds a string made from a null pointer. The ORPHANS row relies on this reading back as
    // "-". The remarks column is not set, which gives the "-" at the end of each expected row.
    Row Table(const wchar_t* in_catalog, const wchar_t* in_schema, const wchar_t* in_name, const wchar_t* in_type)
    {
        Row row;
        row[DSI_TABLE_CAT_COLUMN_TAG] = in_catalog;
        row[DSI_TABLE_SCHEM_COLUMN_TAG] = in_schema;
        row[DSI_TABLE_NAME_COLUMN_TAG] = in_name;
        row[DSI_TABLE_TYPE_COLUMN_TAG] = in_type;
        return row;
    }

    // Only the name and the type code are set; the other type-information columns read as NULL.
    // The code has to be a short to select Cell's number constructor.
    Row Type(const wchar_t* in_name, short in_dataType)
    {
        Row row;
        row[DSI_TYPE_NAME_COLUMN_TAG] = in_name;
        row[DSI_DATA_TYPE_COLUMN_TAG] = in_dataType;
        return row;
    }

    // A source over the rows; the restrictions it was made with are kept.
    struct Sources
    {
        explicit Sources(std::vector<Row> in_rows) : m_rows(std::move(in_rows)) {}

        // The returned function captures this object by pointer, so the Sources must stay in place
        // while the statement can still call it. Each call makes a new source with its own copy of
        // the rows, starting before the first one; the caller takes ownership.
        SourceMaker Maker()
        {
            return [this](DSIMetadataTableID in_tableId, DSIMetadataRestrictions& in_restrictions) -> DSIMetadataSource* {
                ++m_calls;
                m_tableId = in_tableId;
                m_restrictions = in_restrictions;
                return new TestMetadataSource(in_restrictions, m_rows);
            };
        }

        std::vector<Row> m_rows;
        // Counts how often the engine asked for a source. The failure tests use it to tell whether
        // a request was rejected before that point.
        int m_calls = 0;
        DSIMetadataTableID m_tableId = DSI_TABLES_METADATA;
        // Overwritten by each call, so it shows the latest request only.
        DSIMetadataRestrictions m_restrictions;
    };

    // The engine is a temporary that is destroyed when this statement ends, so every test that
    // reads the result also checks that it works without its engine.
    std::unique_ptr<IResult> Call(
        CatalogDataStore& in_store, DSIMetadataTableID in_tableId, const std::vector<Variant>& in_arguments, bool in_isMetadataID = false)
    {
        return std::unique_ptr<IResult>(in_store.MakeEngine()->MakeNewMetadataResult(in_tableId, in_arguments, ESCAPE, QUOTE, in_isMetadataID));
    }

    // The rows differ in what the filters must tell apart: a name with an underscore, a second
    // schema holding the same table name, a NULL schema and a lower-case name. Expected results
    // list matches in this order.
    const std::vector<Row> TABLES = {
        Table(L"DB", L"SALES", L"ORDERS", L"TABLE"),  Table(L"DB", L"SALES", L"ORDER_LINES", L"VIEW"),
        Table(L"DB", L"SALES", L"OFFICES", L"TABLE"), Table(L"DB", L"HR", L"ORDERS", L"TABLE"),
        Table(L"DB", nullptr, L"ORPHANS", L"TABLE"),  Table(L"DB", L"SALES", L"order", L"TABLE"),
    };
}

// Runs all argument sets against one store, then looks at the restrictions that reached the
// source, and last repeats a request with filtering off.
TEST(DataEngine, TablesPassingTheFilters)
{
    CatalogDataStore store;
    Sources sources(TABLES);
    store.m_statement->m_sources = sources.Maker();
    // Arguments are catalog, schema, table name and table types. In the first case ORD% admits
    // ORDERS and ORDER_LINES of SALES, and the type then drops the view; lower-case "order" does
    // not match the pattern. With the escape, ORDER\_% needs a real underscore, so ORDERS is out.
    // As identifiers, "sales" finds SALES and "ORDER" finds only "order", so case is ignored but
    // the whole name must match.
    const struct
    {
        const char* m_what;
        std::vector<Variant> m_arguments;
        bool m_isMetadataID;
        // Expected rows in source order, which the order of the types in 'VIEW','TABLE' does not
        // change.
        std::vector<std::string> m_rows;
    } cases[] = {
        { "pattern and type", Texts({ nullptr, L"SALES", L"ORD%", L"TABLE" }), false, { "DB|SALES|ORDERS|TABLE|-" } },
        { "escaped underscore", Texts({ nullptr, nullptr, L"ORDER\\_%", L"%" }), false, { "DB|SALES|ORDER_LINES|VIEW|-" } },
        { "two types", Texts({ nullptr, L"SALES", L"O%", L"'VIEW','TABLE'" }), false,
          { "DB|SALES|ORDERS|TABLE|-", "DB|SALES|ORDER_LINES|VIEW|-", "DB|SALES|OFFICES|TABLE|-" } },
        { "identifiers", Texts({ nullptr, L"sales", L"ORDER", nullptr }), true, { "DB|SALES|order|TABLE|-" } },
        { "a schema that is NULL never matches", Texts({ nullptr, L"%", L"ORPHANS", nullptr }), false, {} },
        { "nothing restricted", Texts({ nullptr, nullptr, nullptr, nullptr }), false,
          { "DB|SALES|ORDERS|TABLE|-", "DB|SALES|ORDER_LINES|VIEW|-", "DB|SALES|OFFICES|TABLE|-", "DB|HR|ORDERS|TABLE|-",
            "DB|-|ORPHANS|TABLE|-", "DB|SALES|order|TABLE|-" } },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<IResult> result = Call(store, DSI_TABLES_METADATA, c.m_arguments, c.m_isMetadataID);
        EXPECT_EQ(c.m_rows, Rows(*store.m_connection, *result)) << c.m_what;
        // A plain request on a store with the default API kind gives the filtered result, without
        // a schema adapter.
        EXPECT_NE(nullptr, dynamic_cast<FilteredMetadataResult*>(result.get()));
    }
    // The data store saw the schema, not the pattern or the types.
    Call(store, DSI_TABLES_METADATA, Texts({ nullptr, L"SALES", L"ORD%", L"TABLE" }));
    EXPECT_EQ(1u, sources.m_restrictions.size());
    EXPECT_EQ(kolvo_wstring(L"SALES"), sources.m_restrictions[DSI_TABLE_SCHEM_COLUMN_TAG]);

    // Filtering off: the data store applies the arguments; the rows come as they are.
    store.SetFiltering(false);
    std::unique_ptr<IResult> result = Call(store, DSI_TABLES_METADATA, Texts({ nullptr, L"SALES", L"ORD%", L"TABLE" }));
    // All six rows come back, though the same arguments leave only one when filtering is on.
    EXPECT_EQ(TABLES.size(), Rows(*store.m_connection, *result).size());
    // Schema, name and type are now handed over; the null catalog adds no restriction.
    EXPECT_EQ(3u, sources.m_restrictions.size());
}

TEST(DataEngine, TypeInformationByODBCVersion)
{
    // Dates and timestamps appear twice, under the ODBC 2 codes 9 and 11 and the ODBC 3 codes 91
    // and 93, so a result shows which code was really used for filtering.
    const std::vector<Row> types = { Type(L"DATE", 9), Type(L"TYPE_DATE", 91), Type(L"TIMESTAMP", 11), Type(L"TYPE_TIMESTAMP", 93),
                                     Type(L"INTEGER", 4) };
    // The asked code is first turned into the one for the environment's version: under version 3,
    // 9 becomes 91 and finds TYPE_DATE; under version 2, 91 becomes 9 and finds DATE. Code 4 is
    // the same in both. Code 0 asks for all types and returns both forms of each.
    const struct
    {
        int m_odbcVersion;
        short m_asked;
        std::vector<std::string> m_names;
    } cases[] = {
        { 3, 9, { "TYPE_DATE" } },  { 3, 91, { "TYPE_DATE" } }, { 3, 11, { "TYPE_TIMESTAMP" } }, { 2, 93, { "TIMESTAMP" } },
        { 2, 91, { "DATE" } },      { 2, 9, { "DATE" } },       { 3, 4, { "INTEGER" } },
        { 3, 0, { "DATE", "TYPE_DATE", "TIMESTAMP", "TYPE_TIMESTAMP", "INTEGER" } },
    };
    for (const auto& c : cases)
    {
        // The ODBC version is given at construction, so each case needs its own store.
        CatalogDataStore store(c.m_odbcVersion);
        Sources sources(types);
        store.m_statement->m_sources = sources.Maker();
        std::unique_ptr<IResult> result = Call(store, DSI_TYPE_INFO_METADATA, { Variant(c.m_asked) });
        std::vector<std::string> names;
        for (const std::string& row : Rows(*store.m_connection, *result))
        {
            // The type name is the first column, so the text before the first separator is enough.
            names.push_back(row.substr(0, row.find('|')));
        }
        EXPECT_EQ(c.m_names, names) << "ODBC " << c.m_odbcVersion << " asks " << c.m_asked;
        ASSERT_EQ(20, result->GetSelectColumns()->GetColumnCount());
    }
    CatalogDataStore store;
    // Calls the mapping directly on a version 3 store: the old time code 10 becomes 92 and stays a
    // 16-bit value, while -9 has no second form and passes unchanged.
    std::vector<Variant> mapped = store.MakeEngine()->MapTypeValuesIfNecessary({ Variant(static_cast<short>(10)), Variant(static_cast<short>(-9)) }, 0);
    ASSERT_EQ(2u, mapped.size());
    EXPECT_EQ(92, mapped[0].GetInt16Value());
    EXPECT_EQ(Variant::TYPE_INT16, mapped[0].GetValueType());
    EXPECT_EQ(-9, mapped[1].GetInt16Value());
    // With 3 as the second argument, the same 10 is expected to come back as 0.
    mapped = store.MakeEngine()->MapTypeValuesIfNecessary({ Variant(static_cast<short>(10)) }, 3);
    ASSERT_EQ(1u, mapped.size());
    EXPECT_EQ(0, mapped[0].GetInt16Value());
}

TEST(DataEngine, ResultsWithoutASourceOrWithTheFrameworkSources)
{
    // A new statement has an empty m_sources, for which DataEngine::MakeNewMetadataTable returns
    // null.
    CatalogDataStore store;
    // No source: an empty result with the columns of the call.
    std::unique_ptr<IResult> privileges = Call(store, DSI_TABLE_PRIVILEGES_METADATA, Texts({ nullptr, nullptr, L"T" }));
    EXPECT_EQ(7, privileges->GetSelectColumns()->GetColumnCount());
    EXPECT_TRUE(Rows(*store.m_connection, *privileges).empty());

    store.m_statement->m_sources = [](DSIMetadataTableID, DSIMetadataRestrictions& in_restrictions) -> DSIMetadataSource* {
        return new DSITableTypeOnlyMetadataSource(in_restrictions);
    };
    std::unique_ptr<IResult> types = Call(store, DSI_TABLETYPEONLY_METADATA, Texts({ nullptr, nullptr, nullptr, L"%" }));
    // Only the type column is filled. The extra parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{ "-|-|-|TABLE|-", "-|-|-|SYSTEM TABLE|-", "-|-|-|VIEW|-" }), Rows(*store.m_connection, *types));
    EXPECT_FALSE(types->HasRowCount());
}

TEST(DataEngine, FailuresLeaveNothingBehind)
{
    CatalogDataStore store;
    Sources sources(TABLES);
    store.m_statement->m_sources = sources.Maker();
    // The unknown table ID is rejected before a source is requested, so the count stays at 0.
    EXPECT_EQ("InvalidMetadataTableID 18", FailureOf([&] { Call(store, static_cast<DSIMetadataTableID>(18), Texts({ L"x" })); }));
    EXPECT_EQ(0, sources.m_calls);
    // The empty entries after TABLE make the type list invalid, and this too is found before the
    // source is made.
    EXPECT_EQ("InvalidFilterVal", FailureOf([&] { Call(store, DSI_TABLES_METADATA, Texts({ L"a", L"b", L"c", L"TABLE,," })); }));
    EXPECT_EQ(0, sources.m_calls);
    // A text stands where the type code belongs. Only the failure is checked, not its message.
    EXPECT_NE("<none>", FailureOf([&] { Call(store, DSI_TYPE_INFO_METADATA, Texts({ L"DATE" })); }));

    // A failing data store: its own exception, and the filters and columns made before it freed.
    store.m_statement->m_sources = [](DSIMetadataTableID, DSIMetadataRestrictions&) -> DSIMetadataSource* {
        // FailureOf joins the key and the first parameter, so the expected text shows that the
        // engine passes this exception on unchanged.
        throw Kolvo::DSI::DSIException(kolvo_wstring(L"GenErr1"), std::vector<kolvo_wstring>(1, kolvo_wstring(L"store failed")));
    };
    EXPECT_EQ("GenErr1 store failed", FailureOf([&] { Call(store, DSI_COLUMNS_METADATA, Texts({ nullptr, L"S", L"T%", L"C" })); }));
    // A failure after the source exists frees the source too.
    store.m_statement->m_sources = sources.Maker();
    store.SetConnectionProperty(68, 0);
    // The store sets this property as an unsigned 16-bit value. Replacing it with a 32-bit one
    // makes the columns request fail at a late stage.
    store.m_connection->SetProperty(68, Kolvo::Support::AttributeData::MakeNewInt32AttributeData(5));
    EXPECT_NE("<none>", FailureOf([&] { Call(store, DSI_COLUMNS_METADATA, Texts({ nullptr, L"S", L"T%", L"C" })); }));
    // The count covers the whole test: the earlier requests never reached this source maker, so
    // the one call belongs to the last request and proves that its source existed when it failed.
    EXPECT_EQ(1, sources.m_calls);
}

TEST(DataEngine, OLEDBShapeOnlyForIdentifierCalls)
{
    // ODBC version 3 and API kind 3; the adapters depend on this kind together with the
    // metadata-id flag.
    CatalogDataStore store(3, 3);
    Sources sources(TABLES);
    store.m_statement->m_sources = sources.Maker();
    // API kind 3 without the metadata-id flag: no adapter, the OLE DB columns.
    std::unique_ptr<IResult> tables = Call(store, DSI_TABLES_METADATA, Texts({ nullptr, L"HR", nullptr, nullptr }));
    EXPECT_EQ(9, tables->GetSelectColumns()->GetColumnCount());
    // Only one row has the schema HR. The test rows fill four of the nine columns, so the other
    // five are NULL.
    EXPECT_EQ((std::vector<std::string>{ "DB|HR|ORDERS|TABLE|-|-|-|-|-" }), Rows(*store.m_connection, *tables));
    std::unique_ptr<IResult> columns = Call(store, DSI_COLUMNS_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr }));
    EXPECT_NE(nullptr, dynamic_cast<FilteredMetadataResult*>(columns.get()));
    // With the flag: the schema adapters.
    columns = Call(store, DSI_COLUMNS_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr }), true);
    // The cast gives null for any other result class, so this checks which adapter was chosen.
    EXPECT_NE(nullptr, dynamic_cast<ColumnsSchemaResultAdapter*>(columns.get()));
    EXPECT_EQ(29, columns->GetSelectColumns()->GetColumnCount());
    // The type is passed as an unsigned short here, unlike the signed codes of the ODBC cases, and
    // the second argument is absent.
    std::unique_ptr<IResult> types = Call(store, DSI_TYPE_INFO_METADATA, { Variant(static_cast<unsigned short>(130)), Variant() }, true);
    EXPECT_NE(nullptr, dynamic_cast<ProviderTypesResultAdapter*>(types.get()));
    std::unique_ptr<IResult> unadapted = Call(store, DSI_STATISTICS_METADATA, Texts({ nullptr, nullptr, L"T", L"0", L"0" }), true);
    // The flag alone does not bring an adapter: a statistics request still gives the plain
    // filtered result.
    EXPECT_NE(nullptr, dynamic_cast<FilteredMetadataResult*>(unadapted.get()));
}
