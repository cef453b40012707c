// The SQL-to-SQL table against a matrix written apart from the cell list:
// which pairs hold a builder, how many distinct converter classes the
// builders make, the character builder's choice and the refusals.
#include "SqlToSqlTestSupport.h"

#include "conversion/sqltosql/IdentVarLenCvt.h"
#include "conversion/sqltosql/ReEncodingCvt.h"
#include "conversion/sqltosql/SqlToSqlIdentCharCvtBuilder.h"
#include "support/ErrorException.h"

#include <set>
#include <typeinfo>

using namespace KolvoTest;

namespace
{
    // One letter per group, in the order of the types 39 to 78.
    // t text, b BIT, y binary, e exact, i integer, a approximate, D DATE,
    // T TIME, S TIMESTAMP, d day-time interval, m year-month interval, g GUID.
    const char GROUPS[] = "ttttttbyyyeeiiiiiiiiaaaDTSdddddddddmdmmg";

    // Valid for types 39 to 78 only, since the offset is used as an index unchecked: 39 gives
    // index 0, 't'; 45 gives index 6, 'b'; 78 gives index 39, 'g'.
    char GroupOf(int in_type)
    {
        return GROUPS[in_type - TDW_SQL_CHAR];
    }

    // The targets of each source group, as the groups above.
    bool Expected(int in_source, int in_target)
    {
        const char s = GroupOf(in_source);
        const char t = GroupOf(in_target);
        const std::string numbers = "beia";
        // These rules add up to the count tested below: text 6 types by 40 targets, 240; BIT and
        // numbers 14 by 36, 504; binary 3 by 9, 27; DATE, TIME and TIMESTAMP 11, 11 and 12;
        // day-time intervals 10 by 29, 290; year-month intervals 3 by 22, 66; GUID 7. The sum is
        // 1168.
        switch (s)
        {
            case 't':
                return true;
            case 'b':
            case 'e':
            case 'i':
            case 'a':
                // Stated as an exclusion: npos means the target's letter is not among the four,
                // which leaves 36 of the 40 targets.
                return std::string("DTSg").find(t) == std::string::npos;
            case 'y':
                return t == 't' || t == 'y';
            case 'D':
                return t == 't' || t == 'y' || t == 'D' || t == 'S';
            case 'T':
                return t == 't' || t == 'y' || t == 'T' || t == 'S';
            case 'S':
                return t == 't' || t == 'y' || t == 'D' || t == 'T' || t == 'S';
            case 'd':
                // Narrower than the way in: BIT and approximate numbers convert to intervals, but
                // an interval converts back to exact and integer types only, and never to an
                // interval of the other class.
                return t == 't' || t == 'y' || t == 'e' || t == 'i' || t == 'd';
            case 'm':
                return t == 't' || t == 'y' || t == 'e' || t == 'i' || t == 'm';
            case 'g':
                return t == 't' || t == 'g';
            default:
                return false;
        }
    }

    class SqlToSqlConverterTableTest : public SqlToSqlTest
    {
    };

    TEST_F(SqlToSqlConverterTableTest, HoldsExactlyTheListedCells)
    {
        // sizeof counts the closing null character, hence the less 1: 40 letters for the types 39
        // to 78. A new type without a letter stops the build here.
        static_assert(sizeof(GROUPS) - 1 == TDW_SQL_GUID - TDW_SQL_CHAR + 1, "one group per type");
        const SqlToSqlConverterTable& table = m_converterFactory.GetSqlToSqlTable();
        size_t filled = 0;
        size_t empty = 0;
        std::set<SqlToSqlConverterBuilder> builders;
        // Walks the whole table and not just the range of SQL types, so a builder placed outside
        // that range is caught as well.
        for (int s = 0; s < TDW_CONVERSION_TABLE_SIZE; ++s)
        {
            for (int t = 0; t < TDW_CONVERSION_TABLE_SIZE; ++t)
            {
                const bool inRange = s >= TDW_SQL_CHAR && s <= TDW_SQL_GUID && t >= TDW_SQL_CHAR && t <= TDW_SQL_GUID;
                // inRange has to come first: the short circuit keeps Expected from indexing GROUPS
                // with a type outside it.
                const bool expected = inRange && Expected(s, t);
                EXPECT_EQ(expected, nullptr != table[s][t]) << s << " -> " << t;
                if (nullptr != table[s][t])
                {
                    ++filled;
                    // The set holds function addresses, so cells that share a builder count once.
                    builders.insert(table[s][t]);
                }
                else if (inRange)
                {
                    ++empty;
                }
            }
        }
        EXPECT_EQ(1168u, filled);
        EXPECT_EQ(432u, empty);
        EXPECT_EQ(1168u, CountConverterCells(table));
        // 545 converter classes and the character builder.
        EXPECT_EQ(546u, builders.size());
        EXPECT_TRUE(builders.count(&SqlToSqlIdentCharCvtBuilder));
    }

    // Text-to-text cells are left out because their shared builder chooses by the descriptions.
    // The other 1168 - 36 = 1132 cells must yield 545 different classes, matching the builder
    // count above without the character builder.
    TEST_F(SqlToSqlConverterTableTest, EveryCellBuildsAConverterOfItsOwnClassPerPairOfRequests)
    {
        const SqlToSqlConverterTable& table = m_converterFactory.GetSqlToSqlTable();
        // The builders of these cells read no description.
        AutoPtr<SqlTypeMetadata> source = MakeMetadata(SQL_INTEGER, Describe());
        std::set<std::string> classes;
        for (int s = TDW_SQL_CHAR; s <= TDW_SQL_GUID; ++s)
        {
            for (int t = TDW_SQL_CHAR; t <= TDW_SQL_GUID; ++t)
            {
                if (nullptr == table[s][t] || (GroupOf(s) == 't' && GroupOf(t) == 't'))
                {
                    continue;
                }
                AutoPtr<ISqlToSqlConverter> first = table[s][t](*source, *source);
                // The first converter is still alive here, so a different address proves that the
                // builder makes a new object per call and does not hand out a shared one.
                AutoPtr<ISqlToSqlConverter> second = table[s][t](*source, *source);
                ASSERT_FALSE(first.IsNull());
                EXPECT_NE(first.Get(), second.Get());
                // typeid on the dereferenced pointer gives the class of the object itself, not the
                // ISqlToSqlConverter interface.
                classes.insert(typeid(*first).name());
            }
        }
        EXPECT_EQ(545u, classes.size());
    }

    TEST_F(SqlToSqlConverterTableTest, CharacterCellsChooseByEncodingAndWidth)
    {
        struct ChoiceCase
        {
            short source;
            EncodingType sourceEncoding;
            short target;
            EncodingType targetEncoding;
            // Binding a reference is enough, as type_info objects last until the program ends.
            const std::type_info& expected;
        };
        // Equal encodings give the plain copy, even for SQL_CHAR to SQL_WCHAR in the first row.
        // Otherwise the source decides: UTF-8 sources get CharToCharCvt, the UTF-16 source gets
        // WCharToWCharCvt.
        const ChoiceCase cases[] = {
            {SQL_CHAR, ENC_UTF16_LE, SQL_WCHAR, ENC_UTF16_LE, typeid(IdentVarLenCvt)},
            {SQL_CHAR, ENC_UTF8, SQL_WCHAR, ENC_UTF16_LE, typeid(CharToCharCvt<unsigned char*>)},
            {SQL_CHAR, ENC_UTF8, SQL_VARCHAR, ENC_LATIN1, typeid(CharToCharCvt<unsigned char*>)},
            {SQL_WCHAR, ENC_UTF16_LE, SQL_CHAR, ENC_UTF8, typeid(WCharToWCharCvt<wchar_t*>)},
            {SQL_WVARCHAR, ENC_UTF16_LE, SQL_WLONGVARCHAR, ENC_UTF16_LE, typeid(IdentVarLenCvt)},
        };
        for (const ChoiceCase& c : cases)
        {
            // MakeMetadata applies this set-up after its own defaults, which is what lets a
            // SQL_CHAR description carry UTF-16 here.
            AutoPtr<SqlTypeMetadata> source = MakeMetadata(c.source, Encoding(c.sourceEncoding));
            AutoPtr<SqlTypeMetadata> target = MakeMetadata(c.target, Encoding(c.targetEncoding));
            AutoPtr<ISqlToSqlConverter> converter = SqlToSqlIdentCharCvtBuilder(*source, *target);
            EXPECT_EQ(c.expected, typeid(*converter)) << c.expected.name();
        }
    }

    TEST_F(SqlToSqlConverterTableTest, PairsWithoutCellAreRefusedWithBothNames)
    {
        struct RefusedCase
        {
            short source;
            short target;
            const char* names;
        };
        const RefusedCase cases[] = {
            {SQL_GUID, SQL_BINARY, "SQL_GUID,SQL_BINARY"},
            {SQL_TYPE_DATE, SQL_TYPE_TIME, "SQL_TYPE_DATE,SQL_TYPE_TIME"},
            {SQL_TYPE_TIME, SQL_TYPE_DATE, "SQL_TYPE_TIME,SQL_TYPE_DATE"},
            {SQL_INTERVAL_DAY, SQL_INTERVAL_MONTH, "SQL_INTERVAL_DAY,SQL_INTERVAL_MONTH"},
            {SQL_BINARY, SQL_INTEGER, "SQL_BINARY,SQL_INTEGER"},
        };
        // Descriptions and values are built outside the try block, so an error raised while making
        // them is not mistaken for the refusal under test.
        for (const RefusedCase& c : cases)
        {
            AutoPtr<SqlTypeMetadata> sourceMetadata = MakeMetadata(c.source, Describe());
            AutoPtr<SqlTypeMetadata> targetMetadata = MakeMetadata(c.target, Describe());
            AutoPtr<SqlData> source = m_dataFactory.CreateNewSqlData(sourceMetadata.Get());
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(targetMetadata.Get());
            try
            {
                m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, nullptr);
                ADD_FAILURE() << c.names;
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ("DataConvAlgorithmNotSupported", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
                std::string names;
                // Joins the parameters with commas in their given order, so one comparison checks
                // their number, their text and that the source comes before the target.
                for (const kolvo_wstring& p : e.GetMessageParams())
                {
                    names += (names.empty() ? "" : ",") + p.GetAsAnsiString(ENC_UTF8);
                }
                EXPECT_EQ(c.names, names);
            }
        }
    }
}
