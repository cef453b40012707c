// Application descriptors: the type rules of their records, the record
// table and its count, bookmarks, records by SQLSetDescRec and
// SQLGetDescRec, copies, the data-at-execution search, the generation
// stamp, and explicit descriptors that go while statements use them.
#include "odbc/descriptor/StatementFixture.h"

#include "odbc/descriptor/ImplicitAppDescriptor.h"
#include "typeddata/SqlCData.h"

#include <sqlext.h>

#include <cstring>
#include <functional>

using namespace Kolvo::ODBC;
using namespace KolvoTest;

namespace
{
    class AppDescriptorTest : public StatementFixture
    {
    protected:
        // Type, interval code and concise type of a record.
        std::string Types(Descriptor& io_descriptor, short in_record)
        {
            return std::to_string(Read<SQLSMALLINT>(io_descriptor, in_record, SQL_DESC_TYPE)) + "/" +
                std::to_string(Read<SQLSMALLINT>(io_descriptor, in_record, SQL_DESC_DATETIME_INTERVAL_CODE)) + "/" +
                std::to_string(Read<SQLSMALLINT>(io_descriptor, in_record, SQL_DESC_CONCISE_TYPE));
        }

        void Bind(AppDescriptor& io_descriptor, short in_record)
        {
            ASSERT_EQ(SQL_SUCCESS, Set(io_descriptor, in_record, SQL_DESC_DATA_PTR, reinterpret_cast<intptr_t>(m_data)))
                << Diag(io_descriptor);
        }

        char m_data[64] = {};
    };
}

TEST_F(AppDescriptorTest, TypeConciseTypeAndIntervalCodeStayConsistent)
{
    struct Step
    {
        short m_field;
        intptr_t m_value;
        const char* m_diagnostics; // after the step
        const char* m_types;       // type/code/concise afterwards
    };
    // Each row runs on the record the rows before it left.
    const Step steps[] = {
        // SQL_DATETIME needs a date/time code first.
        { SQL_DESC_TYPE, SQL_DATETIME, "HY021/1312", "99/0/99" },
        { SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP, "", "99/3/99" },
        { SQL_DESC_TYPE, SQL_DATETIME, "", "9/3/93" },
        // SQL_INTERVAL takes the same code as DAY.
        { SQL_DESC_TYPE, SQL_INTERVAL, "", "10/3/103" },
        { SQL_DESC_CONCISE_TYPE, SQL_C_INTERVAL_MINUTE_TO_SECOND, "", "10/13/113" },
        // The ODBC 2 date code is a date/time type of code 1.
        { SQL_DESC_CONCISE_TYPE, SQL_C_DATE, "", "9/1/9" },
        { SQL_DESC_TYPE, SQL_C_SLONG, "", "-16/0/-16" },
        { SQL_DESC_DATETIME_INTERVAL_CODE, 14, "", "-16/14/-16" },
        { SQL_DESC_TYPE, SQL_INTERVAL, "HY021/1315", "-16/14/-16" },
        { SQL_DESC_TYPE, SQL_VARCHAR, "HY021/1310", "-16/14/-16" },
        { SQL_DESC_CONCISE_TYPE, SQL_VARCHAR, "HY021/1060", "-16/14/-16" },
    };
    AppDescriptor& ard = *m_statement->GetARD();
    for (const Step& step : steps)
    {
        Set(ard, 1, step.m_field, step.m_value);
        EXPECT_EQ(step.m_diagnostics, Diag(ard)) << step.m_field << " := " << step.m_value;
        EXPECT_EQ(step.m_types, Types(ard, 1)) << step.m_field << " := " << step.m_value;
    }
}

TEST_F(AppDescriptorTest, LengthPrecisionAndScaleFollowTheCType)
{
    AppDescriptor& ard = *m_statement->GetARD();
    // An interval: the precision is also the scale; the length stays.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 1, SQL_DESC_CONCISE_TYPE, SQL_C_INTERVAL_DAY_TO_SECOND));
    const SQLULEN leading = Read<SQLULEN>(ard, 1, SQL_DESC_LENGTH);
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 1, SQL_DESC_PRECISION, 5));
    EXPECT_EQ(5, Read<SQLSMALLINT>(ard, 1, SQL_DESC_PRECISION));
    EXPECT_EQ(5, Read<SQLSMALLINT>(ard, 1, SQL_DESC_SCALE));
    EXPECT_EQ(leading, Read<SQLULEN>(ard, 1, SQL_DESC_LENGTH));
    // Character data: the precision is also the length.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 2, SQL_DESC_CONCISE_TYPE, SQL_C_CHAR));
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 2, SQL_DESC_PRECISION, 5));
    EXPECT_EQ(5u, Read<SQLULEN>(ard, 2, SQL_DESC_LENGTH));
    EXPECT_EQ(5, Read<SQLSMALLINT>(ard, 2, SQL_DESC_PRECISION));
    // A numeric's length is its precision; a timestamp's scale its precision.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 3, SQL_DESC_CONCISE_TYPE, SQL_C_NUMERIC));
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 3, SQL_DESC_PRECISION, 12));
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 3, SQL_DESC_OCTET_LENGTH, 100));
    EXPECT_EQ(12u, Read<SQLULEN>(ard, 3, SQL_DESC_LENGTH));
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 4, SQL_DESC_CONCISE_TYPE, SQL_C_TYPE_TIMESTAMP));
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 4, SQL_DESC_PRECISION, 3));
    EXPECT_EQ(3, Read<SQLSMALLINT>(ard, 4, SQL_DESC_SCALE));
}

TEST_F(AppDescriptorTest, SettingTheConciseTypeUnbindsTheBuffer)
{
    AppDescriptor& ard = *m_statement->GetARD();
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 1, SQL_DESC_CONCISE_TYPE, SQL_C_CHAR));
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 1, SQL_DESC_OCTET_LENGTH, 64));
    Bind(ard, 1);
    EXPECT_EQ(static_cast<void*>(m_data), Read<void*>(ard, 1, SQL_DESC_DATA_PTR));
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 1, SQL_DESC_CONCISE_TYPE, SQL_C_CHAR));
    EXPECT_EQ(nullptr, Read<void*>(ard, 1, SQL_DESC_DATA_PTR));
}

TEST_F(AppDescriptorTest, RecordRangeChecksOfTheRecordItself)
{
    AppDescriptorRecord record(*m_connection->GetDSIConnection());
    const struct
    {
        short m_field;
        int32_t m_value;
        bool m_taken;
    } cases[] = {
        { SQL_DESC_NUM_PREC_RADIX, 0, true },
        { SQL_DESC_NUM_PREC_RADIX, 2, true },
        { SQL_DESC_NUM_PREC_RADIX, 10, true },
        { SQL_DESC_NUM_PREC_RADIX, 8, false },
        { 16386, 116, true },
        { 16386, 117, false },
    };
    for (const auto& entry : cases)
    {
        int32_t value = entry.m_value;
        bool taken = true;
        try
        {
            record.SetField(nullptr, entry.m_field, &value, 0);
        }
        catch (const Kolvo::Support::ErrorException& e)
        {
            taken = false;
            // No state of its own: posted as HY000.
            EXPECT_EQ(Kolvo::Support::DIAG_INVALID, e.GetStateKey());
        }
        EXPECT_EQ(entry.m_taken, taken) << entry.m_field << " := " << entry.m_value;
    }
    // The application can read the radix but not set it.
    AppDescriptor& ard = *m_statement->GetARD();
    EXPECT_EQ(SQL_ERROR, Set(ard, 1, SQL_DESC_NUM_PREC_RADIX, 10));
    EXPECT_EQ("HY091/1320", Diag(ard));
    EXPECT_EQ(SQL_ERROR, Set(ard, 1, 16386, 117));
    EXPECT_EQ("HY000/1314", Diag(ard));
}

TEST_F(AppDescriptorTest, BookmarkRecordOnlyOnTheRowDescriptor)
{
    AppDescriptor& apd = *m_statement->GetAPD();
    SQLSMALLINT type = 0;
    EXPECT_EQ(SQL_ERROR, Get(apd, 0, SQL_DESC_TYPE, type));
    EXPECT_EQ("07009/1037", Diag(apd));
    EXPECT_EQ(SQL_SUCCESS, Set(apd, 0, SQL_DESC_CONCISE_TYPE, SQL_C_LONG));
    EXPECT_FALSE(apd.DynamicHasRecord(0));
    EXPECT_EQ(SQL_ERROR, apd.SQLSetDescRec(0, SQL_C_LONG, 0, 4, 0, 0, m_data, nullptr, nullptr));
    EXPECT_EQ("07009/1037", Diag(apd));

    AppDescriptor& ard = *m_statement->GetARD();
    EXPECT_EQ(SQL_C_DEFAULT, Read<SQLSMALLINT>(ard, 0, SQL_DESC_TYPE));
    EXPECT_EQ(1, Read<SQLSMALLINT>(ard, 0, SQL_DESC_ALLOC_TYPE));
    EXPECT_EQ(2, Read<SQLSMALLINT>(*NewExplicitDescriptor(), 0, SQL_DESC_ALLOC_TYPE));
    EXPECT_EQ(1u, Read<SQLULEN>(ard, 0, SQL_DESC_ARRAY_SIZE));
    void* pointer = nullptr;
    EXPECT_EQ(SQL_ERROR, Get(ard, 0, SQL_DESC_ROWS_PROCESSED_PTR, pointer));
    EXPECT_EQ("HY091", States(ard));
}

TEST_F(AppDescriptorTest, TheCountAndTheRecordTable)
{
    AppDescriptor& ard = *m_statement->GetARD();
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 0, SQL_DESC_COUNT, 3));
    EXPECT_EQ(3, Read<SQLSMALLINT>(ard, 0, SQL_DESC_COUNT));
    EXPECT_EQ(SQL_C_DEFAULT, Read<SQLSMALLINT>(ard, 2, SQL_DESC_TYPE));
    EXPECT_FALSE(ard.DynamicHasRecord(2));
    SQLSMALLINT type = 0;
    EXPECT_EQ(SQL_NO_DATA, Get(ard, 4, SQL_DESC_TYPE, type));

    // Unbinding the last bound column lowers the count to the one before.
    AppDescriptor& other = *m_statement->GetAPD();
    Bind(other, 1);
    Bind(other, 3);
    other.DropRecord(3);
    EXPECT_EQ(1, Read<SQLSMALLINT>(other, 0, SQL_DESC_COUNT));
    Bind(other, 2);
    EXPECT_EQ(2, Read<SQLSMALLINT>(other, 0, SQL_DESC_COUNT));
    Bind(other, 3);
    other.DropRecord(1);
    EXPECT_EQ(3, Read<SQLSMALLINT>(other, 0, SQL_DESC_COUNT));

    // Lowering the count deletes the records above it.
    ASSERT_EQ(SQL_SUCCESS, Set(other, 0, SQL_DESC_COUNT, 1));
    EXPECT_FALSE(other.DynamicHasRecord(2));
    EXPECT_FALSE(other.DynamicHasRecord(3));
    Bind(other, 5);
    EXPECT_EQ(5, Read<SQLSMALLINT>(other, 0, SQL_DESC_COUNT));
}

TEST_F(AppDescriptorTest, SequentialRecordsBeforeExecution)
{
    const struct
    {
        std::vector<short> m_bound;
        short m_count; // 0: as the bindings leave it
        bool m_passes;
    } cases[] = {
        { { 1, 2 }, 0, true },
        { { 1, 3 }, 3, false },
        { { 1, 2 }, 1, false },
        { {}, 0, true },
    };
    for (const auto& entry : cases)
    {
        AppDescriptor& apd = *NewExplicitDescriptor();
        for (short record : entry.m_bound)
        {
            Bind(apd, record);
        }
        if (entry.m_count != 0)
        {
            apd.GetHeader().m_count = entry.m_count;
        }
        bool passed = true;
        try
        {
            apd.CheckSequentialRecords(entry.m_bound.empty() ? 0 : 2);
        }
        catch (const Kolvo::Support::ErrorException& e)
        {
            passed = false;
            EXPECT_EQ(Kolvo::Support::DIAG_COUNT_FIELD_INCORRECT, e.GetStateKey());
        }
        EXPECT_EQ(entry.m_passes, passed) << entry.m_bound.size() << " " << entry.m_count;
    }
}

TEST_F(AppDescriptorTest, SetAndGetRecord)
{
    AppDescriptor& ard = *m_statement->GetARD();
    SQLLEN length = 0;
    SQLLEN indicator = 0;
    ASSERT_EQ(SQL_SUCCESS, ard.SQLSetDescRec(2, SQL_DATETIME, SQL_CODE_TIMESTAMP, 16, 3, 0, m_data, &length, &indicator))
        << Diag(ard);
    EXPECT_EQ("9/3/93", Types(ard, 2));
    EXPECT_EQ(&length, Read<SQLLEN*>(ard, 2, SQL_DESC_OCTET_LENGTH_PTR));
    EXPECT_EQ(&indicator, Read<SQLLEN*>(ard, 2, SQL_DESC_INDICATOR_PTR));
    EXPECT_EQ(static_cast<void*>(m_data), Read<void*>(ard, 2, SQL_DESC_DATA_PTR));
    EXPECT_TRUE(ard.HasModifiedBoundColumns());

    SQLSMALLINT type = 0, subType = 0, precision = 0, scale = 0, nullable = 77, nameLength = 77;
    SQLLEN octetLength = 0;
    ASSERT_EQ(SQL_SUCCESS,
        ard.SQLGetDescRecW(2, nullptr, 0, &nameLength, &type, &subType, &octetLength, &precision, &scale, &nullable));
    EXPECT_EQ(SQL_DATETIME, type);
    EXPECT_EQ(SQL_CODE_TIMESTAMP, subType);
    EXPECT_EQ(16, octetLength);
    EXPECT_EQ(3, precision);
    EXPECT_EQ(3, scale);
    // An application record has no name and no nullability.
    EXPECT_EQ(77, nameLength);
    EXPECT_EQ(77, nullable);

    // A refused subtype leaves nothing of the call behind but the record.
    EXPECT_EQ(SQL_ERROR, ard.SQLSetDescRec(3, SQL_INTERVAL, 14, 0, 0, 0, m_data, nullptr, nullptr));
    EXPECT_EQ("HY021/1316", Diag(ard));
    EXPECT_EQ(SQL_C_DEFAULT, Read<SQLSMALLINT>(ard, 3, SQL_DESC_TYPE));
}

TEST_F(AppDescriptorTest, CopyKeepsRecordNumbersAndGaps)
{
    AppDescriptor& ard = *m_statement->GetARD();
    SQLLEN indicator = 0;
    ASSERT_EQ(SQL_SUCCESS, ard.SQLSetDescRec(1, SQL_C_CHAR, 0, 20, 0, 0, m_data, nullptr, &indicator));
    ASSERT_EQ(SQL_SUCCESS, ard.SQLSetDescRec(3, SQL_C_DOUBLE, 0, 8, 0, 0, m_data + 32, nullptr, nullptr));
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 0, SQL_DESC_ARRAY_SIZE, 7));
    ExplicitAppDescriptor& copy = *NewExplicitDescriptor();
    Bind(copy, 5);
    ASSERT_EQ(SQL_SUCCESS, copy.SQLCopyDesc(&ard)) << Diag(copy);
    EXPECT_EQ(3, Read<SQLSMALLINT>(copy, 0, SQL_DESC_COUNT));
    EXPECT_EQ(7u, Read<SQLULEN>(copy, 0, SQL_DESC_ARRAY_SIZE));
    EXPECT_EQ(SQL_C_CHAR, Read<SQLSMALLINT>(copy, 1, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(20, Read<SQLLEN>(copy, 1, SQL_DESC_OCTET_LENGTH));
    EXPECT_EQ(&indicator, Read<SQLLEN*>(copy, 1, SQL_DESC_INDICATOR_PTR));
    EXPECT_EQ(static_cast<void*>(m_data), Read<void*>(copy, 1, SQL_DESC_DATA_PTR));
    EXPECT_FALSE(copy.DynamicHasRecord(2));
    EXPECT_EQ(SQL_C_DEFAULT, Read<SQLSMALLINT>(copy, 2, SQL_DESC_TYPE));
    EXPECT_EQ(SQL_C_DOUBLE, Read<SQLSMALLINT>(copy, 3, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(static_cast<void*>(m_data + 32), Read<void*>(copy, 3, SQL_DESC_DATA_PTR));
    EXPECT_FALSE(copy.DynamicHasRecord(5));
    // 1 (the implicit ARD) stays with the source; the copy stays explicit.
    EXPECT_EQ(2, Read<SQLSMALLINT>(copy, 0, SQL_DESC_ALLOC_TYPE));
}

TEST_F(AppDescriptorTest, TheGenerationChangesWithEveryChangeAndOnlyThen)
{
    AppDescriptor& ard = *m_statement->GetARD();
    ExplicitAppDescriptor& other = *NewExplicitDescriptor();
    EXPECT_NE(ard.GetGeneration(), other.GetGeneration());
    // A write through each road that can change what a cursor bound.
    const std::vector<std::function<void()>> changes = {
        [&]() { Bind(ard, 1); },
        [&]() { Set(ard, 1, SQL_DESC_OCTET_LENGTH, 8); },
        [&]() { Set(ard, 1, SQL_DESC_CONCISE_TYPE, SQL_C_DOUBLE); },
        [&]() { Set(ard, 0, SQL_DESC_COUNT, 0); },
        [&]() { Set(ard, 0, SQL_DESC_ARRAY_SIZE, 4); },
        [&]() { ard.SQLSetDescRec(2, SQL_C_LONG, 0, 4, 0, 0, m_data, nullptr, nullptr); },
        [&]() { ard.DropRecord(2); },
        [&]() { ard.SQLCopyDesc(&other); },
        [&]() { ard.FindOrCreateRecord(4); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        const uint64_t before = ard.GetGeneration();
        changes[i]();
        EXPECT_NE(before, ard.GetGeneration()) << i;
    }
    // Reads and the cursor's own working values leave it.
    const uint64_t before = ard.GetGeneration();
    Read<SQLSMALLINT>(ard, 0, SQL_DESC_COUNT);
    ard.m_bindOffset = 16;
    ard.SetModifiedBoundColumns(false);
    EXPECT_EQ(before, ard.GetGeneration());
}

TEST_F(AppDescriptorTest, FreeingAnExplicitDescriptorGivesEveryStatementItsImplicitOneBack)
{
    Statement* second = NewStatement();
    ExplicitAppDescriptor* shared = NewExplicitDescriptor();
    m_statement->SetARDExplicitDescriptor(shared);
    m_statement->SetAPDExplicitDescriptor(shared);
    second->SetARDExplicitDescriptor(shared);
    EXPECT_EQ(shared, m_statement->GetARD());
    FreeExplicitDescriptor(shared);
    EXPECT_EQ(m_statement->GetImplicitARD(), m_statement->GetARD());
    EXPECT_EQ(m_statement->GetImplicitAPD(), m_statement->GetAPD());
    EXPECT_EQ(second->GetImplicitARD(), second->GetARD());
    // And binding works on it.
    Bind(*m_statement->GetARD(), 1);
}

// One explicit descriptor as both the ARD and the APD, one of the two then
// set back to the implicit descriptor: the statement still uses it in the
// other, so its free finds the statement and gives that one back too.
TEST_F(AppDescriptorTest, ADescriptorLeftInOneOfTwoSlotsIsStillGivenBackAtItsFree)
{
    const struct
    {
        const char* m_name;
        bool m_rowSlotLeft;
    } cases[] = { { "the APD set back", false }, { "the ARD set back", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Statement* statement = NewStatement();
        ExplicitAppDescriptor* shared = NewExplicitDescriptor();
        statement->SetARDExplicitDescriptor(shared);
        statement->SetAPDExplicitDescriptor(shared);
        if (c.m_rowSlotLeft)
        {
            statement->SetARDExplicitDescriptor(statement->GetImplicitARD());
        }
        else
        {
            statement->SetAPDExplicitDescriptor(statement->GetImplicitAPD());
        }
        AppDescriptor* implicitARD = statement->GetImplicitARD();
        AppDescriptor* implicitAPD = statement->GetImplicitAPD();
        EXPECT_EQ(c.m_rowSlotLeft ? implicitARD : shared, statement->GetARD());
        EXPECT_EQ(c.m_rowSlotLeft ? shared : implicitAPD, statement->GetAPD());
        FreeExplicitDescriptor(shared);
        EXPECT_EQ(statement->GetImplicitARD(), statement->GetARD());
        EXPECT_EQ(statement->GetImplicitAPD(), statement->GetAPD());
        Bind(*statement->GetARD(), 1);
        Bind(*statement->GetAPD(), 1);
    }
}

TEST_F(AppDescriptorTest, DataAtExecutionSearchColumnWise)
{
    AppDescriptor& apd = *NewExplicitDescriptor();
    // Parameter 1: a long without lengths, never at execution time.
    // Parameter 2: characters of octet length 20, at execution time in
    // row 3 only.
    ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescRec(1, SQL_C_LONG, 0, 4, 0, 0, m_data, nullptr, nullptr));
    // With a bind offset of 100 the lengths of row 3 are read at byte 116.
    alignas(8) unsigned char lengths2[160] = {};
    const SQLLEN atExecution = SQL_LEN_DATA_AT_EXEC(10);
    memcpy(lengths2 + 116, &atExecution, sizeof(atExecution));
    ASSERT_EQ(SQL_SUCCESS,
        apd.SQLSetDescRec(2, SQL_C_CHAR, 0, 20, 0, 0, m_data, reinterpret_cast<SQLLEN*>(lengths2), nullptr));
    SQLUSMALLINT operations[3] = { SQL_PARAM_PROCEED, SQL_PARAM_IGNORE, SQL_PARAM_PROCEED };
    ASSERT_EQ(SQL_SUCCESS, Set(apd, 0, SQL_DESC_ARRAY_SIZE, 3));
    ASSERT_EQ(SQL_SUCCESS, Set(apd, 0, SQL_DESC_ARRAY_STATUS_PTR, reinterpret_cast<intptr_t>(operations)));
    apd.m_bindOffset = 100;

    unsigned short parameter = 0;
    uint64_t row = 0;
    uint64_t set = 0;
    ASSERT_TRUE(apd.FindNextNeedDataAtExecParamValue(true, parameter, row, set));
    EXPECT_EQ(2, parameter);
    EXPECT_EQ(3u, row);
    EXPECT_EQ(2u, set);
    const AppDescriptorRecord* record = apd.GetRecordOrDefault(2);
    EXPECT_EQ(140, record->GetCData()->GetOffset());
    EXPECT_EQ(116u, record->m_lengthOffset);
    // Nothing after it: the outputs stay.
    EXPECT_FALSE(apd.FindNextNeedDataAtExecParamValue(false, parameter, row, set));
    EXPECT_EQ(2, parameter);
    EXPECT_EQ(3u, row);
}

TEST_F(AppDescriptorTest, DataAtExecutionSearchRowWise)
{
    AppDescriptor& apd = *NewExplicitDescriptor();
    // Rows of 64 bytes: data at 0, octet length at 16, indicator at 24.
    alignas(8) unsigned char rows[4 * 64] = {};
    auto at = [&rows](int in_row, int in_offset) { return reinterpret_cast<SQLLEN*>(rows + 64 * in_row + in_offset); };
    ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescRec(1, SQL_C_CHAR, 0, 16, 0, 0, rows, at(0, 16), at(0, 24)));
    ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescRec(2, SQL_C_CHAR, 0, 16, 0, 0, rows + 32, at(0, 48), nullptr));
    ASSERT_EQ(SQL_SUCCESS, Set(apd, 0, SQL_DESC_BIND_TYPE, 64));
    ASSERT_EQ(SQL_SUCCESS, Set(apd, 0, SQL_DESC_ARRAY_SIZE, 4));
    // Row 1: parameter 1 at execution time but NULL, which wins.
    *at(0, 16) = SQL_DATA_AT_EXEC;
    *at(0, 24) = SQL_NULL_DATA;
    // Row 3: both parameters at execution time.
    *at(2, 16) = SQL_DATA_AT_EXEC;
    *at(2, 48) = SQL_LEN_DATA_AT_EXEC(0);

    unsigned short parameter = 0;
    uint64_t row = 0;
    uint64_t set = 0;
    ASSERT_TRUE(apd.FindNextNeedDataAtExecParamValue(true, parameter, row, set));
    EXPECT_EQ(1, parameter);
    EXPECT_EQ(3u, row);
    // Without a status array the set number is the row.
    EXPECT_EQ(3u, set);
    EXPECT_EQ(128, apd.GetRecordOrDefault(1)->GetCData()->GetOffset());
    EXPECT_EQ(128u, apd.GetRecordOrDefault(1)->m_lengthOffset);
    ASSERT_TRUE(apd.FindNextNeedDataAtExecParamValue(false, parameter, row, set));
    EXPECT_EQ(2, parameter);
    EXPECT_EQ(3u, row);
    // After the last parameter of a row the search goes on at row + 1.
    *at(3, 16) = SQL_DATA_AT_EXEC;
    ASSERT_TRUE(apd.FindNextNeedDataAtExecParamValue(false, parameter, row, set));
    EXPECT_EQ(1, parameter);
    EXPECT_EQ(4u, row);
    EXPECT_EQ(4u, set);
}
