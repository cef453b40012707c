/*
 * Turns numeric ODBC codes into their symbolic names by binary search over two constant tables.
 * Both public lookups go through Find, which differs between them only in the table and the
 * fallback text. The tables are built at compile time, and static assertions tie their sizes to
 * the header's counts and their order to what the search needs, so a wrong edit stops the build.
 * Nothing is changed at run time, so lookups need no lock and no set-up call.
 */
#include "odbc/connection/ConnectionStrings.h"

#include <algorithm>
#include <iterator>

namespace Kolvo
{
namespace ODBC
{
    namespace
    {
        // One table row. It is a plain aggregate of constants so that whole tables can be
        // constexpr and be checked by static_assert.
        struct Name
        {
            // Signed and 32 bits wide, so that it holds the full range of both lookups' arguments:
            // an unsigned 16-bit information type and a signed 32-bit attribute.
            int32_t m_code;
            // Points at a string literal, which lives as long as the program, so callers may keep
            // the result and must not free it.
            const char* m_name;
        };

        // Codes run without a gap from 0 to 173, which is 174 rows; 10000 to 10005 add 6 and 10021
        // to 10025 add 5, giving the 185 of INFO_TYPE_COUNT. Because of the jumps a code can't
        // serve as an index: 10000 sits at index 174. A new row goes in at its place by code, and
        // the count in the header goes up with it.
        constexpr Name INFO_TYPE_NAMES[] = {
            { 0, "SQL_ACTIVE_CONNECTIONS" }, { 1, "SQL_ACTIVE_STATEMENTS" }, { 2, "SQL_DATA_SOURCE_NAME" },
            { 3, "SQL_DRIVER_HDBC" }, { 4, "SQL_DRIVER_HENV" }, { 5, "SQL_DRIVER_HSTMT" }, { 6, "SQL_DRIVER_NAME" },
            { 7, "SQL_DRIVER_VER" }, { 8, "SQL_FETCH_DIRECTION" }, { 9, "SQL_ODBC_API_CONFORMANCE" },
            { 10, "SQL_ODBC_VER" }, { 11, "SQL_ROW_UPDATES" }, { 12, "SQL_ODBC_SAG_CLI_CONFORMANCE" },
            { 13, "SQL_SERVER_NAME" }, { 14, "SQL_SEARCH_PATTERN_ESCAPE" }, { 15, "SQL_ODBC_SQL_CONFORMANCE" },
            { 16, "SQL_DATABASE_NAME" }, { 17, "SQL_DBMS_NAME" }, { 18, "SQL_DBMS_VER" },
            { 19, "SQL_ACCESSIBLE_TABLES" }, { 20, "SQL_ACCESSIBLE_PROCEDURES" }, { 21, "SQL_PROCEDURES" },
            { 22, "SQL_CONCAT_NULL_BEHAVIOR" }, { 23, "SQL_CURSOR_COMMIT_BEHAVIOR" },
            { 24, "SQL_CURSOR_ROLLBACK_BEHAVIOR" }, { 25, "SQL_DATA_SOURCE_READ_ONLY" },
            { 26, "SQL_DEFAULT_TXN_ISOLATION" }, { 27, "SQL_EXPRESSIONS_IN_ORDERBY" }, { 28, "SQL_IDENTIFIER_CASE" },
            { 29, "SQL_IDENTIFIER_QUOTE_CHAR" }, { 30, "SQL_MAX_COLUMN_NAME_LEN" }, { 31, "SQL_MAX_CURSOR_NAME_LEN" },
            { 32, "SQL_MAX_SCHEMA_NAME_LEN" }, { 33, "SQL_MAX_PROCEDURE_NAME_LEN" }, { 34, "SQL_MAX_CATALOG_NAME_LEN" },
            { 35, "SQL_MAX_TABLE_NAME_LEN" }, { 36, "SQL_MULT_RESULT_SETS" }, { 37, "SQL_MULTIPLE_ACTIVE_TXN" },
            { 38, "SQL_OUTER_JOINS" }, { 39, "SQL_OWNER_TERM" }, { 40, "SQL_PROCEDURE_TERM" },
            { 41, "SQL_CATALOG_NAME_SEPARATOR" }, { 42, "SQL_CATALOG_TERM" }, { 43, "SQL_SCROLL_CONCURRENCY" },
            { 44, "SQL_SCROLL_OPTIONS" }, { 45, "SQL_TABLE_TERM" }, { 46, "SQL_TXN_CAPABLE" }, { 47, "SQL_USER_NAME" },
            { 48, "SQL_CONVERT_FUNCTIONS" }, { 49, "SQL_NUMERIC_FUNCTIONS" }, { 50, "SQL_STRING_FUNCTIONS" },
            { 51, "SQL_SYSTEM_FUNCTIONS" }, { 52, "SQL_TIMEDATE_FUNCTIONS" }, { 53, "SQL_CONVERT_BIGINT" },
            { 54, "SQL_CONVERT_BINARY" }, { 55, "SQL_CONVERT_BIT" }, { 56, "SQL_CONVERT_CHAR" },
            { 57, "SQL_CONVERT_DATE" }, { 58, "SQL_CONVERT_DECIMAL" }, { 59, "SQL_CONVERT_DOUBLE" },
            { 60, "SQL_CONVERT_FLOAT" }, { 61, "SQL_CONVERT_INTEGER" }, { 62, "SQL_CONVERT_LONGVARCHAR" },
            { 63, "SQL_CONVERT_NUMERIC" }, { 64, "SQL_CONVERT_REAL" }, { 65, "SQL_CONVERT_SMALLINT" },
            { 66, "SQL_CONVERT_TIME" }, { 67, "SQL_CONVERT_TIMESTAMP" }, { 68, "SQL_CONVERT_TINYINT" },
            { 69, "SQL_CONVERT_VARBINARY" }, { 70, "SQL_CONVERT_VARCHAR" }, { 71, "SQL_CONVERT_LONGVARBINARY" },
            { 72, "SQL_TXN_ISOLATION_OPTION" }, { 73, "SQL_INTEGRITY" }, { 74, "SQL_CORRELATION_NAME" },
            { 75, "SQL_NON_NULLABLE_COLUMNS" }, { 76, "SQL_DRIVER_HLIB" }, { 77, "SQL_DRIVER_ODBC_VER" },
            { 78, "SQL_LOCK_TYPES" }, { 79, "SQL_POS_OPERATIONS" }, { 80, "SQL_POSITIONED_STATEMENTS" },
            { 81, "SQL_GETDATA_EXTENSIONS" }, { 82, "SQL_BOOKMARK_PERSISTENCE" }, { 83, "SQL_STATIC_SENSITIVITY" },
            { 84, "SQL_FILE_USAGE" }, { 85, "SQL_NULL_COLLATION" }, { 86, "SQL_ALTER_TABLE" },
            { 87, "SQL_COLUMN_ALIAS" }, { 88, "SQL_GROUP_BY" }, { 89, "SQL_KEYWORDS" },
            { 90, "SQL_ORDER_BY_COLUMNS_IN_SELECT" }, { 91, "SQL_OWNER_USAGE" }, { 92, "SQL_CATALOG_USAGE" },
            { 93, "SQL_QUOTED_IDENTIFIER_CASE" }, { 94, "SQL_SPECIAL_CHARACTERS" }, { 95, "SQL_SUBQUERIES" },
            { 96, "SQL_UNION" }, { 97, "SQL_MAX_COLUMNS_IN_GROUP_BY" }, { 98, "SQL_MAX_COLUMNS_IN_INDEX" },
            { 99, "SQL_MAX_COLUMNS_IN_ORDER_BY" }, { 100, "SQL_MAX_COLUMNS_IN_SELECT" },
            { 101, "SQL_MAX_COLUMNS_IN_TABLE" }, { 102, "SQL_MAX_INDEX_SIZE" },
            { 103, "SQL_MAX_ROW_SIZE_INCLUDES_LONG" }, { 104, "SQL_MAX_ROW_SIZE" }, { 105, "SQL_MAX_STATEMENT_LEN" },
            { 106, "SQL_MAX_TABLES_IN_SELECT" }, { 107, "SQL_MAX_USER_NAME_LEN" }, { 108, "SQL_MAX_CHAR_LITERAL_LEN" },
            { 109, "SQL_TIMEDATE_ADD_INTERVALS" }, { 110, "SQL_TIMEDATE_DIFF_INTERVALS" },
            { 111, "SQL_NEED_LONG_DATA_LEN" }, { 112, "SQL_MAX_BINARY_LITERAL_LEN" }, { 113, "SQL_LIKE_ESCAPE_CLAUSE" },
            { 114, "SQL_CATALOG_LOCATION" }, { 115, "SQL_OJ_CAPABILITIES" }, { 116, "SQL_ACTIVE_ENVIRONMENTS" },
            { 117, "SQL_ALTER_DOMAIN" }, { 118, "SQL_SQL_CONFORMANCE" }, { 119, "SQL_DATETIME_LITERALS" },
            { 120, "SQL_BATCH_ROW_COUNT" }, { 121, "SQL_BATCH_SUPPORT" }, { 122, "SQL_CONVERT_WCHAR" },
            { 123, "SQL_CONVERT_INTERVAL_DAY_TIME" }, { 124, "SQL_CONVERT_INTERVAL_YEAR_MONTH" },
            { 125, "SQL_CONVERT_WLONGVARCHAR" }, { 126, "SQL_CONVERT_WVARCHAR" }, { 127, "SQL_CREATE_ASSERTION" },
            { 128, "SQL_CREATE_CHARACTER_SET" }, { 129, "SQL_CREATE_COLLATION" }, { 130, "SQL_CREATE_DOMAIN" },
            { 131, "SQL_CREATE_SCHEMA" }, { 132, "SQL_CREATE_TABLE" }, { 133, "SQL_CREATE_TRANSLATION" },
            { 134, "SQL_CREATE_VIEW" }, { 135, "SQL_DRIVER_HDESC" }, { 136, "SQL_DROP_ASSERTION" },
            { 137, "SQL_DROP_CHARACTER_SET" }, { 138, "SQL_DROP_COLLATION" }, { 139, "SQL_DROP_DOMAIN" },
            { 140, "SQL_DROP_SCHEMA" }, { 141, "SQL_DROP_TABLE" }, { 142, "SQL_DROP_TRANSLATION" },
            { 143, "SQL_DROP_VIEW" }, { 144, "SQL_DYNAMIC_CURSOR_ATTRIBUTES1" },
            { 145, "SQL_DYNAMIC_CURSOR_ATTRIBUTES2" }, { 146, "SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1" },
            { 147, "SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2" }, { 148, "SQL_INDEX_KEYWORDS" },
            { 149, "SQL_INFO_SCHEMA_VIEWS" }, { 150, "SQL_KEYSET_CURSOR_ATTRIBUTES1" },
            { 151, "SQL_KEYSET_CURSOR_ATTRIBUTES2" }, { 152, "SQL_ODBC_INTERFACE_CONFORMANCE" },
            { 153, "SQL_PARAM_ARRAY_ROW_COUNTS" }, { 154, "SQL_PARAM_ARRAY_SELECTS" },
            { 155, "SQL_SQL92_DATETIME_FUNCTIONS" }, { 156, "SQL_SQL92_FOREIGN_KEY_DELETE_RULE" },
            { 157, "SQL_SQL92_FOREIGN_KEY_UPDATE_RULE" }, { 158, "SQL_SQL92_GRANT" },
            { 159, "SQL_SQL92_NUMERIC_VALUE_FUNCTIONS" }, { 160, "SQL_SQL92_PREDICATES" },
            { 161, "SQL_SQL92_RELATIONAL_JOIN_OPERATORS" }, { 162, "SQL_SQL92_REVOKE" },
            { 163, "SQL_SQL92_ROW_VALUE_CONSTRUCTOR" }, { 164, "SQL_SQL92_STRING_FUNCTIONS" },
            { 165, "SQL_SQL92_VALUE_EXPRESSIONS" }, { 166, "SQL_STANDARD_CLI_CONFORMANCE" },
            { 167, "SQL_STATIC_CURSOR_ATTRIBUTES1" }, { 168, "SQL_STATIC_CURSOR_ATTRIBUTES2" },
            { 169, "SQL_AGGREGATE_FUNCTIONS" }, { 170, "SQL_DDL_INDEX" }, { 171, "SQL_DM_VER" },
            { 172, "SQL_INSERT_STATEMENT" }, { 173, "SQL_CONVERT_GUID" }, { 10000, "SQL_XOPEN_CLI_YEAR" },
            { 10001, "SQL_CURSOR_SENSITIVITY" }, { 10002, "SQL_DESCRIBE_PARAMETER" }, { 10003, "SQL_CATALOG_NAME" },
            { 10004, "SQL_COLLATION_SEQ" }, { 10005, "SQL_MAX_IDENTIFIER_LEN" }, { 10021, "SQL_ASYNC_MODE" },
            { 10022, "SQL_MAX_ASYNC_CONCURRENT_STATEMENTS" }, { 10023, "SQL_ASYNC_DBC_FUNCTIONS" },
            { 10024, "SQL_DRIVER_AWARE_POOLING_SUPPORTED" }, { 10025, "SQL_ASYNC_NOTIFICATION" },
        };

        // Sparse, unlike the start of the information types: 104, 105 and 110, for instance, have
        // no row and get the fallback text. Codes 0 and 1 are statement attributes that are named
        // here as well. The same number can mean something else in the other table, as 1 does, so
        // the two can't be merged.
        constexpr Name CONNECTION_ATTRIBUTE_NAMES[] = {
            { 0, "SQL_ATTR_QUERY_TIMEOUT" },
            { 1, "SQL_ATTR_MAX_ROWS" },
            { 4, "SQL_ATTR_ASYNC_ENABLE" },
            { 101, "SQL_ATTR_ACCESS_MODE" },
            { 102, "SQL_ATTR_AUTOCOMMIT" },
            { 103, "SQL_ATTR_LOGIN_TIMEOUT" },
            { 106, "SQL_ATTR_TRANSLATE_LIB" },
            { 107, "SQL_ATTR_TRANSLATE_OPTION" },
            { 108, "SQL_ATTR_TXN_ISOLATION" },
            { 109, "SQL_ATTR_CURRENT_CATALOG" },
            { 111, "SQL_ATTR_QUIET_MODE" },
            { 112, "SQL_ATTR_PACKET_SIZE" },
            { 113, "SQL_ATTR_CONNECTION_TIMEOUT" },
            { 114, "SQL_ATTR_DISCONNECT_BEHAVIOR" },
            { 115, "SQL_ATTR_ANSI_APP" },
            { 116, "SQL_ATTR_RESET_CONNECTION" },
            { 117, "SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE" },
            { 1207, "SQL_ATTR_ENLIST_IN_DTC" },
            { 1208, "SQL_ATTR_ENLIST_IN_XA" },
            { 1209, "SQL_ATTR_CONNECTION_DEAD" },
            { 10001, "SQL_ATTR_AUTO_IPD" },
            { 10014, "SQL_ATTR_METADATA_ID" },
        };

        // The array bounds are deduced from the rows, so a row added or dropped without changing
        // the header's constant fails here.
        static_assert(sizeof(INFO_TYPE_NAMES) / sizeof(INFO_TYPE_NAMES[0]) == ConnectionStrings::INFO_TYPE_COUNT, "information types");
        static_assert(sizeof(CONNECTION_ATTRIBUTE_NAMES) / sizeof(CONNECTION_ATTRIBUTE_NAMES[0]) == ConnectionStrings::CONNECTION_ATTRIBUTE_COUNT,
            "connection attributes");

        // Each list holds each code once, in ascending order, so that a name
        // is found by halving.
        template <size_t N>
        constexpr bool IsSorted(const Name (&in_names)[N])
        {
            // Starts at 1 because each row is compared with the one before it. A table of one row
            // skips the loop and counts as sorted.
            for (size_t i = 1; i < N; ++i)
            {
                // Equality fails too, which is what rules out duplicates: codes 4, 4 are refused
                // just like 5, 4.
                if (in_names[i - 1].m_code >= in_names[i].m_code)
                {
                    return false;
                }
            }
            return true;
        }

        // Evaluated by the compiler, so the order costs nothing at run time. Without it a
        // misplaced row could make the search miss codes that are in the table.
        static_assert(IsSorted(INFO_TYPE_NAMES) && IsSorted(CONNECTION_ATTRIBUTE_NAMES), "sorted by code, each once");

        // Shared lookup; the array is taken by reference so that its length N stays known and
        // std::begin and std::end work. The caller's fallback pointer is returned as it is when
        // the code has no row, so the answer is null only if a null was passed in or stored.
        template <size_t N>
        const char* Find(const Name (&in_names)[N], int32_t in_code, const char* in_unknown)
        {
            // Gives the first row whose code is not less than the wanted one, in about eight steps
            // for 185 rows. That row need not match: among the information types, 174 lands on the
            // row for 10000.
            const Name* found = std::lower_bound(std::begin(in_names), std::end(in_names), in_code,
                [](const Name& in_name, int32_t in_wanted) { return in_name.m_code < in_wanted; });
            // The end test has to come first, since a code above the last row, such as 20000,
            // yields the end position, which must not be read. The comparison then rejects a
            // neighbour: attribute 5 stops at the row for 101 and so gets the fallback, and -1
            // stops at the row for 0 with the same outcome.
            return (found == std::end(in_names) || found->m_code != in_code) ? in_unknown : found->m_name;
        }
    }

    const char* ConnectionStrings::GetInfoTypeString(uint16_t in_infoType)
    {
        // The 16-bit value widens to int32_t without changing, so 65535 stays positive and is
        // simply past the last row.
        return Find(INFO_TYPE_NAMES, in_infoType, "Unknown InfoType");
    }

    const char* ConnectionStrings::GetConnAttrString(int32_t in_attribute)
    {
        // Negative attributes need no check of their own, because they sort before the first row
        // and fail the comparison in Find.
        return Find(CONNECTION_ATTRIBUTE_NAMES, in_attribute, "Unknown Attribute");
    }

    // Gives the number of named types, not the highest code: 185, while the last code is 10025.
    // Looping from 0 to this count would therefore miss the rows from 10000 on.
    size_t ConnectionStrings::GetInfoTypeCount()
    {
        return std::size(INFO_TYPE_NAMES);
    }

    size_t ConnectionStrings::GetConnAttrCount()
    {
        // Taken from the table itself; the assertion above keeps it equal to
        // CONNECTION_ATTRIBUTE_COUNT, which is 22.
        return std::size(CONNECTION_ATTRIBUTE_NAMES);
    }
}
}
