// SQLBindCol and SQLBindParameter: the checks made before any descriptor
// is touched, the fields they write into the ARD, APD and IPD, the column
// limit, unbinding, and what a failed binding leaves.
#include "odbc/statement/StatementTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplicitAppDescriptor.h"
#include "support/AttributeData.h"

#include <sqlext.h>

#include <atomic>
#include <thread>

namespace KolvoTest
{
    namespace
    {
        using namespace Kolvo;
        using namespace Kolvo::ODBC;
        using namespace Kolvo::Support;

        // The connection property behind SQL_MAX_COLUMNS_IN_SELECT.
        const int MAX_COLUMNS_IN_SELECT_PROPERTY = 72;

        // The tests share one buffer and one indicator, so the addresses stored in a descriptor
        // can be compared with known ones. Descriptors keep these addresses and not the contents,
        // which is why both are members and not locals of a helper.
        class BindingTest : public StatementTest
        {
        protected:
            // Sets the limit on the underlying DSI connection, so it reaches every statement of
            // m_connection and not just one. Zero means no limit, and the limit test goes back to
            // zero before it checks the next kind of statement.
            void SetMaxColumnsInSelect(uint16_t in_limit)
            {
                m_connection->GetDSIConnection()->SetProperty(
                    static_cast<DSI::DSIConnPropertyKey>(MAX_COLUMNS_IN_SELECT_PROPERTY), AttributeData::MakeNewUInt16AttributeData(in_limit));
            }

            // The defaults make a valid binding, so a test names only the arguments it varies. The
            // same indicator address is passed once and ends up in both the length and the
            // indicator pointer of the record.
            SQLRETURN BindColumn(Statement* in_statement, SQLUSMALLINT in_column, SQLSMALLINT in_type = SQL_C_CHAR, SQLLEN in_length = 10)
            {
                return in_statement->SQLBindCol(in_column, in_type, m_buffer, in_length, &m_indicator);
            }

            // Gives the result as text: success or error, the SQLSTATE of an error, then the
            // statement's state. A column over the limit in a fresh statement reads "ERROR 07009
            // S1", so one comparison also shows that the state did not move.
            std::string BindColumnOutcome(Statement* in_statement, SQLUSMALLINT in_column)
            {
                return Outcome(in_statement, BindColumn(in_statement, in_column));
            }

            char m_buffer[32] = {};
            SQLLEN m_indicator = 0;
        };

        TEST_F(BindingTest, ColumnRefusalsComeBeforeAnyDescriptorChange)
        {
            struct Case
            {
                SQLUSMALLINT m_column;
                SQLSMALLINT m_type;
                SQLLEN m_length;
                const char* m_expected;
            };
            // The cases fix the order of the checks as well as their codes. Column 0 wins over a
            // bad type and a negative length together. The last row marks the edge of the length
            // check: -1 is refused and 0 is accepted.
            const Case cases[] = {
                { 0, SQL_C_CHAR, 10, "ERROR HYC00 S1" },
                // The bookmark refusal comes first, whatever else is wrong.
                { 0, 1234, -1, "ERROR HYC00 S1" },
                { 1, 1234, 10, "ERROR HYC00 S1" },
                { 1, SQL_C_CHAR, -1, "ERROR HY090 S1" },
                { 1, SQL_C_CHAR, 0, "SUCCESS S1" },
            };
            for (const Case& c : cases)
            {
                // Each case needs a fresh statement, because the ARD count of 0 below proves that
                // nothing was written only if nothing was bound before.
                Statement* statement = NewStatement();
                EXPECT_EQ(c.m_expected, Outcome(statement, BindColumn(statement, c.m_column, c.m_type, c.m_length)))
                    << c.m_column << " " << c.m_type << " " << c.m_length;
                // Only the expected texts that begin with "ERROR" are checked for an untouched
                // ARD. The accepted binding does add a record.
                if (c.m_expected[0] == 'E')
                {
                    EXPECT_EQ(0, Read<int16_t>(*statement->GetARD(), 0, SQL_DESC_COUNT));
                }
            }
            // The keys tell the two HYC00 refusals apart.
            Statement* statement = NewStatement();
            BindColumn(statement, 0);
            // The text holds a single record after each call on this statement, so the second
            // refusal replaces the first one's diagnostics and does not add to them.
            EXPECT_EQ("HYC00/1037", Diag(statement->GetDiagManager()));
            BindColumn(statement, 1, 1234);
            EXPECT_EQ("HYC00/1407", Diag(statement->GetDiagManager()));
        }

        TEST_F(BindingTest, ColumnLimitFollowsTheResultAndTheConnection)
        {
            // No query manager: only SQL_MAX_COLUMNS_IN_SELECT limits.
            EXPECT_EQ("SUCCESS S1", BindColumnOutcome(m_statement, 3));
            // The limit is inclusive: with 2 set, column 3 is refused and column 2 still binds.
            // Column 3 was bound before the limit existed, so the limit is tested when a column is
            // bound, even one bound earlier.
            SetMaxColumnsInSelect(2);
            EXPECT_EQ("ERROR 07009 S1", BindColumnOutcome(m_statement, 3));
            EXPECT_EQ("SUCCESS S1", BindColumnOutcome(m_statement, 2));
            SetMaxColumnsInSelect(0);

            // A result set of two columns.
            Statement* cursor = NewStatement();
            EnterState(cursor, 5);
            EXPECT_EQ("SUCCESS S5", BindColumnOutcome(cursor, 2));
            // The result's own column count is a limit even while the connection sets none: column
            // 3 of two is refused.
            EXPECT_EQ("ERROR 07009 S5", BindColumnOutcome(cursor, 3));
            SetMaxColumnsInSelect(1);
            // Both limits hold together. Column 2 exists in the result, but the connection now
            // allows only one column, so the smaller number decides.
            EXPECT_EQ("ERROR 07009 S5", BindColumnOutcome(cursor, 2));
            SetMaxColumnsInSelect(0);

            // A row count has no columns; the limit holds only when the
            // connection sets one.
            Statement* executed = NewStatement();
            EnterState(executed, 4);
            EXPECT_EQ("SUCCESS S4", BindColumnOutcome(executed, 5));
            SetMaxColumnsInSelect(10);
            // Column 1 is well under the connection's 10 but is refused all the same, because the
            // executed statement has zero columns. Just before, without a connection limit, column
            // 5 was accepted on the same statement.
            EXPECT_EQ("ERROR 07009 S4", BindColumnOutcome(executed, 1));
            SetMaxColumnsInSelect(0);
        }

        TEST_F(BindingTest, ColumnFieldsAndUnbinding)
        {
            AppDescriptor& ard = *m_statement->GetARD();
            ASSERT_EQ(SQL_SUCCESS, BindColumn(m_statement, 2, SQL_C_CHAR, 30));
            EXPECT_EQ(SQL_C_CHAR, Read<int16_t>(ard, 2, SQL_DESC_CONCISE_TYPE));
            EXPECT_EQ(30, Read<SQLLEN>(ard, 2, SQL_DESC_OCTET_LENGTH));
            EXPECT_EQ(static_cast<void*>(m_buffer), Read<void*>(ard, 2, SQL_DESC_DATA_PTR));
            EXPECT_EQ(static_cast<void*>(&m_indicator), Read<void*>(ard, 2, SQL_DESC_OCTET_LENGTH_PTR));
            EXPECT_EQ(static_cast<void*>(&m_indicator), Read<void*>(ard, 2, SQL_DESC_INDICATOR_PTR));
            // The count is the highest bound record and not the number of bindings, so binding
            // column 2 alone gives 2.
            EXPECT_EQ(2, Read<int16_t>(ard, 0, SQL_DESC_COUNT));

            // A null buffer drops the record, lengths and all.
            ASSERT_EQ(SQL_SUCCESS, m_statement->SQLBindCol(2, SQL_C_CHAR, nullptr, 30, &m_indicator));
            // Column 1 was never bound, so dropping record 2 takes the count from 2 down to 0 and
            // not to 1.
            EXPECT_EQ(0, Read<int16_t>(ard, 0, SQL_DESC_COUNT));

            // SQL_UNBIND empties the ARD and marks the bindings changed.
            ASSERT_EQ(SQL_SUCCESS, BindColumn(m_statement, 1));
            // Cleared after the binding, so that the flag found set at the end can only come from
            // SQL_UNBIND.
            ard.SetModifiedBoundColumns(false);
            ASSERT_EQ(SQL_SUCCESS, m_statement->SQLFreeStmt(SQL_UNBIND));
            EXPECT_EQ(0, Read<int16_t>(ard, 0, SQL_DESC_COUNT));
            EXPECT_TRUE(ard.HasModifiedBoundColumns());
        }

        TEST_F(BindingTest, ColumnsBindIntoAnExplicitDescriptorAndBackAfterItIsFreed)
        {
            ExplicitAppDescriptor* explicitArd = NewExplicitDescriptor();
            // The attribute's value is the descriptor handle itself, passed as the pointer
            // argument. From here on, GetARD no longer gives the implicit descriptor, and column
            // bindings land in the explicit one.
            ASSERT_EQ(SQL_SUCCESS, m_statement->SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, explicitArd->GetHandle(), 0));
            ASSERT_EQ(SQL_SUCCESS, BindColumn(m_statement, 1));
            EXPECT_EQ(1, Read<int16_t>(*explicitArd, 0, SQL_DESC_COUNT));
            FreeExplicitDescriptor(explicitArd);
            // Freeing the explicit descriptor must also detach it from the statement. If the
            // statement kept the old pointer, the next SQLBindCol would write into freed memory.
            ASSERT_EQ(m_statement->GetImplicitARD(), m_statement->GetARD());
            ASSERT_EQ(SQL_SUCCESS, BindColumn(m_statement, 1));
            EXPECT_EQ(1, Read<int16_t>(*m_statement->GetARD(), 0, SQL_DESC_COUNT));
        }

        TEST_F(BindingTest, ParameterRefusalsComeBeforeAnyDescriptorChange)
        {
            struct Case
            {
                SQLSMALLINT m_cType;
                SQLSMALLINT m_sqlType;
                SQLLEN m_length;
                const char* m_expected;
            };
            // Each row breaks one rule: an unknown C type, an unknown SQL type, two known types
            // with no conversion between them (a date into an integer), and a negative buffer
            // length. The codes therefore show which check refused the call.
            const Case cases[] = {
                { 1234, SQL_INTEGER, 0, "ERROR HY003 S1" },
                { SQL_C_SLONG, 1234, 0, "ERROR HY004 S1" },
                { SQL_C_TYPE_DATE, SQL_INTEGER, 0, "ERROR 07006 S1" },
                { SQL_C_SLONG, SQL_INTEGER, -1, "ERROR HY090 S1" },
            };
            for (const Case& c : cases)
            {
                Statement* statement = NewStatement();
                SQLINTEGER value = 0;
                EXPECT_EQ(c.m_expected,
                    Outcome(statement, statement->SQLBindParameter(1, SQL_PARAM_INPUT, c.m_cType, c.m_sqlType, 0, 0, &value, c.m_length, nullptr)))
                    << c.m_cType << " " << c.m_sqlType;
                // A parameter is written to two descriptors, so both must still be empty. One
                // count alone would miss a refusal that came between the two writes.
                EXPECT_EQ(0, Read<int16_t>(*statement->GetAPD(), 0, SQL_DESC_COUNT));
                EXPECT_EQ(0, Read<int16_t>(*statement->GetIPD(), 0, SQL_DESC_COUNT));
            }
        }

        TEST_F(BindingTest, ParameterFieldsFollowTheSqlType)
        {
            // C type, SQL type, column size, decimal digits, then the IPD
            // field that takes them and its value.
            struct Case
            {
                SQLSMALLINT m_cType;
                SQLSMALLINT m_sqlType;
                SQLULEN m_size;
                SQLSMALLINT m_digits;
                SQLSMALLINT m_field;
                long long m_value;
            };
            // The same arguments go to different fields by SQL type. Decimal digits become the
            // scale of a DECIMAL, with 10 and 2 giving precision 10 and scale 2, but the precision
            // of a timestamp or an interval with seconds. Signedness comes from the C type:
            // SQL_C_ULONG marks the parameter unsigned and SQL_C_SLONG does not. SQL_C_TINYINT,
            // which names no sign, counts as unsigned, and character data for an integer as
            // signed.
            const Case cases[] = {
                { SQL_C_CHAR, SQL_VARCHAR, 50, 0, SQL_DESC_LENGTH, 50 },
                { SQL_C_BINARY, SQL_VARBINARY, 16, 0, SQL_DESC_LENGTH, 16 },
                { SQL_C_WCHAR, SQL_WVARCHAR, 7, 0, SQL_DESC_LENGTH, 7 },
                { SQL_C_CHAR, SQL_DECIMAL, 10, 2, SQL_DESC_PRECISION, 10 },
                { SQL_C_CHAR, SQL_DECIMAL, 10, 2, SQL_DESC_SCALE, 2 },
                { SQL_C_ULONG, SQL_INTEGER, 0, 0, SQL_DESC_UNSIGNED, SQL_TRUE },
                { SQL_C_UBIGINT, SQL_BIGINT, 0, 0, SQL_DESC_UNSIGNED, SQL_TRUE },
                { SQL_C_TINYINT, SQL_TINYINT, 0, 0, SQL_DESC_UNSIGNED, SQL_TRUE },
                { SQL_C_SLONG, SQL_INTEGER, 0, 0, SQL_DESC_UNSIGNED, SQL_FALSE },
                { SQL_C_CHAR, SQL_INTEGER, 0, 0, SQL_DESC_UNSIGNED, SQL_FALSE },
                { SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 0, 3, SQL_DESC_PRECISION, 3 },
                { SQL_C_CHAR, SQL_INTERVAL_DAY_TO_SECOND, 0, 4, SQL_DESC_PRECISION, 4 },
            };
            for (const Case& c : cases)
            {
                Statement* statement = NewStatement();
                char value[8] = {};
                // Binds parameter 2 with no parameter 1, so the fields read below must sit in the
                // record of the given number and not in the first free one.
                ASSERT_EQ(SQL_SUCCESS,
                    statement->SQLBindParameter(2, SQL_PARAM_INPUT_OUTPUT, c.m_cType, c.m_sqlType, c.m_size, c.m_digits, value, 8, &m_indicator))
                    << Diag(statement->GetDiagManager());
                ImplParamDescriptor& ipd = *statement->GetIPD();
                long long actual = 0;
                // Read has to be given the width of the field. The length is an SQLULEN, while the
                // other fields in the table are 16-bit.
                if (c.m_field == SQL_DESC_LENGTH)
                {
                    actual = static_cast<long long>(Read<SQLULEN>(ipd, 2, c.m_field));
                }
                else
                {
                    actual = Read<int16_t>(ipd, 2, c.m_field);
                }
                EXPECT_EQ(c.m_value, actual) << c.m_cType << " " << c.m_sqlType << " field " << c.m_field;
                EXPECT_EQ(c.m_sqlType, Read<int16_t>(ipd, 2, SQL_DESC_CONCISE_TYPE));
                EXPECT_EQ(SQL_PARAM_INPUT_OUTPUT, Read<int16_t>(ipd, 2, SQL_DESC_PARAMETER_TYPE));
                AppDescriptor& apd = *statement->GetAPD();
                EXPECT_EQ(c.m_cType, Read<int16_t>(apd, 2, SQL_DESC_CONCISE_TYPE));
                EXPECT_EQ(8, Read<SQLLEN>(apd, 2, SQL_DESC_OCTET_LENGTH));
                EXPECT_EQ(static_cast<void*>(value), Read<void*>(apd, 2, SQL_DESC_DATA_PTR));
                EXPECT_EQ(static_cast<void*>(&m_indicator), Read<void*>(apd, 2, SQL_DESC_INDICATOR_PTR));
                // The APD holds the address of value, which ends with this pass of the loop, so
                // the statement goes first.
                FreeStatement(statement);
            }
        }

        TEST_F(BindingTest, FailedParameterBindingRemovesOnlyWhatItAdded)
        {
            SQLINTEGER value = 0;
            ASSERT_EQ(SQL_SUCCESS, m_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, nullptr));
            // Twenty fractional digits are refused by the IPD after the APD
            // and the IPD's type were written.
            EXPECT_EQ("ERROR HY000 S1", Outcome(m_statement,
                m_statement->SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 0, 20, &value, 0, nullptr)));
            // A count of 2 in either descriptor would mean that half of parameter 2 had been left
            // behind. Both must return to the one record that stood before the call.
            EXPECT_EQ(1, Read<int16_t>(*m_statement->GetAPD(), 0, SQL_DESC_COUNT));
            EXPECT_EQ(1, Read<int16_t>(*m_statement->GetIPD(), 0, SQL_DESC_COUNT));
            // Rebinding parameter 1 the same way fails without dropping it.
            EXPECT_EQ("ERROR HY000 S1", Outcome(m_statement,
                m_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 0, 20, &value, 0, nullptr)));
            // Record 1 existed before the failing call, so the clean-up must not remove it. The
            // counts show only that the record is still there, not which of its fields the failed
            // call changed.
            EXPECT_EQ(1, Read<int16_t>(*m_statement->GetAPD(), 0, SQL_DESC_COUNT));
            EXPECT_EQ(1, Read<int16_t>(*m_statement->GetIPD(), 0, SQL_DESC_COUNT));
        }

        // Binding holds the APD and IPD locks in the order a copy between
        // the two takes them; a fixed APD-then-IPD order could deadlock
        // against the copy on one of the two address orders.
        TEST_F(BindingTest, ParameterBindingNeverDeadlocksAgainstACopyBetweenItsDescriptors)
        {
            ExplicitAppDescriptor* explicitApd = NewExplicitDescriptor();
            ASSERT_EQ(SQL_SUCCESS, m_statement->SQLSetStmtAttrW(SQL_ATTR_APP_PARAM_DESC, explicitApd->GetHandle(), 0));
            Descriptor* ipd = m_statement->GetIPD();
            Descriptor* apd = m_statement->GetAPD();
            // Read by the copying thread while this one writes it, so it has to be atomic. A plain
            // bool would be a data race.
            std::atomic<bool> done(false);
            std::thread copier([&]() {
                while (!done.load())
                {
                    // Copying in both directions makes the thread ask for the same two locks from
                    // each side. The return codes are ignored, because a refused copy does not
                    // matter here.
                    ipd->SQLCopyDesc(apd);
                    apd->SQLCopyDesc(ipd);
                }
            });
            SQLINTEGER value = 0;
            // Nothing is asserted about the bindings. The test passes by finishing, and a deadlock
            // shows as a hang. The many rounds give the two threads more chances to meet between
            // the first and the second lock.
            for (int i = 0; i < 2000; ++i)
            {
                m_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, nullptr);
            }
            // Must come before the join, since the copying thread leaves its loop only when it
            // sees this flag.
            done = true;
            copier.join();
        }
    }
}
