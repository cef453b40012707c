/*
 * Holds the constant tables that describe the catalog result columns, and the lookups into them.
 * DEFINITIONS gives type, size, nullability and names per tag, NAME_VARIANTS replaces the names in
 * certain results, and LISTS says which tags make up each result and in what order. A caller finds
 * the lists by table id, takes the tags from them, finds each definition by tag and then asks for
 * the name that suits table, API and ODBC version. The tables are built at compile time, so the
 * pointers handed out stay valid for the whole run and must not be freed.
 */
#include "catalog/columns/OutputColumnDefinitions.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // The connection properties that hold the name lengths (the answers
        // of SQLGetInfo SQL_MAX_..._NAME_LEN and SQL_MAX_IDENTIFIER_LEN).
        constexpr DSIConnPropertyKey CATALOG = 66;
        // Also sizes columns that hold other names or text: the key names (tags 33 and 41),
        // INDEX_NAME (45) and FILTER_CONDITION (50).
        constexpr DSIConnPropertyKey COLUMN = 68;
        constexpr DSIConnPropertyKey IDENTIFIER = 76;
        constexpr DSIConnPropertyKey PROCEDURE = 78;
        constexpr DSIConnPropertyKey SCHEMA = 81;
        constexpr DSIConnPropertyKey TABLE = 83;
        constexpr DSIConnPropertyKey USER = 85;

        // Stand for the in_nullable argument in the rows below; the factory turns them into
        // SQL_NULLABLE and SQL_NO_NULLS.
        constexpr bool NULLS = true;
        constexpr bool NO_NULLS = false;

        // A name left out stays null and makes GetOutputColumnName fall back to the ODBC 3 name,
        // so Names(L"TABLE_NAME") reads the same for every API.
        constexpr OutputColumnNames Names(const wchar_t* in_odbc3, const wchar_t* in_odbc2 = nullptr, const wchar_t* in_oleDb = nullptr)
        {
            return OutputColumnNames{ in_odbc3, in_odbc2, in_oleDb };
        }

        // For columns that OLE DB names differently while both ODBC versions agree. Two arguments
        // to Names would put the second one in the ODBC 2 place; OleDb(L"REMARKS", L"DESCRIPTION")
        // leaves that place null, so ODBC 2 callers still get REMARKS.
        constexpr OutputColumnNames OleDb(const wchar_t* in_odbc3, const wchar_t* in_oleDb)
        {
            return OutputColumnNames{ in_odbc3, nullptr, in_oleDb };
        }

        // SQL_WVARCHAR (in_varying) or SQL_WCHAR of a fixed size or of the
        // size that a connection property holds.
        constexpr OutputColumnDefinition Text(
            int in_tag, bool in_varying, unsigned short in_size, DSIConnPropertyKey in_property, bool in_nullable, OutputColumnNames in_names)
        {
            return OutputColumnDefinition{ static_cast<DSIOutputMetadataColumnTag>(in_tag),
                                           static_cast<short>(in_varying ? SQL_WVARCHAR : SQL_WCHAR),
                                           false,
                                           in_nullable,
                                           in_size,
                                           in_property,
                                           in_names };
        }

        // Property key 0 marks the size as fixed, which is why no real key may be 0.
        constexpr OutputColumnDefinition VarText(int in_tag, unsigned short in_size, bool in_nullable, OutputColumnNames in_names)
        {
            return Text(in_tag, true, in_size, 0, in_nullable, in_names);
        }

        // The size of 0 is never used: the factory sees the property key and asks the connection
        // instead.
        constexpr OutputColumnDefinition NameText(int in_tag, DSIConnPropertyKey in_property, bool in_nullable, OutputColumnNames in_names)
        {
            return Text(in_tag, true, 0, in_property, in_nullable, in_names);
        }

        // Serves every type that is not text, so bits, GUIDs and timestamps too. The hint reaches
        // only the column description's length, not the SQL type.
        constexpr OutputColumnDefinition Number(
            int in_tag, short in_sqlType, bool in_nullable, OutputColumnNames in_names, bool in_isUnsigned = false, unsigned short in_hint = 0)
        {
            return OutputColumnDefinition{
                static_cast<DSIOutputMetadataColumnTag>(in_tag), in_sqlType, in_isUnsigned, in_nullable, in_hint, 0, in_names
            };
        }

        // Gives the ODBC header macros the type short that in_sqlType expects, and keeps the rows
        // below brief.
        constexpr short SMALLINT = SQL_SMALLINT;
        constexpr short INTEGER = SQL_INTEGER;
        constexpr short BIT = SQL_BIT;
        constexpr short GUID = SQL_GUID;
        // The ODBC 3 code for timestamps, which differs from the older SQL_TIMESTAMP.
        constexpr short TIMESTAMP = SQL_TYPE_TIMESTAMP;
        constexpr bool UNSIGNED = true;

        // clang-format off
        constexpr OutputColumnDefinition DEFINITIONS[] = {
            NameText(0, CATALOG, NULLS, Names(L"TABLE_CAT", L"TABLE_QUALIFIER", L"TABLE_CATALOG")),
            NameText(1, SCHEMA, NULLS, Names(L"TABLE_SCHEM", L"TABLE_OWNER", L"TABLE_SCHEMA")),
            NameText(2, TABLE, NULLS, Names(L"TABLE_NAME")),
            VarText(3, 32, NULLS, Names(L"TABLE_TYPE")),
            VarText(4, 254, NULLS, OleDb(L"REMARKS", L"DESCRIPTION")),
            NameText(5, PROCEDURE, NO_NULLS, Names(L"PROCEDURE_NAME")),
            Number(6, INTEGER, NULLS, Names(L"NUM_INPUT_PARAMS")),
            Number(7, INTEGER, NULLS, Names(L"NUM_OUTPUT_PARAMS")),
            Number(8, INTEGER, NULLS, Names(L"NUM_RESULT_SETS")),
            Number(9, SMALLINT, NULLS, Names(L"PROCEDURE_TYPE")),
            NameText(10, COLUMN, NO_NULLS, Names(L"COLUMN_NAME")),
            NameText(11, USER, NULLS, Names(L"GRANTOR")),
            NameText(12, USER, NO_NULLS, Names(L"GRANTEE")),
            VarText(13, 32, NO_NULLS, OleDb(L"PRIVILEGE", L"PRIVILEGE_TYPE")),
            VarText(14, 3, NULLS, Names(L"IS_GRANTABLE")),
            Number(15, SMALLINT, NO_NULLS, Names(L"DATA_TYPE")),
            VarText(16, 128, NO_NULLS, Names(L"TYPE_NAME")),
            Number(17, INTEGER, NULLS, Names(L"COLUMN_SIZE", L"PRECISION")),
            Number(18, INTEGER, NULLS, Names(L"BUFFER_LENGTH", L"LENGTH")),
            Number(19, SMALLINT, NULLS, Names(L"DECIMAL_DIGITS", L"SCALE")),
            Number(20, INTEGER, NULLS, Names(L"NUM_PREC_RADIX", L"RADIX")),
            Number(21, SMALLINT, NO_NULLS, Names(L"NULLABLE")),
            VarText(22, 4000, NULLS, OleDb(L"COLUMN_DEF", L"COLUMN_DEFAULT")),
            Number(23, SMALLINT, NO_NULLS, Names(L"SQL_DATA_TYPE")),
            Number(24, SMALLINT, NULLS, Names(L"SQL_DATETIME_SUB")),
            Number(25, INTEGER, NULLS, OleDb(L"CHAR_OCTET_LENGTH", L"CHARACTER_OCTET_LENGTH")),
            Number(26, INTEGER, NO_NULLS, Names(L"ORDINAL_POSITION", L"SEQ_IN_INDEX")),
            VarText(27, 254, NULLS, Names(L"IS_NULLABLE")),
            Number(28, SMALLINT, NO_NULLS, Names(L"COLUMN_TYPE")),
            NameText(29, CATALOG, NULLS, Names(L"TABLE_CAT", L"TABLE_QUALIFIER", L"TABLE_CATALOG")),
            NameText(30, SCHEMA, NULLS, Names(L"TABLE_SCHEM", L"TABLE_OWNER", L"TABLE_SCHEMA")),
            NameText(31, TABLE, NO_NULLS, Names(L"TABLE_NAME")),
            NameText(32, COLUMN, NO_NULLS, Names(L"COLUMN_NAME")),
            NameText(33, COLUMN, NULLS, Names(L"PK_NAME")),
            NameText(34, CATALOG, NULLS, Names(L"FKTABLE_CAT", L"FKTABLE_QUALIFIER", L"FK_TABLE_CATALOG")),
            NameText(35, SCHEMA, NULLS, Names(L"FKTABLE_SCHEM", L"FKTABLE_OWNER", L"FK_TABLE_SCHEMA")),
            NameText(36, TABLE, NO_NULLS, OleDb(L"FKTABLE_NAME", L"FK_TABLE_NAME")),
            NameText(37, COLUMN, NO_NULLS, OleDb(L"FKCOLUMN_NAME", L"FK_COLUMN_NAME")),
            Number(38, SMALLINT, NO_NULLS, OleDb(L"KEY_SEQ", L"ORDINAL")),
            Number(39, SMALLINT, NULLS, Names(L"UPDATE_RULE")),
            Number(40, SMALLINT, NULLS, Names(L"DELETE_RULE")),
            NameText(41, COLUMN, NULLS, Names(L"FK_NAME")),
            Number(42, SMALLINT, NULLS, Names(L"DEFERRABILITY")),
            Number(43, SMALLINT, NULLS, Names(L"NON_UNIQUE")),
            NameText(44, IDENTIFIER, NULLS, Names(L"INDEX_QUALIFIER")),
            NameText(45, COLUMN, NULLS, Names(L"INDEX_NAME")),
            Number(46, SMALLINT, NO_NULLS, Names(L"TYPE")),
            Text(47, false, 1, 0, NULLS, Names(L"ASC_OR_DESC", L"COLLATION")),
            Number(48, INTEGER, NULLS, Names(L"CARDINALITY")),
            Number(49, INTEGER, NULLS, Names(L"PAGES")),
            NameText(50, COLUMN, NULLS, Names(L"FILTER_CONDITION")),
            VarText(53, 32, NULLS, Names(L"LITERAL_PREFIX")),
            VarText(54, 32, NULLS, Names(L"LITERAL_SUFFIX")),
            VarText(55, 32, NULLS, Names(L"CREATE_PARAMS")),
            Number(56, SMALLINT, NO_NULLS, Names(L"CASE_SENSITIVE")),
            Number(57, SMALLINT, NO_NULLS, Names(L"SEARCHABLE")),
            Number(58, SMALLINT, NULLS, Names(L"UNSIGNED_ATTRIBUTE")),
            Number(59, SMALLINT, NO_NULLS, Names(L"FIXED_PREC_SCALE", L"MONEY")),
            Number(60, SMALLINT, NULLS, Names(L"AUTO_UNIQUE_VALUE", L"AUTO_INCREMENT")),
            VarText(61, 128, NULLS, Names(L"LOCAL_TYPE_NAME")),
            Number(62, SMALLINT, NULLS, Names(L"MINIMUM_SCALE")),
            Number(63, SMALLINT, NULLS, Names(L"MAXIMUM_SCALE")),
            Number(64, SMALLINT, NULLS, Names(L"INTERVAL_PRECISION")),
            Number(65, SMALLINT, NULLS, Names(L"SCOPE")),
            Number(66, SMALLINT, NULLS, Names(L"PSEUDO_COLUMN")),
            Number(71, SMALLINT, NO_NULLS, Names(L"IS RESULT SET COLUMN"), UNSIGNED),
            Number(72, SMALLINT, NO_NULLS, Names(L"USER_DATA_TYPE"), UNSIGNED),
            NameText(73, PROCEDURE, NULLS, Names(L"SPECIFIC_NAME")),
            Number(75, TIMESTAMP, NULLS, Names(L"DATE_CREATED")),
            Number(76, TIMESTAMP, NULLS, Names(L"DATE_MODIFIED")),
            Number(77, BIT, NO_NULLS, Names(L"COLUMN_HASDEFAULT")),
            Number(78, INTEGER, NO_NULLS, Names(L"COLUMN_FLAGS"), UNSIGNED),
            Number(79, INTEGER, NULLS, Names(L"NUMERIC_PRECISION")),
            Number(80, SMALLINT, NULLS, Names(L"NUMERIC_SCALE")),
            Number(81, INTEGER, NULLS, Names(L"DATETIME_PRECISION"), UNSIGNED),
            NameText(82, CATALOG, NULLS, Names(L"CHARACTER_SET_CATALOG")),
            NameText(83, SCHEMA, NULLS, Names(L"CHARACTER_SET_SCHEMA")),
            NameText(84, CATALOG, NULLS, Names(L"COLLATION_CATALOG")),
            NameText(85, SCHEMA, NULLS, Names(L"COLLATION_SCHEMA")),
            VarText(86, 128, NULLS, Names(L"COLLATION_NAME")),
            NameText(87, CATALOG, NULLS, Names(L"DOMAIN_CATALOG")),
            NameText(88, SCHEMA, NULLS, Names(L"DOMAIN_SCHEMA")),
            VarText(89, 128, NULLS, Names(L"DOMAIN_NAME")),
            VarText(90, 128, NULLS, Names(L"CHARACTER_SET_NAME")),
            VarText(91, 4000, NO_NULLS, Names(L"PROCEDURE_DEFINITION")),
            NameText(92, USER, NO_NULLS, Names(L"SCHEMA_OWNER")),
            Number(93, BIT, NO_NULLS, Names(L"IS_LONG")),
            Number(94, BIT, NO_NULLS, Names(L"BEST_MATCH")),
            Number(95, BIT, NO_NULLS, Names(L"IS_FIXEDLENGTH")),
            Number(96, GUID, NO_NULLS, Names(L"PK_COLUMN_GUID")),
            Number(97, GUID, NO_NULLS, Names(L"FK_COLUMN_GUID")),
            Number(98, GUID, NO_NULLS, Names(L"TABLE_GUID")),
            Number(99, GUID, NO_NULLS, Names(L"TYPE_GUID")),
            Number(100, INTEGER, NO_NULLS, Names(L"COLUMN_PROPID"), UNSIGNED),
            Number(101, INTEGER, NO_NULLS, Names(L"ROWSET_NUMBER"), UNSIGNED),
            Text(102, false, 128, 0, NO_NULLS, Names(L"TYPELIB")),
            Text(103, false, 128, 0, NO_NULLS, Names(L"VERSION")),
            Text(104, false, 0, CATALOG, NO_NULLS, Names(L"DEFAULT_CHARACTER_SET_CATALOG")),
            Text(105, false, 0, SCHEMA, NO_NULLS, Names(L"DEFAULT_CHARACTER_SET_SCHEMA")),
            Text(106, false, 128, 0, NO_NULLS, Names(L"DEFAULT_CHARACTER_SET_NAME")),
            Number(107, INTEGER, NULLS, Names(L"CHARACTER_MAXIMUM_LENGTH"), UNSIGNED, 128),
            Number(108, INTEGER, NO_NULLS, Names(L"PK_COLUMN_PROPID"), UNSIGNED),
            Number(109, INTEGER, NO_NULLS, Names(L"FK_COLUMN_PROPID"), UNSIGNED),
            Number(110, BIT, NULLS, Names(L"IS_NULLABLE"), false, 254),
            VarText(111, 254, NO_NULLS, Names(L"COLUMN_USAGE")),
        };
        // clang-format on

        // The tags named after the result they stand in; the first row whose
        // tag and table match wins over the definition's own names.
        struct NameVariant
        {
            // Several rows may share a tag as long as their table sets do not overlap: tag 0 has
            // one row for tables 11 and 12 and another for 1 and 14.
            int m_tag;
            unsigned int m_tables; // a bit per table id
            // Replaces the definition's names as a whole. A null in here falls back to this row's
            // own ODBC 3 name, so tag 100 in table 0 reads TABLE_PROPID for every API and never
            // COLUMN_PROPID.
            OutputColumnNames m_names;
        };

        // The table id is a bit position and must be from 0 to 31. In(11) | In(12) is 2048 + 4096
        // = 6144; testing it with In(12) leaves 4096, a match, and with In(7), which is 128,
        // leaves 0.
        constexpr unsigned int In(int in_table)
        {
            return 1u << in_table;
        }

        // clang-format off
        constexpr NameVariant NAME_VARIANTS[] = {
            { 0, In(11) | In(12), Names(L"PROCEDURE_CAT", L"PROCEDURE_QUALIFIER", L"PROCEDURE_CATALOG") },
            { 0, In(1) | In(14), Names(L"TABLE_CAT", L"TABLE_QUALIFIER", L"CATALOG_NAME") },
            { 1, In(11) | In(12), Names(L"PROCEDURE_SCHEM", L"PROCEDURE_OWNER", L"PROCEDURE_SCHEMA") },
            { 1, In(14), Names(L"TABLE_SCHEM", L"TABLE_OWNER", L"SCHEMA_NAME") },
            { 29, In(7), Names(L"PKTABLE_CAT", L"PKTABLE_QUALIFIER", L"PK_TABLE_CATALOG") },
            { 30, In(7), Names(L"PKTABLE_SCHEM", L"PKTABLE_OWNER", L"PK_TABLE_SCHEMA") },
            { 31, In(7), OleDb(L"PKTABLE_NAME", L"PK_TABLE_NAME") },
            { 32, In(7), OleDb(L"PKCOLUMN_NAME", L"PK_COLUMN_NAME") },
            { 100, In(0), Names(L"TABLE_PROPID") },
        };
        // clang-format on

        constexpr OutputColumnEntry S(int in_tag)
        {
            // An entry carries only the tag and the origin of the cell. Name, type and size are
            // looked up by tag when the column is built, so a changed definition reaches every
            // list that uses the tag.
            return OutputColumnEntry{ static_cast<DSIOutputMetadataColumnTag>(in_tag), DSI_SOURCE_METADATA_COLUMN };
        }

        // Keeps a column in the result although its cells are NULL. Leaving the entry out would
        // shift all later columns, and applications commonly bind catalog columns by position.
        constexpr OutputColumnEntry N(int in_tag)
        {
            return OutputColumnEntry{ static_cast<DSIOutputMetadataColumnTag>(in_tag), DSI_NULL_METADATA_COLUMN };
        }

        // clang-format off
        constexpr OutputColumnEntry TABLES[] = { S(0), S(1), S(2), S(3), S(4) };
        // SQLTables returns the same five columns when it lists only catalogs, schemas or table
        // types, so these variants keep the full shape of TABLES and mark the unused columns as
        // NULL.
        constexpr OutputColumnEntry CATALOG_ONLY[] = { S(0), N(1), N(2), N(3), N(4) };
        constexpr OutputColumnEntry SCHEMA_ONLY[] = { N(0), S(1), N(2), N(3), N(4) };
        constexpr OutputColumnEntry TABLE_TYPE_ONLY[] = { N(0), N(1), N(2), S(3), N(4) };
        // The one reduced list with two delivered columns, catalog and schema together.
        constexpr OutputColumnEntry CATALOG_SCHEMA_ONLY[] = { S(0), S(1), N(2), N(3), N(4) };
        constexpr OutputColumnEntry TABLE_PRIVILEGES[] = { S(0), S(1), S(2), S(11), S(12), S(13), S(14) };
        // The first 18 entries follow the column order that ODBC sets for SQLColumns. Tag 72 is an
        // addition and stands last, where ODBC wants driver columns, so the standard positions do
        // not move.
        constexpr OutputColumnEntry COLUMNS[] = {
            S(0), S(1), S(2), S(10), S(15), S(16), S(17), S(18), S(19), S(20), S(21), S(4), S(22), S(23), S(24), S(25),
            S(26), S(27), S(72) };
        constexpr OutputColumnEntry COLUMN_PRIVILEGES[] = { S(0), S(1), S(2), S(10), S(11), S(12), S(13), S(14) };
        // Tags 29 to 32 describe the primary key side and 34 to 37 the foreign key side. The
        // foreign key's name (41) precedes the primary key's (33), as in SQLForeignKeys; the OLE
        // DB list has these two the other way round.
        constexpr OutputColumnEntry FOREIGN_KEYS[] = {
            S(29), S(30), S(31), S(32), S(34), S(35), S(36), S(37), S(38), S(39), S(40), S(41), S(33), S(42) };
        // Uses the same tags 29 to 32 as the foreign key list. The name variants for them cover
        // table 7 only, so here they read TABLE_CAT, TABLE_SCHEM, TABLE_NAME and COLUMN_NAME under
        // ODBC 3.
        constexpr OutputColumnEntry PRIMARY_KEYS[] = { S(29), S(30), S(31), S(32), S(38), S(33) };
        constexpr OutputColumnEntry SPECIAL_COLUMNS[] = { S(65), S(10), S(15), S(16), S(17), S(18), S(19), S(66) };
        // Tag 26 in eighth place reads ORDINAL_POSITION for ODBC 3 and SEQ_IN_INDEX for ODBC 2,
        // and tag 47 likewise changes from ASC_OR_DESC to COLLATION.
        constexpr OutputColumnEntry STATISTICS[] = {
            S(0), S(1), S(2), S(43), S(44), S(45), S(46), S(26), S(10), S(47), S(48), S(49), S(50) };
        constexpr OutputColumnEntry PROCEDURES[] = { S(0), S(1), S(5), S(6), S(7), S(8), S(4), S(9) };
        // 19 standard columns of SQLProcedureColumns, then the additions 71 and 72 at the end.
        constexpr OutputColumnEntry PROCEDURE_COLUMNS[] = {
            S(0), S(1), S(5), S(10), S(28), S(15), S(16), S(17), S(18), S(19), S(20), S(21), S(4), S(22), S(23), S(24),
            S(25), S(26), S(27), S(71), S(72) };
        // 19 standard columns of SQLGetTypeInfo, then the addition 72.
        constexpr OutputColumnEntry TYPE_INFO[] = {
            S(16), S(15), S(17), S(53), S(54), S(55), S(21), S(56), S(57), S(58), S(59), S(60), S(61), S(62), S(63), S(23),
            S(24), S(20), S(64), S(72) };
        constexpr OutputColumnEntry FUNCTIONS[] = { S(0), S(1), S(5), S(4), S(9), S(73) };
        // Tag 73 closes the 17 columns that JDBC sets for getFunctionColumns, and 72 follows as an
        // addition. Tags 22 to 24 of the procedure column list have no place here.
        constexpr OutputColumnEntry FUNCTION_COLUMNS[] = {
            S(0), S(1), S(5), S(10), S(28), S(15), S(16), S(17), S(18), S(19), S(20), S(21), S(4), S(25), S(26), S(27),
            S(73), S(72) };
        // The 12 columns of JDBC's getPseudoColumns in their order; tag 111 is used in this list
        // alone.
        constexpr OutputColumnEntry PSEUDO_COLUMNS[] = {
            S(0), S(1), S(2), S(10), S(15), S(17), S(19), S(20), S(111), S(4), S(25), S(27) };

        constexpr OutputColumnEntry OLEDB_TABLES[] = { S(0), S(1), S(2), S(3), N(98), S(4), N(100), N(75), N(76) };
        // Two columns are enough here, because OLE DB gives each listing a rowset of its own shape
        // instead of padding the table layout with NULL columns.
        constexpr OutputColumnEntry OLEDB_CATALOG_ONLY[] = { S(0), S(4) };
        constexpr OutputColumnEntry OLEDB_SCHEMA_ONLY[] = { N(0), S(1), N(92), N(104), N(105), N(106) };
        constexpr OutputColumnEntry OLEDB_CATALOG_SCHEMA_ONLY[] = { S(0), S(1), N(92), N(104), N(105), N(106) };
        // Grantor and grantee lead in the OLE DB order, while the ODBC list puts them behind the
        // table name. The column privileges differ in the same way.
        constexpr OutputColumnEntry OLEDB_TABLE_PRIVILEGES[] = { S(11), S(12), S(0), S(1), S(2), S(13), S(14) };
        // Many of these 29 columns are NULL entries, so the source is asked only for tags that the
        // ODBC columns list uses as well, plus 58.
        constexpr OutputColumnEntry OLEDB_COLUMNS[] = {
            S(0), S(1), S(2), S(10), N(98), N(100), S(26), N(77), S(22), N(78), S(27), S(15), N(99), N(107), S(25), N(79),
            N(80), N(81), N(82), N(83), N(90), N(84), N(85), N(86), N(87), N(88), N(89), S(4), S(58) };
        constexpr OutputColumnEntry OLEDB_COLUMN_PRIVILEGES[] = { S(11), S(12), S(0), S(1), S(2), S(10), N(98), N(100), S(13), S(14) };
        constexpr OutputColumnEntry OLEDB_FOREIGN_KEYS[] = {
            S(29), S(30), S(31), S(32), N(96), N(108), S(34), S(35), S(36), S(37), N(97), N(109), S(38), S(39), S(40), S(33),
            S(41), S(42) };
        constexpr OutputColumnEntry OLEDB_PRIMARY_KEYS[] = { S(29), S(30), S(31), S(32), N(98), N(100), S(38), S(33) };
        constexpr OutputColumnEntry OLEDB_PROCEDURES[] = { S(0), S(1), S(5), S(9), N(91), S(4), N(75), N(76) };
        // Tag 110 stands here instead of 27. Both are named IS_NULLABLE, but 110 is a bit and 27
        // is text, so one cannot replace the other.
        constexpr OutputColumnEntry OLEDB_PROCEDURE_COLUMNS[] = {
            S(0), S(1), S(5), S(10), N(98), N(100), N(101), S(26), S(110), S(15), N(99), N(107), S(25), N(79), N(80), S(4),
            S(58) };
        // Tags 93 to 95 are delivered for this list alone, so a source that serves OLE DB type
        // info must know them in addition to the ODBC ones.
        constexpr OutputColumnEntry OLEDB_TYPE_INFO[] = {
            S(16), S(15), S(17), S(53), S(54), S(55), S(21), S(56), S(57), S(58), S(59), S(60), S(61), S(62), S(63), N(98),
            N(102), N(103), S(93), S(94), S(95) };
        // clang-format on

        template <size_t N>
        constexpr OutputColumnList List(const OutputColumnEntry (&in_columns)[N])
        {
            // N is the array length deduced from the argument and hides the function N above. The
            // count thus follows the array when entries are added or removed.
            return OutputColumnList{ in_columns, N };
        }

        template <size_t N, size_t M>
        constexpr OutputColumnLists Both(const OutputColumnEntry (&in_odbc)[N], const OutputColumnEntry (&in_oleDb)[M])
        {
            return OutputColumnLists{ OUTPUT_LIST_ODBC_AND_OLEDB, List(in_odbc), List(in_oleDb) };
        }

        // One list for both APIs. The second list is empty and BuildList does not read it, as it
        // turns to m_oleDb only for OUTPUT_LIST_ODBC_AND_OLEDB.
        template <size_t N>
        constexpr OutputColumnLists Shared(const OutputColumnEntry (&in_columns)[N])
        {
            return OutputColumnLists{ OUTPUT_LIST_SHARED, List(in_columns), OutputColumnList{ nullptr, 0 } };
        }

        // Differs from Shared only in the kind, and that is what makes BuildList ignore the
        // caller's flags and use ODBC 3 names.
        template <size_t N>
        constexpr OutputColumnLists Jdbc(const OutputColumnEntry (&in_columns)[N])
        {
            return OutputColumnLists{ OUTPUT_LIST_JDBC, List(in_columns), OutputColumnList{ nullptr, 0 } };
        }

        // By table id.
        constexpr OutputColumnLists LISTS[DSI_METADATA_TABLE_ID_COUNT] = {
            Both(TABLES, OLEDB_TABLES),
            Both(CATALOG_ONLY, OLEDB_CATALOG_ONLY),
            Both(SCHEMA_ONLY, OLEDB_SCHEMA_ONLY),
            Shared(TABLE_TYPE_ONLY),
            Both(TABLE_PRIVILEGES, OLEDB_TABLE_PRIVILEGES),
            Both(COLUMNS, OLEDB_COLUMNS),
            Both(COLUMN_PRIVILEGES, OLEDB_COLUMN_PRIVILEGES),
            Both(FOREIGN_KEYS, OLEDB_FOREIGN_KEYS),
            Both(PRIMARY_KEYS, OLEDB_PRIMARY_KEYS),
            Shared(SPECIAL_COLUMNS),
            Shared(STATISTICS),
            Both(PROCEDURES, OLEDB_PROCEDURES),
            Both(PROCEDURE_COLUMNS, OLEDB_PROCEDURE_COLUMNS),
            Both(TYPE_INFO, OLEDB_TYPE_INFO),
            Both(CATALOG_SCHEMA_ONLY, OLEDB_CATALOG_SCHEMA_ONLY),
            Jdbc(FUNCTIONS),
            Jdbc(FUNCTION_COLUMNS),
            Jdbc(PSEUDO_COLUMNS),
        };

        // Tag -> index into DEFINITIONS, -1 for no definition.
        struct DefinitionIndex
        {
            short m_index[DSI_OUTPUT_METADATA_COLUMN_TAG_COUNT];

            // The member is initialized although the loop overwrites it, because a constexpr
            // constructor before C++20 must initialize every member.
            constexpr DefinitionIndex() : m_index()
            {
                for (int i = 0; i < DSI_OUTPUT_METADATA_COLUMN_TAG_COUNT; ++i)
                {
                    // The mark cannot be 0, since index 0 is the valid row of tag 0.
                    m_index[i] = -1;
                }
                for (size_t i = 0; i < sizeof(DEFINITIONS) / sizeof(DEFINITIONS[0]); ++i)
                {
                    // From tag 53 on, tag and index differ because of the gaps: 53 is at index 51,
                    // 71 at 65 and 111 at 104. A tag beyond the array would stop the compilation,
                    // as the index is computed at compile time.
                    m_index[DEFINITIONS[i].m_tag] = static_cast<short>(i);
                }
            }
        };

        constexpr DefinitionIndex DEFINITION_INDEX;

        constexpr bool InTagOrder()
        {
            for (size_t i = 1; i < sizeof(DEFINITIONS) / sizeof(DEFINITIONS[0]); ++i)
            {
                // Using >= rejects equal neighbours along with wrong order. With two rows for one
                // tag, the index would silently keep the later one.
                if (DEFINITIONS[i - 1].m_tag >= DEFINITIONS[i].m_tag)
                {
                    return false;
                }
            }
            return true;
        }

        static_assert(InTagOrder(), "one definition per tag, in tag order");
        // 112 tags less 51, 52, 67 to 70 and 74 make 105. Whoever defines one of these tags must
        // raise the number too.
        static_assert(sizeof(DEFINITIONS) / sizeof(DEFINITIONS[0]) == 105, "tags 0 to 111 less the seven that are no columns");
    }

    const OutputColumnDefinition* FindOutputColumnDefinition(int in_tag)
    {
        // The range tests come first because the last one reads the array at in_tag. Tag 74 passes
        // them but holds -1 and gives null, while tag 53 leads to row 51.
        if ((in_tag < 0) || (in_tag >= DSI_OUTPUT_METADATA_COLUMN_TAG_COUNT) || (DEFINITION_INDEX.m_index[in_tag] < 0))
        {
            return nullptr;
        }
        return &DEFINITIONS[DEFINITION_INDEX.m_index[in_tag]];
    }

    const OutputColumnDefinition* GetOutputColumnDefinitions(size_t& out_count)
    {
        // The count is of rows, not tags. Rows are in tag order but not indexed by tag, so a
        // caller must read m_tag from each row.
        out_count = sizeof(DEFINITIONS) / sizeof(DEFINITIONS[0]);
        return DEFINITIONS;
    }

    const wchar_t* GetOutputColumnName(
        const OutputColumnDefinition& in_definition, DSIMetadataTableID in_tableId, bool in_isOLEDB, bool in_isODBC3)
    {
        const OutputColumnNames* names = &in_definition.m_names;
        for (const NameVariant& variant : NAME_VARIANTS)
        {
            // The id is tested before In shifts by it, since a shift by 32 or more is undefined.
            // The unsigned cast also turns a negative id away, and the definition's own names then
            // apply.
            if ((variant.m_tag == in_definition.m_tag) && (static_cast<unsigned int>(in_tableId) < 32u) &&
                ((variant.m_tables & In(in_tableId)) != 0))
            {
                names = &variant.m_names;
                break;
            }
        }
        // OLE DB is asked first, whatever the ODBC version. Tag 0 in table 14 reads CATALOG_NAME
        // for OLE DB, TABLE_QUALIFIER for ODBC 2 and TABLE_CAT for ODBC 3.
        if (in_isOLEDB && (names->m_oleDb != nullptr))
        {
            return names->m_oleDb;
        }
        // An OLE DB caller whose column has no OLE DB name gets here as well, so in_isODBC3
        // matters for it too.
        if (!in_isODBC3 && (names->m_odbc2 != nullptr))
        {
            return names->m_odbc2;
        }
        // Needs no null test, since both name helpers require the ODBC 3 name and every row
        // supplies one.
        return names->m_odbc3;
    }

    const OutputColumnLists* FindOutputColumnLists(int in_tableId)
    {
        // Taking a plain int lets any number be asked for; ids outside the table give null, and it
        // is up to the caller to raise the error.
        if ((in_tableId < 0) || (in_tableId >= DSI_METADATA_TABLE_ID_COUNT))
        {
            return nullptr;
        }
        return &LISTS[in_tableId];
    }
}
}
