// Catalog calls through the data engine against the test server: the
// commands sent at each schema level, names that are not plain kept out of
// them, quoted identifiers, the rows of tables, schemas, columns, the catalog and the type
// information, the kinds that need no server, and the failures.
#include "DataStoreTestSupport.h"

#include "datastore/QMCatalogOnlyMetadataSource.h"
#include "datastore/QMServerMetadataSource.h"
#include "datastore/QMStatement.h"
#include "datastore/QMTablesMetadataSource.h"
#include "datastore/QMTypeInfoMetadataSource.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IEnvironment.h"
#include "dsi/properties/DSIEnvPropertyKeys.h"
#include "support/AttributeData.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlucode.h>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;
using PelloxTest::ResultColumn;
using PelloxTest::ScriptedAnswer;
using QMTest::Connected;
using QMTest::FailureOf;
using QMTest::FetchAll;

namespace
{
    // Passed to every metadata call as the pattern escape and the identifier quote. The quote has
    // to be the character that the quoted identifier cases wrap their names in, or those names
    // would be read as plain text.
    const kolvo_wstring ESCAPE(L"\\");
    const kolvo_wstring QUOTE(L"\"");

    // A null pointer becomes an empty Variant, an argument that was not given, which is not the
    // same as an empty string. The position carries the meaning: Texts({ nullptr, L"sales",
    // L"regions", nullptr }) restricts schema and table and leaves the catalog and the fourth
    // argument open. That fourth one is the table type for a tables call and the column name for a
    // columns call.
    std::vector<Variant> Texts(std::initializer_list<const wchar_t*> in_texts)
    {
        std::vector<Variant> arguments;
        for (const wchar_t* text : in_texts)
        {
            arguments.push_back((text == nullptr) ? Variant() : Variant(kolvo_wstring(text)));
        }
        return arguments;
    }

    // A data store connected to a server of the version, with a statement
    // and its data engine.
    struct Catalog
    {
        // The initializer connects first. The ODBC version is then set on the environment before
        // the statement and its engine are made, so neither exists with another version in force.
        explicit Catalog(const std::string& in_version = "PelloxServer 3.4.0 - rev 1", int in_odbcVersion = 3) :
            m_connected(in_version)
        {
            m_connected.Store().Environment().SetProperty(DSI_ENV_ODBC_VERSION, AttributeData::MakeNewInt32AttributeData(in_odbcVersion));
            m_statement.reset(m_connected.Connection().CreateStatement());
            m_engine.reset(m_statement->CreateDataEngine());
            // Run directly on the server's database, so none of this shows up in Queries(); tests
            // that expect an empty list depend on that. The attached database sales appears to the
            // driver as a second schema beside main.
            m_connected.Server().database().execute(
                "CREATE TABLE orders(id INTEGER NOT NULL, amount DOUBLE, note VARCHAR(20), placed TIMESTAMP);"
                "CREATE VIEW big_orders AS SELECT id FROM orders WHERE amount > 100;"
                "ATTACH DATABASE ':memory:' AS sales; CREATE TABLE sales.regions(code SMALLINT, name CHAR(8));");
        }

        // The engine hands back a raw pointer that the caller owns, so it is wrapped at once. The
        // command goes to the server during this call, not at the first Move, so a refusal or an
        // unreadable answer is raised here, and LastCommand is already right when the result is
        // dropped unread.
        std::unique_ptr<IResult> Call(DSIMetadataTableID in_tableId, const std::vector<Variant>& in_arguments, bool in_isMetadataID = false)
        {
            return std::unique_ptr<IResult>(m_engine->MakeNewMetadataResult(in_tableId, in_arguments, ESCAPE, QUOTE, in_isMetadataID));
        }

        // The command the server received last, or "" when none came.
        std::string LastCommand()
        {
            // Only the newest command is returned. A call that sent two would show just the
            // second, so tests that need to know that nothing was sent look at Queries() itself.
            const std::vector<std::string> queries = m_connected.Queries();
            return queries.empty() ? std::string() : queries.back();
        }

        // The order of these three members matters: they are destroyed from the last to the first,
        // so the engine goes before its statement, and the statement before the connection and the
        // store it was made from.
        Connected m_connected;
        std::unique_ptr<IStatement> m_statement;
        std::unique_ptr<IDataEngine> m_engine;
    };
}

TEST(QMCatalogSources, CommandsByLevelAndRestriction)
{
    // The commands are compared to the last blank. The bare tables command ends in a blank, and a
    // schema adds " in sales" to it, which gives the two blanks in "show full tables  in sales";
    // the columns command has one blank there. The scripted answers further down are keyed by the
    // same exact texts.
    const struct
    {
        const char* Version;
        DSIMetadataTableID Kind;
        std::vector<Variant> Arguments;
        bool IsMetadataID;
        const char* Command;
    } cases[] = {
        { "PelloxServer 3.4.0 - rev 1", DSI_TABLES_METADATA, Texts({ nullptr, L"sales", L"regions", nullptr }), false, "show full tables sales.regions" },
        { "PelloxServer 3.4.0 - rev 1", DSI_TABLES_METADATA, Texts({ nullptr, nullptr, L"orders", nullptr }), false, "show full tables *.orders" },
        { "PelloxServer 3.4.0 - rev 1", DSI_TABLES_METADATA, Texts({ nullptr, L"sales", nullptr, nullptr }), false, "show full tables  in sales" },
        { "PelloxServer 3.4.0 - rev 1", DSI_TABLES_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr }), false, "show full tables " },
        { "PelloxServer 3.4.0 - rev 1", DSI_COLUMNS_METADATA, Texts({ nullptr, L"sales", L"regions", nullptr }), false, "show full columns sales.regions" },
        { "PelloxServer 3.4.0 - rev 1", DSI_COLUMNS_METADATA, Texts({ nullptr, nullptr, L"orders", nullptr }), false, "show full columns *.orders" },
        { "PelloxServer 3.4.0 - rev 1", DSI_COLUMNS_METADATA, Texts({ nullptr, L"sales", nullptr, nullptr }), false, "show full columns in sales" },
        { "PelloxServer 3.4.0 - rev 1", DSI_SCHEMAONLY_METADATA, Texts({ nullptr, L"sales", nullptr, nullptr }), false, "show full schemas" },
        // Patterns stay with the catalog filters.
        { "PelloxServer 3.4.0 - rev 1", DSI_TABLES_METADATA, Texts({ nullptr, L"sa%", L"orders", nullptr }), false, "show full tables *.orders" },
        // Names that are not plain names never reach the command.
        { "PelloxServer 3.4.0 - rev 1", DSI_TABLES_METADATA, Texts({ nullptr, L"x; DROP TABLE orders", L"orders", nullptr }), true,
          "show full tables *.orders" },
        { "PelloxServer 3.4.0 - rev 1", DSI_TABLES_METADATA, Texts({ nullptr, L"sales", L"a b", nullptr }), true, "show full tables  in sales" },
        { "PelloxServer 3.4.0 - rev 1", DSI_COLUMNS_METADATA, Texts({ nullptr, L"it's", L"or\"ders", nullptr }), true, "show full columns " },
        { "PelloxServer 3.4.0 - rev 1", DSI_COLUMNS_METADATA, Texts({ nullptr, L"sales", L"r\u00E9gions", nullptr }), true,
          "show full columns in sales" },
        // Below schema level 2 the commands are never narrowed.
        { "PelloxServer 3.3.0 - rev 1", DSI_TABLES_METADATA, Texts({ nullptr, L"sales", L"regions", nullptr }), false, "show full tables " },
        { "PelloxServer 3.3.0 - rev 1", DSI_COLUMNS_METADATA, Texts({ nullptr, L"sales", nullptr, nullptr }), false, "show full columns " },
        { "Other 1.0", DSI_TABLES_METADATA, Texts({ nullptr, nullptr, L"orders", nullptr }), false, "show full tables " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Command);
        // A new catalog for each case, because the server version is read at the connect and
        // decides the schema level, and because the list of received commands then starts empty.
        Catalog catalog(c.Version);
        // The result is thrown away unread: making it is enough to send the command.
        catalog.Call(c.Kind, c.Arguments, c.IsMetadataID);
        EXPECT_EQ(c.Command, catalog.LastCommand());
    }
}

// Identifiers (SQL_ATTR_METADATA_ID on): a quoted one is read as SQL reads
// it and matched with its case; a name that is not plain never reaches the
// command, whatever it holds.
TEST(QMCatalogSources, QuotedIdentifiersAreTakenLiterally)
{
    Catalog catalog;
    // The first name is q"t, written with its quote doubled. The table q stands beside it so that
    // a reading that stopped at the inner quote would find a row of the wrong table instead of
    // none.
    catalog.m_connected.Server().database().execute("CREATE TABLE \"q\"\"t\"(id INTEGER); CREATE TABLE q(id INTEGER); CREATE TABLE MixedCase(id INTEGER);");
    // The text "q""t" is read as q"t, which is not plain, so the bare command goes out and the row
    // is picked from the whole answer. Quoted and unquoted mixedcase send the same command,
    // *.mixedcase, yet only the unquoted one finds MixedCase: the letter case is decided on the
    // rows that come back, not by the command.
    const struct
    {
        const wchar_t* m_table;
        const char* m_rows;
        const char* m_command;
    } cases[] = {
        { L"\"q\"\"t\"", "pellox|main|q\"t|TABLE|NULL\n", "show full tables " },
        { L"\"mixedcase\"", "", "show full tables *.mixedcase" },
        { L"\"MixedCase\"", "pellox|main|MixedCase|TABLE|NULL\n", "show full tables *.MixedCase" },
        { L"mixedcase", "pellox|main|MixedCase|TABLE|NULL\n", "show full tables *.mixedcase" },
        { L"\"q`; show full schemas\"\"\"", "", "show full tables " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_command);
        // The temporary result lives until the end of this statement, long enough for FetchAll to
        // read it to its end, and is gone before the next case makes its call.
        EXPECT_EQ(c.m_rows, FetchAll(*catalog.Call(DSI_TABLES_METADATA, Texts({ nullptr, nullptr, c.m_table, nullptr }), true)));
        EXPECT_EQ(c.m_command, catalog.LastCommand());
    }
}

TEST(QMCatalogSources, RowsOfTablesSchemasAndColumns)
{
    Catalog catalog;
    // The whole text is compared, so the order of the rows counts as well: by schema, then by
    // name, with the view ahead of the table in main.
    EXPECT_EQ(
        "pellox|main|big_orders|VIEW|NULL\n"
        "pellox|main|orders|TABLE|NULL\n"
        "pellox|sales|regions|TABLE|NULL\n",
        FetchAll(*catalog.Call(DSI_TABLES_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr }))));
    // The filters choose among what the server sent.
    EXPECT_EQ("pellox|main|orders|TABLE|NULL\n", FetchAll(*catalog.Call(DSI_TABLES_METADATA, Texts({ nullptr, L"%", L"ord%", L"TABLE" }))));
    // A schema row fills only its second column. The catalog stays NULL here, unlike in the table
    // rows above.
    EXPECT_EQ("NULL|main|NULL|NULL|NULL\nNULL|sales|NULL|NULL|NULL\n",
              FetchAll(*catalog.Call(DSI_SCHEMAONLY_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr }))));
    // The columns, in the order of the ODBC result: the catalog name, the
    // radix from the data type, and the three columns that are always NULL;
    // the data type is the server's (93 for a timestamp here).
    EXPECT_EQ(
        "pellox|sales|regions|code|5|SMALLINT|5|2|0|10|1|NULL|NULL|5|NULL|NULL|1|YES|0\n"
        "pellox|sales|regions|name|1|CHAR|8|8|NULL|NULL|1|NULL|NULL|1|NULL|NULL|2|YES|0\n",
        FetchAll(*catalog.Call(DSI_COLUMNS_METADATA, Texts({ nullptr, L"sales", L"regions", nullptr }))));
    // The pattern %d fits id and placed but not amount or note. Their ordinals stay 1 and 4, the
    // positions in the table, so the rows are not renumbered after filtering. NOT NULL on id shows
    // twice, as 0 in NULLABLE and as NO in IS_NULLABLE.
    EXPECT_EQ(
        "pellox|main|orders|id|4|INTEGER|10|4|0|10|0|NULL|NULL|4|NULL|NULL|1|NO|0\n"
        "pellox|main|orders|placed|93|TIMESTAMP|26|16|6|NULL|1|NULL|NULL|9|NULL|NULL|4|YES|0\n",
        FetchAll(*catalog.Call(DSI_COLUMNS_METADATA, Texts({ nullptr, nullptr, L"orders", L"%d" }))));
}

TEST(QMCatalogSources, TheRadixFollowsTheDataType)
{
    Catalog catalog;
    std::vector<ResultColumn> columns;
    // The 18 columns of the scripted answer. The cells that the row lambda returns follow this
    // order one for one, so a name added or moved here needs the same change there.
    const char* names[] = { "TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "TYPE_NAME", "COLUMN_SIZE", "BUFFER_LENGTH",
                            "DECIMAL_DIGITS", "NUM_PREC_RADIX", "NULLABLE", "REMARKS", "COLUMN_DEF", "SQL_DATA_TYPE",
                            "SQL_DATETIME_SUB", "CHAR_OCTET_LENGTH", "ORDINAL_POSITION", "IS_NULLABLE" };
    for (const char* name : names)
    {
        ResultColumn column;
        column.name = name;
        const std::string n(name);
        // These columns are sent as integers and the rest as text. NUM_PREC_RADIX is among the
        // text ones, but its cells are null in every row.
        const bool integer = (n == "COLUMN_SIZE") || (n == "BUFFER_LENGTH") || (n == "ORDINAL_POSITION") || (n == "DATA_TYPE") ||
                             (n == "DECIMAL_DIGITS") || (n == "NULLABLE") || (n == "SQL_DATA_TYPE");
        column.type = integer ? PelloxDataMessage::INTEGER : PelloxDataMessage::VARCHAR;
        columns.push_back(column);
    }
    // Some cells must not come through: the catalog "x" is replaced by pellox and the default
    // "def" by NULL. The radix is sent as null, so a 10 in the result can only have been worked
    // out from the data type. The type code goes in twice, as DATA_TYPE and as SQL_DATA_TYPE.
    auto row = [](const char* in_name, const char* in_type, const char* in_typeName) {
        return std::vector<std::optional<std::string>>{ std::string("x"), std::string("s"), std::string("t"), std::string(in_name),
                                                        std::string(in_type), std::string(in_typeName), std::string("10"),
                                                        std::string("12"), std::string("2"), std::nullopt, std::string("1"),
                                                        std::string("note"), std::string("def"), std::string(in_type), std::nullopt,
                                                        std::nullopt, std::string("1"), std::string("YES") };
    };
    // The key is the exact command that schema s and table t produce at this server version. No
    // such table exists in the database, so without a match the rows below could not appear.
    catalog.m_connected.Server().addScriptedAnswer(ScriptedAnswer::rows(
        "show full columns s.t",
        columns,
        { row("d", "3", "DECIMAL"), row("v", "12", "VARCHAR"), row("f", "6", "FLOAT"), row("b", "-5", "BIGINT") }));
    // The tenth cell is the radix: 10 for the numeric types 3, 6 and -5, and NULL for 12, a text
    // type. The other cells are alike in all four rows, apart from the name and the type.
    EXPECT_EQ(
        "pellox|s|t|d|3|DECIMAL|10|12|2|10|1|note|NULL|3|NULL|NULL|1|YES|0\n"
        "pellox|s|t|v|12|VARCHAR|10|12|2|NULL|1|note|NULL|12|NULL|NULL|1|YES|0\n"
        "pellox|s|t|f|6|FLOAT|10|12|2|10|1|note|NULL|6|NULL|NULL|1|YES|0\n"
        "pellox|s|t|b|-5|BIGINT|10|12|2|10|1|note|NULL|-5|NULL|NULL|1|YES|0\n",
        FetchAll(*catalog.Call(DSI_COLUMNS_METADATA, Texts({ nullptr, L"s", L"t", nullptr }))));
}

TEST(QMCatalogSources, TheCatalogAndTheKindsThatNeedNoServer)
{
    Catalog catalog;
    // The name is the one the connect fixed for the process, so no command is needed to give it.
    EXPECT_EQ("pellox|NULL|NULL|NULL|NULL\n", FetchAll(*catalog.Call(DSI_CATALOGONLY_METADATA, Texts({ L"%", nullptr, nullptr, nullptr }))));
    const std::string types = FetchAll(*catalog.Call(DSI_TABLETYPEONLY_METADATA, Texts({ nullptr, nullptr, nullptr, L"%" })));
    // Searched for, not compared as a whole, so the list may hold further table types in any
    // order.
    EXPECT_NE(std::string::npos, types.find("NULL|NULL|NULL|TABLE|NULL\n"));

    // The kinds the server has nothing for: their columns and no rows.
    const Variant none;
    const Variant table(kolvo_wstring(L"orders"));
    // The cast picks the 16-bit form of Variant; a bare 1 would be an int.
    const Variant one(static_cast<short>(1));
    // Each kind takes its own number of arguments, from three for primary keys to six for foreign
    // keys and special columns, with the table name where that kind expects it. Columns is the
    // width the empty result must still report.
    const struct
    {
        DSIMetadataTableID Kind;
        std::vector<Variant> Arguments;
        unsigned short Columns;
    } empty[] = {
        { DSI_TABLE_PRIVILEGES_METADATA, { none, none, table }, 7 },
        { DSI_COLUMN_PRIVILEGES_METADATA, { none, none, table, none }, 8 },
        { DSI_FOREIGN_KEYS_METADATA, { none, none, table, none, none, none }, 14 },
        { DSI_PRIMARY_KEYS_METADATA, { none, none, table }, 6 },
        { DSI_SPECIAL_COLUMNS_METADATA, { one, none, none, table, one, one }, 8 },
        { DSI_STATISTICS_METADATA, { none, none, table, one, one }, 13 },
        { DSI_PROCEDURES_METADATA, { none, none, none }, 8 },
        { DSI_PROCEDURE_COLUMNS_METADATA, { none, none, none, none }, 21 },
    };
    for (const auto& e : empty)
    {
        SCOPED_TRACE(e.Kind);
        std::unique_ptr<IResult> result = catalog.Call(e.Kind, e.Arguments);
        // The columns can be read before any Move, so an application can describe the result
        // although it has no rows.
        EXPECT_EQ(e.Columns, result->GetSelectColumns()->GetColumnCount());
        EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    }
    // Covers every call made on this catalog so far: the catalog, the table types and the eight
    // empty kinds.
    EXPECT_TRUE(catalog.m_connected.Queries().empty());

    // The catalog row comes again after the cursor closed.
    QMCatalogOnlyMetadataSource source{ DSIMetadataRestrictions() };
    // The type is declared before the cell made for it and so is destroyed after it. Both serve
    // the two passes.
    AutoPtr<SqlTypeMetadata> type = ProcessSingleton<SqlTypeMetadataFactory>().CreateNewSqlTypeMetadata(SQL_WVARCHAR);
    AutoPtr<SqlData> cell = ProcessSingleton<SqlDataFactory>().CreateNewSqlData(type.Get());
    // The source has one row, so the second Move of each pass fails. The second pass can begin
    // with a row only because CloseCursor put the source back before it.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(source.Move(DSI_DIR_NEXT, 0));
        source.GetMetadata(DSI_TABLE_CAT_COLUMN_TAG, cell.Get(), 0, -1);
        EXPECT_FALSE(cell->IsNull());
        EXPECT_FALSE(source.Move(DSI_DIR_NEXT, 0));
        source.CloseCursor();
    }
}

TEST(QMCatalogSources, TypeInformationByODBCVersion)
{
    // TYPE_NAME, DATA_TYPE, COLUMN_SIZE, LITERAL_PREFIX, LITERAL_SUFFIX,
    // CREATE_PARAMS, NULLABLE, CASE_SENSITIVE, SEARCHABLE,
    // UNSIGNED_ATTRIBUTE, FIXED_PREC_SCALE, AUTO_UNIQUE_VALUE,
    // LOCAL_TYPE_NAME, MINIMUM_SCALE, MAXIMUM_SCALE, SQL_DATA_TYPE,
    // SQL_DATETIME_SUB, NUM_PREC_RADIX, INTERVAL_PRECISION, USER_DATA_TYPE.
    const std::string common =
        "INTEGER|4|10|NULL|NULL|NULL|1|0|2|0|0|NULL|INTEGER|NULL|NULL|4|NULL|2|NULL|0\n"
        "BIGINT|-5|19|NULL|NULL|NULL|1|0|2|0|0|NULL|BIGINT|NULL|NULL|-5|NULL|2|NULL|0\n"
        "FLOAT|6|15|NULL|NULL|NULL|1|0|2|0|0|NULL|FLOAT|0|0|6|NULL|2|NULL|0\n"
        "DOUBLE|8|15|NULL|NULL|NULL|1|0|2|0|0|NULL|DOUBLE|0|0|8|NULL|2|NULL|0\n"
        "VARCHAR|12|510|'|'|max length|1|1|3|NULL|0|NULL|VARCHAR|NULL|NULL|12|NULL|NULL|NULL|0\n";
    // Type code 0 asks for all types. For an ODBC 3 application the timestamp has the name
    // TYPE_TIMESTAMP and the code 93.
    Catalog odbc3;
    EXPECT_EQ(common + "TYPE_TIMESTAMP|93|29|'|'|NULL|1|0|3|NULL|0|NULL|TYPE_TIMESTAMP|0|0|9|3|NULL|NULL|0\n",
              FetchAll(*odbc3.Call(DSI_TYPE_INFO_METADATA, { Variant(static_cast<short>(0)) })));
    // An ODBC 2 application gets the same timestamp row under the older name and code, TIMESTAMP
    // and 11. SQL_DATA_TYPE and the subcode stay 9 and 3 for both versions.
    Catalog odbc2("PelloxServer 3.4.0 - rev 1", 2);
    EXPECT_EQ(common + "TIMESTAMP|11|29|'|'|NULL|1|0|3|NULL|0|NULL|TIMESTAMP|0|0|9|3|NULL|NULL|0\n",
              FetchAll(*odbc2.Call(DSI_TYPE_INFO_METADATA, { Variant(static_cast<short>(0)) })));
    // One type asked for.
    EXPECT_EQ("BIGINT|-5|19|NULL|NULL|NULL|1|0|2|0|0|NULL|BIGINT|NULL|NULL|-5|NULL|2|NULL|0\n",
              FetchAll(*odbc3.Call(DSI_TYPE_INFO_METADATA, { Variant(static_cast<short>(-5)) })));
    EXPECT_TRUE(odbc3.m_connected.Queries().empty());
}

TEST(QMCatalogSources, Failures)
{
    Catalog catalog;
    // A direction other than next, and a column the source does not have.
    QMTypeInfoMetadataSource types(DSIMetadataRestrictions(), true);
    // The braces are needed: with round brackets this line would declare a function instead of an
    // object.
    QMCatalogOnlyMetadataSource catalogs{ DSIMetadataRestrictions() };
    QMTablesMetadataSource tables(nullptr, DSIMetadataRestrictions(), &catalog.m_connected.Connection());
    AutoPtr<SqlTypeMetadata> type = ProcessSingleton<SqlTypeMetadataFactory>().CreateNewSqlTypeMetadata(SQL_WVARCHAR);
    AutoPtr<SqlData> cell = ProcessSingleton<SqlDataFactory>().CreateNewSqlData(type.Get());
    // Plain pointers to the three objects above, which own themselves and outlive the vector.
    std::vector<DSIMetadataSource*> sources = { &types, &catalogs, &tables };
    for (DSIMetadataSource* source : sources)
    {
        // The refused Move must not use up a row. The catalog source has just one, and the Move to
        // the next row below still has to find it.
        const QMTest::Failure direction = FailureOf([&] { source->Move(static_cast<DSIDirection>(1), 0); });
        EXPECT_EQ("QMResultSetTraverseDirNotSupported", direction.Key);
        EXPECT_EQ("40003", direction.SqlState);
        ASSERT_TRUE(source->Move(DSI_DIR_NEXT, 0));
        // The source stands on a row by now, so the failure comes from the column asked for, which
        // belongs to the primary keys result and to none of these three sources.
        const QMTest::Failure column = FailureOf([&] { source->GetMetadata(DSI_PK_NAME_COLUMN_TAG, cell.Get(), 0, -1); });
        EXPECT_EQ("QMMetadataColumnNotFound", column.Key);
        EXPECT_EQ("40003", column.SqlState);
    }

    // An answer without the columns the source reads.
    ResultColumn only;
    only.name = "TABLE_CAT";
    catalog.m_connected.Server().addScriptedAnswer(ScriptedAnswer::rows("show full tables ", { only }, { { std::string("x") } }));
    std::unique_ptr<IResult> shortAnswer = catalog.Call(DSI_TABLES_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr }));
    // The call above went through, so the missing columns are noticed only when rows are read. The
    // key is compared with the spelling the driver uses.
    EXPECT_EQ("Recievefailed", FailureOf([&] { FetchAll(*shortAnswer); }).Key);

    // The server refuses the command: its own words, and the connection
    // answers the next one.
    Catalog refusing;
    refusing.m_connected.Server().addScriptedAnswer(ScriptedAnswer::error("show full tables ", "Access denied to the catalog"));
    // Here the error leaves Call itself, before there is a result to read, and carries the
    // server's text unchanged as its one parameter.
    const QMTest::Failure refused = FailureOf([&] { refusing.Call(DSI_TABLES_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr })); });
    EXPECT_EQ("ConnectionFailedOnWrongParam", refused.Key);
    EXPECT_EQ("HY000", refused.SqlState);
    EXPECT_EQ(101, refused.Component);
    EXPECT_EQ(std::vector<std::string>{ "Access denied to the catalog" }, refused.Params);
    EXPECT_NE("", FetchAll(*refusing.Call(DSI_COLUMNS_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr }))));

    // No host takes the command.
    catalog.m_connected.Connection().Disconnect();
    // The engine is still there after the disconnect, but its call has to raise instead of
    // returning an empty result, which would look like a database without columns. Key and
    // SQLSTATE both differ from those of a refused command.
    const QMTest::Failure unsent = FailureOf([&] { catalog.Call(DSI_COLUMNS_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr })); });
    EXPECT_EQ("ConnectionFailedOnSend", unsent.Key);
    EXPECT_EQ("40003", unsent.SqlState);
}

// The catalog functions that ask the server report a first answer that
// cannot be read as a statement does, and the next call is answered.
TEST(QMCatalogSources, AnUnreadableFirstAnswerSaysWhy)
{
    // One connection goes through all the faults, so each of them must leave it usable for the
    // next.
    Catalog catalog;
    PelloxTest::TestServer& server = catalog.m_connected.Server();
    // The three kinds that send a command; the others are answered without the server and could
    // not meet the fault.
    const DSIMetadataTableID kinds[] = { DSI_TABLES_METADATA, DSI_SCHEMAONLY_METADATA, DSI_COLUMNS_METADATA };
    for (const QMTest::FirstAnswerFault& fault : QMTest::FirstAnswerFaults())
    {
        SCOPED_TRACE(fault.Name);
        QMTest::ApplyHostFault(server, fault);
        for (DSIMetadataTableID kind : kinds)
        {
            SCOPED_TRACE(kind);
            QMTest::ExpectUnreadableFirstAnswer(
                catalog.m_connected.Store(), fault, [&] { catalog.Call(kind, Texts({ nullptr, nullptr, nullptr, nullptr })); });
        }
        // The fault stays on for all three kinds and has to be gone before the call below, which
        // then must return rows over the same connection.
        QMTest::ClearHostFaults(server);
        EXPECT_NE("", FetchAll(*catalog.Call(DSI_TABLES_METADATA, Texts({ nullptr, nullptr, nullptr, nullptr }))));
    }
}
