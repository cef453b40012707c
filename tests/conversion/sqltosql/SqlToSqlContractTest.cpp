// What every SQL-to-SQL converter shares: a NULL source gives a NULL target
// and no result for every cell (the number-to-interval refusals included),
// the target's old bytes stay, a later value clears the null flag, and the
// bodies no cell makes refuse to run.
#include "SqlToSqlTestSupport.h"

#include "conversion/sqltosql/BitCvt.h"
#include "conversion/sqltosql/DateCvt.h"
#include "conversion/sqltosql/NumToSecondIntervalCvt.h"
#include "support/ErrorException.h"

#include <sqltypes.h>

using namespace KolvoTest;

namespace
{
    // Adds the way back from an internal type number to the code that MakeMetadata takes, so the
    // tests can loop over table indexes and still build real descriptions.
    class SqlToSqlContractTest : public SqlToSqlTest
    {
    public:
        // The ODBC code of an SQL type, unsigned integers as the code less 1000.
        static short CodeOf(int in_type)
        {
            // The type list expands to one case per type, so a type added to that list is covered
            // here without an edit. A number outside the list gives 0.
            switch (in_type)
            {
#define KOLVO_CODE_OF(name, value, display, code, defaultC) \
                case value: \
                    return static_cast<short>(code);
                KOLVO_TDW_TYPES(KOLVO_CODE_OF)
#undef KOLVO_CODE_OF
                default:
                    return 0;
            }
        }

        static short RequestOf(int in_type)
        {
            // The plain code does not tell signed from unsigned, so these four types get the
            // shifted form. MakeMetadata undoes it: a request of -996, for example, is read there
            // as code 4, unsigned.
            const bool isUnsigned = in_type == TDW_SQL_UTINYINT || in_type == TDW_SQL_USMALLINT ||
                                    in_type == TDW_SQL_UINTEGER || in_type == TDW_SQL_UBIGINT;
            return isUnsigned ? Unsigned(CodeOf(in_type)) : CodeOf(in_type);
        }
    };

    TEST_F(SqlToSqlContractTest, NullSourceGivesNullTargetForEveryCell)
    {
        const SqlToSqlConverterTable& table = m_converterFactory.GetSqlToSqlTable();
        size_t checked = 0;
        for (int s = TDW_SQL_CHAR; s <= TDW_SQL_GUID; ++s)
        {
            for (int t = TDW_SQL_CHAR; t <= TDW_SQL_GUID; ++t)
            {
                // The factory throws for a pair without a cell, so empty cells are skipped before
                // anything is built.
                if (nullptr == table[s][t])
                {
                    continue;
                }
                AutoPtr<SqlTypeMetadata> sourceMetadata = MakeMetadata(RequestOf(s), Describe());
                AutoPtr<SqlTypeMetadata> targetMetadata = MakeMetadata(RequestOf(t), Describe());
                // Both descriptions must map back to the loop's numbers, or the factory would pick
                // another cell than the one being counted. A mismatch ends the whole test, as
                // ASSERT returns from it.
                ASSERT_EQ(s, sourceMetadata->GetTDWType());
                ASSERT_EQ(t, targetMetadata->GetTDWType());
                // The values are built from raw pointers to descriptions that the AutoPtrs above
                // still own; being declared earlier, those are destroyed after the values.
                AutoPtr<SqlData> source = m_dataFactory.CreateNewSqlData(sourceMetadata.Get());
                AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(targetMetadata.Get());
                source->SetNull(true);
                target->SetLength(3);
                // Read back rather than assumed to be 3, so that the fill stays within what the
                // target reports and the later check compares like with like.
                const unsigned int length = target->GetLength();
                std::memset(target->GetBuffer(), 0x5A, length);
                AutoPtr<ISqlToSqlConverter> converter =
                    m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, nullptr);
                AutoPtr<ConversionResult> result = converter->Convert(*source, *target);
                EXPECT_TRUE(result.IsNull()) << s << " -> " << t << ": " << DescribeResult(result.Get());
                EXPECT_TRUE(target->IsNull()) << s << " -> " << t;
                EXPECT_EQ(length, target->GetLength()) << s << " -> " << t;
                // Only the first byte is sampled, which is enough to show that the start of the
                // buffer was left alone.
                EXPECT_EQ(0x5A, static_cast<unsigned char*>(target->GetBuffer())[0]) << s << " -> " << t;
                ++checked;
            }
        }
        // Keeps a loop that skips too much from passing: 40 source types by 40 target types are
        // 1600 pairs, of which 432 have no cell.
        EXPECT_EQ(1168u, checked);
    }

    TEST_F(SqlToSqlContractTest, ALaterValueClearsTheNullFlag)
    {
        AutoPtr<SqlTypeMetadata> sourceMetadata = MakeMetadata(SQL_INTEGER, Describe());
        AutoPtr<SqlTypeMetadata> targetMetadata = MakeMetadata(SQL_VARCHAR, Describe());
        AutoPtr<SqlData> source = m_dataFactory.CreateNewSqlData(sourceMetadata.Get());
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(targetMetadata.Get());
        // One converter and one target serve both calls, so the second conversion starts from a
        // target whose null flag the first one set.
        AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, nullptr);
        source->SetNull(true);
        EXPECT_TRUE(converter->Convert(*source, *target).IsNull());
        EXPECT_TRUE(target->IsNull());
        // The null flag is separate from the bytes: writing the buffer alone would leave the
        // source NULL and the target with it.
        source->SetNull(false);
        *static_cast<int*>(source->GetBuffer()) = -12;
        EXPECT_TRUE(converter->Convert(*source, *target).IsNull());
        EXPECT_FALSE(target->IsNull());
        EXPECT_EQ("-12", Render(*target));
    }

    // The converters are constructed directly, since no table cell leads to them. Each call must
    // throw an InvalidOperation error that names the method and the file.
    TEST_F(SqlToSqlContractTest, BodiesThatNoCellMakesRefuseToRun)
    {
        AutoPtr<SqlTypeMetadata> bit = MakeMetadata(SQL_BIT, Describe());
        AutoPtr<SqlTypeMetadata> date = MakeMetadata(SQL_TYPE_DATE, Describe());
        AutoPtr<SqlTypeMetadata> numeric = MakeMetadata(SQL_NUMERIC, Describe());
        AutoPtr<SqlTypeMetadata> second = MakeMetadata(SQL_INTERVAL_SECOND, Describe());
        AutoPtr<SqlData> bitData = m_dataFactory.CreateNewSqlData(bit.Get());
        AutoPtr<SqlData> dateData = m_dataFactory.CreateNewSqlData(date.Get());
        AutoPtr<SqlData> numericData = m_dataFactory.CreateNewSqlData(numeric.Get());
        AutoPtr<SqlData> secondData = m_dataFactory.CreateNewSqlData(second.Get());
        // Holds borrowed pointers: the converters are locals, the values belong to the AutoPtrs
        // above, and all of them outlive the array.
        struct Refusal
        {
            ISqlToSqlConverter* converter;
            SqlData* source;
            SqlData* target;
            const char* file;
        };
        BitCvt<SQL_NUMERIC_STRUCT> bitCvt;
        DateCvt<SQL_TIMESTAMP_STRUCT> dateCvt;
        NumToSecondIntervalCvt<SQL_NUMERIC_STRUCT> secondCvt;
        const Refusal refusals[] = {
            {&bitCvt, bitData.Get(), numericData.Get(), "conversion/sqltosql/BitCvt"},
            {&dateCvt, dateData.Get(), dateData.Get(), "conversion/sqltosql/DateCvt"},
            {&secondCvt, numericData.Get(), secondData.Get(), "conversion/sqltosql/NumToSecondIntervalCvt"},
        };
        for (const Refusal& r : refusals)
        {
            try
            {
                r.converter->Convert(*r.source, *r.target);
                // Reached when Convert returns instead of throwing; the failure is recorded and
                // the loop goes on with the next row.
                ADD_FAILURE() << r.file;
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ("InvalidOperation", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
                // ASSERT rather than EXPECT, because the next lines index the parameters. The
                // third one must be there, but its content is not compared.
                ASSERT_EQ(3u, e.GetMessageParams().size());
                EXPECT_EQ("Convert", e.GetMessageParams()[0].GetAsAnsiString(ENC_UTF8));
                EXPECT_EQ(r.file, e.GetMessageParams()[1].GetAsAnsiString(ENC_UTF8));
            }
        }
    }
}
