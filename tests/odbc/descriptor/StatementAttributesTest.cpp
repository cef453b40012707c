// The statement attribute set: starting values, the value rules of the
// attributes it keeps, data-store properties with substitutes and their
// return at cursor close, the descriptor header and handle attributes,
// and the connection-level values that reach statements.
#include "odbc/descriptor/StatementFixture.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IStatement.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/descriptor/ImplicitAppDescriptor.h"

#include <sqlext.h>

#include <functional>
#include <string>

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace KolvoTest;

namespace
{
    // The helpers call the attribute set directly and turn its outcome into a return code and
    // diagnostic records, so the tests can compare both as an application would see them. A null
    // statement argument stands for the fixture's own m_statement.
    class StatementAttributesTest : public StatementFixture
    {
    protected:
        StatementAttributes& Attributes(Statement* in_statement = nullptr)
        {
            return *(in_statement ? in_statement : m_statement)->GetAttributes();
        }

        // SQLSetStmtAttr's work: the set's own call, with its failure as a
        // record of the statement.
        SQLRETURN SetAttribute(int in_attribute, intptr_t in_value, Statement* in_statement = nullptr)
        {
            Statement* statement = in_statement ? in_statement : m_statement;
            // Records of an earlier call must go first. Otherwise a 01S02 left by one call would
            // turn the next plain success into SQL_SUCCESS_WITH_INFO and show up again in States.
            statement->GetDiagManager().Clear();
            try
            {
                // The value travels in the pointer argument itself, as ODBC passes integer
                // attributes. The same path carries real addresses for the pointer and handle
                // attributes, which is why the parameter is an intptr_t.
                statement->GetAttributes()->SetAttribute(in_attribute, reinterpret_cast<void*>(in_value), SQL_IS_UINTEGER);
            }
            catch (Support::ErrorException& e)
            {
                // Posting the exception makes its SQLSTATE readable through States. Other
                // exception types are not caught and fail the test.
                statement->GetDiagManager().PostError(e);
                return SQL_ERROR;
            }
            // A replaced value raises no exception, only a warning record: a time-out of 100
            // against a maximum of 60 ends here with SQL_SUCCESS_WITH_INFO.
            return statement->GetDiagManager().HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
        }

        // Reads into a zeroed 64-bit variable, so an attribute that fills fewer bytes leaves no
        // undefined ones. Nothing is caught here: an exception from the read fails the test.
        unsigned long long Value(int in_attribute, Statement* in_statement = nullptr)
        {
            unsigned long long value = 0;
            Attributes(in_statement).GetAttribute(in_attribute, &value, 0, nullptr);
            return value;
        }

        std::string StatementDiag() { return Diag(m_statement->GetDiagManager()); }
    };
}

// Runs each table entry through the kind predicates and compares the collected identifiers with
// fixed lists. The comparison includes order, so the table has to stay ascending within each kind,
// and a new attribute needs both the count and its lists changed.
TEST_F(StatementAttributesTest, TheTableAndItsKinds)
{
    size_t count = 0;
    const StatementAttributesInfo::AttributeInfo* table = StatementAttributesInfo::GetAttributeTable(count);
    // The ODBC-only, DSI-only, header and handle lists below share no identifier and together make
    // up the table: 10 + 5 + 12 + 4 = 31.
    ASSERT_EQ(31u, count);
    const StatementAttributesInfo& info = StatementAttributesInfo::GetInstance();
    EXPECT_EQ((std::vector<int>{ -2, -1, 4, 6, 7, 9, 12, 14, 15, 10014 }), info.GetODBCOnlyAttributes());
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 11 }), info.GetDSIOnlyAttributes());
    std::vector<int> readOnly, header, handles, modifiable;
    for (size_t i = 0; i < count; ++i)
    {
        const int attribute = table[i].m_attribute;
        // The four tests are independent rather than an else-if chain because kinds overlap: 10012
        // is both read-only and a handle, 27 is both a header attribute and modifiable.
        if (info.IsReadOnlyAttribute(attribute))
        {
            readOnly.push_back(attribute);
        }
        if (info.IsDescHeaderAttribute(attribute))
        {
            header.push_back(attribute);
        }
        if (info.IsDescHandleAttribute(attribute))
        {
            handles.push_back(attribute);
        }
        if (info.IsModifiableAttribute(attribute))
        {
            modifiable.push_back(attribute);
        }
        EXPECT_STREQ(table[i].m_name, StatementAttributesInfo::GetAttributeName(attribute));
    }
    EXPECT_EQ((std::vector<int>{ 14, 10012, 10013 }), readOnly);
    EXPECT_EQ((std::vector<int>{ 5, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27 }), header);
    EXPECT_EQ((std::vector<int>{ 10010, 10011, 10012, 10013 }), handles);
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 6, 7, 11, 27 }), modifiable);
    // The numbers 8, 10 and 16 are gaps in the numbering. Asking for the name of an unknown
    // attribute gives a fallback text, while asking for its type throws.
    EXPECT_FALSE(info.IsStatementAttribute(8));
    EXPECT_STREQ("Unknown Attribute", StatementAttributesInfo::GetAttributeName(10));
    EXPECT_THROW(info.GetAttributeType(16), Support::ErrorException);
}

TEST_F(StatementAttributesTest, StartingValues)
{
    // Each row is an attribute and the value a statement has before anything is set on it. The
    // wide value type matches what Value returns.
    const struct
    {
        int m_attribute;
        unsigned long long m_value;
    } cases[] = {
        { SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY },
        { SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY },
        { SQL_ROWSET_SIZE, 1 },
        { SQL_ATTR_CURSOR_SENSITIVITY, 0 },
        { SQL_ATTR_CURSOR_SCROLLABLE, SQL_NONSCROLLABLE },
        { SQL_ATTR_USE_BOOKMARKS, SQL_UB_OFF },
        { SQL_ATTR_METADATA_ID, SQL_FALSE },
        { SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF },
        { SQL_ATTR_ROW_NUMBER, 0 },
        // The test data store has the interface's automatic IPD.
        { SQL_ATTR_ENABLE_AUTO_IPD, SQL_TRUE },
        { SQL_ATTR_RETRIEVE_DATA, SQL_RD_ON },
        { SQL_ATTR_MAX_ROWS, 0 },
        { SQL_ATTR_ROW_ARRAY_SIZE, 1 },
        { SQL_ATTR_PARAMSET_SIZE, 1 },
        { SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN },
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(entry.m_value, Value(entry.m_attribute)) << entry.m_attribute;
    }
    // Without automatic IPD in the data store it starts off.
    m_connection->GetDSIConnection()->SetProperty(18, Support::AttributeData::MakeNewUInt32AttributeData(0));
    // The new statement is made after the property change and so starts from it; m_statement was
    // made before the change and would not show the new starting value.
    EXPECT_EQ(0u, Value(SQL_ATTR_ENABLE_AUTO_IPD, NewStatement()));
    // With the property at 0, switching automatic IPD on by hand is refused too, even on a
    // statement made while the data store still had it.
    EXPECT_EQ(SQL_ERROR, SetAttribute(SQL_ATTR_ENABLE_AUTO_IPD, SQL_TRUE));
    EXPECT_EQ("HYC00", States(m_statement->GetDiagManager()));
}

// The rows show three outcomes: a value replaced with a warning (keyset-driven becomes
// forward-only, 01S02), a value refused with an error, and a value taken as given. They run in
// order on one statement, so a row sees what earlier rows left.
TEST_F(StatementAttributesTest, ValueRulesOfTheAttributesKeptHere)
{
    const struct
    {
        int m_attribute;
        intptr_t m_value;
        SQLRETURN m_result;
        const char* m_states;
        // The value read back after the call. In a refused row it is the value from before the
        // call, which shows that a refusal changes nothing.
        unsigned long long m_after;
    } cases[] = {
        { SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_KEYSET_DRIVEN, SQL_SUCCESS_WITH_INFO, "01S02", SQL_CURSOR_FORWARD_ONLY },
        { SQL_ATTR_CONCURRENCY, SQL_CONCUR_ROWVER, SQL_ERROR, "HY024", SQL_CONCUR_READ_ONLY },
        { SQL_ATTR_CURSOR_SCROLLABLE, SQL_SCROLLABLE, SQL_ERROR, "HY024", SQL_NONSCROLLABLE },
        { SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE, SQL_ERROR, "HY024", SQL_UB_OFF },
        { SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED, SQL_ERROR, "HY024", 0 },
        { SQL_ATTR_CURSOR_SENSITIVITY, SQL_INSENSITIVE, SQL_SUCCESS, "", SQL_INSENSITIVE },
        { SQL_ATTR_ASYNC_ENABLE, 2, SQL_ERROR, "HY024", SQL_ASYNC_ENABLE_OFF },
        { SQL_ROWSET_SIZE, 50, SQL_SUCCESS, "", 50 },
        { SQL_ATTR_METADATA_ID, SQL_TRUE, SQL_SUCCESS, "", SQL_TRUE },
        { SQL_ATTR_ROW_NUMBER, 3, SQL_ERROR, "HY092", 0 },
    };
    // Cursor sensitivity appears twice: SQL_UNSPECIFIED is refused although the attribute starts
    // at that same 0, and SQL_INSENSITIVE is then accepted and kept.
    for (const auto& entry : cases)
    {
        EXPECT_EQ(entry.m_result, SetAttribute(entry.m_attribute, entry.m_value)) << entry.m_attribute;
        EXPECT_EQ(entry.m_states, States(m_statement->GetDiagManager())) << entry.m_attribute;
        EXPECT_EQ(entry.m_after, Value(entry.m_attribute)) << entry.m_attribute;
    }
    // An identifier nothing knows, with its number in the message.
    EXPECT_EQ(SQL_ERROR, SetAttribute(1234, 1));
    // The size is in characters and must agree with the 100 passed to SQLGetDiagRecW below, which
    // limits how much of the message is written.
    std::vector<unsigned char> text = SqlWcharBuffer(100);
    m_statement->GetDiagManager().SQLGetDiagRecW(1, nullptr, nullptr, text.data(), 100, nullptr);
    EXPECT_NE(std::string::npos, ReadSqlWchar(text.data()).find("1234")) << ReadSqlWchar(text.data());
    // Reading a record does not remove it, so the state is still there after the message has been
    // fetched.
    EXPECT_EQ("HY092", States(m_statement->GetDiagManager()));
}

// Switches the attribute on and off with the driver's async mode present, then takes the mode away
// and repeats both calls. Only switching on depends on the mode.
TEST_F(StatementAttributesTest, AsynchronousExecutionNeedsTheDriversAsyncMode)
{
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON));
    EXPECT_TRUE(m_statement->IsAsyncEnabled());
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF));
    EXPECT_FALSE(m_statement->IsAsyncEnabled());
    // This driver object is a singleton that TearDown does not release, so a property changed on
    // it outlives the test.
    DSI::DSIDriver* driver = dynamic_cast<DSI::DSIDriver*>(DSI::DSIDriverSingleton::GetDSIDriver());
    driver->SetProperty(2, Support::AttributeData::MakeNewUInt32AttributeData(SQL_AM_NONE));
    // The same call succeeded above. Now it fails with HYC00, so the mode is looked up when the
    // attribute is set and not just when the statement is made.
    EXPECT_EQ(SQL_ERROR, SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON));
    EXPECT_EQ("HYC00", States(m_statement->GetDiagManager()));
    // Off asks nothing of the driver and is accepted without any async support.
    EXPECT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF));
    // Puts the mode back for the tests that follow. The checks since the change are EXPECT and not
    // ASSERT, so a failed one still reaches this line.
    driver->SetProperty(2, Support::AttributeData::MakeNewUInt32AttributeData(SQL_AM_STATEMENT));
}

TEST_F(StatementAttributesTest, ARefusedDataStoreValueIsReplacedUntilTheCursorCloses)
{
    // The data store takes query time-outs up to 60 seconds.
    DSI::IStatement* dsiStatement = m_statement->GetDSIStatement();
    dsiStatement->SetProperty(DSI::DSI_STMT_QUERY_TIMEOUT_MAXIMUM, Support::AttributeData::MakeNewUIntNativeAttributeData(60));
    // 30 is within the maximum of 60 and is kept without a warning. It is the value the first
    // substitution below replaces.
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 30));
    // 100 is over the maximum, so the data store's 60 is used instead and the caller is told with
    // 01S02.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 100));
    EXPECT_EQ("01S02", States(m_statement->GetDiagManager()));
    EXPECT_EQ(60u, Value(SQL_ATTR_QUERY_TIMEOUT));
    // A second substitution before the close keeps the value from before it.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 200));
    // The test calls the revert itself instead of opening and closing a cursor. The value before
    // the second substitution was already the substitute 60, so 60 comes back and not the earlier
    // 30.
    Attributes().RevertToSavedSettings();
    EXPECT_EQ(60u, Value(SQL_ATTR_QUERY_TIMEOUT));
    // A further revert must leave the value alone: it neither fails nor brings back the 30.
    Attributes().RevertToSavedSettings();
    EXPECT_EQ(60u, Value(SQL_ATTR_QUERY_TIMEOUT));

    // An attribute without a substitute is refused.
    dsiStatement->SetProperty(DSI::DSI_STMT_MAX_ROWS_MINIMUM, Support::AttributeData::MakeNewUIntNativeAttributeData(5));
    // With minimum and maximum both at 5, the 9 tried next is out of range. Unlike the time-out it
    // is not replaced by the nearest limit but refused with HY024.
    dsiStatement->SetProperty(DSI::DSI_STMT_MAX_ROWS_MAXIMUM, Support::AttributeData::MakeNewUIntNativeAttributeData(5));
    EXPECT_EQ(SQL_ERROR, SetAttribute(SQL_ATTR_MAX_ROWS, 9));
    EXPECT_EQ("HY024", States(m_statement->GetDiagManager()));
}

// The values are chosen so that each possible result differs. 10 is set, 100 becomes 60, 20 is
// set, 300 becomes 60, and the revert gives 20. A result of 10 would mean the first saved value
// had won, and 60 that nothing was restored.
TEST_F(StatementAttributesTest, TwoSubstitutionsRestoreTheValueBeforeTheSecond)
{
    DSI::IStatement* dsiStatement = m_statement->GetDSIStatement();
    dsiStatement->SetProperty(DSI::DSI_STMT_QUERY_TIMEOUT_MAXIMUM, Support::AttributeData::MakeNewUIntNativeAttributeData(60));
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 10));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 100));
    // An ordinary set between the two substitutions is the value the second one has to save.
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 20));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 300));
    Attributes().RevertToSavedSettings();
    EXPECT_EQ(20u, Value(SQL_ATTR_QUERY_TIMEOUT));
}

// Header attributes are views of descriptor header fields. The test takes one from each of the
// four descriptors: array size in the ARD, rows fetched in the IRD, parameter status in the IPD
// and parameter set size in the APD.
TEST_F(StatementAttributesTest, HeaderAttributesLiveInTheCurrentDescriptors)
{
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 10));
    EXPECT_EQ(10u, Value(SQL_ATTR_ROW_ARRAY_SIZE));
    // Record number 0 addresses the descriptor's header rather than a column or parameter record.
    EXPECT_EQ(10u, Read<SQLULEN>(*m_statement->GetARD(), 0, SQL_DESC_ARRAY_SIZE));
    SQLULEN fetched = 0;
    // For a pointer attribute the address is the value. No fetch runs here, so only the stored
    // address is compared and nothing is written through it.
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_ROWS_FETCHED_PTR, reinterpret_cast<intptr_t>(&fetched)));
    EXPECT_EQ(&fetched, Read<SQLULEN*>(*m_statement->GetIRD(), 0, SQL_DESC_ROWS_PROCESSED_PTR));
    SQLUSMALLINT statuses[2] = {};
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_PARAM_STATUS_PTR, reinterpret_cast<intptr_t>(statuses)));
    EXPECT_EQ(statuses, Read<SQLUSMALLINT*>(*m_statement->GetIPD(), 0, SQL_DESC_ARRAY_STATUS_PTR));
    // Set on the descriptor, read through the attribute.
    ASSERT_EQ(SQL_SUCCESS, Set(*m_statement->GetAPD(), 0, SQL_DESC_ARRAY_SIZE, 3));
    EXPECT_EQ(3u, Value(SQL_ATTR_PARAMSET_SIZE));

    // With an explicit ARD the attribute reports that descriptor.
    ExplicitAppDescriptor* explicitArd = NewExplicitDescriptor();
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_APP_ROW_DESC, reinterpret_cast<intptr_t>(explicitArd->GetHandle())));
    // The 10 set earlier went into the implicit ARD and is not carried over. The explicit
    // descriptor reports its own size of 1.
    EXPECT_EQ(1u, Value(SQL_ATTR_ROW_ARRAY_SIZE));
    EXPECT_EQ(reinterpret_cast<unsigned long long>(explicitArd->GetHandle()), Value(SQL_ATTR_APP_ROW_DESC));
}

// An array size of 0 would make every fetch give no rows, for ever: it is
// refused with HY024 however it is set, on a statement, a descriptor or
// the connection, and the size kept stays.
TEST_F(StatementAttributesTest, AnArraySizeOfZeroIsRefusedWhereverItIsSet)
{
    // One route to an array size, with the calls to set it, read it and list its error states. The
    // common shape lets a single loop check statements, descriptors and the connection alike.
    struct Way
    {
        std::string m_name;
        std::function<SQLRETURN(intptr_t)> m_set;
        std::function<unsigned long long()> m_read;
        std::function<std::string()> m_states;
    };
    // The inner functions run after this one has returned, so they capture the attribute number by
    // value; a reference to the parameter would be dangling by then.
    const auto onStatement = [this](int in_attribute) {
        return Way{ std::string("statement ") + StatementAttributesInfo::GetAttributeName(in_attribute),
            [this, in_attribute](intptr_t in_value) { return SetAttribute(in_attribute, in_value); },
            [this, in_attribute] { return Value(in_attribute); }, [this] { return States(m_statement->GetDiagManager()); } };
    };
    // Set, Read and States are static for descriptors, so the descriptor pointer is all that needs
    // capturing.
    const auto onDescriptor = [](const char* in_name, Descriptor* in_descriptor) {
        return Way{ in_name, [in_descriptor](intptr_t in_value) { return Set(*in_descriptor, 0, SQL_DESC_ARRAY_SIZE, in_value); },
            [in_descriptor] { return Read<SQLULEN>(*in_descriptor, 0, SQL_DESC_ARRAY_SIZE); },
            [in_descriptor] { return States(*in_descriptor); } };
    };
    const auto onConnection = [this](int in_attribute) {
        return Way{ std::string("connection ") + StatementAttributesInfo::GetAttributeName(in_attribute),
            [this, in_attribute](intptr_t in_value) {
                // This route uses the connection's ODBC call, which gives its own return code and
                // records, so no exception is translated here.
                return m_connection->SQLSetConnectAttr(in_attribute, reinterpret_cast<SQLPOINTER>(in_value), SQL_IS_UINTEGER);
            },
            [this, in_attribute] {
                SQLULEN value = 0;
                m_connection->SQLGetConnectAttr(in_attribute, &value, sizeof(value), nullptr);
                return static_cast<unsigned long long>(value);
            },
            [this] { return States(m_connection->GetDiagManager()); } };
    };
    // The first two statement routes and the ARD and APD routes end in the same header fields,
    // reached from different sides. SQL_ROWSET_SIZE is not a header attribute and has a route of
    // its own on the statement and on the connection.
    const Way ways[] = {
        onStatement(SQL_ATTR_ROW_ARRAY_SIZE),
        onStatement(SQL_ATTR_PARAMSET_SIZE),
        onStatement(SQL_ROWSET_SIZE),
        onDescriptor("the ARD", m_statement->GetARD()),
        onDescriptor("the APD", m_statement->GetAPD()),
        onDescriptor("an explicit descriptor", NewExplicitDescriptor()),
        onConnection(SQL_ATTR_ROW_ARRAY_SIZE),
        onConnection(SQL_ATTR_PARAMSET_SIZE),
        onConnection(SQL_ROWSET_SIZE),
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.m_name);
        // 2 differs from the starting size of 1, so the read at the end tells a size that was kept
        // from one that was reset to its default.
        ASSERT_EQ(SQL_SUCCESS, way.m_set(2)) << way.m_states();
        EXPECT_EQ(SQL_ERROR, way.m_set(0));
        // The states are read before m_read, because that is an ODBC call itself for descriptors
        // and the connection and may replace the records.
        EXPECT_EQ("HY024", way.m_states());
        EXPECT_EQ(2u, way.m_read());
    }
    // The connection's new statements start from the sizes it kept.
    Statement* later = NewStatement();
    // The last three routes left each of these sizes at 2 on the connection, although each also
    // had a refused 0 after it.
    for (int attribute : { SQL_ATTR_ROW_ARRAY_SIZE, SQL_ATTR_PARAMSET_SIZE, SQL_ROWSET_SIZE })
    {
        EXPECT_EQ(2u, Value(attribute, later)) << attribute;
    }
}

// The handles of the implementation descriptors can be read but not set, while the application
// descriptors can be exchanged, within limits that the table at the end lists.
TEST_F(StatementAttributesTest, DescriptorHandles)
{
    EXPECT_EQ(reinterpret_cast<unsigned long long>(m_statement->GetIRD()->GetHandle()), Value(SQL_ATTR_IMP_ROW_DESC));
    EXPECT_EQ(reinterpret_cast<unsigned long long>(m_statement->GetIPD()->GetHandle()), Value(SQL_ATTR_IMP_PARAM_DESC));
    // Refused because of the attribute, whatever the value: a null handle, which resets an
    // application descriptor below, gives HY017 here.
    EXPECT_EQ(SQL_ERROR, SetAttribute(SQL_ATTR_IMP_ROW_DESC, 0));
    EXPECT_EQ("HY017", States(m_statement->GetDiagManager()));

    ExplicitAppDescriptor* descriptor = NewExplicitDescriptor();
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_APP_PARAM_DESC, reinterpret_cast<intptr_t>(descriptor->GetHandle())));
    EXPECT_EQ(descriptor, m_statement->GetAPD());
    // A null handle gives the implicit descriptor back.
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_APP_PARAM_DESC, 0));
    EXPECT_EQ(m_statement->GetImplicitAPD(), m_statement->GetAPD());
    // So does the implicit descriptor's own handle.
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(SQL_ATTR_APP_PARAM_DESC, reinterpret_cast<intptr_t>(descriptor->GetHandle())));
    // The explicit descriptor was attached again just before, so this call has something to undo
    // and the check after it is not met by the earlier reset.
    ASSERT_EQ(SQL_SUCCESS,
        SetAttribute(SQL_ATTR_APP_PARAM_DESC, reinterpret_cast<intptr_t>(m_statement->GetImplicitAPD()->GetHandle())));
    EXPECT_EQ(m_statement->GetImplicitAPD(), m_statement->GetAPD());

    // In row order: an explicit descriptor of another connection, another statement's implicit
    // ARD, this statement's own implicit APD offered as ARD, an implementation descriptor, and a
    // number that is no handle at all. Implicit application descriptors in the wrong place give
    // HY017, the rest HY024.
    const struct
    {
        void* m_handle;
        const char* m_state;
    } refused[] = {
        { NewExplicitDescriptor(NewConnection())->GetHandle(), "HY024" },
        { NewStatement()->GetImplicitARD()->GetHandle(), "HY017" },
        { m_statement->GetImplicitAPD()->GetHandle(), "HY017" },
        { m_statement->GetIRD()->GetHandle(), "HY024" },
        { reinterpret_cast<void*>(0x7654321), "HY024" },
    };
    for (const auto& entry : refused)
    {
        EXPECT_EQ(SQL_ERROR, SetAttribute(SQL_ATTR_APP_ROW_DESC, reinterpret_cast<intptr_t>(entry.m_handle))) << entry.m_handle;
        EXPECT_EQ(entry.m_state, States(m_statement->GetDiagManager())) << entry.m_handle;
        // The descriptor in use must be untouched after each refusal, not just after the last.
        EXPECT_EQ(m_statement->GetImplicitARD(), m_statement->GetARD());
    }
}

// Sets values on the connection and looks for them in statements made before and after, since the
// two get them differently: existing statements are told of the change, later ones start from what
// the connection kept.
TEST_F(StatementAttributesTest, ConnectionLevelValuesReachStatements)
{
    Statement* existing = NewStatement();
    // The connection's attribute set is called directly and nothing catches its exceptions, so a
    // call that throws fails the test.
    ConnectionAttributes& connection = *m_connection->GetAttributes();
    connection.SetAttribute(SQL_ROWSET_SIZE, reinterpret_cast<void*>(25), SQL_IS_UINTEGER);
    connection.SetAttribute(SQL_ATTR_NOSCAN, reinterpret_cast<void*>(SQL_NOSCAN_ON), SQL_IS_UINTEGER);
    connection.SetAttribute(SQL_ATTR_RETRIEVE_DATA, reinterpret_cast<void*>(SQL_RD_OFF), SQL_IS_UINTEGER);
    EXPECT_EQ(25u, Value(SQL_ROWSET_SIZE, existing));
    EXPECT_EQ(static_cast<unsigned long long>(SQL_NOSCAN_ON), Value(SQL_ATTR_NOSCAN, existing));
    // Read from m_statement instead of existing, so the change is seen to reach more than one open
    // statement.
    EXPECT_EQ(static_cast<unsigned long long>(SQL_RD_OFF), Value(SQL_ATTR_RETRIEVE_DATA, m_statement));
    Statement* later = NewStatement();
    EXPECT_EQ(25u, Value(SQL_ROWSET_SIZE, later));
    EXPECT_EQ(static_cast<unsigned long long>(SQL_NOSCAN_ON), Value(SQL_ATTR_NOSCAN, later));
    // A cursor type out of range changes neither level.
    connection.SetAttribute(SQL_ATTR_CURSOR_TYPE, reinterpret_cast<void*>(SQL_CURSOR_STATIC), SQL_IS_UINTEGER);
    EXPECT_EQ(static_cast<unsigned long long>(SQL_CURSOR_FORWARD_ONLY), Value(SQL_ATTR_CURSOR_TYPE, existing));
    // A freed statement no longer listens.
    FreeStatement(existing);
    // The pointer existing is dangling from here on and must not be read. If the connection still
    // notified the freed statement, this call would reach a dead object.
    connection.SetAttribute(SQL_ROWSET_SIZE, reinterpret_cast<void*>(30), SQL_IS_UINTEGER);
    EXPECT_EQ(30u, Value(SQL_ROWSET_SIZE, later));
}

// The attributes kept in descriptor headers, set on the connection, are the
// starting values of the connection's new statements: an ODBC 2 application
// sets SQL_BIND_TYPE there and binds row-wise.
TEST_F(StatementAttributesTest, NewStatementsTakeTheHeaderAttributesSetOnTheConnection)
{
    // Every pointer attribute gets the address of a different element, so two attributes stored in
    // each other's fields would be noticed. The contents are never used.
    SQLULEN counts[4] = {};
    SQLUSMALLINT statuses[4] = {};
    SQLLEN offsets[2] = {};
    // A plain function pointer, which the capture-free lambdas below convert to. They state
    // Descriptor* as return type because the conversion needs exactly that type, whatever type the
    // getter returns.
    typedef Descriptor* (*Which)(Statement&);
    const Which ard = [](Statement& in_statement) -> Descriptor* { return in_statement.GetARD(); };
    const Which ird = [](Statement& in_statement) -> Descriptor* { return in_statement.GetIRD(); };
    const Which apd = [](Statement& in_statement) -> Descriptor* { return in_statement.GetAPD(); };
    const Which ipd = [](Statement& in_statement) -> Descriptor* { return in_statement.GetIPD(); };
    // One row for each of the twelve header attributes, with the descriptor and header field it
    // belongs in. The four numbers 48, 4, 24 and 3 differ, so a row size cannot pass for a
    // parameter size.
    const struct
    {
        int m_attribute;
        intptr_t m_value;
        Which m_descriptor;
        short m_field;
    } cases[] = {
        { SQL_BIND_TYPE, 48, ard, SQL_DESC_BIND_TYPE },
        { SQL_ATTR_ROW_ARRAY_SIZE, 4, ard, SQL_DESC_ARRAY_SIZE },
        { SQL_ATTR_ROW_BIND_OFFSET_PTR, reinterpret_cast<intptr_t>(&offsets[0]), ard, SQL_DESC_BIND_OFFSET_PTR },
        { SQL_ATTR_ROW_OPERATION_PTR, reinterpret_cast<intptr_t>(&statuses[0]), ard, SQL_DESC_ARRAY_STATUS_PTR },
        { SQL_ATTR_ROW_STATUS_PTR, reinterpret_cast<intptr_t>(&statuses[1]), ird, SQL_DESC_ARRAY_STATUS_PTR },
        { SQL_ATTR_ROWS_FETCHED_PTR, reinterpret_cast<intptr_t>(&counts[0]), ird, SQL_DESC_ROWS_PROCESSED_PTR },
        { SQL_ATTR_PARAM_BIND_TYPE, 24, apd, SQL_DESC_BIND_TYPE },
        { SQL_ATTR_PARAMSET_SIZE, 3, apd, SQL_DESC_ARRAY_SIZE },
        { SQL_ATTR_PARAM_BIND_OFFSET_PTR, reinterpret_cast<intptr_t>(&offsets[1]), apd, SQL_DESC_BIND_OFFSET_PTR },
        { SQL_ATTR_PARAM_OPERATION_PTR, reinterpret_cast<intptr_t>(&statuses[2]), apd, SQL_DESC_ARRAY_STATUS_PTR },
        { SQL_ATTR_PARAM_STATUS_PTR, reinterpret_cast<intptr_t>(&statuses[3]), ipd, SQL_DESC_ARRAY_STATUS_PTR },
        { SQL_ATTR_PARAMS_PROCESSED_PTR, reinterpret_cast<intptr_t>(&counts[1]), ipd, SQL_DESC_ROWS_PROCESSED_PTR },
    };
    ConnectionAttributes& connection = *m_connection->GetAttributes();
    // All values are set before the statement is made, since the test is about starting values and
    // not about changes passed on to open statements.
    for (const auto& c : cases)
    {
        connection.SetAttribute(c.m_attribute, reinterpret_cast<void*>(c.m_value), SQL_IS_UINTEGER);
    }
    Statement* later = NewStatement();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(StatementAttributesInfo::GetAttributeName(c.m_attribute));
        // Checked twice: through the attribute here and in the descriptor below. The attribute
        // alone would not show that the value went into the expected descriptor.
        EXPECT_EQ(static_cast<unsigned long long>(c.m_value), Value(c.m_attribute, later));
        Descriptor& descriptor = *c.m_descriptor(*later);
        // Bind type and array size are numbers, the other fields are addresses, so the two groups
        // are read with different types.
        if (c.m_field == SQL_DESC_BIND_TYPE || c.m_field == SQL_DESC_ARRAY_SIZE)
        {
            EXPECT_EQ(static_cast<SQLULEN>(c.m_value), Read<SQLULEN>(descriptor, 0, c.m_field));
        }
        else
        {
            EXPECT_EQ(reinterpret_cast<void*>(c.m_value), Read<void*>(descriptor, 0, c.m_field));
        }
    }
}
