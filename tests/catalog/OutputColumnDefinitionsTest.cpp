// The column of every tag as the factory makes it: names by result, API and
// version, types, sizes from the connection's name lengths, and the
// attributes every catalog column shares.
#include "CatalogTestDataStore.h"
#include "CatalogTestHelpers.h"

#include "catalog/columns/DSIOutputMetadataColumnFactory.h"
#include "catalog/columns/OutputColumnDefinitions.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "support/AutoVector.h"
#include "typeddata/SqlTypeMetadata.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

using namespace Kolvo::DSI;
using namespace KolvoCatalogTest;
using Kolvo::Support::AutoPtr;

namespace
{
    // Makes columns through the factory and checks them against tables of expected values written
    // by hand. One test sweeps the tag range for the shared attributes; others take chosen tags to
    // pin types and sizes, sizes derived from connection properties, and names chosen from the
    // result, the API and the version. The last test builds whole lists into one vector. The tests
    // reach the factory through a CatalogDataStore, whose statement is passed to it, and single
    // columns come mostly from one helper that fixes the derived id to the source column. Tables
    // and tags are plain ints here, so that undefined numbers can be tried as well.
    AutoPtr<DSIOutputMetadataColumn> Make(
        CatalogDataStore& in_store, int in_table, int in_tag, bool in_isOLEDB = false, bool in_isODBC3 = true)
    {
        return DSIOutputMetadataColumnFactory::CreateDSIMetadataColumn(
            in_store.m_statement.get(),
            static_cast<DSIMetadataTableID>(in_table),
            static_cast<DSIOutputMetadataColumnTag>(in_tag),
            DSI_SOURCE_METADATA_COLUMN,
            in_isOLEDB,
            in_isODBC3);
    }

    // GetName fills an out parameter with a wide string. Narrowing it lets the result be compared
    // with plain literals, and returning by value keeps the text usable after a temporary column
    // is gone.
    std::string NameOf(const IColumn& in_column)
    {
        kolvo_wstring name;
        in_column.GetName(name);
        return Narrow(name);
    }
}

TEST(OutputColumnDefinitions, EveryTagAndTheSharedAttributes)
{
    CatalogDataStore store;
    int defined = 0;
    // The sweep covers 0 to 119. With 105 definitions expected below, 15 of these numbers must
    // take the error branch.
    for (int tag = 0; tag < 120; ++tag)
    {
        // The result is made only for its failure text. An undefined tag must name itself in that
        // text, so tag 119, if undefined, has to give "InvalidColumnTag 119".
        const std::string failure = FailureOf([&] { Make(store, 5, tag); });
        if (FindOutputColumnDefinition(tag) == nullptr)
        {
            EXPECT_EQ("InvalidColumnTag " + std::to_string(tag), failure);
            continue;
        }
        ++defined;
        // The description depends on the tag, not on the derived id.
        AutoPtr<DSIOutputMetadataColumn> column = DSIOutputMetadataColumnFactory::CreateDSIMetadataColumn(
            store.m_statement.get(), DSI_COLUMNS_METADATA, static_cast<DSIOutputMetadataColumnTag>(tag), DSI_NULL_METADATA_COLUMN, false, true);
        kolvo_wstring label;
        column->GetLabel(label);
        EXPECT_EQ(NameOf(*column), Narrow(label)) << tag;
        EXPECT_EQ(SQL_PRED_NONE, column->GetSearchable()) << tag;
        EXPECT_EQ(0, column->GetUpdatable()) << tag;
        EXPECT_FALSE(column->IsUnnamed()) << tag;
        EXPECT_FALSE(column->IsCaseSensitive()) << tag;
        EXPECT_FALSE(column->IsAutoUnique()) << tag;
        EXPECT_FALSE(column->GetCollation().IsNull()) << tag;
        EXPECT_EQ(tag, column->m_tag);
        EXPECT_EQ(DSI_NULL_METADATA_COLUMN, column->m_derivedId);
        // Nullability is the one attribute in this loop that varies by definition, so it is
        // compared with the definition's own flag and not with a constant.
        EXPECT_EQ(FindOutputColumnDefinition(tag)->m_isNullable ? DSI_NULLABLE : DSI_NO_NULLS, column->IsNullable()) << tag;
    }
    // Adding or removing a definition between 0 and 119 changes this number. A tag of 120 or more
    // is not counted until the loop bound is raised.
    EXPECT_EQ(105, defined);
}

TEST(OutputColumnDefinitions, TypesAndSizes)
{
    struct Case
    {
        int m_tag;
        const char* m_name;
        short m_sqlType;
        // Compared for SMALLINT and INTEGER rows alone; in the other rows the value has no effect.
        bool m_isUnsigned;
        bool m_isNullable;
        // Non-character rows can carry a hint too: tag 107 is an INTEGER with 128 and tag 110 a
        // BIT with 254. For those rows just the ColumnLength field is compared.
        unsigned int m_columnLength; // the size, or the size hint
    };
    const Case cases[] = {
        { 0, "TABLE_CAT", SQL_WVARCHAR, false, true, 128 },
        { 3, "TABLE_TYPE", SQL_WVARCHAR, false, true, 32 },
        { 14, "IS_GRANTABLE", SQL_WVARCHAR, false, true, 3 },
        { 15, "DATA_TYPE", SQL_SMALLINT, false, false, 0 },
        { 17, "COLUMN_SIZE", SQL_INTEGER, false, true, 0 },
        { 22, "COLUMN_DEF", SQL_WVARCHAR, false, true, 4000 },
        { 47, "ASC_OR_DESC", SQL_WCHAR, false, true, 1 },
        { 71, "IS RESULT SET COLUMN", SQL_SMALLINT, true, false, 0 },
        { 72, "USER_DATA_TYPE", SQL_SMALLINT, true, false, 0 },
        { 75, "DATE_CREATED", SQL_TYPE_TIMESTAMP, false, true, 0 },
        { 77, "COLUMN_HASDEFAULT", SQL_BIT, false, false, 0 },
        { 98, "TABLE_GUID", SQL_GUID, false, false, 0 },
        { 100, "COLUMN_PROPID", SQL_INTEGER, true, false, 0 },
        { 102, "TYPELIB", SQL_WCHAR, false, false, 128 },
        { 104, "DEFAULT_CHARACTER_SET_CATALOG", SQL_WCHAR, false, false, 128 },
        { 106, "DEFAULT_CHARACTER_SET_NAME", SQL_WCHAR, false, false, 128 },
        { 107, "CHARACTER_MAXIMUM_LENGTH", SQL_INTEGER, true, true, 128 },
        { 110, "IS_NULLABLE", SQL_BIT, false, true, 254 },
        { 111, "COLUMN_USAGE", SQL_WVARCHAR, false, false, 254 },
    };
    // The name lengths come from the store's starting properties. Tag 0 expects 128 here, while
    // the next test gets 255 or 1024 for the same tag by setting property 66.
    CatalogDataStore store;
    for (const Case& c : cases)
    {
        AutoPtr<DSIOutputMetadataColumn> column = Make(store, 5, c.m_tag);
        EXPECT_EQ(c.m_name, NameOf(*column)) << c.m_tag;
        EXPECT_EQ(c.m_sqlType, column->GetMetadata()->GetSqlType()) << c.m_tag;
        if ((c.m_sqlType == SQL_SMALLINT) || (c.m_sqlType == SQL_INTEGER))
        {
            EXPECT_EQ(c.m_isUnsigned, column->GetMetadata()->IsUnsigned()) << c.m_tag;
        }
        EXPECT_EQ(c.m_isNullable ? DSI_NULLABLE : DSI_NO_NULLS, column->IsNullable()) << c.m_tag;
        EXPECT_EQ(c.m_columnLength, column->GetColumnMetadata()->ColumnLength) << c.m_tag;
        // For character columns three sources must agree: the column metadata, the column size and
        // the SQL type metadata. Tag 22 has to report 4000 from all of them.
        if ((c.m_sqlType == SQL_WVARCHAR) || (c.m_sqlType == SQL_WCHAR))
        {
            EXPECT_EQ(c.m_columnLength, column->GetColumnSize()) << c.m_tag;
            EXPECT_EQ(c.m_columnLength, column->GetMetadata()->GetLengthOrIntervalPrecision()) << c.m_tag;
        }
    }
}

TEST(OutputColumnDefinitions, NameLengthsComeFromTheConnection)
{
    // Tag, connection property, value, size.
    const struct
    {
        int m_tag;
        int m_property;
        unsigned short m_value;
        // A property value of 0 becomes 1024, as for tags 0 and 44; the other rows expect the
        // value itself, down to 1 for tag 1. Tags 1 and 105 both follow property 81.
        unsigned int m_size;
    } cases[] = {
        { 0, 66, 0, 1024 }, { 0, 66, 255, 255 }, { 10, 68, 30, 30 }, { 44, 76, 0, 1024 }, { 5, 78, 64, 64 },
        { 1, 81, 1, 1 },    { 2, 83, 77, 77 },   { 11, 85, 16, 16 },  { 105, 81, 12, 12 },
    };
    for (const auto& c : cases)
    {
        // A new store for each row keeps one row's property from reaching the next, as properties
        // 66 and 81 occur twice. The value is set before the column is made, so that creation sees
        // it.
        CatalogDataStore store;
        store.SetConnectionProperty(c.m_property, c.m_value);
        EXPECT_EQ(c.m_size, Make(store, 0, c.m_tag)->GetColumnSize()) << c.m_tag << " " << c.m_value;
    }
    CatalogDataStore store;
    // Property 66 now holds a wide string where the rows above set a number. Creation must fail,
    // though the check accepts whatever failure text comes back.
    store.m_connection->SetProperty(66, Kolvo::Support::AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"x")));
    EXPECT_NE("<none>", FailureOf([&] { Make(store, 0, 0); }));
}

TEST(OutputColumnDefinitions, NamesByResultAPIAndVersion)
{
    // Tag, table, OLE DB, ODBC 3, name.
    const struct
    {
        int m_tag;
        // The result can change the name of one tag: tag 31 is PKTABLE_NAME in table 7 but
        // TABLE_NAME in table 8.
        int m_table;
        bool m_isOLEDB;
        // The version can matter under OLE DB too: tag 17 in table 9 is PRECISION for ODBC 2 and
        // COLUMN_SIZE for ODBC 3.
        bool m_isODBC3;
        const char* m_name;
    } cases[] = {
        { 0, 11, false, true, "PROCEDURE_CAT" },
        { 0, 11, false, false, "PROCEDURE_QUALIFIER" },
        { 0, 11, true, true, "PROCEDURE_CATALOG" },
        { 0, 5, false, true, "TABLE_CAT" },
        { 0, 5, false, false, "TABLE_QUALIFIER" },
        { 0, 5, true, false, "TABLE_CATALOG" },
        { 0, 1, true, true, "CATALOG_NAME" },
        { 1, 14, true, true, "SCHEMA_NAME" },
        { 1, 2, true, true, "TABLE_SCHEMA" },
        { 1, 12, false, false, "PROCEDURE_OWNER" },
        { 31, 7, false, true, "PKTABLE_NAME" },
        { 31, 7, false, false, "PKTABLE_NAME" },
        { 31, 8, false, false, "TABLE_NAME" },
        { 29, 7, true, true, "PK_TABLE_CATALOG" },
        { 30, 7, false, false, "PKTABLE_OWNER" },
        { 32, 8, true, true, "COLUMN_NAME" },
        { 26, 5, false, false, "SEQ_IN_INDEX" },
        { 26, 12, false, false, "SEQ_IN_INDEX" },
        { 17, 9, true, false, "PRECISION" },
        { 17, 9, true, true, "COLUMN_SIZE" },
        { 47, 10, false, false, "COLLATION" },
        { 59, 13, false, false, "MONEY" },
        { 4, 0, true, false, "DESCRIPTION" },
        { 34, 7, false, false, "FKTABLE_QUALIFIER" },
        { 38, 7, true, true, "ORDINAL" },
        { 100, 0, true, true, "TABLE_PROPID" },
        { 100, 5, true, true, "COLUMN_PROPID" },
    };
    CatalogDataStore store;
    for (const auto& c : cases)
    {
        // The temporary column lives until the end of the full expression, so NameOf may safely
        // take a reference to it.
        EXPECT_EQ(c.m_name, NameOf(*Make(store, c.m_table, c.m_tag, c.m_isOLEDB, c.m_isODBC3)))
            << c.m_tag << " in " << c.m_table << (c.m_isOLEDB ? " OLE DB" : "") << (c.m_isODBC3 ? " 3" : " 2");
    }
}

TEST(OutputColumnDefinitions, ListBuilderKeepsWhatTheListHoldsAndRefusesUnknownResults)
{
    CatalogDataStore store;
    Kolvo::Support::AutoVector<DSIOutputMetadataColumn> columns;
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(store.m_statement.get(), DSI_PRIMARY_KEYS_METADATA, false, true, columns);
    // ASSERT leaves the test on a wrong count, before columns[0] is read.
    ASSERT_EQ(6u, columns.size());
    // A plain pointer kept for the identity check at the end; the vector still holds the column.
    DSIOutputMetadataColumn* first = columns[0];
    EXPECT_EQ("InvalidMetadataTableID 18", FailureOf([&] {
                  DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
                      store.m_statement.get(), static_cast<DSIMetadataTableID>(18), false, true, columns);
              }));
    // The refused call must leave the list as it was, without partial additions.
    EXPECT_EQ(6u, columns.size());
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(store.m_statement.get(), DSI_TABLES_METADATA, true, true, columns);
    // The nine OLE DB table columns are appended to the six primary key columns, giving 15. Index
    // 6 is therefore the first new column, and an unchanged columns[0] shows that the earlier ones
    // were not rebuilt.
    ASSERT_EQ(15u, columns.size());
    EXPECT_EQ(first, columns[0]);
    EXPECT_EQ("TABLE_CATALOG", NameOf(*columns[6]));
}
