// The implementation parameter descriptor: its record table and count, the
// read-only and unnamed rules, ODBC 2 date codes, the verbose date/time
// and interval types, population by the data store, copies, and the
// parameter sources it makes.
#include "odbc/descriptor/StatementFixture.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/exceptions/CallbackException.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "odbc/descriptor/ExecuteParamSource.h"
#include "odbc/descriptor/PushParamSource.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <functional>

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace KolvoTest;

namespace
{
    // A data store's prepared statement that describes its parameters
    // through the manager it is given.
    class DescribingExecutor : public DSI::IQueryExecutor
    {
    public:
        explicit DescribingExecutor(std::function<void(DSI::IParameterManager&)> in_describe) : m_describe(in_describe) {}

        void CancelExecute() override {}
        void ClearCancel() override {}
        // Hands the manager to the callback, which makes this the one override that does any work.
        // The others are empty or return fixed answers to complete the interface.
        void PopulateParameters(DSI::IParameterManager* in_manager) override { m_describe(*in_manager); }
        void PushParamData(unsigned long long, DSI::IParameterSource*) override {}
        void FinalizePushedParamData() override {}
        void Execute(Support::IWarningListener*, DSI::IParameterSetIter*, DSI::IParameterSetIter*, DSI::IParameterSetStatusSet*) override
        {
        }
        DSI::IResults* GetResults() override { return nullptr; }
        // The answer 0 does not limit the population: the test below registers parameter 2 through
        // this executor and then reads a count of 2.
        unsigned short GetNumParams() override { return 0; }

    private:
        std::function<void(DSI::IParameterManager&)> m_describe;
    };

    class ImplParamDescriptorTest : public StatementFixture
    {
    protected:
        ImplParamDescriptor& Ipd() { return *m_statement->GetIPD(); }

        // The key of the failure a callback raises.
        template <typename Call>
        static std::string CallbackKey(Call in_call)
        {
            // Turns an expected exception into its message key, so that a test can compare it in
            // one line. An exception of another type passes through and fails the test.
            try
            {
                in_call();
            }
            catch (const Support::ErrorException& e)
            {
                return Utf8(e.GetMessageKeyOrText());
            }
            // Reached when nothing was thrown. The empty text differs from each key the tests
            // expect, so a missing failure shows up as a mismatch.
            return "";
        }
    };
}

TEST_F(ImplParamDescriptorTest, RecordsCountAndGaps)
{
    EXPECT_EQ(0, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_COUNT));
    EXPECT_EQ(SQL_DESC_ALLOC_AUTO, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_ALLOC_TYPE));
    // Setting a field creates the record. Creating record 5 first raises the count to 5 although
    // records 1 to 4 do not exist.
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 5, SQL_DESC_PARAMETER_TYPE, SQL_PARAM_OUTPUT));
    EXPECT_EQ(5, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_COUNT));
    EXPECT_FALSE(Ipd().DynamicHasRecord(3));
    // A gap below the count can still be read and answers with defaults: an input parameter that
    // is nullable.
    EXPECT_EQ(SQL_PARAM_INPUT, Read<SQLSMALLINT>(Ipd(), 3, SQL_DESC_PARAMETER_TYPE));
    EXPECT_EQ(SQL_NULLABLE, Read<SQLSMALLINT>(Ipd(), 3, SQL_DESC_NULLABLE));
    // The sequence check up to 5 fails while any of records 1 to 4 is missing. The loop fills
    // those four, after which the same call must return without throwing.
    EXPECT_THROW(Ipd().CheckSequentialRecords(5), Support::ErrorException);
    for (short record = 1; record <= 4; ++record)
    {
        ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), record, SQL_DESC_CONCISE_TYPE, SQL_INTEGER));
    }
    Ipd().CheckSequentialRecords(5);

    // Dropping the last record lowers the count to the record before it;
    // dropping another leaves a gap.
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 0, SQL_DESC_COUNT, 3));
    EXPECT_FALSE(Ipd().DynamicHasRecord(5));
    // Records 1, 2 and 3 exist at this point. Dropping 2 leaves 3 as the highest, so the count
    // stays 3; dropping 3 then makes 1 the highest, because 2 is already gone, and the count falls
    // to 1.
    Ipd().DropRecord(2);
    EXPECT_EQ(3, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_COUNT));
    Ipd().DropRecord(3);
    EXPECT_EQ(1, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_COUNT));

    // Record 2 is an empty slot below the cut, record 3 is past it.
    SQLSMALLINT type = 0;
    EXPECT_EQ(SQL_SUCCESS, Get(Ipd(), 2, SQL_DESC_TYPE, type));
    EXPECT_EQ(SQL_NO_DATA, Get(Ipd(), 3, SQL_DESC_TYPE, type));
    // Record 0 has no type field, so asking for it is an error with 07009, unlike a record past
    // the end, which gives SQL_NO_DATA. SQLSetDescRec refuses record 0 with the same diagnostics.
    EXPECT_EQ(SQL_ERROR, Get(Ipd(), 0, SQL_DESC_TYPE, type));
    EXPECT_EQ("07009/1037", Diag(Ipd()));
    EXPECT_EQ(SQL_ERROR, Ipd().SQLSetDescRec(0, SQL_INTEGER, 0, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ("07009/1037", Diag(Ipd()));
}

TEST_F(ImplParamDescriptorTest, ReadOnlyFieldsAndTheUnnamedRule)
{
    // These are refused because of the field, whatever the value, so 0 serves for all of them.
    const short readOnly[] = { SQL_DESC_UNSIGNED, SQL_DESC_FIXED_PREC_SCALE, SQL_DESC_CASE_SENSITIVE, SQL_DESC_TYPE_NAME,
        SQL_DESC_LOCAL_TYPE_NAME, SQL_DESC_NUM_PREC_RADIX, SQL_DESC_NULLABLE, SQL_DESC_ALLOC_TYPE };
    for (short field : readOnly)
    {
        EXPECT_EQ(SQL_ERROR, Set(Ipd(), 1, field, 0)) << field;
        EXPECT_EQ("HY091/1320", Diag(Ipd())) << field;
    }
    // This field is writable, but not with SQL_NAMED. The state is therefore HY092, for a bad
    // value, and not the HY091 of the read-only fields above.
    EXPECT_EQ(SQL_ERROR, Set(Ipd(), 1, SQL_DESC_UNNAMED, SQL_NAMED));
    EXPECT_EQ("HY092/1308", Diag(Ipd()));
    EXPECT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_UNNAMED, SQL_UNNAMED));
}

TEST_F(ImplParamDescriptorTest, DateCodesFollowTheApplicationsOdbcVersion)
{
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_CONCISE_TYPE, SQL_TYPE_TIMESTAMP));
    EXPECT_EQ(SQL_TYPE_TIMESTAMP, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_CONCISE_TYPE));
    // The version changes after the type was stored, and the same record then reads as 11 where it
    // read 93 before. The translation to the ODBC 2 code thus takes place on reading.
    m_statement->GetDiagManager().SetODBCVersion(SQL_OV_ODBC2);
    EXPECT_EQ(SQL_TIMESTAMP, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_CONCISE_TYPE));
    // The verbose type is the same under both.
    EXPECT_EQ(SQL_DATETIME, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_TYPE));
}

TEST_F(ImplParamDescriptorTest, TypeNineAndTenAreTheVerboseTypesCompletedByTheCode)
{
    // One set on record 1, with the diagnostics it must leave (empty on success) and the concise
    // type the record must have afterwards. The steps share the record, so their order is part of
    // the test.
    struct Step
    {
        short m_field;
        intptr_t m_value;
        const char* m_diagnostics;
        short m_conciseType;
    };
    // The verbose type needs a code stored beforehand. SQL_DATETIME alone is refused and the
    // concise type stays 0. Once code 3 is stored, SQL_DATETIME gives 93, and SQL_INTERVAL with
    // the same 3 gives 103, SQL_INTERVAL_DAY. Clearing the code leaves 103 in place, but the next
    // SQL_INTERVAL is refused. A refused step keeps the previous concise type. The last step shows
    // that 10 means SQL_TIME in the concise field, whereas the type field takes it as
    // SQL_INTERVAL.
    const Step steps[] = {
        { SQL_DESC_TYPE, SQL_DATETIME, "HY021/1312", 0 },
        { SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP, "", 0 },
        { SQL_DESC_TYPE, SQL_DATETIME, "", SQL_TYPE_TIMESTAMP },
        { SQL_DESC_TYPE, SQL_INTERVAL, "", SQL_INTERVAL_DAY },
        { SQL_DESC_DATETIME_INTERVAL_CODE, 0, "", SQL_INTERVAL_DAY },
        { SQL_DESC_TYPE, SQL_INTERVAL, "HY021/1315", SQL_INTERVAL_DAY },
        // Other codes act as the concise type; an unknown one is refused.
        { SQL_DESC_TYPE, SQL_INTEGER, "", SQL_INTEGER },
        { SQL_DESC_TYPE, 9999, "HY021/1310", SQL_INTEGER },
        // The ODBC 2 codes stay concise types through SQL_DESC_CONCISE_TYPE.
        { SQL_DESC_CONCISE_TYPE, SQL_TIME, "", SQL_TYPE_TIME },
    };
    for (const Step& step : steps)
    {
        // The result of the call is not checked here, since the diagnostics tell success from
        // failure and also say which failure it was.
        Set(Ipd(), 1, step.m_field, step.m_value);
        EXPECT_EQ(step.m_diagnostics, Diag(Ipd())) << step.m_field << " := " << step.m_value;
        EXPECT_EQ(step.m_conciseType, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_CONCISE_TYPE)) << step.m_field << " := " << step.m_value;
    }
}

TEST_F(ImplParamDescriptorTest, TheSameConciseTypeKeepsTheDescription)
{
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_CONCISE_TYPE, SQL_DECIMAL));
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_PRECISION, 12));
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_SCALE, 4));
    // Setting the type the record already has must not reset it: precision 12 and scale 4 survive.
    // Applications may repeat the type without losing what they described.
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_CONCISE_TYPE, SQL_DECIMAL));
    EXPECT_EQ(12, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_PRECISION));
    EXPECT_EQ(4, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_SCALE));
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_CONCISE_TYPE, SQL_NUMERIC));
    // A different type does reset the description, even one as close as SQL_NUMERIC. The check is
    // that 12 is gone, without fixing the default that replaces it.
    EXPECT_NE(12, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_PRECISION));

    // A double's precision is fixed.
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 2, SQL_DESC_CONCISE_TYPE, SQL_DOUBLE));
    const SQLSMALLINT precision = Read<SQLSMALLINT>(Ipd(), 2, SQL_DESC_PRECISION);
    // The set reports success but has no effect, so the value read before it must come back
    // instead of 5.
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 2, SQL_DESC_PRECISION, 5));
    EXPECT_EQ(precision, Read<SQLSMALLINT>(Ipd(), 2, SQL_DESC_PRECISION));
}

TEST_F(ImplParamDescriptorTest, RecordsBySetAndGetRecord)
{
    std::vector<unsigned char> name = ToSqlWchar("amount");
    // The name is set first because SQLSetDescRec has no argument for it. Reading it back
    // afterwards shows that the record call leaves an existing name alone.
    ASSERT_EQ(SQL_SUCCESS, Ipd().SQLSetDescFieldW(2, SQL_DESC_NAME, name.data(), SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, Ipd().SQLSetDescRec(2, SQL_DECIMAL, 0, 0, 10, 2, nullptr, nullptr, nullptr)) << Diag(Ipd());
    // Room for ten characters holds the six of the name and the terminator.
    std::vector<unsigned char> buffer = SqlWcharBuffer(10);
    SQLSMALLINT nameLength = 0, type = 0, subType = 0, precision = 0, scale = 0, nullable = 0;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS,
        Ipd().SQLGetDescRecW(2, reinterpret_cast<wchar_t*>(buffer.data()), 10, &nameLength, &type, &subType, &length,
            &precision, &scale, &nullable));
    EXPECT_EQ("amount", ReadSqlWchar(buffer.data()));
    // In characters.
    EXPECT_EQ(6, nameLength);
    EXPECT_EQ(SQL_DECIMAL, type);
    EXPECT_EQ(0, subType);
    EXPECT_EQ(10, precision);
    EXPECT_EQ(2, scale);
    EXPECT_EQ(SQL_NULLABLE, nullable);

    // Here type and code arrive in one call, so no code has to be stored first. SQL_INTERVAL with
    // code 13 gives the concise type 113.
    ASSERT_EQ(SQL_SUCCESS, Ipd().SQLSetDescRec(3, SQL_INTERVAL, SQL_CODE_MINUTE_TO_SECOND, 0, 3, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(SQL_INTERVAL_MINUTE_TO_SECOND, Read<SQLSMALLINT>(Ipd(), 3, SQL_DESC_CONCISE_TYPE));
}

TEST_F(ImplParamDescriptorTest, ThePopulationOfTheDataStore)
{
    // Registration is a callback of the population only.
    EXPECT_EQ("ParamRegistNotPermit", CallbackKey([&]() { Ipd().RegisterParameter(1); }));
    // Index 0 gets its own key although registration is not permitted at this point either, so the
    // index is checked before the permission.
    EXPECT_EQ("InvalidParamRegistIndex", CallbackKey([&]() { Ipd().RegisterParameter(0); }));

    // The callback runs inside PopulateParameters below, while registration is open. It registers
    // parameter 2 alone, which must still give a count of 2.
    DescribingExecutor executor([](DSI::IParameterManager& io_manager) {
        DSI::IParameterSource* source = io_manager.RegisterParameter(2);
        source->SetSQLType(SQL_WVARCHAR);
        source->SetLength(30);
        // ODBC's parameter types for the application have no separate return value here: it reads
        // back as SQL_PARAM_OUTPUT below.
        source->SetParameterType(DSI::DSI_PARAM_RETURN_VALUE);
        // A nullability outside the enumeration is accepted and reads back as
        // SQL_NULLABLE_UNKNOWN. An unknown parameter type is treated more strictly and throws, as
        // the last line of the callback checks.
        source->SetNullable(static_cast<DSI::DSINullable>(7));
        source->SetName(Support::kolvo_wstring(L"result"));
        // The data store may mark a parameter as named, which an application cannot do through
        // SQL_DESC_UNNAMED.
        source->SetUnnamed(false);
        // A new record counts as changed; the source takes the flag.
        EXPECT_TRUE(source->HasBindingChanged());
        // The source handed out during the population describes a parameter and carries no value,
        // so asking whether it is NULL is refused.
        EXPECT_THROW(source->IsNull(), DSI::CallbackException);
        EXPECT_THROW(source->SetParameterType(static_cast<DSI::DSIParameterType>(3)), DSI::CallbackException);
    });
    Ipd().PopulateParameters(&executor);
    EXPECT_EQ(2, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_COUNT));
    EXPECT_EQ(SQL_WVARCHAR, Read<SQLSMALLINT>(Ipd(), 2, SQL_DESC_CONCISE_TYPE));
    // The length counts characters and the octet length further down counts bytes: 30 characters
    // take 60 bytes with two-byte units and 120 with four-byte units.
    EXPECT_EQ(30u, Read<SQLULEN>(Ipd(), 2, SQL_DESC_LENGTH));
    EXPECT_EQ(SQL_PARAM_OUTPUT, Read<SQLSMALLINT>(Ipd(), 2, SQL_DESC_PARAMETER_TYPE));
    EXPECT_EQ(SQL_NULLABLE_UNKNOWN, Read<SQLSMALLINT>(Ipd(), 2, SQL_DESC_NULLABLE));
    EXPECT_EQ(SQL_NAMED, Read<SQLSMALLINT>(Ipd(), 2, SQL_DESC_UNNAMED));
    // The wide octet length counts the driver manager's code units.
    EXPECT_EQ(30 * UnitSize(), Read<SQLLEN>(Ipd(), 2, SQL_DESC_OCTET_LENGTH));

    // After the population, registration is refused again; dropping the
    // records leaves an empty descriptor.
    EXPECT_EQ("ParamRegistNotPermit", CallbackKey([&]() { Ipd().RegisterParameter(1); }));
    Ipd().DropRecords();
    EXPECT_EQ(0, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_COUNT));
    EXPECT_FALSE(Ipd().DynamicHasRecord(2));
}

TEST_F(ImplParamDescriptorTest, CopiesFromEveryOtherKind)
{
    // From an application descriptor: the type fields only.
    AppDescriptor& apd = *m_statement->GetAPD();
    ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescRec(1, SQL_C_CHAR, 0, 12, 0, 0, nullptr, nullptr, nullptr));
    // Record 4 is there to be lost. The copy replaces the whole record table, so the count falls
    // to the single record of the source and record 4 disappears.
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 4, SQL_DESC_CONCISE_TYPE, SQL_INTEGER));
    ASSERT_EQ(SQL_SUCCESS, Ipd().SQLCopyDesc(&apd)) << Diag(Ipd());
    EXPECT_EQ(1, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_COUNT));
    EXPECT_EQ(SQL_CHAR, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_CONCISE_TYPE));
    EXPECT_FALSE(Ipd().DynamicHasRecord(4));

    // From another statement's IPD: names, directions and flags too.
    ImplParamDescriptor& source = *NewStatement()->GetIPD();
    std::vector<unsigned char> name = ToSqlWchar("Ünïcode name");
    ASSERT_EQ(SQL_SUCCESS, source.SQLSetDescFieldW(2, SQL_DESC_NAME, name.data(), SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, Set(source, 2, SQL_DESC_CONCISE_TYPE, SQL_SMALLINT));
    ASSERT_EQ(SQL_SUCCESS, Set(source, 2, SQL_DESC_PARAMETER_TYPE, SQL_PARAM_INPUT_OUTPUT));
    ASSERT_EQ(SQL_SUCCESS, Ipd().SQLCopyDesc(&source)) << Diag(Ipd());
    EXPECT_EQ(2, Read<SQLSMALLINT>(Ipd(), 0, SQL_DESC_COUNT));
    // The earlier copy had put a record here. It must be gone now, because record 1 is a gap in
    // the new source.
    EXPECT_FALSE(Ipd().DynamicHasRecord(1));
    EXPECT_EQ(SQL_PARAM_INPUT_OUTPUT, Read<SQLSMALLINT>(Ipd(), 2, SQL_DESC_PARAMETER_TYPE));
    std::vector<unsigned char> buffer = SqlWcharBuffer(20);
    // SQLGetDescFieldW takes the buffer size in bytes, hence the multiplication. SQLGetDescRecW,
    // used in the test above, takes characters.
    ASSERT_EQ(SQL_SUCCESS, Ipd().SQLGetDescFieldW(2, SQL_DESC_NAME, buffer.data(), 20 * UnitSize(), nullptr));
    EXPECT_EQ("Ünïcode name", ReadSqlWchar(buffer.data()));

    // From an IRD: its column.
    ImplRowDescriptor& ird = *m_statement->GetIRD();
    // The column becomes record 1 with both its type and its name.
    ird.PopulateRecords(NewColumns({ { SQL_BIGINT, 0, "total" } }));
    ASSERT_EQ(SQL_SUCCESS, Ipd().SQLCopyDesc(&ird)) << Diag(Ipd());
    EXPECT_EQ(SQL_BIGINT, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_CONCISE_TYPE));
    ASSERT_EQ(SQL_SUCCESS, Ipd().SQLGetDescFieldW(1, SQL_DESC_NAME, buffer.data(), 20 * UnitSize(), nullptr));
    EXPECT_EQ("total", ReadSqlWchar(buffer.data()));
}

TEST_F(ImplParamDescriptorTest, ExecuteAndPushSources)
{
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_CONCISE_TYPE, SQL_INTEGER));
    // An input/output parameter is used because the test needs a source for each direction from
    // the same record.
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_PARAMETER_TYPE, SQL_PARAM_INPUT_OUTPUT));
    ImplParamDescriptorRecord& record = *Ipd().FindOrCreateRecord(1);
    ASSERT_TRUE(record.HasBindingChanged());
    // Both sides of an input/output parameter see the change; the record's
    // flag is clear after both are made.
    std::unique_ptr<ExecuteParamSource> input(Ipd().MakeNewExecuteParamSource(1, true));
    // Making the input source must leave the record's flag set, or the output source made next
    // would miss the change. The second call clears it, and each source keeps its own copy of the
    // flag.
    EXPECT_TRUE(record.HasBindingChanged());
    std::unique_ptr<ExecuteParamSource> output(Ipd().MakeNewExecuteParamSource(1, false));
    EXPECT_TRUE(input->HasBindingChanged());
    EXPECT_TRUE(output->HasBindingChanged());
    EXPECT_FALSE(record.HasBindingChanged());

    // A new source holds NULL: no input bytes, the length untouched.
    EXPECT_TRUE(input->IsNull());
    // The 77 is a marker: a NULL value must return no pointer and leave the length alone. After
    // ResetInput the same call returns data and a length of 4, the size of an SQL_INTEGER.
    unsigned int length = 77;
    EXPECT_EQ(nullptr, input->GetInputData(length));
    EXPECT_EQ(77u, length);
    input->ResetInput();
    EXPECT_NE(nullptr, input->GetInputData(length));
    EXPECT_EQ(4u, length);

    // Each source refuses the other direction with its own key: no input is read from the output
    // side, and no output is written to the input side.
    EXPECT_EQ("CannotReadFromOutputParam", CallbackKey([&]() { output->GetInputData(length); }));
    EXPECT_EQ("WriteToInputParam", CallbackKey([&]() { input->GetSqlDataForOutput(); }));
    // The same call on the same source now gives another key, so the default state is reported
    // ahead of the direction.
    input->SetInputDefault(true);
    EXPECT_EQ("WriteToDefaultParam", CallbackKey([&]() { input->GetSqlDataForOutput(); }));
    // A pushed value is no longer held for reading by the executor, so reading the input is
    // refused from here on.
    input->SetPushed(true);
    EXPECT_EQ("CannotReadFromPushedParam", CallbackKey([&]() { input->GetInputSqlData(); }));
    // The flag records that the output value was asked for. It starts out false and is true once
    // the data, the same object as GetSqlData returns, has been fetched.
    EXPECT_FALSE(output->WasSqlDataForOutputRequested());
    EXPECT_EQ(output->GetSqlData(), output->GetSqlDataForOutput());
    EXPECT_TRUE(output->WasSqlDataForOutputRequested());

    // Neither kind changes the description.
    std::unique_ptr<PushParamSource> push(Ipd().MakeNewPushParamSource(1));
    // The setters take the common interface, so one list exercises both the execute source and the
    // push source.
    const std::vector<std::function<void(DSI::IParameterSource&)>> setters = {
        [](DSI::IParameterSource& io_source) { io_source.SetLength(3); },
        [](DSI::IParameterSource& io_source) { io_source.SetSQLType(SQL_CHAR); },
        [](DSI::IParameterSource& io_source) { io_source.SetNullable(DSI::DSI_NO_NULLS); },
        [](DSI::IParameterSource& io_source) { io_source.SetUnsigned(true); },
    };
    for (const auto& setter : setters)
    {
        EXPECT_EQ("CannotSetParmSrcAttrDuringPushData", CallbackKey([&]() { setter(*input); }));
        EXPECT_EQ("CannotSetParmSrcAttrDuringPushData", CallbackKey([&]() { setter(*push); }));
    }
    // No pushed status has been given to this source yet, and the question fails instead of
    // answering with a guess.
    EXPECT_EQ("PushValueStatusUnknown", CallbackKey([&]() { push->IsPushedValue(); }));
    EXPECT_EQ("CannotSetParmSrcAttrDuringPushData", CallbackKey([&]() { push->GetSqlDataForOutput(); }));
    // The setters above included SetSQLType(SQL_CHAR). The record still reads SQL_INTEGER, so a
    // refused setter changed nothing before it threw.
    EXPECT_EQ(SQL_INTEGER, Read<SQLSMALLINT>(Ipd(), 1, SQL_DESC_CONCISE_TYPE));
}

TEST_F(ImplParamDescriptorTest, SourcesReadTheRecordsDirectionAndFlags)
{
    ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_CONCISE_TYPE, SQL_WCHAR));
    ImplParamDescriptorRecord& record = *Ipd().FindOrCreateRecord(1);
    // The length goes straight into the record's metadata, before the source is made, so that the
    // octet length below has ten characters to count.
    record.GetMetadata()->SetLengthOrIntervalPrecision(10);
    std::unique_ptr<ExecuteParamSource> source(Ipd().MakeNewExecuteParamSource(1, true));
    // These are the defaults of a record on which nothing but type and length was set.
    EXPECT_EQ(DSI::DSI_PARAM_INPUT, source->GetParameterType());
    EXPECT_EQ(DSI::DSI_NULLABLE, source->IsNullable());
    EXPECT_FALSE(source->IsCaseSensitive());
    EXPECT_TRUE(source->IsUnnamed());
    EXPECT_EQ(1, source->GetParameterNumber());
    // Ten wide characters take 20 bytes under UTF-16, 40 under UTF-32.
    EXPECT_EQ(10u * UnitSize(), source->GetOctetLength());

    const short directions[] = { SQL_PARAM_TYPE_UNKNOWN, SQL_RESULT_COL, SQL_RETURN_VALUE };
    // The source was made before these changes and still sees them, so it reads the direction from
    // the record on each call. The descriptor accepts all three values, and it is the source that
    // refuses to translate them.
    for (short direction : directions)
    {
        ASSERT_EQ(SQL_SUCCESS, Set(Ipd(), 1, SQL_DESC_PARAMETER_TYPE, direction));
        EXPECT_EQ("InvalidParameterType", CallbackKey([&]() { source->GetParameterType(); })) << direction;
    }
    int16_t unnamed = 5;
    // Writing to the record directly puts in a value that is neither SQL_NAMED (0) nor SQL_UNNAMED
    // (1). The source must report it and not treat any nonzero value as unnamed.
    record.SetField(SQL_DESC_UNNAMED, &unnamed, 0);
    EXPECT_EQ("DescFieldNotRecg", CallbackKey([&]() { source->IsUnnamed(); }));
}
