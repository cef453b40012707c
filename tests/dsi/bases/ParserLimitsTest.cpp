// The SQL parser takes its limits from a connection of the bases: the
// connection defaults, as a data store overrides them.
#include "dsi/bases/BaseTestDataStore.h"
#include "dsi/bases/TestErrors.h"

#include "dsi/properties/DSIConnPropertyKeys.h"
#include "sqlengine/parser/PSParser.h"
#include "sqlengine/parsetree/PSRootParseNode.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kolvo::DSI;
using namespace Kolvo::SQLEngine;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    std::string ParseErrorKey(IConnection& in_connection, const std::wstring& in_statement)
    {
        return ErrorOf([&]() { std::unique_ptr<PSRootParseNode>(PSParser::Parse(&in_connection, kolvo_wstring(in_statement), false)); }).m_key;
    }
}

TEST(ParserLimits, ReadFromTheConnectionProperties)
{
    BaseTestDataStore store;
    BaseTestConnection& connection = *store.m_connection;
    // Defaults: identifiers up to 255 bytes, schema names up to 256, table names unlimited.
    EXPECT_EQ("no error", ParseErrorKey(connection, L"SELECT a FROM " + std::wstring(255, L't')));
    EXPECT_EQ("MaxIdentifierLenExceeded", ParseErrorKey(connection, L"SELECT a FROM " + std::wstring(256, L't')));

    connection.SetProperty(DSI_CONN_MAX_TABLE_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(3));
    connection.SetProperty(DSI_CONN_KEYWORDS, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"REGION,ZONE")));
    EXPECT_EQ("MaxTableNameLenExceeded", ParseErrorKey(connection, L"SELECT a FROM abcd"));
    EXPECT_EQ("ReservedKeywordUsed", ParseErrorKey(connection, L"SELECT zone FROM abc"));
    EXPECT_EQ("no error", ParseErrorKey(connection, L"SELECT a FROM abc"));

    // A property of the wrong type is the data store's fault, reported as such.
    connection.SetProperty(DSI_CONN_MAX_COLUMNS_IN_SELECT, AttributeData::MakeNewUInt32AttributeData(2));
    EXPECT_EQ("InvalidOperation", ParseErrorKey(connection, L"SELECT a FROM abc"));
}
