// The columns of every catalog result, compared with the public ODBC
// definitions of the catalog functions' result sets (names under ODBC 3 and
// ODBC 2, SQL types, nullability), with the known differences listed; the
// OLE DB schema lists and the JDBC lists as the framework defines them.
#include "CatalogColumnDescription.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Kolvo::DSI;
using namespace KolvoTest;

namespace
{
    // The types of the public definitions: Varchar, Char, Smallint,
    // Integer, or not given (the reserved procedure columns).
    enum PublicType
    {
        // Compares the column lists that DescribeColumns returns with expected lists written out
        // by hand. The first test asks for each ODBC result under both versions, walks the two
        // lists beside the public definition by position, and gathers deviations as text in a set
        // that must equal the known differences. The second test compares complete name lists for
        // OLE DB, JDBC and the table listings, with a suffix marking the columns that are always
        // NULL. It ends by checking that the remaining ODBC and JDBC lists take their columns from
        // the source. Order matters throughout, since columns are matched by index and not by
        // name.
        VARCHAR,
        CHAR,
        SMALLINT,
        INTEGER,
        // HasType accepts whatever type the column has for this value, so a column marked with it
        // can't yield a type difference.
        UNSPECIFIED
    };

    // One row of a public definition. Its place in the vector is the column's expected position in
    // the result, so rows can't be reordered freely.
    struct PublicColumn
    {
        // Also the name used in the text of a difference, even when it is the ODBC 2 name that
        // differs.
        const char* m_odbc3;
        const char* m_odbc2; // null: the ODBC 3 name, or a column that ODBC 2 lacks
        PublicType m_type;
        // The opposite sense of ColumnDescription's m_nullable. The comparison in the test relies
        // on this: equal values mean a mismatch.
        bool m_notNull;
    };

    // Gives the last field of a row a readable name; nullable columns use a plain false.
    const bool NOT_NULL = true;

    // clang-format off
    const std::vector<PublicColumn> PUBLIC_TABLES = {
        {"TABLE_CAT", "TABLE_QUALIFIER", VARCHAR, false}, {"TABLE_SCHEM", "TABLE_OWNER", VARCHAR, false},
        {"TABLE_NAME", nullptr, VARCHAR, false}, {"TABLE_TYPE", nullptr, VARCHAR, false}, {"REMARKS", nullptr, VARCHAR, false},
    };
    // TABLE_NAME is NOT_NULL here but nullable in PUBLIC_TABLES. As the framework keeps one
    // nullability for the tag, this row yields the known difference "4 TABLE_NAME nullable".
    const std::vector<PublicColumn> PUBLIC_TABLE_PRIVILEGES = {
        {"TABLE_CAT", "TABLE_QUALIFIER", VARCHAR, false}, {"TABLE_SCHEM", "TABLE_OWNER", VARCHAR, false},
        {"TABLE_NAME", nullptr, VARCHAR, NOT_NULL}, {"GRANTOR", nullptr, VARCHAR, false}, {"GRANTEE", nullptr, VARCHAR, NOT_NULL},
        {"PRIVILEGE", nullptr, VARCHAR, NOT_NULL}, {"IS_GRANTABLE", nullptr, VARCHAR, false},
    };
    // These 18 rows and one driver-specific column make 19 in the framework's list. NUM_PREC_RADIX
    // is a SMALLINT here and an INTEGER in the type information, so one shared type can't satisfy
    // both definitions.
    const std::vector<PublicColumn> PUBLIC_COLUMNS = {
        {"TABLE_CAT", "TABLE_QUALIFIER", VARCHAR, false}, {"TABLE_SCHEM", "TABLE_OWNER", VARCHAR, false},
        {"TABLE_NAME", nullptr, VARCHAR, NOT_NULL}, {"COLUMN_NAME", nullptr, VARCHAR, NOT_NULL},
        {"DATA_TYPE", nullptr, SMALLINT, NOT_NULL}, {"TYPE_NAME", nullptr, VARCHAR, NOT_NULL},
        {"COLUMN_SIZE", "PRECISION", INTEGER, false}, {"BUFFER_LENGTH", "LENGTH", INTEGER, false},
        {"DECIMAL_DIGITS", "SCALE", SMALLINT, false}, {"NUM_PREC_RADIX", "RADIX", SMALLINT, false},
        {"NULLABLE", nullptr, SMALLINT, NOT_NULL}, {"REMARKS", nullptr, VARCHAR, false}, {"COLUMN_DEF", nullptr, VARCHAR, false},
        {"SQL_DATA_TYPE", nullptr, SMALLINT, NOT_NULL}, {"SQL_DATETIME_SUB", nullptr, SMALLINT, false},
        {"CHAR_OCTET_LENGTH", nullptr, INTEGER, false}, {"ORDINAL_POSITION", nullptr, INTEGER, NOT_NULL},
        {"IS_NULLABLE", nullptr, VARCHAR, false},
    };
    // The table privileges with COLUMN_NAME added in fourth place. The OLE DB list in the second
    // test orders the same data differently and starts with GRANTOR and GRANTEE.
    const std::vector<PublicColumn> PUBLIC_COLUMN_PRIVILEGES = {
        {"TABLE_CAT", "TABLE_QUALIFIER", VARCHAR, false}, {"TABLE_SCHEM", "TABLE_OWNER", VARCHAR, false},
        {"TABLE_NAME", nullptr, VARCHAR, NOT_NULL}, {"COLUMN_NAME", nullptr, VARCHAR, NOT_NULL}, {"GRANTOR", nullptr, VARCHAR, false},
        {"GRANTEE", nullptr, VARCHAR, NOT_NULL}, {"PRIVILEGE", nullptr, VARCHAR, NOT_NULL}, {"IS_GRANTABLE", nullptr, VARCHAR, false},
    };
    // FK_NAME comes before PK_NAME here, while the OLE DB list in the second test expects PK_NAME
    // first. None of these columns appears among the known differences, so names, types and
    // nullability must all match.
    const std::vector<PublicColumn> PUBLIC_FOREIGN_KEYS = {
        {"PKTABLE_CAT", "PKTABLE_QUALIFIER", VARCHAR, false}, {"PKTABLE_SCHEM", "PKTABLE_OWNER", VARCHAR, false},
        {"PKTABLE_NAME", nullptr, VARCHAR, NOT_NULL}, {"PKCOLUMN_NAME", nullptr, VARCHAR, NOT_NULL},
        {"FKTABLE_CAT", "FKTABLE_QUALIFIER", VARCHAR, false}, {"FKTABLE_SCHEM", "FKTABLE_OWNER", VARCHAR, false},
        {"FKTABLE_NAME", nullptr, VARCHAR, NOT_NULL}, {"FKCOLUMN_NAME", nullptr, VARCHAR, NOT_NULL},
        {"KEY_SEQ", nullptr, SMALLINT, NOT_NULL}, {"UPDATE_RULE", nullptr, SMALLINT, false}, {"DELETE_RULE", nullptr, SMALLINT, false},
        {"FK_NAME", nullptr, VARCHAR, false}, {"PK_NAME", nullptr, VARCHAR, false}, {"DEFERRABILITY", nullptr, SMALLINT, false},
    };
    // TABLE_NAME is NOT_NULL, and no difference is listed for this result. Its column must
    // therefore really be non-nullable, unlike the TABLE_NAME of the privileges, columns and
    // statistics results.
    const std::vector<PublicColumn> PUBLIC_PRIMARY_KEYS = {
        {"TABLE_CAT", "TABLE_QUALIFIER", VARCHAR, false}, {"TABLE_SCHEM", "TABLE_OWNER", VARCHAR, false},
        {"TABLE_NAME", nullptr, VARCHAR, NOT_NULL}, {"COLUMN_NAME", nullptr, VARCHAR, NOT_NULL},
        {"KEY_SEQ", nullptr, SMALLINT, NOT_NULL}, {"PK_NAME", nullptr, VARCHAR, false},
    };
    // The second test expects the same eight positions under OLE DB, where the version still
    // chooses between COLUMN_SIZE and PRECISION, BUFFER_LENGTH and LENGTH, and DECIMAL_DIGITS and
    // SCALE.
    const std::vector<PublicColumn> PUBLIC_SPECIAL_COLUMNS = {
        {"SCOPE", nullptr, SMALLINT, false}, {"COLUMN_NAME", nullptr, VARCHAR, NOT_NULL}, {"DATA_TYPE", nullptr, SMALLINT, NOT_NULL},
        {"TYPE_NAME", nullptr, VARCHAR, NOT_NULL}, {"COLUMN_SIZE", "PRECISION", INTEGER, false},
        {"BUFFER_LENGTH", "LENGTH", INTEGER, false}, {"DECIMAL_DIGITS", "SCALE", SMALLINT, false},
        {"PSEUDO_COLUMN", nullptr, SMALLINT, false},
    };
    // ORDINAL_POSITION is a nullable SMALLINT here but a NOT_NULL INTEGER in PUBLIC_COLUMNS, and
    // COLUMN_NAME is nullable here alone. Sharing those columns with the columns result gives the
    // three "10 ..." entries for them below. ASC_OR_DESC is the single CHAR column in these
    // definitions.
    const std::vector<PublicColumn> PUBLIC_STATISTICS = {
        {"TABLE_CAT", "TABLE_QUALIFIER", VARCHAR, false}, {"TABLE_SCHEM", "TABLE_OWNER", VARCHAR, false},
        {"TABLE_NAME", nullptr, VARCHAR, NOT_NULL}, {"NON_UNIQUE", nullptr, SMALLINT, false},
        {"INDEX_QUALIFIER", nullptr, VARCHAR, false}, {"INDEX_NAME", nullptr, VARCHAR, false}, {"TYPE", nullptr, SMALLINT, NOT_NULL},
        {"ORDINAL_POSITION", "SEQ_IN_INDEX", SMALLINT, false}, {"COLUMN_NAME", nullptr, VARCHAR, false},
        {"ASC_OR_DESC", "COLLATION", CHAR, false}, {"CARDINALITY", nullptr, INTEGER, false}, {"PAGES", nullptr, INTEGER, false},
        {"FILTER_CONDITION", nullptr, VARCHAR, false},
    };
    // The three NUM_ columns are checked for name and nullability, but their type is left open.
    const std::vector<PublicColumn> PUBLIC_PROCEDURES = {
        {"PROCEDURE_CAT", "PROCEDURE_QUALIFIER", VARCHAR, false}, {"PROCEDURE_SCHEM", "PROCEDURE_OWNER", VARCHAR, false},
        {"PROCEDURE_NAME", nullptr, VARCHAR, NOT_NULL}, {"NUM_INPUT_PARAMS", nullptr, UNSPECIFIED, false},
        {"NUM_OUTPUT_PARAMS", nullptr, UNSPECIFIED, false}, {"NUM_RESULT_SETS", nullptr, UNSPECIFIED, false},
        {"REMARKS", nullptr, VARCHAR, false}, {"PROCEDURE_TYPE", nullptr, SMALLINT, false},
    };
    // These 19 rows are followed by two driver-specific columns, so the framework's list must have
    // 21.
    const std::vector<PublicColumn> PUBLIC_PROCEDURE_COLUMNS = {
        {"PROCEDURE_CAT", "PROCEDURE_QUALIFIER", VARCHAR, false}, {"PROCEDURE_SCHEM", "PROCEDURE_OWNER", VARCHAR, false},
        {"PROCEDURE_NAME", nullptr, VARCHAR, NOT_NULL}, {"COLUMN_NAME", nullptr, VARCHAR, NOT_NULL},
        {"COLUMN_TYPE", nullptr, SMALLINT, NOT_NULL}, {"DATA_TYPE", nullptr, SMALLINT, NOT_NULL},
        {"TYPE_NAME", nullptr, VARCHAR, NOT_NULL}, {"COLUMN_SIZE", "PRECISION", INTEGER, false},
        {"BUFFER_LENGTH", "LENGTH", INTEGER, false}, {"DECIMAL_DIGITS", "SCALE", SMALLINT, false},
        {"NUM_PREC_RADIX", "RADIX", SMALLINT, false}, {"NULLABLE", nullptr, SMALLINT, NOT_NULL}, {"REMARKS", nullptr, VARCHAR, false},
        {"COLUMN_DEF", nullptr, VARCHAR, false}, {"SQL_DATA_TYPE", nullptr, SMALLINT, NOT_NULL},
        {"SQL_DATETIME_SUB", nullptr, SMALLINT, false}, {"CHAR_OCTET_LENGTH", nullptr, INTEGER, false},
        {"ORDINAL_POSITION", nullptr, INTEGER, NOT_NULL}, {"IS_NULLABLE", nullptr, VARCHAR, false},
    };
    // NUM_PREC_RADIX has no ODBC 2 name here, so the test expects the ODBC 3 name under both
    // versions. The framework answers with another name for ODBC 2, which is the entry "13
    // NUM_PREC_RADIX odbc2".
    const std::vector<PublicColumn> PUBLIC_GET_TYPE_INFO = {
        {"TYPE_NAME", nullptr, VARCHAR, NOT_NULL}, {"DATA_TYPE", nullptr, SMALLINT, NOT_NULL},
        {"COLUMN_SIZE", "PRECISION", INTEGER, false}, {"LITERAL_PREFIX", nullptr, VARCHAR, false},
        {"LITERAL_SUFFIX", nullptr, VARCHAR, false}, {"CREATE_PARAMS", nullptr, VARCHAR, false},
        {"NULLABLE", nullptr, SMALLINT, NOT_NULL}, {"CASE_SENSITIVE", nullptr, SMALLINT, NOT_NULL},
        {"SEARCHABLE", nullptr, SMALLINT, NOT_NULL}, {"UNSIGNED_ATTRIBUTE", nullptr, SMALLINT, false},
        {"FIXED_PREC_SCALE", "MONEY", SMALLINT, NOT_NULL}, {"AUTO_UNIQUE_VALUE", "AUTO_INCREMENT", SMALLINT, false},
        {"LOCAL_TYPE_NAME", nullptr, VARCHAR, false}, {"MINIMUM_SCALE", nullptr, SMALLINT, false},
        {"MAXIMUM_SCALE", nullptr, SMALLINT, false}, {"SQL_DATA_TYPE", nullptr, SMALLINT, NOT_NULL},
        {"SQL_DATETIME_SUB", nullptr, SMALLINT, false}, {"NUM_PREC_RADIX", nullptr, INTEGER, false},
        {"INTERVAL_PRECISION", nullptr, SMALLINT, false},
    };
    // clang-format on

    struct CatalogFunction
    {
        DSIMetadataTableID m_tableId;
        // Points at one of the constant vectors above and doesn't own it. Five of the table
        // listings share PUBLIC_TABLES, because the ODBC result keeps its shape whichever listing
        // is asked for.
        const std::vector<PublicColumn>* m_public;
        // Driver-specific columns after the standard ones, ODBC 3 names.
        std::vector<std::string> m_extra;
    };

    // The functions, function columns and pseudo columns results are absent because they are JDBC
    // lists without a public ODBC definition here; the second test covers them. A result that
    // gains a driver-specific column needs it added to its row, or the size check fails.
    const std::vector<CatalogFunction> CATALOG_FUNCTIONS = {
        { DSI_TABLES_METADATA, &PUBLIC_TABLES, {} },
        { DSI_CATALOGONLY_METADATA, &PUBLIC_TABLES, {} },
        { DSI_SCHEMAONLY_METADATA, &PUBLIC_TABLES, {} },
        { DSI_TABLETYPEONLY_METADATA, &PUBLIC_TABLES, {} },
        { DSI_TABLE_PRIVILEGES_METADATA, &PUBLIC_TABLE_PRIVILEGES, {} },
        { DSI_COLUMNS_METADATA, &PUBLIC_COLUMNS, { "USER_DATA_TYPE" } },
        { DSI_COLUMN_PRIVILEGES_METADATA, &PUBLIC_COLUMN_PRIVILEGES, {} },
        { DSI_FOREIGN_KEYS_METADATA, &PUBLIC_FOREIGN_KEYS, {} },
        { DSI_PRIMARY_KEYS_METADATA, &PUBLIC_PRIMARY_KEYS, {} },
        { DSI_SPECIAL_COLUMNS_METADATA, &PUBLIC_SPECIAL_COLUMNS, {} },
        { DSI_STATISTICS_METADATA, &PUBLIC_STATISTICS, {} },
        { DSI_PROCEDURES_METADATA, &PUBLIC_PROCEDURES, {} },
        { DSI_PROCEDURE_COLUMNS_METADATA, &PUBLIC_PROCEDURE_COLUMNS, { "IS RESULT SET COLUMN", "USER_DATA_TYPE" } },
        { DSI_TYPE_INFO_METADATA, &PUBLIC_GET_TYPE_INFO, { "USER_DATA_TYPE" } },
        { DSI_CATALOGSCHEMAONLY_METADATA, &PUBLIC_TABLES, {} },
    };

    // Where this framework's columns knowingly differ from the public
    // definitions: "<table id> <column> <what>".
    const std::set<std::string> KNOWN_DIFFERENCES = {
        // One nullability per tag: TABLE_NAME may be NULL in every result.
        "4 TABLE_NAME nullable", "5 TABLE_NAME nullable", "6 TABLE_NAME nullable", "10 TABLE_NAME nullable",
        // One type per tag: NUM_PREC_RADIX is an INTEGER everywhere.
        "5 NUM_PREC_RADIX type", "12 NUM_PREC_RADIX type",
        // The statistics result shares ORDINAL_POSITION and COLUMN_NAME with
        // the columns result.
        "10 ORDINAL_POSITION type", "10 ORDINAL_POSITION not nullable", "10 COLUMN_NAME not nullable",
        // ODBC 2 had no such column; the framework gives it the ODBC 2 name
        // of the statistics result's ordinal.
        "5 ORDINAL_POSITION odbc2", "12 ORDINAL_POSITION odbc2",
        // ODBC 2 names for type information columns that ODBC 2 lacked.
        "13 NUM_PREC_RADIX odbc2",
    };

    // Character columns must have the wide types: a public Varchar is met by SQL_WVARCHAR and not
    // by SQL_VARCHAR. Length and signedness play no part.
    bool HasType(PublicType in_type, const ColumnDescription& in_column)
    {
        switch (in_type)
        {
            case VARCHAR:
                return in_column.m_sqlType == SQL_WVARCHAR;
            case CHAR:
                return in_column.m_sqlType == SQL_WCHAR;
            case SMALLINT:
                return in_column.m_sqlType == SQL_SMALLINT;
            case INTEGER:
                return in_column.m_sqlType == SQL_INTEGER;
            case UNSPECIFIED:
                return true;
        }
        // Reached only by a value outside the enumerators. Returning false makes such a row show
        // up as a type difference.
        return false;
    }
}

TEST(OutputColumnLists, MatchThePublicODBCDefinitions)
{
    // Deviations are collected over all results and judged once at the end, so a single run shows
    // the complete set.
    std::set<std::string> differences;
    for (const CatalogFunction& function : CATALOG_FUNCTIONS)
    {
        // The two flags are OLE DB and ODBC 3, in that order. Both calls ask for the ODBC list and
        // differ just in the version.
        const std::vector<ColumnDescription> odbc3 = DescribeColumns(function.m_tableId, false, true);
        const std::vector<ColumnDescription> odbc2 = DescribeColumns(function.m_tableId, false, false);
        const std::vector<PublicColumn>& expected = *function.m_public;
        // The number of the table id starts each difference text. Renumbering the enumeration
        // would therefore mean editing KNOWN_DIFFERENCES too.
        const std::string table = std::to_string(function.m_tableId);
        // ASSERT, not EXPECT, because the loop indexes the expected rows and the extra names by
        // the position in odbc3. For the columns result it requires 18 + 1 = 19. A failure ends
        // the test, so later results are not examined.
        ASSERT_EQ(expected.size() + function.m_extra.size(), odbc3.size()) << table;
        // Guards the reads of odbc2[i] below, as the loop runs to the size of odbc3.
        ASSERT_EQ(odbc3.size(), odbc2.size()) << table;
        for (size_t i = 0; i < odbc3.size(); ++i)
        {
            // Same columns under both versions: only names may differ.
            EXPECT_EQ(odbc3[i].m_tag, odbc2[i].m_tag) << table << " " << i;
            EXPECT_EQ(odbc3[i].m_derivedId, odbc2[i].m_derivedId) << table << " " << i;
            EXPECT_EQ(odbc3[i].m_sqlType, odbc2[i].m_sqlType) << table << " " << i;
            // Positions past the public rows belong to m_extra. For procedure columns, with 19
            // public rows, i = 19 reads m_extra[0] and i = 20 reads m_extra[1]. Their type is
            // compared between the versions only, as there is no public row to hold it against.
            if (i >= expected.size())
            {
                EXPECT_EQ(function.m_extra[i - expected.size()], odbc3[i].m_name) << table << " " << i;
                EXPECT_EQ(odbc3[i].m_name, odbc2[i].m_name) << table << " " << i;
                continue;
            }
            const PublicColumn& column = expected[i];
            EXPECT_EQ(column.m_odbc3, odbc3[i].m_name) << table << " " << i;
            // Without an ODBC 2 name the ODBC 3 name is expected. ORDINAL_POSITION in the columns
            // result falls back this way, but the framework returns SEQ_IN_INDEX, which records "5
            // ORDINAL_POSITION odbc2".
            const std::string odbc2Name = (column.m_odbc2 != nullptr) ? column.m_odbc2 : column.m_odbc3;
            if (odbc2Name != odbc2[i].m_name)
            {
                differences.insert(table + " " + column.m_odbc3 + " odbc2");
            }
            if (!HasType(column.m_type, odbc3[i]))
            {
                differences.insert(table + " " + column.m_odbc3 + " type");
            }
            // Equal flags are the mismatch, since one says "not null" and the other "nullable".
            // Both true means the definition forbids NULL but the column allows it, recorded as
            // "nullable"; both false is the reverse, recorded as "not nullable".
            if (column.m_notNull == odbc3[i].m_nullable)
            {
                differences.insert(table + " " + column.m_odbc3 + (odbc3[i].m_nullable ? " nullable" : " not nullable"));
            }
        }
    }
    // Equality works both ways: a new deviation fails the test, and so does an entry that no
    // longer occurs. Whoever brings a column into line with the definition must also remove its
    // entry.
    EXPECT_EQ(KNOWN_DIFFERENCES, differences);
}

namespace
{
    // Turns a described list into the notation of ExpectedList. A TABLE_GUID column whose derived
    // id is DSI_NULL_METADATA_COLUMN becomes "TABLE_GUID NULL", while a column with another
    // derived id keeps its bare name.
    std::vector<std::string> Names(const std::vector<ColumnDescription>& in_columns)
    {
        std::vector<std::string> names;
        for (const ColumnDescription& column : in_columns)
        {
            names.push_back(column.m_name + (column.m_derivedId == DSI_NULL_METADATA_COLUMN ? " NULL" : ""));
        }
        return names;
    }

    // Lists given as "NAME" for a column of the source and "NAME NULL" for
    // one that is always NULL.
    struct ExpectedList
    {
        DSIMetadataTableID m_tableId;
        bool m_isOLEDB;
        // Counts under OLE DB as well: the statistics list is given twice with m_isOLEDB set,
        // expecting SEQ_IN_INDEX and COLLATION for false, ORDINAL_POSITION and ASC_OR_DESC for
        // true.
        bool m_isODBC3;
        std::vector<std::string> m_names;
    };
}

TEST(OutputColumnLists, OLEDBAndJDBCListsAndTheNullColumns)
{
    // clang-format off
    const std::vector<ExpectedList> lists = {
        { DSI_TABLES_METADATA, true, true, { "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "TABLE_GUID NULL",
            "DESCRIPTION", "TABLE_PROPID NULL", "DATE_CREATED NULL", "DATE_MODIFIED NULL" } },
        { DSI_CATALOGONLY_METADATA, false, true, { "TABLE_CAT", "TABLE_SCHEM NULL", "TABLE_NAME NULL", "TABLE_TYPE NULL", "REMARKS NULL" } },
        { DSI_CATALOGONLY_METADATA, true, false, { "CATALOG_NAME", "DESCRIPTION" } },
        { DSI_SCHEMAONLY_METADATA, false, false, { "TABLE_QUALIFIER NULL", "TABLE_OWNER", "TABLE_NAME NULL", "TABLE_TYPE NULL", "REMARKS NULL" } },
        { DSI_SCHEMAONLY_METADATA, true, true, { "TABLE_CATALOG NULL", "TABLE_SCHEMA", "SCHEMA_OWNER NULL",
            "DEFAULT_CHARACTER_SET_CATALOG NULL", "DEFAULT_CHARACTER_SET_SCHEMA NULL", "DEFAULT_CHARACTER_SET_NAME NULL" } },
        { DSI_TABLETYPEONLY_METADATA, false, true, { "TABLE_CAT NULL", "TABLE_SCHEM NULL", "TABLE_NAME NULL", "TABLE_TYPE", "REMARKS NULL" } },
        { DSI_TABLETYPEONLY_METADATA, true, false, { "TABLE_CATALOG NULL", "TABLE_SCHEMA NULL", "TABLE_NAME NULL", "TABLE_TYPE",
            "DESCRIPTION NULL" } },
        { DSI_CATALOGSCHEMAONLY_METADATA, false, true, { "TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME NULL", "TABLE_TYPE NULL", "REMARKS NULL" } },
        { DSI_CATALOGSCHEMAONLY_METADATA, true, true, { "CATALOG_NAME", "SCHEMA_NAME", "SCHEMA_OWNER NULL",
            "DEFAULT_CHARACTER_SET_CATALOG NULL", "DEFAULT_CHARACTER_SET_SCHEMA NULL", "DEFAULT_CHARACTER_SET_NAME NULL" } },
        { DSI_TABLE_PRIVILEGES_METADATA, true, true, { "GRANTOR", "GRANTEE", "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME",
            "PRIVILEGE_TYPE", "IS_GRANTABLE" } },
        { DSI_COLUMNS_METADATA, true, false, { "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "TABLE_GUID NULL",
            "COLUMN_PROPID NULL", "ORDINAL_POSITION", "COLUMN_HASDEFAULT NULL", "COLUMN_DEFAULT", "COLUMN_FLAGS NULL", "IS_NULLABLE",
            "DATA_TYPE", "TYPE_GUID NULL", "CHARACTER_MAXIMUM_LENGTH NULL", "CHARACTER_OCTET_LENGTH", "NUMERIC_PRECISION NULL",
            "NUMERIC_SCALE NULL", "DATETIME_PRECISION NULL", "CHARACTER_SET_CATALOG NULL", "CHARACTER_SET_SCHEMA NULL",
            "CHARACTER_SET_NAME NULL", "COLLATION_CATALOG NULL", "COLLATION_SCHEMA NULL", "COLLATION_NAME NULL", "DOMAIN_CATALOG NULL",
            "DOMAIN_SCHEMA NULL", "DOMAIN_NAME NULL", "DESCRIPTION", "UNSIGNED_ATTRIBUTE" } },
        { DSI_COLUMN_PRIVILEGES_METADATA, true, true, { "GRANTOR", "GRANTEE", "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME",
            "COLUMN_NAME", "TABLE_GUID NULL", "COLUMN_PROPID NULL", "PRIVILEGE_TYPE", "IS_GRANTABLE" } },
        { DSI_FOREIGN_KEYS_METADATA, true, true, { "PK_TABLE_CATALOG", "PK_TABLE_SCHEMA", "PK_TABLE_NAME", "PK_COLUMN_NAME",
            "PK_COLUMN_GUID NULL", "PK_COLUMN_PROPID NULL", "FK_TABLE_CATALOG", "FK_TABLE_SCHEMA", "FK_TABLE_NAME", "FK_COLUMN_NAME",
            "FK_COLUMN_GUID NULL", "FK_COLUMN_PROPID NULL", "ORDINAL", "UPDATE_RULE", "DELETE_RULE", "PK_NAME", "FK_NAME",
            "DEFERRABILITY" } },
        { DSI_PRIMARY_KEYS_METADATA, true, true, { "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "TABLE_GUID NULL",
            "COLUMN_PROPID NULL", "ORDINAL", "PK_NAME" } },
        // One list for both APIs; the version still chooses the names.
        { DSI_SPECIAL_COLUMNS_METADATA, true, false, { "SCOPE", "COLUMN_NAME", "DATA_TYPE", "TYPE_NAME", "PRECISION", "LENGTH",
            "SCALE", "PSEUDO_COLUMN" } },
        { DSI_STATISTICS_METADATA, true, false, { "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "NON_UNIQUE", "INDEX_QUALIFIER",
            "INDEX_NAME", "TYPE", "SEQ_IN_INDEX", "COLUMN_NAME", "COLLATION", "CARDINALITY", "PAGES", "FILTER_CONDITION" } },
        { DSI_STATISTICS_METADATA, true, true, { "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "NON_UNIQUE", "INDEX_QUALIFIER",
            "INDEX_NAME", "TYPE", "ORDINAL_POSITION", "COLUMN_NAME", "ASC_OR_DESC", "CARDINALITY", "PAGES", "FILTER_CONDITION" } },
        { DSI_PROCEDURES_METADATA, true, true, { "PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PROCEDURE_TYPE",
            "PROCEDURE_DEFINITION NULL", "DESCRIPTION", "DATE_CREATED NULL", "DATE_MODIFIED NULL" } },
        { DSI_PROCEDURE_COLUMNS_METADATA, true, true, { "PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "COLUMN_NAME",
            "TABLE_GUID NULL", "COLUMN_PROPID NULL", "ROWSET_NUMBER NULL", "ORDINAL_POSITION", "IS_NULLABLE", "DATA_TYPE",
            "TYPE_GUID NULL", "CHARACTER_MAXIMUM_LENGTH NULL", "CHARACTER_OCTET_LENGTH", "NUMERIC_PRECISION NULL",
            "NUMERIC_SCALE NULL", "DESCRIPTION", "UNSIGNED_ATTRIBUTE" } },
        { DSI_TYPE_INFO_METADATA, true, true, { "TYPE_NAME", "DATA_TYPE", "COLUMN_SIZE", "LITERAL_PREFIX", "LITERAL_SUFFIX",
            "CREATE_PARAMS", "NULLABLE", "CASE_SENSITIVE", "SEARCHABLE", "UNSIGNED_ATTRIBUTE", "FIXED_PREC_SCALE",
            "AUTO_UNIQUE_VALUE", "LOCAL_TYPE_NAME", "MINIMUM_SCALE", "MAXIMUM_SCALE", "TABLE_GUID NULL", "TYPELIB NULL",
            "VERSION NULL", "IS_LONG", "BEST_MATCH", "IS_FIXEDLENGTH" } },
        // The JDBC lists keep ODBC 3 names whatever the flags.
        { DSI_FUNCTIONS_METADATA, true, false, { "TABLE_CAT", "TABLE_SCHEM", "PROCEDURE_NAME", "REMARKS", "PROCEDURE_TYPE",
            "SPECIFIC_NAME" } },
        { DSI_FUNCTION_COLUMNS_METADATA, false, false, { "TABLE_CAT", "TABLE_SCHEM", "PROCEDURE_NAME", "COLUMN_NAME", "COLUMN_TYPE",
            "DATA_TYPE", "TYPE_NAME", "COLUMN_SIZE", "BUFFER_LENGTH", "DECIMAL_DIGITS", "NUM_PREC_RADIX", "NULLABLE", "REMARKS",
            "CHAR_OCTET_LENGTH", "ORDINAL_POSITION", "IS_NULLABLE", "SPECIFIC_NAME", "USER_DATA_TYPE" } },
        { DSI_PSEUDO_COLUMNS_METADATA, true, true, { "TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE",
            "COLUMN_SIZE", "DECIMAL_DIGITS", "NUM_PREC_RADIX", "COLUMN_USAGE", "REMARKS", "CHAR_OCTET_LENGTH", "IS_NULLABLE" } },
    };
    // clang-format on
    for (const ExpectedList& list : lists)
    {
        // Comparing whole vectors checks count, order, names and NULL marks in one step. Types and
        // nullability are not looked at here.
        EXPECT_EQ(list.m_names, Names(DescribeColumns(list.m_tableId, list.m_isOLEDB, list.m_isODBC3)))
            << list.m_tableId << (list.m_isOLEDB ? " OLE DB" : " ODBC") << (list.m_isODBC3 ? " 3" : " 2");
    }
    // The ODBC lists have no NULL column beyond the table listings'.
    for (int id = DSI_TABLE_PRIVILEGES_METADATA; id <= DSI_PSEUDO_COLUMNS_METADATA; ++id)
    {
        // This listing lies inside the id range but does have NULL columns, such as TABLE_NAME,
        // and its expected list is given above. The other table listings fall outside the range.
        if (id == DSI_CATALOGSCHEMAONLY_METADATA)
        {
            continue;
        }
        // The ids are walked as numbers, so each value between the two bounds, apart from the
        // skipped one, has to be a result that DescribeColumns can describe. The range takes in
        // the JDBC lists too.
        for (const ColumnDescription& column : DescribeColumns(static_cast<DSIMetadataTableID>(id), false, true))
        {
            // Stricter than ruling out NULL columns: the derived id must be exactly the source
            // column.
            EXPECT_EQ(DSI_SOURCE_METADATA_COLUMN, column.m_derivedId) << id << " " << column.m_name;
        }
    }
}
