// Converter lookups: the cells of the three tables, SQL_C_DEFAULT, the
// custom hooks, and the answer for a pair without a converter.
#include "TestConverters.h"
#include "typeddata/RecordingWarningListener.h"
#include "typeddata/TypedDataTestSupport.h"

#include "support/InvalidArgumentException.h"
#include "support/InvalidTypeConversionException.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <cstring>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Supplies the metadata factories and a listener shared by the lookups of one test. GoogleTest
    // builds a new fixture for each test, so no posts carry over.
    class SqlConverterFactoryTest : public testing::Test
    {
    protected:
        // The caller owns the description. Tests keep it in a local and hand its raw pointer to
        // the data holder, so the local is declared before the holder and outlives it.
        AutoPtr<SqlTypeMetadata> Sql(short in_code, bool in_isUnsigned = false)
        {
            return m_sqlFactory.CreateNewSqlTypeMetadata(in_code, in_isUnsigned, TDW_BUFFER_OWNED);
        }

        SqlTypeMetadataFactory m_sqlFactory;
        SqlCTypeMetadataFactory m_cFactory;
        RecordingWarningListener m_listener;
    };

    // A missing cell raises an exception in all three directions. Its parameters name the source
    // type first and the target second, so they swap when the same two holders swap roles.
    TEST_F(SqlConverterFactoryTest, PairsWithoutConverterAreRefused)
    {
        SqlConverterFactory factory;
        // The three tables have their own tests; here one pair each without a cell.
        AutoPtr<SqlTypeMetadata> integer = Sql(SQL_INTEGER);
        AutoPtr<SqlTypeMetadata> time = Sql(SQL_TYPE_TIME);
        PlainData source(integer.Get());
        PlainData timeData(time.Get());
        SqlCData date(m_cFactory, SQL_C_TYPE_DATE);

        Raised r = Catch<InvalidTypeConversionException>(
            [&] { factory.CreateNewSqlToCConverter(source, date, &m_listener); });
        EXPECT_EQ("DataConvAlgorithmNotSupported", r.key);
        EXPECT_EQ((std::vector<std::string>{"SQL_INTEGER", "SQL_C_TYPE_DATE"}), r.params);
        r = Catch<InvalidTypeConversionException>([&] { factory.CreateNewCToSqlConverter(date, source, &m_listener); });
        EXPECT_EQ((std::vector<std::string>{"SQL_C_TYPE_DATE", "SQL_INTEGER"}), r.params);
        r = Catch<InvalidTypeConversionException>([&] { factory.CreateNewSqlToSqlConverter(source, timeData, nullptr); });
        EXPECT_EQ((std::vector<std::string>{"SQL_INTEGER", "SQL_TYPE_TIME"}), r.params);
        // The refusal travels in the exception alone, although the first two lookups were given a
        // listener.
        EXPECT_TRUE(m_listener.m_posts.empty());
    }

    // The tables are plain arrays of builder pointers, so comparing their bytes compares every
    // cell. A builder that differed from one factory to the next would show here.
    TEST_F(SqlConverterFactoryTest, TwoFactoriesHaveIdenticalTables)
    {
        SqlConverterFactory first;
        SqlConverterFactory second;
        EXPECT_EQ(0, std::memcmp(first.GetSqlToCTable(), second.GetSqlToCTable(), sizeof(SqlToCConverterTable)));
        EXPECT_EQ(0, std::memcmp(first.GetSqlToSqlTable(), second.GetSqlToSqlTable(), sizeof(SqlToSqlConverterTable)));
        EXPECT_EQ(0, std::memcmp(first.GetCToSqlTable(), second.GetCToSqlTable(), sizeof(CToSqlConverterTable)));
        TestConverterFactory third;
        TestConverterFactory fourth;
        // Shows that the test factory's table holds cells, so the comparison that follows cannot
        // pass on two empty tables.
        EXPECT_EQ(6u, CountConverterCells(third.GetSqlToCTable()));
        EXPECT_EQ(0, std::memcmp(third.GetSqlToCTable(), fourth.GetSqlToCTable(), sizeof(SqlToCConverterTable)));
    }

    // The fakes keep the types of the descriptions their builder received, which makes swapped
    // arguments visible. One factory serves all three directions.
    TEST_F(SqlConverterFactoryTest, BuildersGetTheSourceThenTheTarget)
    {
        TestConverterFactory factory;
        AutoPtr<SqlTypeMetadata> integer = Sql(SQL_INTEGER);
        AutoPtr<SqlTypeMetadata> bigint = Sql(SQL_BIGINT);
        PlainData source(integer.Get());
        PlainData wide(bigint.Get());
        SqlCData target(m_cFactory, SQL_C_SLONG);

        AutoPtr<ISqlToCConverter> toC = factory.CreateNewSqlToCConverter(source, target, &m_listener);
        FakeSqlToC* fake = dynamic_cast<FakeSqlToC*>(toC.Get());
        ASSERT_NE(nullptr, fake);
        // The cell's own builder must have run, not the one that makes the other fake.
        EXPECT_EQ(nullptr, dynamic_cast<OtherSqlToC*>(toC.Get()));
        EXPECT_EQ(TDW_SQL_SINTEGER, fake->source);
        EXPECT_EQ(TDW_SQL_C_SLONG, fake->target);

        // The same two holders with their roles exchanged: the C type is now the source.
        AutoPtr<ICToSqlConverter> toSql = factory.CreateNewCToSqlConverter(target, source, &m_listener);
        FakeCToSql* fakeToSql = dynamic_cast<FakeCToSql*>(toSql.Get());
        ASSERT_NE(nullptr, fakeToSql);
        EXPECT_EQ(TDW_SQL_C_SLONG, fakeToSql->source);
        EXPECT_EQ(TDW_SQL_SINTEGER, fakeToSql->target);

        AutoPtr<ISqlToSqlConverter> sqlToSql = factory.CreateNewSqlToSqlConverter(source, wide, nullptr);
        FakeSqlToSql* fakeSqlToSql = dynamic_cast<FakeSqlToSql*>(sqlToSql.Get());
        ASSERT_NE(nullptr, fakeSqlToSql);
        EXPECT_EQ(TDW_SQL_SINTEGER, fakeSqlToSql->source);
        EXPECT_EQ(TDW_SQL_SBIGINT, fakeSqlToSql->target);
        // The direction matters.
        EXPECT_EQ("DataConvAlgorithmNotSupported",
            Catch<InvalidTypeConversionException>([&] { factory.CreateNewSqlToSqlConverter(wide, source, nullptr); }).key);
        EXPECT_TRUE(m_listener.m_posts.empty());
    }

    // SQL_C_DEFAULT is no column of its own in the lookup: the SQL type of the pair decides which
    // C type's cell is used. The descriptions stay as they were.
    TEST_F(SqlConverterFactoryTest, DefaultCTypeStandsForTheSqlTypesDefault)
    {
        TestConverterFactory factory;
        AutoPtr<SqlTypeMetadata> integer = Sql(SQL_INTEGER);
        PlainData source(integer.Get());
        SqlCData target(m_cFactory, SQL_C_DEFAULT);

        // Cell [55][13]: the default C type of a signed INTEGER is SLONG; the
        // builder sees the description as it is.
        AutoPtr<ISqlToCConverter> toC = factory.CreateNewSqlToCConverter(source, target, nullptr);
        FakeSqlToC* fake = dynamic_cast<FakeSqlToC*>(toC.Get());
        ASSERT_NE(nullptr, fake);
        EXPECT_EQ(nullptr, dynamic_cast<OtherSqlToC*>(toC.Get()));
        EXPECT_EQ(TDW_SQL_C_DEFAULT, fake->target);
        // Resolving the default is only a step of the lookup; the caller's holder must still say
        // SQL_C_DEFAULT afterwards.
        EXPECT_EQ(TDW_SQL_C_DEFAULT, target.GetMetadata()->GetTDWType());

        // Here the default stands on the source side, yet it is still resolved from the SQL type,
        // which is now the target.
        AutoPtr<ICToSqlConverter> toSql = factory.CreateNewCToSqlConverter(target, source, nullptr);
        ASSERT_NE(nullptr, dynamic_cast<FakeCToSql*>(toSql.Get()));

        // The unsigned INTEGER's default (ULONG) has no cell here.
        AutoPtr<SqlTypeMetadata> unsignedInteger = Sql(SQL_INTEGER, true);
        PlainData unsignedSource(unsignedInteger.Get());
        Raised r = Catch<InvalidTypeConversionException>(
            [&] { factory.CreateNewSqlToCConverter(unsignedSource, target, nullptr); });
        // The refusal names the type the caller asked for, SQL_C_DEFAULT, and not the C type it
        // was resolved to.
        EXPECT_EQ((std::vector<std::string>{"SQL_INTEGER", "SQL_C_DEFAULT"}), r.params);

        // No type has no default C type.
        AutoPtr<SqlTypeMetadata> none = Sql(0);
        PlainData nothing(none.Get());
        // This fails while the default is being resolved, so it is an invalid argument and not a
        // pair without a converter.
        r = Catch<InvalidArgumentException>([&] { factory.CreateNewSqlToCConverter(nothing, target, nullptr); });
        EXPECT_EQ("InvalidArgumentParam", r.key);
        // Stops the test before the first element is read from an empty list.
        ASSERT_FALSE(r.params.empty());
        EXPECT_EQ("in_srcTDWType", r.params[0]);
    }

    // A refused lookup must have no side effects, so the types on both sides and the target's data
    // pointer are compared afterwards.
    TEST_F(SqlConverterFactoryTest, PairWithoutCellLeavesBothHoldersAlone)
    {
        TestConverterFactory factory;
        AutoPtr<SqlTypeMetadata> integer = Sql(SQL_INTEGER);
        PlainData source(integer.Get());
        SqlCData target(m_cFactory, SQL_C_INTERVAL_MINUTE_TO_SECOND);
        unsigned char buffer[32];
        // Only the address matters; the bytes are neither set nor read.
        target.SetData(buffer);
        Raised r = Catch<InvalidTypeConversionException>(
            [&] { factory.CreateNewSqlToCConverter(source, target, &m_listener); });
        EXPECT_EQ("DataConvAlgorithmNotSupported", r.key);
        EXPECT_EQ((std::vector<std::string>{"SQL_INTEGER", "SQL_C_INTERVAL_MINUTE_TO_SECOND"}), r.params);
        EXPECT_EQ(DIAG_GENERAL_ERROR, r.state);
        EXPECT_EQ(TDW_SQL_SINTEGER, integer->GetTDWType());
        EXPECT_EQ(TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND, target.GetMetadata()->GetTDWType());
        EXPECT_EQ(buffer, target.GetData());
    }

    // TDW_SQL_CUSTOM lies outside the table, so the lookup must refuse it instead of using it as
    // an index.
    TEST_F(SqlConverterFactoryTest, CustomTypesOutsideTheTablesAreRefused)
    {
        TestConverterFactory factory;
        AutoPtr<SqlTypeMetadata> custom = Sql(SQL_VARBINARY);
        custom->SetTDWType(TDW_SQL_CUSTOM);
        // This code has no type name, so the refusal reports the source as "UNKNOWN".
        custom->SetSqlType(150);
        PlainData source(custom.Get());
        SqlCData target(m_cFactory, SQL_C_CHAR);
        Raised r = Catch<InvalidTypeConversionException>([&] { factory.CreateNewSqlToCConverter(source, target, nullptr); });
        EXPECT_EQ((std::vector<std::string>{"UNKNOWN", "SQL_C_CHAR"}), r.params);
    }

    // A data store's factory with a converter of its own for one pair.
    class HookedFactory : public TestConverterFactory
    {
    public:
        // Counts the calls of all three hooks together.
        int m_asked = 0;

    protected:
        // Serves any SQL type as long as the target is SQL_C_CHAR. An empty AutoPtr declines the
        // pair, and the lookup is then refused if the table has no cell for it either.
        AutoPtr<ISqlToCConverter> CreateNewCustomSqlToCConverter(
            SqlData& in_source, SqlCData& in_target, IWarningListener*) override
        {
            ++m_asked;
            if (in_target.GetMetadata()->GetTDWType() != TDW_SQL_C_CHAR)
            {
                return AutoPtr<ISqlToCConverter>();
            }
            // Built as the other fake, so the test can tell the hook's converter from those the
            // FakeSqlToC cells make.
            return AutoPtr<ISqlToCConverter>(new OtherSqlToC(*in_source.GetMetadata(), *in_target.GetMetadata()));
        }
        // Declines every pair and only records that it was asked.
        AutoPtr<ICToSqlConverter> CreateNewCustomCToSqlConverter(SqlCData&, SqlData&, IWarningListener*) override
        {
            ++m_asked;
            return AutoPtr<ICToSqlConverter>();
        }
        AutoPtr<ISqlToSqlConverter> CreateNewCustomSqlToSqlConverter(SqlData&, SqlData&, IWarningListener*) override
        {
            ++m_asked;
            return AutoPtr<ISqlToSqlConverter>();
        }
    };

    // Each lookup asks the hook of its direction once, whether the hook answers or declines.
    TEST_F(SqlConverterFactoryTest, CustomHooksAreAskedFirst)
    {
        HookedFactory factory;
        AutoPtr<SqlTypeMetadata> date = Sql(SQL_TYPE_DATE);
        PlainData source(date.Get());
        SqlCData text(m_cFactory, SQL_C_CHAR);
        AutoPtr<ISqlToCConverter> converter = factory.CreateNewSqlToCConverter(source, text, nullptr);
        EXPECT_NE(nullptr, dynamic_cast<OtherSqlToC*>(converter.Get()));
        EXPECT_EQ(1, factory.m_asked);

        SqlCData number(m_cFactory, SQL_C_SLONG);
        EXPECT_THROW(factory.CreateNewSqlToCConverter(source, number, nullptr), InvalidTypeConversionException);
        EXPECT_THROW(factory.CreateNewCToSqlConverter(number, source, nullptr), InvalidTypeConversionException);
        EXPECT_THROW(factory.CreateNewSqlToSqlConverter(source, source, nullptr), InvalidTypeConversionException);
        // One answered lookup and three declined ones, one in each direction.
        EXPECT_EQ(4, factory.m_asked);
    }

    // The filler aborts on a bad cell list, so a mistake in a table ends the program at once.
    TEST(ConverterTablesTest, CellsOutsideTheTableOrTwiceAreFaults)
    {
        // This style starts the test program anew for each death check instead of carrying on in a
        // bare fork, which is more dependable when threads are running.
        testing::FLAGS_gtest_death_test_style = "threadsafe";
        SqlToCConverterTable table = {};
        // The first entry is valid; the second meets the cell that the first has just filled.
        const ConverterCell<SqlToCConverterBuilder> twice[] = {
            {TDW_SQL_CHAR, TDW_SQL_C_CHAR, &BuildSqlToCConverter<FakeSqlToC>},
            {TDW_SQL_CHAR, TDW_SQL_C_CHAR, &BuildSqlToCConverter<FakeSqlToC>},
        };
        EXPECT_DEATH(FillConverterCells(table, twice), "Bad converter cell");
        const ConverterCell<SqlToCConverterBuilder> outside[] = {
            {TDW_SQL_CUSTOM, TDW_SQL_C_CHAR, &BuildSqlToCConverter<FakeSqlToC>},
        };
        EXPECT_DEATH(FillConverterCells(table, outside), "Bad converter cell");
        // Death checks run in a child process. The cell that the first list filled before aborting
        // was filled there, so this process's table is still empty.
        EXPECT_EQ(0u, CountConverterCells(table));
    }
}
