// The property tables: their sizes, the maps from ODBC codes to keys, and
// the width of every SQLGetInfo answer against the ODBC definitions.
#include "dsi/bases/BaseTestDataStore.h"

#include "dsi/properties/DSIConnProperties.h"
#include "dsi/properties/DSIDriverProperties.h"
#include "dsi/properties/DSIEnvProperties.h"
#include "dsi/properties/DSIStmtProperties.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <map>
#include <set>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using KolvoTest::BaseTestDataStore;

namespace
{
    // Signed and unsigned values of the same size share one entry, because the tests compare how
    // many bytes an answer takes and not how its bits are read.
    enum Width
    {
        W16,
        W32,
        STRING
    };

    // What SQLGetInfo writes for each information type, from the ODBC
    // definitions: SQLUSMALLINT/SQLSMALLINT, SQLUINTEGER bit masks and
    // numbers, or a character string.
    const std::map<int, Width>& OdbcInfoWidths()
    {
        // The static map is built on the first call and lives until the program ends. The width
        // test relies on that: it calls this function once for find and again for end, and those
        // two iterators may only be compared because they belong to the same map. The table may
        // hold more than the driver answers: SQL_DATA_SOURCE_NAME, for one, has an entry although
        // the ODBC layer answers it itself. The reverse, an answered type without an entry here,
        // fails the width test.
        static const std::map<int, Width> widths = {
            {SQL_ACCESSIBLE_PROCEDURES, STRING}, {SQL_ACCESSIBLE_TABLES, STRING}, {SQL_CATALOG_NAME, STRING},
            {SQL_CATALOG_NAME_SEPARATOR, STRING}, {SQL_CATALOG_TERM, STRING}, {SQL_COLLATION_SEQ, STRING},
            {SQL_COLUMN_ALIAS, STRING}, {SQL_DATA_SOURCE_NAME, STRING}, {SQL_DATA_SOURCE_READ_ONLY, STRING},
            {SQL_DATABASE_NAME, STRING}, {SQL_DBMS_NAME, STRING}, {SQL_DBMS_VER, STRING}, {SQL_DESCRIBE_PARAMETER, STRING},
            {SQL_DM_VER, STRING}, {SQL_DRIVER_NAME, STRING}, {SQL_DRIVER_ODBC_VER, STRING}, {SQL_DRIVER_VER, STRING},
            {SQL_EXPRESSIONS_IN_ORDERBY, STRING}, {SQL_IDENTIFIER_QUOTE_CHAR, STRING}, {SQL_INTEGRITY, STRING},
            {SQL_KEYWORDS, STRING}, {SQL_LIKE_ESCAPE_CLAUSE, STRING}, {SQL_MAX_ROW_SIZE_INCLUDES_LONG, STRING},
            {SQL_MULT_RESULT_SETS, STRING}, {SQL_MULTIPLE_ACTIVE_TXN, STRING}, {SQL_NEED_LONG_DATA_LEN, STRING},
            {SQL_ODBC_VER, STRING}, {SQL_ORDER_BY_COLUMNS_IN_SELECT, STRING}, {SQL_OUTER_JOINS, STRING},
            {SQL_PROCEDURE_TERM, STRING}, {SQL_PROCEDURES, STRING}, {SQL_ROW_UPDATES, STRING}, {SQL_SCHEMA_TERM, STRING},
            {SQL_SEARCH_PATTERN_ESCAPE, STRING}, {SQL_SERVER_NAME, STRING}, {SQL_SPECIAL_CHARACTERS, STRING},
            {SQL_TABLE_TERM, STRING}, {SQL_USER_NAME, STRING}, {SQL_XOPEN_CLI_YEAR, STRING},

            {SQL_ACTIVE_ENVIRONMENTS, W16}, {SQL_CATALOG_LOCATION, W16}, {SQL_CONCAT_NULL_BEHAVIOR, W16},
            {SQL_CORRELATION_NAME, W16}, {SQL_CURSOR_COMMIT_BEHAVIOR, W16}, {SQL_CURSOR_ROLLBACK_BEHAVIOR, W16},
            {SQL_FILE_USAGE, W16}, {SQL_GROUP_BY, W16}, {SQL_IDENTIFIER_CASE, W16}, {SQL_MAX_CATALOG_NAME_LEN, W16},
            {SQL_MAX_COLUMN_NAME_LEN, W16}, {SQL_MAX_COLUMNS_IN_GROUP_BY, W16}, {SQL_MAX_COLUMNS_IN_INDEX, W16},
            {SQL_MAX_COLUMNS_IN_ORDER_BY, W16}, {SQL_MAX_COLUMNS_IN_SELECT, W16}, {SQL_MAX_COLUMNS_IN_TABLE, W16},
            {SQL_MAX_CONCURRENT_ACTIVITIES, W16}, {SQL_MAX_CURSOR_NAME_LEN, W16}, {SQL_MAX_DRIVER_CONNECTIONS, W16},
            {SQL_MAX_IDENTIFIER_LEN, W16}, {SQL_MAX_PROCEDURE_NAME_LEN, W16}, {SQL_MAX_SCHEMA_NAME_LEN, W16},
            {SQL_MAX_TABLE_NAME_LEN, W16}, {SQL_MAX_TABLES_IN_SELECT, W16}, {SQL_MAX_USER_NAME_LEN, W16},
            {SQL_NON_NULLABLE_COLUMNS, W16}, {SQL_NULL_COLLATION, W16}, {SQL_QUOTED_IDENTIFIER_CASE, W16},
            {SQL_TXN_CAPABLE, W16}, {SQL_ODBC_API_CONFORMANCE, W16}, {SQL_ODBC_SAG_CLI_CONFORMANCE, W16},
            {SQL_ODBC_SQL_CONFORMANCE, W16},

            {SQL_AGGREGATE_FUNCTIONS, W32}, {SQL_ALTER_DOMAIN, W32}, {SQL_ALTER_TABLE, W32}, {SQL_ASYNC_DBC_FUNCTIONS, W32},
            {SQL_ASYNC_MODE, W32}, {SQL_ASYNC_NOTIFICATION, W32}, {SQL_BATCH_ROW_COUNT, W32}, {SQL_BATCH_SUPPORT, W32},
            {SQL_BOOKMARK_PERSISTENCE, W32}, {SQL_CATALOG_USAGE, W32}, {SQL_CONVERT_BIGINT, W32}, {SQL_CONVERT_BINARY, W32},
            {SQL_CONVERT_BIT, W32}, {SQL_CONVERT_CHAR, W32}, {SQL_CONVERT_GUID, W32}, {SQL_CONVERT_DATE, W32},
            {SQL_CONVERT_DECIMAL, W32}, {SQL_CONVERT_DOUBLE, W32}, {SQL_CONVERT_FLOAT, W32}, {SQL_CONVERT_INTEGER, W32},
            {SQL_CONVERT_INTERVAL_YEAR_MONTH, W32}, {SQL_CONVERT_INTERVAL_DAY_TIME, W32},
            {SQL_CONVERT_LONGVARBINARY, W32}, {SQL_CONVERT_LONGVARCHAR, W32}, {SQL_CONVERT_NUMERIC, W32},
            {SQL_CONVERT_REAL, W32}, {SQL_CONVERT_SMALLINT, W32}, {SQL_CONVERT_TIME, W32}, {SQL_CONVERT_TIMESTAMP, W32},
            {SQL_CONVERT_TINYINT, W32}, {SQL_CONVERT_VARBINARY, W32}, {SQL_CONVERT_VARCHAR, W32},
            {SQL_CONVERT_WCHAR, W32}, {SQL_CONVERT_WLONGVARCHAR, W32}, {SQL_CONVERT_WVARCHAR, W32},
            {SQL_CONVERT_FUNCTIONS, W32}, {SQL_CREATE_ASSERTION, W32}, {SQL_CREATE_CHARACTER_SET, W32},
            {SQL_CREATE_COLLATION, W32}, {SQL_CREATE_DOMAIN, W32}, {SQL_CREATE_SCHEMA, W32}, {SQL_CREATE_TABLE, W32},
            {SQL_CREATE_TRANSLATION, W32}, {SQL_CREATE_VIEW, W32}, {SQL_CURSOR_SENSITIVITY, W32},
            {SQL_DATETIME_LITERALS, W32}, {SQL_DDL_INDEX, W32}, {SQL_DEFAULT_TXN_ISOLATION, W32},
            {SQL_DRIVER_AWARE_POOLING_SUPPORTED, W32}, {SQL_DROP_ASSERTION, W32}, {SQL_DROP_CHARACTER_SET, W32},
            {SQL_DROP_COLLATION, W32}, {SQL_DROP_DOMAIN, W32}, {SQL_DROP_SCHEMA, W32}, {SQL_DROP_TABLE, W32},
            {SQL_DROP_TRANSLATION, W32}, {SQL_DROP_VIEW, W32}, {SQL_DYNAMIC_CURSOR_ATTRIBUTES1, W32},
            {SQL_DYNAMIC_CURSOR_ATTRIBUTES2, W32}, {SQL_FETCH_DIRECTION, W32}, {SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, W32},
            {SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, W32}, {SQL_GETDATA_EXTENSIONS, W32}, {SQL_INDEX_KEYWORDS, W32},
            {SQL_INFO_SCHEMA_VIEWS, W32}, {SQL_INSERT_STATEMENT, W32}, {SQL_KEYSET_CURSOR_ATTRIBUTES1, W32},
            {SQL_KEYSET_CURSOR_ATTRIBUTES2, W32}, {SQL_LOCK_TYPES, W32}, {SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, W32},
            {SQL_MAX_BINARY_LITERAL_LEN, W32}, {SQL_MAX_CHAR_LITERAL_LEN, W32}, {SQL_MAX_INDEX_SIZE, W32},
            {SQL_MAX_ROW_SIZE, W32}, {SQL_MAX_STATEMENT_LEN, W32}, {SQL_NUMERIC_FUNCTIONS, W32},
            {SQL_ODBC_INTERFACE_CONFORMANCE, W32}, {SQL_OJ_CAPABILITIES, W32}, {SQL_PARAM_ARRAY_ROW_COUNTS, W32},
            {SQL_PARAM_ARRAY_SELECTS, W32}, {SQL_POS_OPERATIONS, W32}, {SQL_POSITIONED_STATEMENTS, W32},
            {SQL_SCHEMA_USAGE, W32}, {SQL_SCROLL_CONCURRENCY, W32}, {SQL_SCROLL_OPTIONS, W32},
            {SQL_SQL_CONFORMANCE, W32}, {SQL_SQL92_DATETIME_FUNCTIONS, W32}, {SQL_SQL92_FOREIGN_KEY_DELETE_RULE, W32},
            {SQL_SQL92_FOREIGN_KEY_UPDATE_RULE, W32}, {SQL_SQL92_GRANT, W32}, {SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, W32},
            {SQL_SQL92_PREDICATES, W32}, {SQL_SQL92_RELATIONAL_JOIN_OPERATORS, W32}, {SQL_SQL92_REVOKE, W32},
            {SQL_SQL92_ROW_VALUE_CONSTRUCTOR, W32}, {SQL_SQL92_STRING_FUNCTIONS, W32},
            {SQL_SQL92_VALUE_EXPRESSIONS, W32}, {SQL_STANDARD_CLI_CONFORMANCE, W32}, {SQL_STATIC_CURSOR_ATTRIBUTES1, W32},
            {SQL_STATIC_CURSOR_ATTRIBUTES2, W32}, {SQL_STATIC_SENSITIVITY, W32}, {SQL_STRING_FUNCTIONS, W32},
            {SQL_SUBQUERIES, W32}, {SQL_SYSTEM_FUNCTIONS, W32}, {SQL_TIMEDATE_ADD_INTERVALS, W32},
            {SQL_TIMEDATE_DIFF_INTERVALS, W32}, {SQL_TIMEDATE_FUNCTIONS, W32}, {SQL_TXN_ISOLATION_OPTION, W32},
            {SQL_UNION, W32},
        };
        return widths;
    }

    // Reduces the stored type of a property value to the width it would be written with, for
    // comparison with the table above.
    Width WidthOf(const AttributeData& in_value)
    {
        switch (in_value.GetType())
        {
            case ATTR_INT16:
            case ATTR_UINT16:
                return W16;
            case ATTR_INT32:
            case ATTR_UINT32:
                return W32;
            case ATTR_WSTRING:
                return STRING;
            default:
                // ADD_FAILURE records the failure without leaving the function, which a function
                // with a return value needs. The STRING returned next is a mere filler; the test
                // has failed by then, whatever the comparison in the caller gives.
                ADD_FAILURE() << "an information type answered with value type " << in_value.GetType();
                return STRING;
        }
    }
}

TEST(PropertyTables, ConnectionTableSizesAndList)
{
    const DSIConnProperties* properties = DSIConnProperties::GetInstance();
    // These counts are fixed on purpose of comparison, so adding a property means changing them
    // together with the key range below. The 15 attributes are the pairs listed in
    // ConnectionAttributes, and the 155 information types are counted again, one by one, in
    // InformationTypesAreSplitBetweenTheThreeMaps.
    EXPECT_EQ(173u, DSIConnProperties::GetDefinitions().size());
    EXPECT_EQ(15u, properties->GetAttributeCount());
    EXPECT_EQ(155u, properties->GetInfoTypeCount());

    std::vector<DSIConnPropertyKey> expected;
    for (int key = 1; key <= 172; ++key)
    {
        // Keys 167 and 168 can be reached through connection attributes 116 and 117, as the next
        // test shows, yet the property list leaves them out. That makes 172 - 2 = 170 entries, and
        // since vectors are compared element by element, the list must also be in ascending order.
        if ((key != 167) && (key != 168))
        {
            expected.push_back(key);
        }
    }
    EXPECT_EQ(expected, properties->GetPropertyList());
}

TEST(PropertyTables, ConnectionAttributes)
{
    // The first number is the ODBC attribute code, the second the property key. The keys do not
    // follow the order of the codes, so nothing can be computed from one to the other: 101 gives
    // 16, while 106 gives 171.
    const std::map<int, DSIConnPropertyKey> pairs = {{101, 16}, {115, 17}, {10001, 18}, {102, 19}, {1209, 20},
        {113, 21}, {109, 22}, {103, 23}, {112, 24}, {111, 25}, {108, 26}, {116, 167}, {117, 168}, {106, 171}, {107, 172}};
    for (const auto& pair : pairs)
    {
        // Reset for each pair to a value that is no key, so that a lookup which returns true
        // without writing its result is noticed.
        DSIConnPropertyKey key = -1;
        EXPECT_TRUE(DSIConnProperties::GetInstance()->MapConnAttrKeyToDSIConnPropKey(pair.first, key)) << pair.first;
        EXPECT_EQ(pair.second, key) << pair.first;
    }
    // A failed lookup must leave the caller's variable as it was. The starting value of 42 differs
    // from the -1 used above, so a lookup that stored -1 for a miss would be caught as well.
    DSIConnPropertyKey untouched = 42;
    EXPECT_FALSE(DSIConnProperties::GetInstance()->MapConnAttrKeyToDSIConnPropKey(SQL_ATTR_TRACE, untouched));
    EXPECT_EQ(42, untouched);
}

// The connection answers every information type from 0 to 173, 10000 to
// 10005 and 10021 to 10025 that the driver and the environment do not,
// except those the ODBC layer answers itself; each type once, with its own key.
TEST(PropertyTables, InformationTypesAreSplitBetweenTheThreeMaps)
{
    // With these 21 types the numbers add up: 0 to 173 are 174 types and the two higher ranges add
    // 11, which makes 185, and 155 for the connection, 8 for the driver, 1 for the environment and
    // 21 for the ODBC layer are 185 too. Moving a type from one owner to another means changing
    // this set or the counts at the end.
    const std::set<int> odbcLayer = {2, 3, 4, 5, 8, 9, 10, 12, 43, 44, 76, 78, 79, 80, 81, 83, 111, 135, 171, 10024, 10025};
    std::vector<int> candidates;
    for (int type = 0; type <= 173; ++type)
    {
        candidates.push_back(type);
    }
    for (int type : {10000, 10001, 10002, 10003, 10004, 10005, 10021, 10022, 10023, 10024, 10025})
    {
        candidates.push_back(type);
    }
    std::set<DSIConnPropertyKey> connectionKeys;
    int driverCount = 0;
    int environmentCount = 0;
    for (int type : candidates)
    {
        int key = -1;
        // The three lookups run one after the other without stopping at a hit, since an overlap
        // could not be seen otherwise. They share one variable for the key; the connection is
        // asked last, so when it answers, the key is its own.
        const bool driver = DSIDriverProperties::GetInstance()->MapDriverInfoKeyToDSIDriverPropKey(type, key);
        const bool environment = DSIEnvProperties::GetInstance()->MapEnvInfoKeyToDSIEnvPropKey(type, key);
        const bool connection = DSIConnProperties::GetInstance()->MapConnInfoKeyToDSIConnPropKey(type, key);
        driverCount += driver ? 1 : 0;
        environmentCount += environment ? 1 : 0;
        EXPECT_LE(int(driver) + int(environment) + int(connection), 1) << type;
        // The condition works in both directions: a type without another owner must be answered by
        // the connection, and a type that has one must not be. Type 2 is in the set above, so a
        // hit in the connection's map would fail.
        EXPECT_EQ(!driver && !environment && (odbcLayer.count(type) == 0), connection) << type;
        if (connection)
        {
            // The insertion reports false when the key is already in the set, which means that two
            // information types lead to the same property.
            EXPECT_TRUE(connectionKeys.insert(key).second) << type;
        }
    }
    EXPECT_EQ(8, driverCount);
    EXPECT_EQ(1, environmentCount);
    EXPECT_EQ(155u, connectionKeys.size());
}

TEST(PropertyTables, DriverEnvironmentAndStatementMaps)
{
    // One row of the table below: which map to ask, the ODBC code to look up and the key expected.
    // The map has to be named because the code alone is ambiguous: information type
    // SQL_ACTIVE_ENVIRONMENTS and the connection attribute that leads to key 167 are both 116.
    struct Case
    {
        const char* m_map;
        int m_code;
        int m_key; // -1: not in the map
    };
    // The eight driver entries with a key are the complete driver map, as the count of 8 in the
    // previous test shows. SQL_ACTIVE_ENVIRONMENTS appears twice, with key 1 for the driver and as
    // a miss for the environment, because a type has one owner.
    const Case cases[] = {
        {"driver info", SQL_ACTIVE_ENVIRONMENTS, 1}, {"driver info", SQL_ASYNC_DBC_FUNCTIONS, 28},
        {"driver info", SQL_ASYNC_MODE, 2}, {"driver info", SQL_DRIVER_ODBC_VER, 4}, {"driver info", SQL_FILE_USAGE, 6},
        {"driver info", SQL_ODBC_INTERFACE_CONFORMANCE, 11}, {"driver info", SQL_STANDARD_CLI_CONFORMANCE, 13},
        {"driver info", SQL_XOPEN_CLI_YEAR, 16}, {"driver info", SQL_DRIVER_NAME, -1},
        {"environment attribute", SQL_ATTR_OUTPUT_NTS, 1}, {"environment attribute", SQL_ATTR_ODBC_VERSION, 3},
        {"environment attribute", 203, 5}, {"environment attribute", 204, 6},
        {"environment attribute", SQL_ATTR_CONNECTION_POOLING, -1}, {"environment info", SQL_MAX_DRIVER_CONNECTIONS, 2},
        {"environment info", SQL_ACTIVE_ENVIRONMENTS, -1},
        {"statement attribute", SQL_ATTR_MAX_LENGTH, 1}, {"statement attribute", SQL_ATTR_MAX_ROWS, 2},
        {"statement attribute", SQL_ATTR_QUERY_TIMEOUT, 3}, {"statement attribute", SQL_ATTR_RETRIEVE_DATA, 5},
        {"statement attribute", SQL_ATTR_NOSCAN, 108}, {"statement attribute", SQL_ATTR_ROW_ARRAY_SIZE, -1},
    };
    for (const Case& c : cases)
    {
        // -7 is neither a key nor the -1 that marks a miss in the table. For
        // SQL_ATTR_ROW_ARRAY_SIZE the lookup must return false and the -7 must still be there
        // afterwards.
        int key = -7;
        const std::string map = c.m_map;
        bool found = false;
        if (map == "driver info")
        {
            found = DSIDriverProperties::GetInstance()->MapDriverInfoKeyToDSIDriverPropKey(c.m_code, key);
        }
        else if (map == "environment attribute")
        {
            found = DSIEnvProperties::GetInstance()->MapEnvAttrKeyToDSIEnvPropKey(c.m_code, key);
        }
        else if (map == "environment info")
        {
            found = DSIEnvProperties::GetInstance()->MapEnvInfoKeyToDSIEnvPropKey(c.m_code, key);
        }
        else
        {
            // This branch takes whatever name the others did not match, so a misspelled map name
            // in the table would be looked up among the statement attributes.
            found = DSIStmtProperties::GetInstance()->MapStmtAttrKeyToDSIStmtPropKey(c.m_code, key);
        }
        EXPECT_EQ(c.m_key != -1, found) << c.m_map << " " << c.m_code;
        EXPECT_EQ((c.m_key == -1) ? -7 : c.m_key, key) << c.m_map << " " << c.m_code;
    }

    // Keys 106 and 107 are missing from the list although the loop below finds them as the limits
    // of property 6. The limits of properties 1, 2 and 3, which are 100 to 105, are listed.
    const std::vector<DSIStmtPropertyKey> list = {1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104, 105, 108};
    EXPECT_EQ(list, DSIStmtProperties::GetInstance()->GetPropertyList());
    // Each entry gives a property and then the keys of its maximum and minimum, in that order: the
    // maximum of property 1 is found under key 100, its minimum under 101.
    for (const auto& limited : std::map<int, std::pair<int, int>>{{1, {100, 101}}, {2, {102, 103}}, {3, {104, 105}}, {6, {106, 107}}})
    {
        DSIStmtPropertyLimitKeys limits = {0, 0};
        EXPECT_TRUE(DSIStmtProperties::GetInstance()->MapDSIStmtPropKeyToDSIStmtPropLimitations(limited.first, limits));
        EXPECT_EQ(limited.second.first, limits.MaximumKey);
        EXPECT_EQ(limited.second.second, limits.MinimumKey);
    }
    // Property 5 is in the list but has no limits, so the lookup returns false. A caller must
    // check the result before using the two keys.
    DSIStmtPropertyLimitKeys none = {0, 0};
    EXPECT_FALSE(DSIStmtProperties::GetInstance()->MapDSIStmtPropKeyToDSIStmtPropLimitations(5, none));
}

// Answers every information type the way the ODBC layer does (driver, then
// environment, then connection) and checks the width of each answer.
TEST(PropertyTables, EveryInformationTypeAnswersWithItsOdbcWidth)
{
    BaseTestDataStore store;
    int answered = 0;
    // The range goes well beyond the types listed in the split test. A type in the gaps that
    // suddenly had an answer would raise the final count, even if its width were right.
    for (int type = 0; type <= 10100; ++type)
    {
        int key = -1;
        AttributeValue value;
        // The first map that knows the type supplies the value. The order hides nothing as long as
        // no type is in two maps, which the split test checks for its candidates.
        if (DSIDriverProperties::GetInstance()->MapDriverInfoKeyToDSIDriverPropKey(type, key))
        {
            value = store.m_driver->GetProperty(key);
        }
        else if (DSIEnvProperties::GetInstance()->MapEnvInfoKeyToDSIEnvPropKey(type, key))
        {
            value = store.m_environment->GetProperty(key);
        }
        else if (DSIConnProperties::GetInstance()->MapConnInfoKeyToDSIConnPropKey(type, key))
        {
            value = store.m_connection->GetProperty(key);
        }
        else
        {
            continue;
        }
        ++answered;
        const std::map<int, Width>::const_iterator odbc = OdbcInfoWidths().find(type);
        // Both assertions end the test before the comparison below would dereference the end
        // iterator or a null value.
        ASSERT_NE(OdbcInfoWidths().end(), odbc) << "information type " << type << " is not an ODBC one";
        ASSERT_NE(nullptr, value) << type;
        EXPECT_EQ(odbc->second, WidthOf(*value)) << "information type " << type << " (key " << key << ")";
    }
    // 164 answers in total. Types that none of the maps knows were skipped before the count, so a
    // type dropped from a map shows up here and not as a wrong width.
    EXPECT_EQ(8 + 1 + 155, answered);
}
