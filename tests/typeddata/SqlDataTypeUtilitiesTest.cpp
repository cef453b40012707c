// The SQL type utilities: type classes, names, TDW and OLE DB types and
// default column sizes of every code.
#include "TypedDataTestSupport.h"

#include "typeddata/SqlDataTypeUtilities.h"

#include <sqlext.h>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // One row per code with a type, and two without.
    struct UtilityCase
    {
        short code;
        const char* predicates; // C character, W wide, B binary, A approximate, E exact, I integer,
                                // D date/time, T time, V interval, L LOB
        const char* name;
        // The two types differ only for the four integer codes, for example 51 and 52 for
        // SQL_TINYINT; every other row repeats the value because signedness has no effect there.
        int signedType;
        int unsignedType;
        // Follows the same pattern as the TDW types: SQL_BIGINT gives 20 or 21, while SQL_REAL
        // gives 4 both ways.
        unsigned short signedDBType;
        unsigned short unsignedDBType;
        // SQL_BIGINT is the one row where the sizes differ: 19 digits signed and 20 unsigned. A 0
        // stands for types without a default size, such as SQL_VARCHAR.
        unsigned int signedSize;
        unsigned int unsignedSize;
        // Datetime codes all collapse to 9 and interval codes to 10; any other code is returned as
        // it is, even the unknown 114.
        short verbose;
        // Recovers what the verbose type loses. Datetimes count from 1 to 3 and intervals from 1
        // to 13, so 91 and 101 both give 1 and only the verbose type tells them apart. It is 0 for
        // all other codes.
        short intervalCode;
    };

    // clang-format off
    const UtilityCase CASES[] = {
        {1, "C", "SQL_CHAR", 39, 39, 129, 129, 0, 0, 1, 0},
        {12, "C", "SQL_VARCHAR", 40, 40, 129, 129, 0, 0, 12, 0},
        {-1, "CL", "SQL_LONGVARCHAR", 41, 41, 129, 129, 0, 0, -1, 0},
        {-8, "W", "SQL_WCHAR", 42, 42, 130, 130, 0, 0, -8, 0},
        {-9, "W", "SQL_WVARCHAR", 43, 43, 130, 130, 0, 0, -9, 0},
        {-10, "WL", "SQL_WLONGVARCHAR", 44, 44, 130, 130, 0, 0, -10, 0},
        {-7, "", "SQL_BIT", 45, 45, 11, 11, 1, 1, -7, 0},
        {-2, "B", "SQL_BINARY", 46, 46, 128, 128, 0, 0, -2, 0},
        {-3, "B", "SQL_VARBINARY", 47, 47, 128, 128, 0, 0, -3, 0},
        {-4, "BL", "SQL_LONGVARBINARY", 48, 48, 128, 128, 0, 0, -4, 0},
        {2, "E", "SQL_NUMERIC", 49, 49, 131, 131, 0, 0, 2, 0},
        {3, "E", "SQL_DECIMAL", 50, 50, 14, 14, 0, 0, 3, 0},
        {-6, "I", "SQL_TINYINT", 51, 52, 16, 17, 3, 3, -6, 0},
        {5, "I", "SQL_SMALLINT", 53, 54, 2, 18, 5, 5, 5, 0},
        {4, "I", "SQL_INTEGER", 55, 56, 3, 19, 10, 10, 4, 0},
        {-5, "I", "SQL_BIGINT", 57, 58, 20, 21, 19, 20, -5, 0},
        {7, "A", "SQL_REAL", 59, 59, 4, 4, 7, 7, 7, 0},
        {6, "A", "SQL_FLOAT", 60, 60, 4, 4, 0, 0, 6, 0},
        {8, "A", "SQL_DOUBLE", 61, 61, 5, 5, 15, 15, 8, 0},
        {9, "D", "SQL_DATE", 62, 62, 133, 133, 10, 10, 9, 1},
        {10, "DT", "SQL_TIME", 63, 63, 134, 134, 0, 0, 9, 2},
        {11, "DT", "SQL_TIMESTAMP", 64, 64, 135, 135, 0, 0, 9, 3},
        {91, "D", "SQL_TYPE_DATE", 62, 62, 133, 133, 10, 10, 9, 1},
        {92, "DT", "SQL_TYPE_TIME", 63, 63, 134, 134, 0, 0, 9, 2},
        {93, "DT", "SQL_TYPE_TIMESTAMP", 64, 64, 135, 135, 0, 0, 9, 3},
        {101, "V", "SQL_INTERVAL_YEAR", 76, 76, 3, 3, 2, 2, 10, 1},
        {102, "V", "SQL_INTERVAL_MONTH", 74, 74, 3, 3, 2, 2, 10, 2},
        {103, "V", "SQL_INTERVAL_DAY", 65, 65, 3, 3, 2, 2, 10, 3},
        {104, "V", "SQL_INTERVAL_HOUR", 69, 69, 3, 3, 2, 2, 10, 4},
        {105, "V", "SQL_INTERVAL_MINUTE", 72, 72, 3, 3, 2, 2, 10, 5},
        {106, "V", "SQL_INTERVAL_SECOND", 75, 75, 129, 129, 9, 9, 10, 6},
        {107, "V", "SQL_INTERVAL_YEAR_TO_MONTH", 77, 77, 129, 129, 5, 5, 10, 7},
        {108, "V", "SQL_INTERVAL_DAY_TO_HOUR", 66, 66, 129, 129, 5, 5, 10, 8},
        {109, "V", "SQL_INTERVAL_DAY_TO_MINUTE", 67, 67, 129, 129, 8, 8, 10, 9},
        {110, "V", "SQL_INTERVAL_DAY_TO_SECOND", 68, 68, 129, 129, 18, 18, 10, 10},
        {111, "V", "SQL_INTERVAL_HOUR_TO_MINUTE", 70, 70, 129, 129, 5, 5, 10, 11},
        {112, "V", "SQL_INTERVAL_HOUR_TO_SECOND", 71, 71, 129, 129, 15, 15, 10, 12},
        {113, "V", "SQL_INTERVAL_MINUTE_TO_SECOND", 73, 73, 129, 129, 12, 12, 10, 13},
        {-11, "", "SQL_GUID", 78, 78, 72, 72, 36, 36, -11, 0},
        {0, "", "UNKNOWN", 79, 79, 0, 0, 0, 0, 0, 0},
        {114, "", "UNKNOWN", 79, 79, 0, 0, 0, 0, 114, 0},
    };
    // clang-format on

    bool Has(const char* in_letters, char in_letter)
    {
        return std::string(in_letters).find(in_letter) != std::string::npos;
    }

    // Each row is put through every predicate, so a code that falls into one class too many fails
    // as surely as one that is missing from its own.
    TEST(SqlDataTypeUtilitiesTest, EveryCode)
    {
        SqlDataTypeUtilities u;
        for (const UtilityCase& c : CASES)
        {
            SCOPED_TRACE(c.code);
            // The letters used more than once are taken out first, because the combined predicates
            // below are derived from them and need no column of their own.
            const bool character = Has(c.predicates, 'C');
            const bool wide = Has(c.predicates, 'W');
            const bool binary = Has(c.predicates, 'B');
            const bool approximate = Has(c.predicates, 'A');
            const bool exact = Has(c.predicates, 'E');
            const bool integer = Has(c.predicates, 'I');
            EXPECT_EQ(character, u.IsCharacterType(c.code));
            EXPECT_EQ(wide, u.IsWideCharacterType(c.code));
            // Neither narrow nor wide types may be left out of the union: SQL_CHAR and SQL_WCHAR
            // each satisfy just one of the two narrower predicates.
            EXPECT_EQ(character || wide, u.IsAnyCharacterType(c.code));
            EXPECT_EQ(binary, u.IsBinaryType(c.code));
            EXPECT_EQ(character || wide || binary, u.IsCharacterOrBinaryType(c.code));
            EXPECT_EQ(approximate, u.IsApproximateNumericType(c.code));
            EXPECT_EQ(exact, u.IsExactNumericType(c.code));
            EXPECT_EQ(integer, u.IsIntegerType(c.code));
            // SQL_BIT has no letter, so it is expected not to count as numeric.
            EXPECT_EQ(approximate || exact || integer, u.IsNumericType(c.code));
            EXPECT_EQ(Has(c.predicates, 'D'), u.IsDatetimeType(c.code));
            EXPECT_EQ(Has(c.predicates, 'T'), u.IsTimeType(c.code));
            EXPECT_EQ(Has(c.predicates, 'V'), u.IsIntervalType(c.code));
            EXPECT_EQ(Has(c.predicates, 'L'), u.IsLOBType(c.code));
            EXPECT_FALSE(u.IsSupportedCustomType(c.code));
            EXPECT_FALSE(u.IsSupportedCustomMetadataField(c.code, 1));

            EXPECT_EQ(c.name, Utf8(u.GetStringForSqlType(c.code)));
            // The flag means signed here and in the DBTYPE call below.
            EXPECT_EQ(c.signedType, u.GetTDWTypeForSQLType(c.code, true));
            EXPECT_EQ(c.unsignedType, u.GetTDWTypeForSQLType(c.code, false));
            EXPECT_EQ(c.signedDBType, u.GetDBTYPEForSQLType(c.code, true));
            EXPECT_EQ(c.unsignedDBType, u.GetDBTYPEForSQLType(c.code, false));
            // The flag has the opposite sense in this call: false asks for the signed size and
            // true for the unsigned one. For SQL_BIGINT false gives 19 and true gives 20.
            EXPECT_EQ(c.signedSize, u.GetColumnSizeForSqlType(c.code, false));
            EXPECT_EQ(c.unsignedSize, u.GetColumnSizeForSqlType(c.code, true));
            EXPECT_EQ(c.verbose, u.GetVerboseTypeFromConciseType(c.code));
            EXPECT_EQ(c.intervalCode, u.GetIntervalCodeFromConciseType(c.code));
            // Rows without a type share the name "UNKNOWN", which cannot lead back to a single
            // code such as 114, so the round trip is left out for them.
            if (c.signedType != 79)
            {
                // Works for the older and newer datetime codes alike because their names differ:
                // SQL_DATE returns 9 and SQL_TYPE_DATE returns 91, although both have type 62.
                EXPECT_EQ(c.code, u.GetTypeForSqlTypeString(kolvo_wstring(c.name)));
            }
        }
        EXPECT_EQ(ATTR_UINT32, u.GetCustomMetadataFieldType(7));
    }

    // Blanks and tabs around the name are ignored, but the name itself must match in full and in
    // case. Anything else gives 0, including a name without its prefix and a default-constructed
    // string, so a caller must treat 0 as not found.
    TEST(SqlDataTypeUtilitiesTest, TypeNameLookup)
    {
        SqlDataTypeUtilities u;
        EXPECT_EQ(12, u.GetTypeForSqlTypeString(kolvo_wstring(L"  SQL_VARCHAR\t ")));
        EXPECT_EQ(0, u.GetTypeForSqlTypeString(kolvo_wstring(L"VARCHAR")));
        EXPECT_EQ(0, u.GetTypeForSqlTypeString(kolvo_wstring(L"sql_varchar")));
        EXPECT_EQ(0, u.GetTypeForSqlTypeString(kolvo_wstring()));
    }

    // Only SQL-side types have names here. The named values tried lie between 39 and 80; 38 and 81
    // probe just outside that span, and 5, a C-side type, is answered like 79 with the no-type
    // name.
    TEST(SqlDataTypeUtilitiesTest, TDWTypeNames)
    {
        SqlDataTypeUtilities u;
        const struct
        {
            int type;
            const char* name;
        } cases[] = {
            {39, "TDW_SQL_CHAR"}, {51, "TDW_SQL_STINYINT"}, {58, "TDW_SQL_UBIGINT"},
            {64, "TDW_SQL_TYPE_TIMESTAMP"}, {72, "TDW_SQL_INTERVAL_MINUTE"}, {78, "TDW_SQL_GUID"},
            {80, "TDW_SQL_CUSTOM"}, {79, "TDW_SQL_NOTYPE"}, {5, "TDW_SQL_NOTYPE"}, {38, "TDW_SQL_NOTYPE"},
            {81, "TDW_SQL_NOTYPE"},
        };
        for (const auto& c : cases)
        {
            // The table holds plain integers so that it can include values outside the named ones;
            // the number is added to the message because no trace is set in this loop.
            EXPECT_EQ(c.name, Utf8(u.GetStringForTDWType(static_cast<TDWType>(c.type)))) << c.type;
        }
    }
}
