// The C-to-SQL table: its 789 cells against the matrix, the character
// cells, legality through the type conversion information, and the answer
// for a pair without a cell.
#include "typeddata/RecordingWarningListener.h"
#include "typeddata/TypedDataTestSupport.h"

#include "conversion/SqlConverterFactory.h"
#include "conversion/TypeConversionInfo.h"
#include "conversion/ctosql/CToSqlIdentCharCvtBuilder.h"
#include "support/InvalidTypeConversionException.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <string>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // One row per C type 0 to 34; one character per SQL type 39 to 78 in
    // groups of ten: 39-48 (character, bit, binary), 49-58 (exact, the
    // integers), 59-68 (approximate, date/time, day intervals), 69-78 (the
    // other intervals, GUID). C: the character-cell builder, X: a default
    // builder, '.': no conversion.
    // clang-format off
    const char* const MATRIX[35] = {
        /*  0 CHAR        */ "CCCCCCXXXX XXXXXXXXXX XXXXXXXXXX XXXXXXXXXX",
        /*  1 BIT         */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /*  2 WCHAR       */ "CCCCCCXXXX XXXXXXXXXX XXXXXXXXXX XXXXXXXXXX",
        /*  3 BINARY      */ "XXXXXXXXXX XXXXXXXXXX XXXXXXXXXX XXXXXXXXXX",
        /*  4 NUMERIC     */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /*  5 STINYINT    */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /*  6 UTINYINT    */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /*  7 TINYINT     */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /*  8 SBIGINT     */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /*  9 UBIGINT     */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 10 SSHORT      */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 11 USHORT      */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 12 SHORT       */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 13 SLONG       */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 14 ULONG       */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 15 LONG        */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 16 FLOAT       */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 17 DOUBLE      */ "XXXXXXX... XXXXXXXXXX XXX...X... X..X.XXX..",
        /* 18 DATE        */ "XXXXXX.... .......... ...X.X.... ..........",
        /* 19 TIME        */ "XXXXXX.... .......... ....XX.... ..........",
        /* 20 TIMESTAMP   */ "XXXXXX.... .......... ...XXX.... ..........",
        /* 21 DAY         */ "XXXXXX.... XXXXXXXXXX ......XXXX XXXXX.X...",
        /* 22 DAY_HOUR    */ "XXXXXX.... .......... ......XXXX XXXXX.X...",
        /* 23 DAY_MINUTE  */ "XXXXXX.... .......... ......XXXX XXXXX.X...",
        /* 24 DAY_SECOND  */ "XXXXXX.... .......... ......XXXX XXXXX.X...",
        /* 25 HOUR        */ "XXXXXX.... XXXXXXXXXX ......XXXX XXXXX.X...",
        /* 26 HOUR_MINUTE */ "XXXXXX.... .......... ......XXXX XXXXX.X...",
        /* 27 HOUR_SECOND */ "XXXXXX.... .......... ......XXXX XXXXX.X...",
        /* 28 MINUTE      */ "XXXXXX.... XXXXXXXXXX ......XXXX XXXXX.X...",
        /* 29 MIN_SECOND  */ "XXXXXX.... .......... ......XXXX XXXXX.X...",
        /* 30 MONTH       */ "XXXXXX.... XXXXXXXXXX .......... .....X.XX.",
        /* 31 SECOND      */ "XXXXXX.... XXXXXXXXXX ......XXXX XXXXX.X...",
        /* 32 YEAR        */ "XXXXXX.... XXXXXXXXXX .......... .....X.XX.",
        /* 33 YEAR_MONTH  */ "XXXXXX.... .......... .......... .....X.XX.",
        /* 34 GUID        */ "XXXXXX.... .......... .......... .........X",
    };
    // clang-format on

    char Expected(int in_cType, int in_sqlType)
    {
        // The matrix describes only this block of the table. Both indexes must be 0 or more; the
        // tests pass loop counters that start there.
        if (in_cType > 34 || in_sqlType < 39 || in_sqlType > 78)
        {
            // Outside the block no conversion is expected, so a stray builder anywhere else in the
            // table fails the test.
            return '.';
        }
        const int column = in_sqlType - 39;
        // Adding column / 10 steps over the blank after each group of ten. SQL type 49 is column
        // 10 and reads index 11, as index 10 is the first blank; type 78 is column 39 and reads
        // index 42, the last character.
        return MATRIX[in_cType][column + column / 10];
    }

    TEST(CToSqlConverterTableTest, CellsMatchTheMatrix)
    {
        SqlConverterFactory factory;
        // The table is held by reference, so the factory has to stay alive for the whole walk.
        const CToSqlConverterTable& table = factory.GetCToSqlTable();
        size_t characterCells = 0;
        // Walks the full square rather than just the 35 by 40 block, so that cells which should be
        // empty are checked too.
        for (int c = 0; c < TDW_CONVERSION_TABLE_SIZE; ++c)
        {
            for (int s = 0; s < TDW_CONVERSION_TABLE_SIZE; ++s)
            {
                // Names the failing pair by its table indexes, the numbers used in the matrix rows
                // and columns, not by ODBC type codes.
                SCOPED_TRACE(std::to_string(c) + " to " + std::to_string(s));
                const CToSqlConverterBuilder builder = table[c][s];
                switch (Expected(c, s))
                {
                    case 'C':
                        // Comparing addresses is enough, since a cell holds a pointer to its
                        // builder function.
                        EXPECT_EQ(&CToSqlIdentCharCvtBuilder, builder);
                        ++characterCells;
                        break;
                    case 'X':
                        EXPECT_NE(nullptr, builder);
                        // An X cell only has to hold some builder other than the character one;
                        // which builder it is goes unchecked here.
                        EXPECT_NE(&CToSqlIdentCharCvtBuilder, builder);
                        break;
                    default:
                        EXPECT_EQ(nullptr, builder);
                }
            }
        }
        // A total kept apart from the matrix: a cell added to or removed from both table and
        // matrix would pass the loop but fail here.
        EXPECT_EQ(789u, CountConverterCells(table));
        // Six character targets each for the CHAR and WCHAR rows.
        EXPECT_EQ(12u, characterCells);
    }

    // Asks for converters by ODBC type codes, through the same factories that build real metadata
    // and data, instead of by table index. Refusal reduces each lookup to a list of names, and
    // both tests use the one converter factory.
    class CToSqlLookupTest : public testing::Test
    {
    protected:
        // The names in the refusal of a pair, or nothing when it converts.
        std::vector<std::string> Refusal(short in_cType, short in_sqlType)
        {
            // Declared before the data that is built on it, so it is destroyed after it.
            AutoPtr<SqlTypeMetadata> sql = m_sqlFactory.CreateNewSqlTypeMetadata(in_sqlType);
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(sql.Get());
            SqlCData c(m_cFactory, in_cType);
            try
            {
                // Creation alone is the test. The converter is discarded, and no value is set or
                // converted.
                m_factory.CreateNewCToSqlConverter(c, *data, &m_listener);
                return {};
            }
            catch (const InvalidTypeConversionException& e)
            {
                const Raised raised = Describe(e);
                // A non-fatal check, because the fatal ASSERT forms cannot be used in a function
                // that returns a value. Exceptions of another type are not caught and fail the
                // test.
                EXPECT_EQ("DataConvAlgorithmNotSupported", raised.key);
                // The C type's name comes first, then the SQL type's.
                return raised.params;
            }
        }

        SqlTypeMetadataFactory m_sqlFactory;
        SqlCTypeMetadataFactory m_cFactory;
        SqlDataFactory m_dataFactory;
        SqlConverterFactory m_factory;
        // A new fixture is made for each test, so the posts start empty and then gather over all
        // Refusal calls of that test.
        RecordingWarningListener m_listener;
    };

    TEST_F(CToSqlLookupTest, SupportedAndRefusedPairs)
    {
        // Names() is the empty list, which Refusal returns for a pair that converts.
        typedef std::vector<std::string> Names;
        EXPECT_EQ(Names(), Refusal(SQL_C_CHAR, SQL_WLONGVARCHAR));
        EXPECT_EQ(Names(), Refusal(SQL_C_WCHAR, SQL_CHAR));
        EXPECT_EQ(Names(), Refusal(SQL_C_BINARY, SQL_GUID));
        EXPECT_EQ(Names(), Refusal(SQL_C_BINARY, SQL_INTERVAL_YEAR_TO_MONTH));
        // A plain number fits an interval with a single field, SECOND included. MINUTE TO SECOND
        // is refused further down.
        EXPECT_EQ(Names(), Refusal(SQL_C_SLONG, SQL_INTERVAL_SECOND));
        EXPECT_EQ(Names(), Refusal(SQL_C_NUMERIC, SQL_INTERVAL_YEAR));
        // SQL_C_DEFAULT has no row of its own to look up; these pairs convert because the C type
        // is taken from the SQL type.
        EXPECT_EQ(Names(), Refusal(SQL_C_DEFAULT, SQL_DECIMAL));
        EXPECT_EQ(Names(), Refusal(SQL_C_DEFAULT, SQL_WVARCHAR));
        EXPECT_EQ(Names(), Refusal(SQL_C_DEFAULT, SQL_REAL));
        EXPECT_EQ(Names(), Refusal(SQL_C_DEFAULT, SQL_INTERVAL_DAY_TO_SECOND));

        // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
        // This pair and its mirror image below also pin the order of the names.
        EXPECT_EQ((Names{"SQL_C_TYPE_DATE", "SQL_TYPE_TIME"}), Refusal(SQL_C_TYPE_DATE, SQL_TYPE_TIME));
        EXPECT_EQ((Names{"SQL_C_TYPE_TIME", "SQL_TYPE_DATE"}), Refusal(SQL_C_TYPE_TIME, SQL_TYPE_DATE));
        EXPECT_EQ((Names{"SQL_C_BIT", "SQL_BINARY"}), Refusal(SQL_C_BIT, SQL_BINARY));
        EXPECT_EQ((Names{"SQL_C_GUID", "SQL_VARBINARY"}), Refusal(SQL_C_GUID, SQL_VARBINARY));
        EXPECT_EQ((Names{"SQL_C_DOUBLE", "SQL_INTERVAL_DAY_TO_SECOND"}), Refusal(SQL_C_DOUBLE, SQL_INTERVAL_DAY_TO_SECOND));
        EXPECT_EQ((Names{"SQL_C_INTERVAL_YEAR", "SQL_INTERVAL_DAY"}), Refusal(SQL_C_INTERVAL_YEAR, SQL_INTERVAL_DAY));
        EXPECT_EQ((Names{"SQL_C_INTERVAL_DAY_TO_HOUR", "SQL_INTEGER"}), Refusal(SQL_C_INTERVAL_DAY_TO_HOUR, SQL_INTEGER));
        EXPECT_EQ((Names{"SQL_C_SLONG", "SQL_INTERVAL_MINUTE_TO_SECOND"}), Refusal(SQL_C_SLONG, SQL_INTERVAL_MINUTE_TO_SECOND));
        // A refusal reaches the caller as an exception only; none of the lookups above may leave a
        // warning behind as well.
        EXPECT_TRUE(m_listener.m_posts.empty());
    }

    TEST_F(CToSqlLookupTest, LegalityFollowsTheTable)
    {
        // The two null arguments show that these queries need nothing beyond the converter
        // factory.
        TypeConversionInfo info(nullptr, nullptr, &m_factory);
        // Asks by type codes alone, with no metadata or data objects, unlike Refusal. The
        // unsigned-neutral codes TINYINT and LONG have rows of their own in the matrix.
        EXPECT_TRUE(info.CanConvertCToSql(SQL_C_TINYINT, SQL_INTERVAL_DAY));
        EXPECT_TRUE(info.CanConvertCToSql(SQL_C_LONG, SQL_WCHAR));
        // A timestamp contains a time, so it may feed a TIME column, while a date may not. Both
        // checks use the older ODBC 2 codes, which must be recognised as well.
        EXPECT_TRUE(info.CanConvertCToSql(SQL_C_TIMESTAMP, SQL_TYPE_TIME));
        EXPECT_TRUE(info.CanConvertCToSql(SQL_C_INTERVAL_MONTH, SQL_DECIMAL));
        // Several fields do not make one number, so DAY TO SECOND is refused where the
        // single-field MONTH above is accepted.
        EXPECT_FALSE(info.CanConvertCToSql(SQL_C_INTERVAL_DAY_TO_SECOND, SQL_NUMERIC));
        EXPECT_FALSE(info.CanConvertCToSql(SQL_C_DATE, SQL_TYPE_TIME));
        EXPECT_FALSE(info.CanConvertCToSql(SQL_C_FLOAT, SQL_TYPE_TIMESTAMP));
        EXPECT_FALSE(info.CanConvertCToSql(SQL_C_GUID, SQL_BINARY));
    }
}
