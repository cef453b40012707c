// The connection's attribute set, information values and function support,
// and the name tables of the lines the entries log.
#include "odbc/connection/ConnectionTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/DSIDriverSingleton.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/connection/ConnectionStrings.h"
#include "odbc/statement/Statement.h"

#include <sqlext.h>

#include <cstring>
#include <functional>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Remembers every change it is told of.
    class ChangeRecorder : public IAttributeChangedListener
    {
    public:
        // Writes a change as attribute=value/length, so SQL_ROWSET_SIZE set to 5 becomes "9=5/0".
        // The pointer is printed as a number and not followed: this suits integer attributes,
        // while a text would show up as its address.
        void AttributeChanged(int in_attribute, void* in_value, int in_length) override
        {
            m_changes.push_back(std::to_string(in_attribute) + "=" + std::to_string(reinterpret_cast<uintptr_t>(in_value)) + "/" +
                std::to_string(in_length));
        }

        std::vector<std::string> m_changes;
    };

    class ConnectionAttributesTest : public ConnectionFixture
    {
    protected:
        // For integer attributes only: the number is carried in the pointer, and the length is 0.
        // The tests pass text attributes to SQLSetConnectAttr themselves.
        SQLRETURN Set(Connection* in_connection, SQLINTEGER in_attribute, uintptr_t in_value)
        {
            return in_connection->SQLSetConnectAttr(in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0);
        }

        // The data store's driver has to be an OdbcTestDriver, as the result of the cast is
        // dereferenced unchecked. It is a singleton, so a property set through it also affects
        // connections that already exist.
        static OdbcTestDriver& DriverOfDataStore()
        {
            return *dynamic_cast<OdbcTestDriver*>(Kolvo::DSI::DSIDriverSingleton::GetDSIDriver());
        }

        // Whether a log line holds the text.
        bool Logged(const std::string& in_text)
        {
            for (const std::string& line : TakeLogLines())
            {
                if (line.find(in_text) != std::string::npos)
                {
                    return true;
                }
            }
            return false;
        }
    };
}

TEST(ConnectionTables, CountsAndKinds)
{
    EXPECT_EQ(ConnectionStrings::INFO_TYPE_COUNT, ConnectionStrings::GetInfoTypeCount());
    EXPECT_EQ(ConnectionStrings::CONNECTION_ATTRIBUTE_COUNT, ConnectionStrings::GetConnAttrCount());
    EXPECT_STREQ("SQL_MAX_SCHEMA_NAME_LEN", ConnectionStrings::GetInfoTypeString(32));
    // Where ODBC 2 and ODBC 3 name the same number differently, the table holds one name: the ODBC
    // 2 one for 39, but the ODBC 3 one for 32.
    EXPECT_STREQ("SQL_OWNER_TERM", ConnectionStrings::GetInfoTypeString(39));
    EXPECT_STREQ("SQL_ASYNC_NOTIFICATION", ConnectionStrings::GetInfoTypeString(10025));
    // A number in a gap of the table gives a placeholder text, not a null pointer, so a log line
    // can print the result directly.
    EXPECT_STREQ("Unknown InfoType", ConnectionStrings::GetInfoTypeString(10020));
    EXPECT_STREQ("SQL_ATTR_METADATA_ID", ConnectionStrings::GetConnAttrString(10014));
    EXPECT_STREQ("Unknown Attribute", ConnectionStrings::GetConnAttrString(1000));

    const ConnectionAttributesInfo& connection = ConnectionAttributesInfo::GetInstance();
    EXPECT_EQ(17u, connection.GetAttributeCount());
    const StatementAttributesInfo& statement = StatementAttributesInfo::GetInstance();
    EXPECT_EQ(31u, statement.GetAttributeCount());
    // The vectors are compared in order, so the lists must stay sorted, with the negative
    // identifiers first.
    EXPECT_EQ((std::vector<int>{ -2, -1, 4, 6, 7, 9, 12, 14, 15, 10014 }), statement.GetODBCOnlyAttributes());
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 11 }), statement.GetDSIOnlyAttributes());
    int counts[4] = {};
    // The range runs from the lowest to the highest identifier in the ODBC-only list above. Each
    // predicate's true answers are added up, so an attribute put in the wrong class changes a
    // total.
    for (int attribute = -2; attribute <= 10014; ++attribute)
    {
        counts[0] += statement.IsReadOnlyAttribute(attribute);
        counts[1] += statement.IsDescHeaderAttribute(attribute);
        counts[2] += statement.IsDescHandleAttribute(attribute);
        counts[3] += statement.IsModifiableAttribute(attribute);
        // Checked in both directions: the four numbers must be answered with true, and the other
        // connection attributes with false. 4 and 10014 are in the statement's ODBC-only list as
        // well.
        EXPECT_EQ(connection.IsConnectionAttribute(attribute) && (attribute == 4 || attribute == 116 || attribute == 117 || attribute == 10014),
            connection.IsNonDSIAttribute(attribute))
            << attribute;
    }
    EXPECT_EQ(3, counts[0]);
    EXPECT_EQ(12, counts[1]);
    EXPECT_EQ(4, counts[2]);
    EXPECT_EQ(8, counts[3]);
}

// What a new connection holds, and the types and lengths it reports.
TEST_F(ConnectionAttributesTest, DefaultsAndTheirLengths)
{
    Connection* connection = NewConnection();
    // Each row holds the default and the byte length the driver must report. The 8-byte rows are
    // the statement execution mode and the window handle; the others are 32-bit numbers.
    const struct
    {
        SQLINTEGER m_attribute;
        uint64_t m_value;
        SQLINTEGER m_length;
    } cases[] = { { SQL_ATTR_ASYNC_ENABLE, 0, 8 }, { SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, 0, 4 }, { SQL_ATTR_METADATA_ID, 0, 4 },
        { SQL_ATTR_AUTOCOMMIT, 1, 4 }, { SQL_ATTR_PACKET_SIZE, 4096, 4 }, { SQL_ATTR_QUIET_MODE, 0, 8 } };
    for (const auto& c : cases)
    {
        // No default has this value, so a call that reports success without writing is noticed.
        uint64_t value = 0xDEAD;
        SQLINTEGER length = 0;
        EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(c.m_attribute, &value, sizeof(value), &length)) << c.m_attribute;
        EXPECT_EQ(c.m_length, length) << c.m_attribute;
        // Only the four bytes the driver reports are compared; the upper half of the variable is
        // not part of the answer.
        if (c.m_length == 4)
        {
            value &= 0xFFFFFFFFu;
        }
        EXPECT_EQ(c.m_value, value) << c.m_attribute;
    }
    // A null value pointer reports the length and writes nothing.
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, nullptr, 0, &length));
    EXPECT_EQ(4, length);
    // The log line holds both the name from the ConnectionStrings table and the number.
    EXPECT_TRUE(Logged("Connection::SQLGetConnectAttr: Attribute: SQL_ATTR_AUTOCOMMIT (102)"));
}

TEST_F(ConnectionAttributesTest, RefusedIdentifiersAndValues)
{
    Connection* connection = InState(4);
    // Read-only and unknown attributes share the state HY092 and differ only in the record's name.
    // A known attribute with a value the driver does not take gives HY024. One record is expected
    // per call, so each call has to start by clearing the records of the one before.
    const struct
    {
        SQLINTEGER m_attribute;
        uintptr_t m_value;
        const char* m_records;
    } cases[] = {
        { SQL_ATTR_AUTO_IPD, 0, "HY092 CannotSetReadOnlyAttr" },
        { SQL_ATTR_CONNECTION_DEAD, 0, "HY092 CannotSetReadOnlyAttr" },
        { SQL_ATTR_ROW_NUMBER, 0, "HY092 CannotSetReadOnlyAttr" },
        { SQL_ATTR_IMP_ROW_DESC, 0, "HY092 CannotSetReadOnlyAttr" },
        { SQL_ATTR_IMP_PARAM_DESC, 0, "HY092 CannotSetReadOnlyAttr" },
        // Descriptor handles are statement attributes without a connection-level default.
        { SQL_ATTR_APP_ROW_DESC, 0, "HY092 InvalidAttrIdent" },
        { SQL_ATTR_APP_PARAM_DESC, 0, "HY092 InvalidAttrIdent" },
        { SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, "HY024 InvalidAttrVal" },
        { SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE, "HY024 InvalidAttrVal" },
        { SQL_ATTR_RESET_CONNECTION, 0, "HY024 InvalidAttrVal" },
        { 9999, 0, "HY092 InvalidAttrIdent" },
        // Not connection attributes, and not the data store's.
        { SQL_ATTR_TRACE, 0, "HY092 InvalidAttrIdent" },
        { SQL_ATTR_ENLIST_IN_DTC, 0, "HY092 InvalidAttrIdent" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SQL_ERROR, Set(connection, c.m_attribute, c.m_value)) << c.m_attribute;
        EXPECT_EQ(c.m_records, Records(connection->GetDiagManager())) << c.m_attribute;
    }
    // 1207 is SQL_ATTR_ENLIST_IN_DTC, the last row of the table.
    EXPECT_TRUE(Logged("ConnectionAttributes::SetAttribute: Invalid attribute: 1207"));
    // Set again because the records now hold the table's last row, and the message to check is the
    // one for 9999.
    EXPECT_EQ(SQL_ERROR, Set(connection, 9999, 0));
    EXPECT_NE(std::string::npos, MessageTexts(connection->GetDiagManager()).find("Invalid attribute identifier: 9999."));

    // A cursor type other than forward-only is a warning and changes nothing.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Set(connection, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC));
    EXPECT_EQ("01S02 OptAttrValChangedWarn", Records(connection->GetDiagManager()));
    // Although the call succeeded with a warning, nothing was stored, so new statements do not
    // start from the refused cursor type.
    EXPECT_EQ(nullptr, connection->GetAttributes()->GetODBCAttribute(SQL_ATTR_CURSOR_TYPE));
    EXPECT_FALSE(connection->GetAttributes()->IsConnectionAttributeSet(SQL_ATTR_CURSOR_TYPE));
    // The current catalog cannot change under an open cursor.
    connection->NotifyCursorOpened();
    WideText catalog("other");
    EXPECT_EQ(SQL_ERROR, connection->SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, catalog.Get(), SQL_NTS));
    EXPECT_EQ("24000 InvalidCursorStateSetCatalog", Records(connection->GetDiagManager()));
    connection->NotifyCursorClosed();
}

// Statement attributes set on the connection: kept for new statements and
// told to the listening statement sets.
TEST_F(ConnectionAttributesTest, StatementAttributesAtConnectionLevel)
{
    Connection* connection = InState(4);
    ConnectionAttributes* attributes = connection->GetAttributes();
    ChangeRecorder recorder;
    // Registered twice on purpose: the three sets below must give three entries and not six.
    attributes->RegisterListener(&recorder);
    attributes->RegisterListener(&recorder);

    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ROWSET_SIZE, 5));
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_QUERY_TIMEOUT, 30));
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_METADATA_ID, SQL_TRUE));
    // The entries follow the order of the calls. SQL_ATTR_QUERY_TIMEOUT is number 0, which gives
    // "0=30/0".
    EXPECT_EQ((std::vector<std::string>{ "9=5/0", "0=30/0", "10014=1/0" }), recorder.m_changes);
    attributes->UnregisterListener(&recorder);
    // Removing a listener that is already gone must do no harm. The set that follows then leaves
    // the recorder at its three entries.
    attributes->UnregisterListener(&recorder);
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ROWSET_SIZE, 6));
    EXPECT_EQ(3u, recorder.m_changes.size());

    // What a new statement starts from.
    EXPECT_EQ(6u, attributes->GetODBCAttribute(SQL_ROWSET_SIZE)->GetUIntNativeValue());
    // The query timeout is one of the data store's attributes (0 in the list of
    // GetDSIOnlyAttributes), so it is not found among the ODBC ones, yet it does count as set on
    // the connection.
    EXPECT_EQ(nullptr, attributes->GetODBCAttribute(SQL_ATTR_QUERY_TIMEOUT));
    EXPECT_TRUE(attributes->IsConnectionAttributeSet(SQL_ATTR_QUERY_TIMEOUT));
    EXPECT_FALSE(attributes->IsConnectionAttributeSet(SQL_ATTR_MAX_ROWS));
    Statement* statement = AllocateStatement(connection);
    EXPECT_EQ(6u, statement->GetAttributes()->GetNumber(SQL_ROWSET_SIZE));
    EXPECT_EQ(1u, statement->GetAttributes()->GetNumber(SQL_ATTR_METADATA_ID));
    // Not set on the connection, so the statement has its own default, SQL_CONCUR_READ_ONLY.
    EXPECT_EQ(1u, statement->GetAttributes()->GetNumber(SQL_ATTR_CONCURRENCY));

    // Read back at connection level; one never set there is unknown.
    SQLULEN value = 0;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(SQL_ATTR_QUERY_TIMEOUT, &value, sizeof(value), nullptr));
    EXPECT_EQ(30u, value);
    EXPECT_EQ(SQL_ERROR, connection->SQLGetConnectAttr(SQL_ATTR_MAX_ROWS, &value, sizeof(value), nullptr));
    EXPECT_EQ("HY092 InvalidAttrIdent", Records(connection->GetDiagManager()));

    // SQL_ATTR_ASYNC_ENABLE goes to every statement.
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON));
    // The statement was allocated before the set, so the change has to reach existing statements
    // and not only new ones.
    EXPECT_TRUE(statement->IsAsyncEnabled());
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF));
    EXPECT_FALSE(statement->IsAsyncEnabled());
}

// A set on the connection is told to the listening statement sets only
// for an attribute they take (held by a statement's set, or a data-store
// statement property): connection attributes, driver-defined ones and
// statement attributes that only new statements take (the descriptor
// fields) reach none, and lock none of their sets.
TEST_F(ConnectionAttributesTest, StatementSetsAreToldOnlyOfTheAttributesTheyTake)
{
    Connection* connection = InState(4);
    ConnectionAttributes* attributes = connection->GetAttributes();
    ChangeRecorder recorder;
    attributes->RegisterListener(&recorder);
    // The last column says whether the listener must be told. The set itself has to succeed in
    // either case.
    const struct
    {
        SQLINTEGER m_attribute;
        uintptr_t m_value;
        bool m_told;
    } cases[] = {
        { SQL_ATTR_CONNECTION_TIMEOUT, 5, false },
        { SQL_ATTR_LOGIN_TIMEOUT, 6, false },
        { SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_ON, false },
        { 20000, 7, false },
        { SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, false },
        { SQL_ATTR_METADATA_ID, SQL_TRUE, true },
        { SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF, true },
        { SQL_ROWSET_SIZE, 4, true },
        { SQL_ATTR_QUERY_TIMEOUT, 3, true },
    };
    for (const auto& c : cases)
    {
        // Cleared for each row, so that the size below is the number of calls for this attribute
        // alone: exactly one or none.
        recorder.m_changes.clear();
        EXPECT_EQ(SQL_SUCCESS, Set(connection, c.m_attribute, c.m_value)) << c.m_attribute << ": " << Records(connection->GetDiagManager());
        EXPECT_EQ(c.m_told ? 1u : 0u, recorder.m_changes.size()) << c.m_attribute;
    }
    // The recorder lives on this function's stack and the attribute set outlives it, so it must be
    // removed before the test returns.
    attributes->UnregisterListener(&recorder);
}

// Resetting the connection, and the attribute whose property holds the
// completed connection string.
TEST_F(ConnectionAttributesTest, ResetConnection)
{
    Connection* connection = NewConnection();
    EXPECT_EQ(SQL_SUCCESS, DriverConnect(connection, "DRIVER={Test};UID=u;PWD=secret"));
    // The data store's property that holds the completed connection string. It is checked for null
    // first because the next line dereferences it.
    const AttributeValue completed = DataStore(*connection).GetProperty(167);
    ASSERT_NE(nullptr, completed);
    // The string holds the password in clear text, which is why the checks below insist that the
    // attribute cannot be read.
    EXPECT_EQ("DRIVER={Test};PWD=secret;UID=u;", Utf8(*completed->GetWStringValue()));
    // Reading the attribute never answers the data store's property behind it.
    WideBuffer buffer(256);
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_ERROR, connection->SQLGetConnectAttr(SQL_ATTR_RESET_CONNECTION, buffer.Get(), 512, &length));
    EXPECT_EQ("HY092 InvalidAttrIdent", Records(connection->GetDiagManager()));
    EXPECT_NE(std::string::npos, MessageTexts(connection->GetDiagManager()).find("SQL_ATTR_RESET_CONNECTION"));
    // The refused read must leave the buffer untouched, so that no part of the string reaches the
    // application.
    EXPECT_EQ("", buffer.Text());
    EXPECT_EQ(nullptr, connection->GetAttributes()->GetODBCAttribute(SQL_ATTR_RESET_CONNECTION));
    EXPECT_FALSE(connection->GetAttributes()->IsConnectionAttributeSet(SQL_ATTR_RESET_CONNECTION));

    // The statements its last user left go, as at a disconnect, their
    // descriptors with them.
    SQLHANDLE left = nullptr;
    Statement* statement = AllocateStatement(connection, &left);
    // Taken before the reset, as the statement is gone afterwards and its pointer must not be
    // used. From then on only handle lookups through the driver are made, and they have to find
    // nothing.
    const void* rowDescriptor = statement->GetARD()->GetHandle();
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_RESET_CONNECTION, SQL_RESET_CONNECTION_YES)) << Records(connection->GetDiagManager());
    EXPECT_EQ(nullptr, m_driver->GetStatement(left));
    EXPECT_EQ(nullptr, m_driver->GetDescriptor(const_cast<void*>(rowDescriptor)));
    EXPECT_FALSE(connection->HasStatements());
    // Dropping the statements leaves the connection itself open, in the state that InState(4) asks
    // for elsewhere.
    EXPECT_EQ(4, StateOf(*connection));

    // A reset gives the connection what a new connection has, the statement
    // attributes set on it included: its statements start as a new
    // connection's do.
    StatementAttributes* fresh = AllocateStatement(InState(4))->GetAttributes();
    // A second connection, so that the statement behind "fresh" belongs to one that was not reset
    // and can serve as the reference.
    connection = InState(4);
    // The five attributes are of different kinds: ODBC statement attributes, the data store's
    // query timeout, a descriptor field (the row array size) and a connection attribute (the login
    // timeout). The reset has to reach each kind.
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_METADATA_ID, SQL_TRUE));
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ROWSET_SIZE, 7));
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_QUERY_TIMEOUT, 1));
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_ROW_ARRAY_SIZE, 5));
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_LOGIN_TIMEOUT, 99));
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_RESET_CONNECTION, SQL_RESET_CONNECTION_YES));
    ConnectionAttributes* attributes = connection->GetAttributes();
    EXPECT_EQ(0u, attributes->GetAttribute(SQL_ATTR_METADATA_ID)->GetUInt32Value());
    EXPECT_EQ(0u, attributes->GetAttribute(SQL_ATTR_LOGIN_TIMEOUT)->GetUInt32Value());
    StatementAttributes* after = AllocateStatement(connection)->GetAttributes();
    // Compared with a statement of an untouched connection, so the defaults are not repeated here
    // as numbers. Both variables start at 0 because some attributes fill only four bytes.
    for (int attribute : { SQL_ATTR_METADATA_ID, SQL_ROWSET_SIZE, SQL_ATTR_QUERY_TIMEOUT, SQL_ATTR_ROW_ARRAY_SIZE })
    {
        SQLULEN expected = 0;
        SQLULEN value = 0;
        fresh->GetAttribute(attribute, &expected, sizeof(expected), nullptr);
        after->GetAttribute(attribute, &value, sizeof(value), nullptr);
        EXPECT_EQ(expected, value) << attribute;
    }
}

// A reset gives what the connection keeps beside its attribute set a new
// connection's value as well: a new statement executes synchronously, the
// connection's own functions run synchronously, autocommit is on, and no
// autocommit off waits for a connect.
TEST_F(ConnectionAttributesTest, AResetGivesTheSettingsKeptBesideTheAttributesANewConnectionsValue)
{
    // Each row pairs a setting with a way to read it back. Attribute 0 marks the row that has no
    // attribute and is set by its own method below. 0 is also SQL_ATTR_QUERY_TIMEOUT, so that
    // attribute cannot be given a row here without another marker.
    const struct
    {
        const char* m_name;
        SQLINTEGER m_attribute;
        uintptr_t m_value;
        std::function<bool(Connection&)> m_read;
    } settings[] = {
        { "statement execution mode", SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON,
            [](Connection& in_connection) {
                SQLULEN mode = SQL_ASYNC_ENABLE_OFF;
                in_connection.SQLGetConnectAttr(SQL_ATTR_ASYNC_ENABLE, &mode, sizeof(mode), nullptr);
                return mode == SQL_ASYNC_ENABLE_ON;
            } },
        { "asynchronous connection functions", SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_ON,
            [](Connection& in_connection) { return in_connection.IsAsyncEnabled(); } },
        { "autocommit", SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF,
            [](Connection& in_connection) { return in_connection.IsAutocommitEnabled(); } },
        { "delayed autocommit off", 0, 0, [](Connection& in_connection) { return in_connection.IsDelayedAutocommitOff(); } },
    };
    Connection* fresh = InState(4);
    Connection* connection = InState(4);
    for (const auto& setting : settings)
    {
        if (setting.m_attribute != 0)
        {
            EXPECT_EQ(SQL_SUCCESS, Set(connection, setting.m_attribute, setting.m_value)) << setting.m_name;
        }
    }
    connection->SetDelayedAutocommitOff(true);
    // Shows first that each setting really differs from the reference; otherwise the comparison
    // after the reset would prove nothing. For autocommit, the fresh connection reads true and
    // this one false.
    for (const auto& setting : settings)
    {
        EXPECT_NE(setting.m_read(*fresh), setting.m_read(*connection)) << setting.m_name;
    }
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_RESET_CONNECTION, SQL_RESET_CONNECTION_YES)) << Records(connection->GetDiagManager());
    for (const auto& setting : settings)
    {
        EXPECT_EQ(setting.m_read(*fresh), setting.m_read(*connection)) << setting.m_name;
    }
    // Checks the effect as well: a statement allocated after the reset must not take over the
    // asynchronous mode set before it.
    EXPECT_FALSE(AllocateStatement(connection)->IsAsyncEnabled());
}

TEST_F(ConnectionAttributesTest, TextAndDriverDefinedAttributes)
{
    Connection* connection = InState(4);
    // The current catalog: cut to the buffer with 01004, lengths in bytes.
    WideText catalog("catalogue");
    EXPECT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, catalog.Get(), SQL_NTS));
    // Four units hold "cat" and the terminator. The length still reports the whole value, nine
    // units in bytes, so a caller can size a second buffer from it.
    WideBuffer small(4);
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
        connection->SQLGetConnectAttr(SQL_ATTR_CURRENT_CATALOG, small.Get(), 4 * UnitSize(), &length));
    EXPECT_EQ("01004 StrRightTruncWarn", Records(connection->GetDiagManager()));
    EXPECT_EQ("cat", small.Text());
    EXPECT_EQ(9 * UnitSize(), length);
    // With a null buffer nothing is cut, so the same value now gives plain success without the
    // truncation warning.
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(SQL_ATTR_CURRENT_CATALOG, nullptr, 0, &length));
    EXPECT_EQ(9 * UnitSize(), length);

    // SQL_ATTR_ANSI_APP is taken but cannot be read.
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_ANSI_APP, SQL_AA_TRUE));
    EXPECT_EQ(SQL_ERROR, connection->SQLGetConnectAttr(SQL_ATTR_ANSI_APP, &length, sizeof(length), nullptr));
    EXPECT_EQ("HY092 InvalidAttrIdent", Records(connection->GetDiagManager()));

    // The data store's own attributes, a number and a text.
    EXPECT_EQ(SQL_SUCCESS, Set(connection, 20000, 0x100000007));
    // Attribute 20000 is a 32-bit number, so only the low half of the value set above survives:
    // 0x100000007 is read back as 7.
    SQLUINTEGER number = 0;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(20000, &number, sizeof(number), &length));
    EXPECT_EQ(7u, number);
    // The type decides how the pointer is taken: as the address of a text for 20001, but as the
    // number itself for 20000.
    EXPECT_EQ(ATTR_WSTRING, connection->GetAttributes()->GetCustomAttributeType(20001));
    WideText text("abc");
    // SQL_NTS reads up to the terminator, a length of 0 gives an empty text even though the
    // pointer leads to "abc", and two units in bytes give "ab". A null pointer is taken as an
    // empty text and not refused.
    const struct
    {
        SQLPOINTER m_value;
        SQLINTEGER m_length;
        const char* m_read;
        SQLINTEGER m_units;
    } texts[] = { { text.Get(), SQL_NTS, "abc", 3 }, { text.Get(), 0, "", 0 }, { text.Get(), 2 * UnitSize(), "ab", 2 },
        { nullptr, SQL_NTS, "", 0 } };
    for (const auto& t : texts)
    {
        EXPECT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(20001, t.m_value, t.m_length));
        // A new buffer for each row, so that the text of the row before cannot be mistaken for
        // this one's.
        WideBuffer out(8);
        EXPECT_EQ(SQL_SUCCESS, connection->SQLGetConnectAttr(20001, out.Get(), 8 * UnitSize(), &length));
        EXPECT_EQ(t.m_read, out.Text());
        EXPECT_EQ(t.m_units * UnitSize(), length);
    }
}

TEST_F(ConnectionAttributesTest, AsynchronousExecution)
{
    Connection* connection = InState(4);
    // Below ODBC 3.80 the connection attribute is not known.
    connection->GetDiagManager().SetODBCVersion(SQL_OV_ODBC3);
    EXPECT_EQ(SQL_ERROR, Set(connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_ON));
    EXPECT_EQ("HY092 InvalidAttrIdent", Records(connection->GetDiagManager()));
    // The version is looked at when the attribute is set, so the same connection takes the
    // attribute as soon as the version is raised.
    connection->GetDiagManager().SetODBCVersion(SQL_OV_ODBC3_80);
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_ON));
    EXPECT_TRUE(connection->IsAsyncEnabled());
    EXPECT_EQ(SQL_SUCCESS, Set(connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_OFF));
    EXPECT_FALSE(connection->IsAsyncEnabled());

    // A driver that offers neither.
    DriverOfDataStore().SetProperty(2, AttributeData::MakeNewUInt32AttributeData(SQL_AM_NONE));
    // The connection already exists here, so the driver's properties have to be read when the
    // attribute is set and not only at the connect.
    DriverOfDataStore().SetProperty(28, AttributeData::MakeNewUInt32AttributeData(SQL_ASYNC_DBC_NOT_CAPABLE));
    // For both attributes 1 means on and 0 means off. Switching off asks nothing of the driver, so
    // it succeeds even where switching on is refused.
    for (SQLINTEGER attribute : { SQL_ATTR_ASYNC_ENABLE, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE })
    {
        EXPECT_EQ(SQL_ERROR, Set(connection, attribute, 1)) << attribute;
        EXPECT_EQ("HYC00 SetAsyncEnabNotSupported", Records(connection->GetDiagManager())) << attribute;
        EXPECT_EQ(SQL_SUCCESS, Set(connection, attribute, 0)) << attribute;
    }
}

// Where each information value comes from, and how it is written.
TEST_F(ConnectionAttributesTest, InformationValues)
{
    Connection* connection = NewConnection();
    // The last column is the width in bytes of the number the driver writes. Only 2 and 4 occur,
    // and the mask in the loop depends on that.
    const struct
    {
        SQLUSMALLINT m_type;
        uint64_t m_value;
        SQLSMALLINT m_length;
    } numbers[] = {
        { SQL_ACTIVE_ENVIRONMENTS, 0, 2 },        // driver
        { SQL_ACTIVE_CONNECTIONS, 0, 2 },         // environment
        { SQL_FETCH_DIRECTION, SQL_FD_FETCH_NEXT, 4 },
        { SQL_SCROLL_OPTIONS, SQL_SO_FORWARD_ONLY, 4 },
        { SQL_ODBC_API_CONFORMANCE, SQL_OAC_LEVEL2, 2 },
        { SQL_LOCK_TYPES, 2, 4 },
        { SQL_SCROLL_CONCURRENCY, 3, 4 },
        { SQL_STATIC_SENSITIVITY, 3, 4 },
        { SQL_GETDATA_EXTENSIONS, 15, 4 },
        { SQL_TXN_CAPABLE, SQL_TC_NONE, 2 },      // connection
        { SQL_CURSOR_SENSITIVITY, 0, 4 },
        { SQL_DRIVER_AWARE_POOLING_SUPPORTED, 0, 4 },
        { SQL_ASYNC_NOTIFICATION, 0, 4 },
    };
    for (const auto& n : numbers)
    {
        uint64_t value = 0;
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_SUCCESS, connection->SQLGetInfoW(n.m_type, &value, sizeof(value), &length)) << n.m_type;
        EXPECT_EQ(n.m_length, length) << n.m_type;
        // Keeps just the bytes reported as written: a length of 2 gives the mask 0xFFFF, and 4
        // gives 0xFFFFFFFF. A length of 8 would shift by the full width of the type, which is
        // undefined.
        EXPECT_EQ(n.m_value, value & ((uint64_t(1) << (8 * length)) - 1)) << n.m_type;
    }
    WideBuffer text(64);
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetInfoW(SQL_NEED_LONG_DATA_LEN, text.Get(), 64 * UnitSize(), &length));
    EXPECT_EQ("N", text.Text());
    // A cut text warns.
    WideBuffer small(3);
    // Three units hold "03" and the terminator, while the length reports the five characters of
    // the whole version text in bytes.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, connection->SQLGetInfoW(SQL_DRIVER_ODBC_VER, small.Get(), 3 * UnitSize(), &length));
    EXPECT_EQ("01004 StrRightTruncWarn", Records(connection->GetDiagManager()));
    EXPECT_EQ("03", small.Text());
    EXPECT_EQ(5 * UnitSize(), length);

    // Types nothing answers, and the name the log gives them.
    for (SQLUSMALLINT type : { SQL_DATA_SOURCE_NAME, SQL_DRIVER_HDBC, SQL_ODBC_VER, SQL_DM_VER, 9999 })
    {
        // SQL_DRIVER_HDBC, SQL_ODBC_VER and SQL_DM_VER are answered by the ODBC driver manager
        // itself, so a driver asked directly has no value for them.
        EXPECT_EQ(SQL_ERROR, connection->SQLGetInfoW(type, text.Get(), 64, &length)) << type;
        EXPECT_EQ("HY096 GetInfoPropNotFound", Records(connection->GetDiagManager())) << type;
    }
    // The records are those of the last call, so this is the message for type 9999.
    EXPECT_NE(std::string::npos, MessageTexts(connection->GetDiagManager()).find("9999"));
    EXPECT_TRUE(Logged("Connection::SQLGetInfoW: InfoType: Unknown InfoType (9999)"));
    // The result is ignored, as only the name in the log line matters here.
    connection->SQLGetInfoW(SQL_MAX_SCHEMA_NAME_LEN, text.Get(), 64, &length);
    EXPECT_TRUE(Logged("Connection::SQLGetInfoW: InfoType: SQL_MAX_SCHEMA_NAME_LEN (32)"));

    // Driver property 12 other than 1: SQLGetData only on bound order.
    DriverOfDataStore().SetProperty(12, AttributeData::MakeNewInt16AttributeData(0));
    uint32_t extensions = 0;
    // The table above expects 15, which is four flags together. Now only SQL_GD_BOUND may be left.
    // The connection asked is made after the property was changed.
    EXPECT_EQ(SQL_SUCCESS, NewConnection()->SQLGetInfoW(SQL_GETDATA_EXTENSIONS, &extensions, sizeof(extensions), nullptr));
    EXPECT_EQ(static_cast<uint32_t>(SQL_GD_BOUND), extensions);
}

TEST_F(ConnectionAttributesTest, FunctionsAndNativeSQL)
{
    Connection* connection = InState(4);
    // One bit per function: SQL_FUNC_EXISTS takes the word at the identifier divided by 16 and the
    // bit at the remainder. SQLBrowseConnect is 55, so its bit is bit 7 of word 3.
    SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, bitmap));
    EXPECT_TRUE(SQL_FUNC_EXISTS(bitmap, SQL_API_SQLBROWSECONNECT));
    EXPECT_TRUE(SQL_FUNC_EXISTS(bitmap, SQL_API_SQLCANCELHANDLE));
    EXPECT_FALSE(SQL_FUNC_EXISTS(bitmap, SQL_API_SQLSETPOS));
    // The older form of the question has one whole element per function, indexed by its
    // identifier, so it covers only identifiers below 100.
    SQLUSMALLINT flags[100] = {};
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetFunctions(SQL_API_ALL_FUNCTIONS, flags));
    EXPECT_EQ(1, flags[SQL_API_SQLALLOCCONNECT]);
    EXPECT_EQ(0, flags[SQL_API_SQLSETPOS]);
    // One ODBC 2 function: supported only for an ODBC 2 application.
    SQLUSMALLINT supported = 9;
    // The array above reports SQLAllocConnect as present, but the single question depends on the
    // application's version and answers 0 here. The starting value of 9 shows that the answer was
    // really written.
    EXPECT_EQ(SQL_SUCCESS, connection->SQLGetFunctions(SQL_API_SQLALLOCCONNECT, &supported));
    EXPECT_EQ(0, supported);

    void* handle = nullptr;
    // The version belongs to the environment, so an ODBC 2 application needs an environment of its
    // own, with the version set before its connection is allocated.
    ASSERT_EQ(SQL_SUCCESS, m_driver->CreateEnvironment(&handle));
    Environment* odbc2 = m_driver->GetEnvironment(handle);
    ASSERT_EQ(SQL_SUCCESS, odbc2->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0));
    SQLHANDLE connectionHandle = nullptr;
    ASSERT_EQ(SQL_SUCCESS, odbc2->SQLAllocHandle(SQL_HANDLE_DBC, handle, &connectionHandle));
    Connection* old = m_driver->GetConnection(connectionHandle);
    EXPECT_EQ(SQL_SUCCESS, DriverConnect(old, "DRIVER={Test}"));
    EXPECT_EQ(SQL_SUCCESS, old->SQLGetFunctions(SQL_API_SQLALLOCCONNECT, &supported));
    EXPECT_EQ(1, supported);
    // Freed while still connected, and before its environment.
    EXPECT_EQ(SQL_SUCCESS, odbc2->SQLFreeHandle(SQL_HANDLE_DBC, connectionHandle));
    EXPECT_EQ(SQL_SUCCESS, m_driver->FreeEnvironment(handle));

    // The data store's native SQL, cut to the buffer in characters.
    WideText sql("SELECT 1");
    // Five characters hold "SELE" and the terminator. Both the buffer size and the returned length
    // count characters here, unlike the byte counts of SQLGetInfoW, so the full statement reports
    // 8.
    WideBuffer out(5);
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, connection->SQLNativeSqlW(sql.Get(), SQL_NTS, out.Get(), 5, &length));
    EXPECT_EQ("SELE", out.Text());
    EXPECT_EQ(8, length);
    EXPECT_EQ("01004 StrRightTruncWarn", Records(connection->GetDiagManager()));
}
