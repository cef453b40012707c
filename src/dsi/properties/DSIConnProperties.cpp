/*
 * Describes the connection properties in one table, each row giving a key, its SQLGetInfo number,
 * its connection attribute number and a default, and finds the key that an ODBC number belongs to.
 * GetDefinitions hands the rows out as a vector; the constructor walks them to fill two lookup
 * maps, one for each kind of number, and the list of keys. GetInstance shares one such object, and
 * the two Map methods only read its maps. A property is therefore added or changed in the table,
 * and the maps and the list follow from it.
 */
#include "dsi/properties/DSIConnProperties.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/properties/DSIConnProperties");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Keys 167 and 168 are attributes that the property list leaves out;
        // key 173 is in no map and not in the list.
        bool IsListed(DSIConnPropertyKey in_key)
        {
            // A key is listed unless it is named here, so a new row in the table joins the list by
            // itself. Around the gap, key 166 is listed, 167 and 168 are not, and 169 is again.
            // The test touches the list only: keys 167 and 168 keep their attribute numbers 116
            // and 117 in the table, from which the attribute map is filled, and all three rows
            // stay in the definitions.
            return (in_key != 167) && (in_key != 168) && (in_key != 173);
        }

        // Key, SQLGetInfo type, connection attribute, then the default.
        // SQL_CURSOR_SENSITIVITY (key 39) is 32-bit: the ODBC layer copies a
        // value by its width into the application's SQLUINTEGER.
        constexpr DSIPropertyDefinition DEFINITIONS[] = {
            DSITextProperty(1, 20, DSI_NO_CODE, "Y"), // SQL_ACCESSIBLE_PROCEDURES
            DSITextProperty(2, 19, DSI_NO_CODE, "Y"), // SQL_ACCESSIBLE_TABLES
            DSINumberProperty(3, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT16, 0),
            DSINumberProperty(4, 169, DSI_NO_CODE, ATTR_UINT32, 127), // SQL_AGGREGATE_FUNCTIONS
            DSINumberProperty(5, 117, DSI_NO_CODE, ATTR_UINT32, 1), // SQL_ALTER_DOMAIN
            DSINumberProperty(6, 86, DSI_NO_CODE, ATTR_UINT32, 256), // SQL_ALTER_TABLE
            DSINumberProperty(7, 82, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_BOOKMARK_PERSISTENCE
            DSINumberProperty(8, 114, DSI_NO_CODE, ATTR_UINT16, 1), // SQL_CATALOG_LOCATION
            DSITextProperty(9, 10003, DSI_NO_CODE, "Y"), // SQL_CATALOG_NAME
            DSITextProperty(10, 41, DSI_NO_CODE, "."), // SQL_CATALOG_NAME_SEPARATOR
            DSITextProperty(11, 42, DSI_NO_CODE, "catalog"), // SQL_CATALOG_TERM
            DSINumberProperty(12, 92, DSI_NO_CODE, ATTR_UINT32, 31), // SQL_CATALOG_USAGE
            DSIComputedProperty(13, 10004, DSI_NO_CODE, ATTR_WSTRING, DSI_DEFAULT_COLLATION_SEQ), // SQL_COLLATION_SEQ
            DSITextProperty(14, 87, DSI_NO_CODE, "Y"), // SQL_COLUMN_ALIAS
            DSINumberProperty(15, 22, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_CONCAT_NULL_BEHAVIOR
            DSINumberProperty(16, DSI_NO_CODE, 101, ATTR_UINT32, 0), // SQL_ATTR_ACCESS_MODE
            DSINumberProperty(17, DSI_NO_CODE, 115, ATTR_INT32, 0), // SQL_ATTR_ANSI_APP
            DSINumberProperty(18, DSI_NO_CODE, 10001, ATTR_UINT32, 1), // SQL_ATTR_AUTO_IPD
            DSINumberProperty(19, DSI_NO_CODE, 102, ATTR_UINT32, 1), // SQL_ATTR_AUTOCOMMIT
            DSINumberProperty(20, DSI_NO_CODE, 1209, ATTR_UINT32, 0), // SQL_ATTR_CONNECTION_DEAD
            DSINumberProperty(21, DSI_NO_CODE, 113, ATTR_UINT32, 0), // SQL_ATTR_CONNECTION_TIMEOUT
            DSITextProperty(22, 16, 109, ""), // SQL_DATABASE_NAME
            DSINumberProperty(23, DSI_NO_CODE, 103, ATTR_UINT32, 0), // SQL_ATTR_LOGIN_TIMEOUT
            DSINumberProperty(24, DSI_NO_CODE, 112, ATTR_UINT32, 4096), // SQL_ATTR_PACKET_SIZE
            DSINumberProperty(25, DSI_NO_CODE, 111, ATTR_UINT_NATIVE, 0), // SQL_ATTR_QUIET_MODE
            DSINumberProperty(26, DSI_NO_CODE, 108, ATTR_UINT32, 1), // SQL_ATTR_TXN_ISOLATION
            DSINumberProperty(27, 48, DSI_NO_CODE, ATTR_UINT32, 3), // SQL_CONVERT_FUNCTIONS
            DSINumberProperty(28, 74, DSI_NO_CODE, ATTR_UINT16, 2), // SQL_CORRELATION_NAME
            DSINumberProperty(29, 127, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CREATE_ASSERTION
            DSINumberProperty(30, 128, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CREATE_CHARACTER_SET
            DSINumberProperty(31, 129, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CREATE_COLLATION
            DSINumberProperty(32, 130, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CREATE_DOMAIN
            DSINumberProperty(33, 131, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CREATE_SCHEMA
            DSINumberProperty(34, 132, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CREATE_TABLE
            DSINumberProperty(35, 133, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CREATE_TRANSLATION
            DSINumberProperty(36, 134, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CREATE_VIEW
            DSINumberProperty(37, 23, DSI_NO_CODE, ATTR_UINT16, 1), // SQL_CURSOR_COMMIT_BEHAVIOR
            DSINumberProperty(38, 24, DSI_NO_CODE, ATTR_UINT16, 1), // SQL_CURSOR_ROLLBACK_BEHAVIOR
            DSINumberProperty(39, 10001, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_CURSOR_SENSITIVITY
            DSITextProperty(40, 25, DSI_NO_CODE, "Y"), // SQL_DATA_SOURCE_READ_ONLY
            DSITextProperty(41, 17, DSI_NO_CODE, "TEXT"), // SQL_DBMS_NAME
            DSITextProperty(42, 18, DSI_NO_CODE, "00.00.0000"), // SQL_DBMS_VER
            DSINumberProperty(43, 119, DSI_NO_CODE, ATTR_UINT32, 0xFFFF), // SQL_DATETIME_LITERALS
            DSINumberProperty(44, 170, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DDL_INDEX
            DSINumberProperty(45, 26, DSI_NO_CODE, ATTR_UINT32, 1), // SQL_DEFAULT_TXN_ISOLATION
            DSITextProperty(46, 10002, DSI_NO_CODE, "Y"), // SQL_DESCRIBE_PARAMETER
            DSINumberProperty(47, 136, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DROP_ASSERTION
            DSINumberProperty(48, 137, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DROP_CHARACTER_SET
            DSINumberProperty(49, 138, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DROP_COLLATION
            DSINumberProperty(50, 139, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DROP_DOMAIN
            DSINumberProperty(51, 140, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DROP_SCHEMA
            DSINumberProperty(52, 141, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DROP_TABLE
            DSINumberProperty(53, 142, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DROP_TRANSLATION
            DSINumberProperty(54, 143, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DROP_VIEW
            DSITextProperty(55, 27, DSI_NO_CODE, "Y"), // SQL_EXPRESSIONS_IN_ORDERBY
            DSINumberProperty(56, 88, DSI_NO_CODE, ATTR_UINT16, 2), // SQL_GROUP_BY
            DSINumberProperty(57, 28, DSI_NO_CODE, ATTR_UINT16, 4), // SQL_IDENTIFIER_CASE
            DSITextProperty(58, 29, DSI_NO_CODE, "\""), // SQL_IDENTIFIER_QUOTE_CHAR
            DSINumberProperty(59, 148, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_INDEX_KEYWORDS
            DSINumberProperty(60, 172, DSI_NO_CODE, ATTR_UINT32, 7), // SQL_INSERT_STATEMENT
            DSITextProperty(61, 73, DSI_NO_CODE, "N"), // SQL_INTEGRITY
            DSITextProperty(62, 89, DSI_NO_CODE, ""), // SQL_KEYWORDS
            DSITextProperty(63, 113, DSI_NO_CODE, "Y"), // SQL_LIKE_ESCAPE_CLAUSE
            DSINumberProperty(64, 10022, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_MAX_ASYNC_CONCURRENT_STATEMENTS
            DSINumberProperty(65, 112, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_MAX_BINARY_LITERAL_LEN
            DSINumberProperty(66, 34, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_CATALOG_NAME_LEN
            DSINumberProperty(67, 108, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_MAX_CHAR_LITERAL_LEN
            DSINumberProperty(68, 30, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_COLUMN_NAME_LEN
            DSINumberProperty(69, 97, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_COLUMNS_IN_GROUP_BY
            DSINumberProperty(70, 98, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_COLUMNS_IN_INDEX
            DSINumberProperty(71, 99, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_COLUMNS_IN_ORDER_BY
            DSINumberProperty(72, 100, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_COLUMNS_IN_SELECT
            DSINumberProperty(73, 101, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_COLUMNS_IN_TABLE
            DSINumberProperty(74, 1, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_CONCURRENT_ACTIVITIES
            DSINumberProperty(75, 31, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_CURSOR_NAME_LEN
            DSINumberProperty(76, 10005, DSI_NO_CODE, ATTR_UINT16, 255), // SQL_MAX_IDENTIFIER_LEN
            DSINumberProperty(77, 102, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_MAX_INDEX_SIZE
            DSINumberProperty(78, 33, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_PROCEDURE_NAME_LEN
            DSINumberProperty(79, 104, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_MAX_ROW_SIZE
            DSITextProperty(80, 103, DSI_NO_CODE, "N"), // SQL_MAX_ROW_SIZE_INCLUDES_LONG
            DSINumberProperty(81, 32, DSI_NO_CODE, ATTR_UINT16, 256), // SQL_MAX_SCHEMA_NAME_LEN
            DSINumberProperty(82, 105, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_MAX_STATEMENT_LEN
            DSINumberProperty(83, 35, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_TABLE_NAME_LEN
            DSINumberProperty(84, 106, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_TABLES_IN_SELECT
            DSINumberProperty(85, 107, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_MAX_USER_NAME_LEN
            DSITextProperty(86, 36, DSI_NO_CODE, "N"), // SQL_MULT_RESULT_SETS
            DSITextProperty(87, 37, DSI_NO_CODE, "Y"), // SQL_MULTIPLE_ACTIVE_TXN
            DSINumberProperty(88, 75, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_NON_NULLABLE_COLUMNS
            DSINumberProperty(89, 85, DSI_NO_CODE, ATTR_UINT16, 1), // SQL_NULL_COLLATION
            DSINumberProperty(90, 49, DSI_NO_CODE, ATTR_UINT32, 0xFFFFFF), // SQL_NUMERIC_FUNCTIONS
            DSINumberProperty(91, 15, DSI_NO_CODE, ATTR_INT16, 1), // SQL_ODBC_SQL_CONFORMANCE
            DSINumberProperty(92, 115, DSI_NO_CODE, ATTR_UINT32, 127), // SQL_OJ_CAPABILITIES
            DSITextProperty(93, 90, DSI_NO_CODE, "N"), // SQL_ORDER_BY_COLUMNS_IN_SELECT
            DSITextProperty(94, 38, DSI_NO_CODE, "Y"), // SQL_OUTER_JOINS
            DSINumberProperty(95, 153, DSI_NO_CODE, ATTR_UINT32, 1), // SQL_PARAM_ARRAY_ROW_COUNTS
            DSITextProperty(96, 40, DSI_NO_CODE, ""), // SQL_PROCEDURE_TERM
            DSITextProperty(97, 21, DSI_NO_CODE, "N"), // SQL_PROCEDURES
            DSINumberProperty(98, 93, DSI_NO_CODE, ATTR_UINT16, 3), // SQL_QUOTED_IDENTIFIER_CASE
            DSITextProperty(99, 39, DSI_NO_CODE, "schema"), // SQL_SCHEMA_TERM
            DSINumberProperty(100, 91, DSI_NO_CODE, ATTR_UINT32, 31), // SQL_SCHEMA_USAGE
            DSITextProperty(101, 13, DSI_NO_CODE, ""), // SQL_SERVER_NAME
            DSITextProperty(102, 94, DSI_NO_CODE, ""), // SQL_SPECIAL_CHARACTERS
            DSINumberProperty(103, 118, DSI_NO_CODE, ATTR_UINT32, 1), // SQL_SQL_CONFORMANCE
            DSINumberProperty(104, 50, DSI_NO_CODE, ATTR_UINT32, 0x77FFF), // SQL_STRING_FUNCTIONS
            DSINumberProperty(105, 95, DSI_NO_CODE, ATTR_UINT32, 31), // SQL_SUBQUERIES
            DSINumberProperty(106, 53, DSI_NO_CODE, ATTR_UINT32, 0xF87FFF), // SQL_CONVERT_BIGINT
            DSINumberProperty(107, 54, DSI_NO_CODE, ATTR_UINT32, 0xE40F01), // SQL_CONVERT_BINARY
            DSINumberProperty(108, 55, DSI_NO_CODE, ATTR_UINT32, 0xE47FFF), // SQL_CONVERT_BIT
            DSINumberProperty(109, 56, DSI_NO_CODE, ATTR_UINT32, 0x1FFFFFF), // SQL_CONVERT_CHAR
            DSINumberProperty(110, 173, DSI_NO_CODE, ATTR_UINT32, 0x1E00F01), // SQL_CONVERT_GUID
            DSINumberProperty(111, 57, DSI_NO_CODE, ATTR_UINT32, 0xE28F01), // SQL_CONVERT_DATE
            DSINumberProperty(112, 58, DSI_NO_CODE, ATTR_UINT32, 0xF863FF), // SQL_CONVERT_DECIMAL
            DSINumberProperty(113, 59, DSI_NO_CODE, ATTR_UINT32, 0xF87FFF), // SQL_CONVERT_DOUBLE
            DSINumberProperty(114, 60, DSI_NO_CODE, ATTR_UINT32, 0xF87FFF), // SQL_CONVERT_FLOAT
            DSINumberProperty(115, 61, DSI_NO_CODE, ATTR_UINT32, 0xF87FFF), // SQL_CONVERT_INTEGER
            DSINumberProperty(116, 124, DSI_NO_CODE, ATTR_UINT32, 0xE86F1F), // SQL_CONVERT_INTERVAL_YEAR_MONTH
            DSINumberProperty(117, 123, DSI_NO_CODE, ATTR_UINT32, 0xF06F1F), // SQL_CONVERT_INTERVAL_DAY_TIME
            DSINumberProperty(118, 71, DSI_NO_CODE, ATTR_UINT32, 0xE40F01), // SQL_CONVERT_LONGVARBINARY
            DSINumberProperty(119, 62, DSI_NO_CODE, ATTR_UINT32, 0x1FBF3FF), // SQL_CONVERT_LONGVARCHAR
            DSINumberProperty(120, 63, DSI_NO_CODE, ATTR_UINT32, 0xF863FF), // SQL_CONVERT_NUMERIC
            DSINumberProperty(121, 64, DSI_NO_CODE, ATTR_UINT32, 0xF87FFF), // SQL_CONVERT_REAL
            DSINumberProperty(122, 65, DSI_NO_CODE, ATTR_UINT32, 0xF87FFF), // SQL_CONVERT_SMALLINT
            DSINumberProperty(123, 66, DSI_NO_CODE, ATTR_UINT32, 0xE30F01), // SQL_CONVERT_TIME
            DSINumberProperty(124, 67, DSI_NO_CODE, ATTR_UINT32, 0xE38F01), // SQL_CONVERT_TIMESTAMP
            DSINumberProperty(125, 68, DSI_NO_CODE, ATTR_UINT32, 0xF87FFF), // SQL_CONVERT_TINYINT
            DSINumberProperty(126, 69, DSI_NO_CODE, ATTR_UINT32, 0xE40F01), // SQL_CONVERT_VARBINARY
            DSINumberProperty(127, 70, DSI_NO_CODE, ATTR_UINT32, 0x1FFFFFF), // SQL_CONVERT_VARCHAR
            DSINumberProperty(128, 122, DSI_NO_CODE, ATTR_UINT32, 0x1FFFFFF), // SQL_CONVERT_WCHAR
            DSINumberProperty(129, 125, DSI_NO_CODE, ATTR_UINT32, 0x1FBF3FF), // SQL_CONVERT_WLONGVARCHAR
            DSINumberProperty(130, 126, DSI_NO_CODE, ATTR_UINT32, 0x1FFFFFF), // SQL_CONVERT_WVARCHAR
            DSINumberProperty(131, 51, DSI_NO_CODE, ATTR_UINT32, 7), // SQL_SYSTEM_FUNCTIONS
            DSITextProperty(132, 45, DSI_NO_CODE, "table"), // SQL_TABLE_TERM
            DSINumberProperty(133, 109, DSI_NO_CODE, ATTR_UINT32, 511), // SQL_TIMEDATE_ADD_INTERVALS
            DSINumberProperty(134, 110, DSI_NO_CODE, ATTR_UINT32, 511), // SQL_TIMEDATE_DIFF_INTERVALS
            DSINumberProperty(135, 52, DSI_NO_CODE, ATTR_UINT32, 0xFFFFF), // SQL_TIMEDATE_FUNCTIONS
            DSINumberProperty(136, 46, DSI_NO_CODE, ATTR_UINT16, 0), // SQL_TXN_CAPABLE
            DSINumberProperty(137, 72, DSI_NO_CODE, ATTR_UINT32, 1), // SQL_TXN_ISOLATION_OPTION
            DSINumberProperty(138, 96, DSI_NO_CODE, ATTR_UINT32, 3), // SQL_UNION
            DSITextProperty(139, 47, DSI_NO_CODE, ""), // SQL_USER_NAME
            DSINumberProperty(140, 120, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_BATCH_ROW_COUNT
            DSINumberProperty(141, 121, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_BATCH_SUPPORT
            DSINumberProperty(142, 144, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DYNAMIC_CURSOR_ATTRIBUTES1
            DSINumberProperty(143, 145, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_DYNAMIC_CURSOR_ATTRIBUTES2
            DSINumberProperty(144, 146, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1
            DSINumberProperty(145, 147, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2
            DSINumberProperty(146, 149, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_INFO_SCHEMA_VIEWS
            DSINumberProperty(147, 150, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_KEYSET_CURSOR_ATTRIBUTES1
            DSINumberProperty(148, 151, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_KEYSET_CURSOR_ATTRIBUTES2
            DSINumberProperty(149, 154, DSI_NO_CODE, ATTR_UINT32, 3), // SQL_PARAM_ARRAY_SELECTS
            DSITextProperty(150, 11, DSI_NO_CODE, "N"), // SQL_ROW_UPDATES
            DSITextProperty(151, 14, DSI_NO_CODE, "\\"), // SQL_SEARCH_PATTERN_ESCAPE
            DSINumberProperty(152, 167, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_STATIC_CURSOR_ATTRIBUTES1
            DSINumberProperty(153, 168, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_STATIC_CURSOR_ATTRIBUTES2
            DSINumberProperty(154, 155, DSI_NO_CODE, ATTR_UINT32, 7), // SQL_SQL92_DATETIME_FUNCTIONS
            DSINumberProperty(155, 156, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_SQL92_FOREIGN_KEY_DELETE_RULE
            DSINumberProperty(156, 157, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_SQL92_FOREIGN_KEY_UPDATE_RULE
            DSINumberProperty(157, 159, DSI_NO_CODE, ATTR_UINT32, 0), // SQL_SQL92_NUMERIC_VALUE_FUNCTIONS
            DSINumberProperty(158, 160, DSI_NO_CODE, ATTR_UINT32, 0x3F07), // SQL_SQL92_PREDICATES
            DSINumberProperty(159, 158, DSI_NO_CODE, ATTR_UINT32, 16), // SQL_SQL92_GRANT
            DSINumberProperty(160, 161, DSI_NO_CODE, ATTR_UINT32, 346), // SQL_SQL92_RELATIONAL_JOIN_OPERATORS
            DSINumberProperty(161, 162, DSI_NO_CODE, ATTR_UINT32, 16), // SQL_SQL92_REVOKE
            DSINumberProperty(162, 163, DSI_NO_CODE, ATTR_UINT32, 15), // SQL_SQL92_ROW_VALUE_CONSTRUCTOR
            DSINumberProperty(163, 164, DSI_NO_CODE, ATTR_UINT32, 6), // SQL_SQL92_STRING_FUNCTIONS
            DSINumberProperty(164, 165, DSI_NO_CODE, ATTR_UINT32, 13), // SQL_SQL92_VALUE_EXPRESSIONS
            DSINumberProperty(165, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT32, 0),
            DSINumberProperty(166, DSI_NO_CODE, DSI_NO_CODE, ATTR_UINT16, 0),
            DSITextProperty(167, DSI_NO_CODE, 116, ""),
            DSINumberProperty(168, DSI_NO_CODE, 117, ATTR_INT16, 1), // SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE
            DSIComputedProperty(169, 6, DSI_NO_CODE, ATTR_WSTRING, DSI_DEFAULT_DRIVER_NAME), // SQL_DRIVER_NAME
            DSIComputedProperty(170, 7, DSI_NO_CODE, ATTR_WSTRING, DSI_DEFAULT_DRIVER_VERSION), // SQL_DRIVER_VER
            DSITextProperty(171, DSI_NO_CODE, 106, ""), // SQL_ATTR_TRANSLATE_LIB
            DSINumberProperty(172, DSI_NO_CODE, 107, ATTR_UINT32, 0), // SQL_ATTR_TRANSLATE_OPTION
            DSIComputedProperty(173, DSI_NO_CODE, DSI_NO_CODE, ATTR_INT16, DSI_DEFAULT_APP_CHAR_ENCODING),
        };
    }

    // The rows run from key 1 to key 173 without a gap. DSI_NO_CODE marks a number that a property
    // does not have: keys 3, 165, 166 and 173 have neither, and key 22 is the only one with both,
    // 16 for SQLGetInfo and 109 as an attribute. Keys 13, 169, 170 and 173 name a DSI_DEFAULT_
    // constant in place of a literal default. Key 25 is ATTR_UINT_NATIVE and not ATTR_UINT32
    // because ODBC passes a window handle in that attribute, and the size of a handle follows the
    // platform.
    const std::vector<DSIPropertyDefinition>& DSIConnProperties::GetDefinitions()
    {
        // The array itself is the template argument, so this table has an instantiation of its
        // own, apart from that of any other property table. That works only because DEFINITIONS is
        // a constexpr array with static storage; a local array or one filled at run time could not
        // stand here. The result is passed on by reference, so callers see the rows without a copy
        // being made in this method, and through a const vector they cannot alter them.
        return PropertyTable<DEFINITIONS>();
    }

    // Everything the object holds is derived here from the table, and the other methods shown do
    // not add to it. Take the row of key 22: its 109 is meant for the attribute map, its 16 for
    // the info map, and the key itself goes into the list. The row of key 16 has only an attribute
    // number, 101, and the row of key 1 only an info type, 20, yet both keys are listed, because
    // the list does not look at the numbers.
    DSIConnProperties::DSIConnProperties()
    {
        // The flag chooses the column: true for the connection attribute numbers. Fifteen rows
        // have one, keys 16 to 26 and 167, 168, 171 and 172. Within this column a number must
        // stand for one key only, since a lookup has room for a single answer.
        m_attributeMap.AddCodes(GetDefinitions(), true);
        // The info types need a map of their own because ODBC numbers the two kinds independently
        // and the values overlap. 10001 is SQL_CURSOR_SENSITIVITY (key 39) as an info type but
        // SQL_ATTR_AUTO_IPD (key 18) as an attribute; 113 is key 63 here and key 21 there. In one
        // shared map such pairs would collide. Swapping the two flags would compile and quietly
        // send every lookup to the wrong column.
        m_infoMap.AddCodes(GetDefinitions(), false);
        // The list takes over the order of the table, so it runs from 1 to 166 and then from 169
        // to 172, which makes 170 of the 173 keys. Moving a row in the table moves its key in the
        // list as well.
        for (const DSIPropertyDefinition& definition : GetDefinitions())
        {
            // The test goes by key and not by the presence of an ODBC number: keys 3, 165 and 166
            // have no number at all and are still listed.
            if (IsListed(definition.Key))
            {
                m_propertyList.push_back(definition.Key);
            }
        }
    }

    // Gives out the one shared object, made on demand. The pointer is borrowed: callers must not
    // delete it. It points to a const object, so they can look keys up but cannot change the maps
    // or the list for others. The object holds what is common to all connections, namely the
    // numbers and keys, and so one is enough however many connections there are.
    const DSIConnProperties* DSIConnProperties::GetInstance()
    {
        // The language runs the initialization of a local static once, even when several threads
        // arrive together; the others wait until it is done. If it throws, the static counts as
        // not yet made and the next call tries again. Nothing called during that initialization,
        // the constructor included, may come back to GetInstance, because entering it again from
        // the same thread is undefined behaviour. The lambda passes the new object to Immortal,
        // which is why there is no delete here.
        static const Immortal<DSIConnProperties> s_instance([] { return new DSIConnProperties(); });
        return &s_instance.Get();
    }

    // Expects a number from the connection attribute space, the one that SQLSetConnectAttr and
    // SQLGetConnectAttr use. For example, 101 (SQL_ATTR_ACCESS_MODE) gives key 16 and 109 gives
    // key 22. An info type passed here by mistake is not noticed when the number exists in both
    // spaces: 113 would give the connection timeout, key 21, and not SQL_LIKE_ESCAPE_CLAUSE.
    // Callers should use out_key only after checking the result.
    bool DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(int in_attribute, DSIConnPropertyKey& out_key) const
    {
        return m_attributeMap.Map(in_attribute, out_key);
    }

    // The counterpart for the numbers that SQLGetInfo takes. The same 101 gives key 73
    // (SQL_MAX_COLUMNS_IN_TABLE) here, and 109 gives key 133, so the caller has to know which kind
    // of number it holds. Key 22 can be reached from both sides, by 16 here and by 109 as an
    // attribute, so the database name is one property whichever way the application asks for it.
    bool DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(int in_infoType, DSIConnPropertyKey& out_key) const
    {
        return m_infoMap.Map(in_infoType, out_key);
    }
}
}
