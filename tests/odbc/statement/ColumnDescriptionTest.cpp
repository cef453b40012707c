// SQLColAttribute, SQLDescribeCol, SQLNumResultCols and SQLRowCount answer
// from the IRD and the current result; SQLDescribeParam and SQLNumParams
// from the IPD and the query manager.
#include "odbc/statement/StatementTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/statement/StatementState2.h"
#include "odbc/statement/StatementState4.h"
#include "odbc/statement/StatementState5.h"

#include <sqlext.h>

namespace KolvoTest
{
    namespace
    {
        using namespace Kolvo;
        using namespace Kolvo::ODBC;
        using namespace Kolvo::Support;

        // Starts each test on a statement that already has an open cursor, without preparing or
        // executing any SQL. Tests that need another state build their own statement or move this
        // one. Expected values come either from the column list in SetUp or from the IRD itself,
        // read past the call under test.
        class ColumnDescriptionTest : public StatementTest
        {
        protected:
            // S5 over five columns: DOUBLE, CHAR(10), DECIMAL(10,2),
            // TIMESTAMP(3) and VARCHAR(20).
            void SetUp() override
            {
                // Has to run first, as the lines below already use m_statement.
                StatementTest::SetUp();
                // Each entry gives the SQL type, the length and the name, then the precision and
                // the scale. The 3 of the timestamp stands in the precision's place and is its
                // number of fractional digits.
                InstallManager(m_statement,
                    new FixtureResult(MakeColumns({ { SQL_DOUBLE, 0, "price" }, { SQL_CHAR, 10, "code" }, { SQL_DECIMAL, 0, "amount", 10, 2 },
                                          { SQL_TYPE_TIMESTAMP, 0, "at", 3 }, { SQL_VARCHAR, 20, "name" } })));
                m_statement->TransitionState(AutoPtr<StatementState>(new StatementState5(m_statement)));
            }

            SQLLEN NumericAttribute(SQLUSMALLINT in_column, SQLUSMALLINT in_field)
            {
                // An unlikely start value, so a call that reports success without writing the
                // number makes the caller's comparison fail.
                SQLLEN value = -12345;
                SQLSMALLINT length = 0;
                EXPECT_EQ(SQL_SUCCESS, m_statement->SQLColAttributeW(in_column, in_field, nullptr, 0, &length, &value))
                    << in_field << ": " << Diag(m_statement->GetDiagManager());
                // A numeric attribute is written as a whole SQLLEN whatever the width of the field
                // behind it, and its length is reported as 8 bytes.
                EXPECT_EQ(8, length);
                return value;
            }

            // Reads the descriptor field directly, giving the value to hold the call's answer
            // against. T must have the width of the field, for example int16_t for the precision
            // and SQLLEN for the display size.
            template <typename T>
            T Ird(short in_record, short in_field)
            {
                return Read<T>(*m_statement->GetIRD(), in_record, in_field);
            }
        };

        TEST_F(ColumnDescriptionTest, ColAttributeSubstitutesBySqlType)
        {
            // The length of an approximate numeric column is its precision.
            EXPECT_EQ(Ird<int16_t>(1, SQL_DESC_PRECISION), NumericAttribute(1, SQL_DESC_LENGTH));
            EXPECT_EQ(10, NumericAttribute(2, SQL_DESC_LENGTH));
            // The octet length of an exact numeric column is its display size.
            EXPECT_EQ(Ird<SQLLEN>(3, SQL_DESC_DISPLAY_SIZE), NumericAttribute(3, SQL_DESC_OCTET_LENGTH));
            // DECIMAL(10,2) needs 12 characters to display: ten digits, a sign and a decimal
            // point. The fixed number guards against the IRD and the call being wrong in the same
            // way.
            EXPECT_EQ(12, NumericAttribute(3, SQL_DESC_OCTET_LENGTH));
            EXPECT_EQ(10, NumericAttribute(2, SQL_DESC_OCTET_LENGTH));
            // Fields of each width arrive widened; the ODBC 2 column fields too.
            EXPECT_EQ(SQL_DECIMAL, NumericAttribute(3, SQL_DESC_CONCISE_TYPE));
            EXPECT_EQ(2, NumericAttribute(3, SQL_DESC_SCALE));
            EXPECT_EQ(2, NumericAttribute(3, SQL_COLUMN_SCALE));
            EXPECT_EQ(10, NumericAttribute(2, SQL_COLUMN_LENGTH));
            EXPECT_EQ(SQL_NULLABLE, NumericAttribute(5, SQL_DESC_NULLABLE));
            // The count belongs to the whole result, so asking for it through column 1 still gives
            // all five columns.
            EXPECT_EQ(5, NumericAttribute(1, SQL_DESC_COUNT));
        }

        TEST_F(ColumnDescriptionTest, ColAttributeText)
        {
            std::vector<unsigned char> buffer = SqlWcharBuffer(16);
            SQLSMALLINT length = 0;
            SQLLEN number = -1;
            // SQLColAttributeW takes and returns lengths in bytes, hence the multiplication by the
            // unit size. Sixteen characters are 32 bytes with 2-byte text and 64 with 4-byte text.
            ASSERT_EQ(SQL_SUCCESS,
                m_statement->SQLColAttributeW(5, SQL_DESC_NAME, buffer.data(), static_cast<SQLSMALLINT>(16 * UnitSize()), &length, &number));
            EXPECT_EQ("name", ReadSqlWchar(buffer.data()));
            // The terminator is not counted: "name" is 4 units, so 8 bytes or 16 by the width of
            // the text.
            EXPECT_EQ(static_cast<SQLSMALLINT>(4 * UnitSize()), length);
            // A text attribute leaves the numeric output alone, so it still holds its start value.
            EXPECT_EQ(-1, number);
            // Cut to the buffer, with the whole length and a warning.
            ASSERT_EQ(SQL_SUCCESS_WITH_INFO,
                m_statement->SQLColAttributeW(3, SQL_DESC_LABEL, buffer.data(), static_cast<SQLSMALLINT>(3 * UnitSize()), &length, nullptr));
            // Room for three units holds two characters and the terminator, which cuts "amount" to
            // "am". The length still reports all 6 units, so an application can size its next
            // buffer from it.
            EXPECT_EQ("am", ReadSqlWchar(buffer.data()));
            EXPECT_EQ(static_cast<SQLSMALLINT>(6 * UnitSize()), length);
            EXPECT_EQ("01004", States(m_statement->GetDiagManager()));
        }

        TEST_F(ColumnDescriptionTest, ColAttributeRefusals)
        {
            struct Case
            {
                SQLUSMALLINT m_column;
                SQLUSMALLINT m_field;
                const char* m_expected;
            };
            // The number after the SQLSTATE tells apart refusals that share a state. HY091 comes
            // with two keys, depending on the field. For 07009, column 6 lies past the five
            // columns and has one key, while column 0 has another.
            const Case cases[] = {
                { 1, SQL_DESC_ALLOC_TYPE, "HY091/1406" },
                { 1, SQL_DESC_DATETIME_INTERVAL_CODE, "HY091/1406" },
                { 1, SQL_DESC_ARRAY_STATUS_PTR, "HY091/1406" },
                { 1, SQL_DESC_DATA_PTR, "HY091/1027" },
                { 1, SQL_COLUMN_COUNT, "HY091/1027" },
                { 6, SQL_DESC_TYPE, "07009/1058" },
                { 6, SQL_DESC_NAME, "07009/1058" },
                { 0, SQL_DESC_TYPE, "07009/1037" },
            };
            for (const Case& c : cases)
            {
                SQLLEN number = 0;
                EXPECT_EQ(SQL_ERROR, m_statement->SQLColAttributeW(c.m_column, c.m_field, nullptr, 0, nullptr, &number));
                EXPECT_EQ(c.m_expected, Diag(m_statement->GetDiagManager())) << c.m_column << " " << c.m_field;
                // Also without a number to read into.
                EXPECT_EQ(SQL_ERROR, m_statement->SQLColAttributeW(c.m_column, c.m_field, nullptr, 0, nullptr, nullptr));
            }
        }

        TEST_F(ColumnDescriptionTest, ColAttributeCountOnlyBeforeACursor)
        {
            // Neither state has columns to describe here, yet the count is answered with 0. Column
            // 1 does not exist either, so the column number cannot have been checked for this
            // field.
            for (int state : { 2, 4 })
            {
                Statement* statement = NewStatement();
                EnterState(statement, state);
                SQLLEN count = -1;
                SQLSMALLINT length = 0;
                EXPECT_EQ(SQL_SUCCESS, statement->SQLColAttributeW(1, SQL_DESC_COUNT, nullptr, 0, &length, &count));
                EXPECT_EQ(0, count);
                EXPECT_EQ(8, length);
            }
            // A prepared statement with columns still answers its count.
            InstallManager(m_statement, RESULT_SET);
            // Takes the fixture's statement from its open cursor to the prepared state, now over a
            // result of two columns.
            m_statement->TransitionState(AutoPtr<StatementState>(new StatementState2(m_statement)));
            SQLLEN count = -1;
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLColAttributeW(0, SQL_DESC_COUNT, nullptr, 0, nullptr, &count));
            // Two and not five, so the count follows the query manager installed last and not the
            // columns from SetUp. Column 0 and a null length pointer are both accepted for this
            // field.
            EXPECT_EQ(2, count);
        }

        TEST_F(ColumnDescriptionTest, DescribeCol)
        {
            struct Case
            {
                SQLUSMALLINT m_column;
                SQLSMALLINT m_type;
                long long m_size;
                SQLSMALLINT m_digits;
            };
            // Expected type, size and digits for each column. The digits depend on the type:
            // DECIMAL(10,2) gives its scale 2, the timestamp its 3 fractional digits, and DOUBLE
            // and CHAR give 0.
            const Case cases[] = {
                // Binary precision as the size of an approximate type.
                { 1, SQL_DOUBLE, Ird<int16_t>(1, SQL_DESC_PRECISION), 0 },
                { 2, SQL_CHAR, 10, 0 },
                // The scale as the digits of an exact numeric type ...
                { 3, SQL_DECIMAL, 10, 2 },
                // ... the fractional seconds as those of a timestamp.
                { 4, SQL_TYPE_TIMESTAMP, static_cast<long long>(Ird<SQLULEN>(4, SQL_DESC_LENGTH)), 3 },
            };
            for (const Case& c : cases)
            {
                SQLSMALLINT type = 0;
                SQLULEN size = 0;
                // Starts at -1 because 0 is a right answer for some columns, and an output left
                // unwritten must not pass for it.
                SQLSMALLINT digits = -1;
                SQLSMALLINT nullable = -1;
                // With no name buffer and a length of 0, nothing counts as cut, so the call
                // answers plain success and not a warning.
                ASSERT_EQ(SQL_SUCCESS, m_statement->SQLDescribeColW(c.m_column, nullptr, 0, nullptr, &type, &size, &digits, &nullable));
                EXPECT_EQ(c.m_type, type) << c.m_column;
                EXPECT_EQ(c.m_size, static_cast<long long>(size)) << c.m_column;
                EXPECT_EQ(c.m_digits, digits) << c.m_column;
                EXPECT_EQ(SQL_NULLABLE, nullable);
            }
            // Fixes the actual number for the DOUBLE case, which above is compared only with the
            // IRD's own value.
            EXPECT_EQ(53, Ird<int16_t>(1, SQL_DESC_PRECISION));

            // The name counts characters; a cut warns.
            std::vector<unsigned char> name = SqlWcharBuffer(3);
            SQLSMALLINT length = 0;
            // The buffer length here is 3 characters, not bytes as in SQLColAttributeW, so it is
            // passed without the unit size. The length comes back in characters too, as 6 for
            // "amount".
            EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
                m_statement->SQLDescribeColW(3, reinterpret_cast<SQLWCHAR*>(name.data()), 3, &length, nullptr, nullptr, nullptr, nullptr));
            EXPECT_EQ("am", ReadSqlWchar(name.data()));
            EXPECT_EQ(6, length);

            // Column 0 and the first column past the end share one key here, whereas
            // SQLColAttributeW gives column 0 a key of its own.
            for (SQLUSMALLINT column : { 0, 6 })
            {
                EXPECT_EQ(SQL_ERROR, m_statement->SQLDescribeColW(column, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
                EXPECT_EQ("07009/1058", Diag(m_statement->GetDiagManager()));
            }

            // A prepared statement whose query manager went (a re-prepare
            // that failed on its arguments keeps S3) has no description.
            Statement* prepared = NewStatement();
            EnterState(prepared, 3);
            // An empty pointer removes the query manager but leaves the statement in state 3, so
            // the calls cannot rely on the state alone to know that a description exists.
            prepared->ReplaceQueryManager(AutoPtr<QueryManager>());
            EXPECT_EQ(SQL_ERROR, prepared->SQLDescribeColW(1, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
            EXPECT_EQ("HY007/1322", Diag(prepared->GetDiagManager()));
            SQLLEN number = 0;
            EXPECT_EQ(SQL_ERROR, prepared->SQLColAttributeW(1, SQL_DESC_TYPE, nullptr, 0, nullptr, &number));
            EXPECT_EQ("HY007/1322", Diag(prepared->GetDiagManager()));
        }

        TEST_F(ColumnDescriptionTest, CountsFromTheIrdAndTheResult)
        {
            SQLSMALLINT columns = -1;
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLNumResultCols(&columns));
            EXPECT_EQ(5, columns);
            // A null output pointer is accepted and the call still succeeds.
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLNumResultCols(nullptr));

            // Row counts: the result's own, or -1 when it has none.
            struct Case
            {
                DSI::IResult* m_result;
                SQLLEN m_expected;
            };
            // A row count and columns are independent. A result set without a known count answers
            // -1, and one with columns and a count of 4 answers 4.
            const Case cases[] = {
                { new FixtureResult(7), 7 },
                { new FixtureResult(-1), -1 },
                { new FixtureResult(TwoColumns()), -1 },
                { new FixtureResult(TwoColumns(), 4), 4 },
            };
            for (const Case& c : cases)
            {
                Statement* statement = NewStatement();
                InstallManager(statement, c.m_result);
                // The state is entered directly for every case, even for results that have
                // columns, because only the way the count is passed on is tested.
                statement->TransitionState(AutoPtr<StatementState>(new StatementState4(statement)));
                // Starts at -2, since -1 is itself a valid answer and could not show that the call
                // wrote anything.
                SQLLEN rows = -2;
                EXPECT_EQ(SQL_SUCCESS, statement->SQLRowCount(&rows));
                EXPECT_EQ(c.m_expected, rows);
            }
            // No current result: an internal error.
            Statement* statement = NewStatement();
            // The manager is there but holds no result, which differs from a result with an
            // unknown row count: the call fails and does not answer -1.
            InstallManager(statement, NO_RESULT);
            statement->TransitionState(AutoPtr<StatementState>(new StatementState4(statement)));
            SQLLEN rows = 0;
            EXPECT_EQ(SQL_ERROR, statement->SQLRowCount(&rows));
            EXPECT_EQ("HY000/1043", Diag(statement->GetDiagManager()));
        }

        TEST_F(ColumnDescriptionTest, Parameters)
        {
            Statement* statement = NewStatement();
            // The parameters are bound before the query manager is installed and the prepared
            // state is entered, so the description must come from what the bindings left in the
            // IPD.
            EnterState(statement, 1);
            double price = 0;
            char text[8] = {};
            SQLLEN length = 0;
            ASSERT_EQ(SQL_SUCCESS, statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 53, 0, &price, 0, nullptr));
            // The 4 decimal digits mean nothing for a VARCHAR. The table below expects 0 digits
            // for this parameter, so they must not show up in the description.
            ASSERT_EQ(SQL_SUCCESS, statement->SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 50, 4, text, 8, &length));
            ASSERT_EQ(SQL_SUCCESS, statement->SQLBindParameter(3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 10, 2, text, 8, &length));
            ASSERT_EQ(SQL_SUCCESS, statement->SQLBindParameter(4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 23, 3, text, 8, &length));
            FixtureQueryManager* manager = InstallManager(statement, NO_RESULT);
            // SQLNumParams is expected to answer with this number. It is set to match the four
            // bindings above.
            manager->m_numParams = 4;
            statement->TransitionState(AutoPtr<StatementState>(new StatementState2(statement)));

            struct Case
            {
                SQLUSMALLINT m_parameter;
                SQLSMALLINT m_type;
                SQLULEN m_size;
                SQLSMALLINT m_digits;
            };
            const Case cases[] = {
                { 1, SQL_DOUBLE, 53, 0 },
                { 2, SQL_VARCHAR, 50, 0 },
                { 3, SQL_DECIMAL, 10, 2 },
                { 4, SQL_TYPE_TIMESTAMP, 0, 3 },
            };
            for (const Case& c : cases)
            {
                SQLSMALLINT type = 0;
                // Neither 99 nor the -1 values below are expected answers, so an output the call
                // skips is noticed.
                SQLULEN size = 99;
                SQLSMALLINT digits = -1;
                SQLSMALLINT nullable = -1;
                ASSERT_EQ(SQL_SUCCESS, statement->SQLDescribeParam(c.m_parameter, &type, &size, &digits, &nullable))
                    << Diag(statement->GetDiagManager());
                EXPECT_EQ(c.m_type, type);
                // The timestamp was bound with a column size of 23, but its described size is not
                // compared, and the 0 in its row only fills the field. Its type, digits and
                // nullability are still checked.
                if (c.m_type != SQL_TYPE_TIMESTAMP)
                {
                    EXPECT_EQ(c.m_size, size) << c.m_parameter;
                }
                EXPECT_EQ(c.m_digits, digits) << c.m_parameter;
                EXPECT_EQ(SQL_NULLABLE, nullable);
            }
            SQLSMALLINT count = 0;
            EXPECT_EQ(SQL_SUCCESS, statement->SQLNumParams(&count));
            EXPECT_EQ(4, count);
        }
    }
}
