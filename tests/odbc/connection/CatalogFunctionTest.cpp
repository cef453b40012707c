// The checks of a catalog function's arguments, in ODBC's order, the table
// of the catalog functions, the current catalog, and the line the
// connection logs for a catalog call.
#include "odbc/connection/ConnectionTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "odbc/catalog/CatalogFunctionInfo.h"
#include "odbc/catalog/CatalogFunctionUtilities.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"

#include <sqlext.h>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // A null pointer of the application.
    const char* const NUL = nullptr;

    // Builds the argument list a catalog function receives. A null pointer becomes a null string,
    // while "" becomes an empty string that is not null. The checks tell the two apart: three
    // empty names pass for SQLStatistics, but a null table name is refused with HY009.
    std::vector<Variant> Arguments(const std::vector<const char*>& in_values)
    {
        std::vector<Variant> arguments;
        for (const char* value : in_values)
        {
            arguments.push_back(Variant(value == nullptr ? kolvo_wstring() : kolvo_wstring(value)));
        }
        return arguments;
    }

    // Puts one connection in place for each test and reduces the outcome of the argument checks to
    // a short text that tables of cases can compare. The tests change the data source's properties
    // as they go, so within a test the order of the steps matters.
    class CatalogFunctionTest : public ConnectionFixture
    {
    protected:
        void SetUp() override
        {
            // This override replaces the base fixture's set-up, which would not run without the
            // explicit call.
            ConnectionFixture::SetUp();
            m_connection = InState(5);
        }

        // A property set here stays in force for the rest of the test, so every later check in
        // that test sees it too. Needs the connection that SetUp provides.
        void SetInfo(int in_property, AttributeData* in_value) { DataStore(*m_connection).SetProperty(in_property, in_value); }

        // The key of the first check that fails, in the order the
        // statement runs them; empty when every check passes.
        std::string FirstFailure(CatalogFunctionId in_id, const std::vector<const char*>& in_values, bool in_metadataId)
        {
            const std::vector<Variant> arguments = Arguments(in_values);
            try
            {
                // Null pointers and lengths come first, unsupported names second. The first throw
                // ends the run, so a name that is both too long and unsupported gives HY090, never
                // HYC00.
                CatalogFunctionUtilities::ValidateParametersForCatalogFunction(m_statement, in_id, arguments, in_metadataId);
                CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(m_statement, in_id, arguments);
                return "";
            }
            catch (const ErrorException& e)
            {
                // The text is the state, a space and the message key, as in "HY009
                // InvalidNullTableName". Only ErrorException is turned into text; an exception of
                // another type leaves the helper and fails the test.
                return StateUtilitiesText(e) + " " + Utf8(e.GetMessageKeyOrText());
            }
        }

        static std::string StateUtilitiesText(const ErrorException& in_exception)
        {
            switch (in_exception.GetStateKey())
            {
                case DIAG_INVALID_STR_OR_BUFFER_LENGTH:
                    return "HY090";
                case DIAG_INVALID_NULL_PTR:
                    return "HY009";
                case DIAG_OPTL_FEAT_NOT_IMPLD:
                    return "HYC00";
                case DIAG_GENERAL_ERROR:
                    return "HY000";
                // No expected text begins with "?", so a state missing from this switch shows up
                // as a mismatch instead of passing unnoticed.
                default:
                    return "?";
            }
        }

        Connection* m_connection = nullptr;
    };
}

// Needs no connection, since the table is a single shared instance, so this is a plain TEST
// without the fixture.
TEST(CatalogFunctionInfo, TheTable)
{
    const CatalogFunctionInfo& info = CatalogFunctionInfo::GetInstance();
    EXPECT_EQ(static_cast<size_t>(CATALOG_FUNCTION_COUNT), info.GetSize());
    for (int id = 0; id < CATALOG_FUNCTION_COUNT; ++id)
    {
        // Function ids and metadata table ids must keep the same numbers. A value inserted into
        // one enumeration but not into the other breaks the match from that point on.
        EXPECT_EQ(id, static_cast<int>(info.GetDSIMetadataTableIdForCatalogFunctionId(static_cast<CatalogFunctionId>(id))));
    }
    EXPECT_STREQ("SQLTables (table types)", info.GetString(CATALOG_FUNCTION_TABLES_TABLE_TYPES));
    EXPECT_STREQ("SQLGetTypeInfo", info.GetString(CATALOG_FUNCTION_TYPE_INFO));
    try
    {
        // 14 has to stay outside the table. Were the count to grow beyond 14, the loop above would
        // demand a table for this id while this line demands an exception.
        info.GetDSIMetadataTableIdForCatalogFunctionId(static_cast<CatalogFunctionId>(14));
        FAIL() << "no table for 14";
    }
    catch (const ODBCInternalException& e)
    {
        EXPECT_EQ("MetadataTableIDNotFoundForCatalogFunctionId", Utf8(e.GetMessageKeyOrText()));
    }
}

// Null pointers, by function and SQL_ATTR_METADATA_ID, with the data
// source's defaults (catalogs named, schemas supported, no length limits
// but 256 for schemas).
TEST_F(CatalogFunctionTest, NullPointersAndTheirOrder)
{
    // Consecutive rows fill in one more name at a time, which pins the order: with metadata
    // identifiers, four nulls fail on the catalog, { "c", null, null, null } on the schema, and {
    // "c", "s", null, null } on the table.
    const struct
    {
        CatalogFunctionId m_id;
        // Positions differ by function. SQLSpecialColumns starts with a number, so its names begin
        // at index 1. SQLForeignKeys has two triples of catalog, schema and table, at 0 to 2 and 3
        // to 5; without metadata identifiers a table in either triple is enough.
        std::vector<const char*> m_arguments;
        // When false, null catalogs and schemas pass, and a null table fails only for functions
        // that require one; SQLTables and SQLColumns do not. When true, a null catalog, schema or
        // table is refused in turn.
        bool m_metadataId;
        const char* m_failure;
    } cases[] = {
        { CATALOG_FUNCTION_TABLES, { NUL, NUL, NUL, NUL }, false, "" },
        { CATALOG_FUNCTION_TABLES, { NUL, NUL, NUL, NUL }, true, "HY009 InvalidNullCatalogName" },
        { CATALOG_FUNCTION_TABLES, { "c", NUL, NUL, NUL }, true, "HY009 InvalidNullSchemaName" },
        { CATALOG_FUNCTION_TABLES, { "c", "s", NUL, NUL }, true, "HY009 InvalidNullTableName" },
        { CATALOG_FUNCTION_COLUMNS, { "c", "s", "t", NUL }, true, "HY009 InvalidNullColumnName" },
        { CATALOG_FUNCTION_COLUMNS, { NUL, NUL, NUL, NUL }, false, "" },
        { CATALOG_FUNCTION_COLUMN_PRIVILEGES, { NUL, NUL, NUL, NUL }, false, "HY009 InvalidNullTableName" },
        { CATALOG_FUNCTION_PRIMARY_KEYS, { NUL, NUL, NUL }, false, "HY009 InvalidNullTableName" },
        { CATALOG_FUNCTION_STATISTICS, { "c", "s", NUL, "0", "0" }, true, "HY009 InvalidNullTableName" },
        { CATALOG_FUNCTION_STATISTICS, { "", "", "" }, false, "" },
        { CATALOG_FUNCTION_FOREIGN_KEYS, { NUL, NUL, "t", NUL, NUL, NUL }, false, "" },
        { CATALOG_FUNCTION_FOREIGN_KEYS, { NUL, NUL, NUL, NUL, NUL, "t" }, false, "" },
        { CATALOG_FUNCTION_FOREIGN_KEYS, { NUL, NUL, NUL, NUL, NUL, NUL }, false, "HY009 InvalidNullTableName" },
        { CATALOG_FUNCTION_FOREIGN_KEYS, { "c", "s", "t", "c", "s", NUL }, true, "HY009 InvalidNullTableName" },
        { CATALOG_FUNCTION_FOREIGN_KEYS, { "c", "s", "t", NUL, "s", "t" }, true, "HY009 InvalidNullCatalogName" },
        { CATALOG_FUNCTION_SPECIAL_COLUMNS, { "1", NUL, NUL, NUL, "0", "1" }, false, "HY009 InvalidNullTableName" },
        { CATALOG_FUNCTION_SPECIAL_COLUMNS, { "1", "c", NUL, "t", "0", "1" }, true, "HY009 InvalidNullSchemaName" },
        { CATALOG_FUNCTION_PROCEDURES, { "c", "s", NUL }, true, "HY009 InvalidNullProcName" },
        { CATALOG_FUNCTION_PROCEDURE_COLUMNS, { "c", "s", "p", NUL }, true, "HY009 InvalidNullColumnName" },
        { CATALOG_FUNCTION_TYPE_INFO, { "0" }, true, "" },
    };
    for (const auto& c : cases)
    {
        // FirstFailure returns a std::string, so this compares characters; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(c.m_failure, FirstFailure(c.m_id, c.m_arguments, c.m_metadataId))
            << CatalogFunctionInfo::GetInstance().GetString(c.m_id) << (c.m_metadataId ? " with" : " without") << " metadata identifiers";
    }
    // Without schema support a null schema passes; without catalog names a
    // null catalog does.
    SetInfo(100, AttributeData::MakeNewUInt32AttributeData(0));
    SetInfo(9, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"N")));
    // The same four nulls gave InvalidNullCatalogName in the table above. With the catalog and
    // schema checks out of the way, the table name is the first to fail.
    EXPECT_EQ("HY009 InvalidNullTableName", FirstFailure(CATALOG_FUNCTION_TABLES, { NUL, NUL, NUL, NUL }, true));
    // The unknown id is refused even with an empty argument list.
    EXPECT_EQ("HY000 InvalidCatalogFuncID", FirstFailure(static_cast<CatalogFunctionId>(14), {}, false));
}

TEST_F(CatalogFunctionTest, LengthsAndUnsupportedNames)
{
    // One name exactly at the limit set below and one a single character past it. The longer one
    // passes first, while no limit is set, which shows that the later failure comes from the
    // property.
    const std::string long128(128, 't');
    const std::string long129(129, 't');
    EXPECT_EQ("", FirstFailure(CATALOG_FUNCTION_TABLES, { "", "", long129.c_str(), "" }, false));
    SetInfo(83, AttributeData::MakeNewUInt16AttributeData(128));
    // The limit is inclusive: 128 characters pass and 129 fail.
    EXPECT_EQ("", FirstFailure(CATALOG_FUNCTION_TABLES, { "", "", long128.c_str(), "" }, false));
    EXPECT_EQ("HY090 TableNameTooLong", FirstFailure(CATALOG_FUNCTION_TABLES, { "", "", long129.c_str(), "" }, false));
    // Catalog before schema before table, and the second half of
    // SQLForeignKeys after the first.
    SetInfo(66, AttributeData::MakeNewUInt16AttributeData(2));
    // With limits of 2, "cc" passes and "ccc" fails. The table limit of 128 set above still holds,
    // hence the 129-character names in the rows below.
    SetInfo(81, AttributeData::MakeNewUInt16AttributeData(2));
    SetInfo(78, AttributeData::MakeNewUInt16AttributeData(2));
    SetInfo(68, AttributeData::MakeNewUInt16AttributeData(2));
    const struct
    {
        CatalogFunctionId m_id;
        std::vector<const char*> m_arguments;
        // A row may hold several names that are too long; this is the one reported. The first row
        // breaks three limits and gives the catalog; the second shortens only the catalog, and the
        // schema comes up next.
        const char* m_failure;
    } cases[] = {
        { CATALOG_FUNCTION_TABLES, { "ccc", "sss", long129.c_str(), "" }, "HY090 CatalogNameTooLong" },
        { CATALOG_FUNCTION_TABLES, { "cc", "sss", long129.c_str(), "" }, "HY090 SchemaNameTooLong" },
        { CATALOG_FUNCTION_COLUMNS, { "cc", "ss", "t", "ccc" }, "HY090 ColumnNameTooLong" },
        { CATALOG_FUNCTION_PROCEDURES, { "cc", "ss", "ppp" }, "HY090 ProcNameTooLong" },
        { CATALOG_FUNCTION_FOREIGN_KEYS, { "", "", "t", "ccc", "", "t" }, "HY090 CatalogNameTooLong" },
        { CATALOG_FUNCTION_FOREIGN_KEYS, { "", "", long129.c_str(), "ccc", "", "t" }, "HY090 TableNameTooLong" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_failure, FirstFailure(c.m_id, c.m_arguments, false)) << CatalogFunctionInfo::GetInstance().GetString(c.m_id);
    }

    // A data source without catalogs or schemas: "%" and the empty name pass.
    SetInfo(9, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(L"N")));
    // The length limits from above remain, so the rows below use short names; a longer one would
    // fail with HY090 before the support check is reached.
    SetInfo(100, AttributeData::MakeNewUInt32AttributeData(0));
    const struct
    {
        CatalogFunctionId m_id;
        // The two SQLSpecialColumns rows show that the position counts, not the text: "c" at index
        // 0 is not a catalog name and passes, while at index 1 it is refused. The SQLForeignKeys
        // row has its schema in the second triple, which is checked as well.
        std::vector<const char*> m_arguments;
        const char* m_failure;
    } unsupported[] = {
        { CATALOG_FUNCTION_TABLES, { "%", "%", "t", "" }, "" },
        { CATALOG_FUNCTION_TABLES, { "", "", "t", "" }, "" },
        { CATALOG_FUNCTION_TABLES, { "c", "s", "t", "" }, "HYC00 CatalogNameNotSupported" },
        { CATALOG_FUNCTION_TABLES, { "", "s", "t", "" }, "HYC00 SchemaNotSupported" },
        { CATALOG_FUNCTION_SPECIAL_COLUMNS, { "c", "", "", "t", "0", "1" }, "" },
        { CATALOG_FUNCTION_SPECIAL_COLUMNS, { "1", "c", "", "t", "0", "1" }, "HYC00 CatalogNameNotSupported" },
        { CATALOG_FUNCTION_FOREIGN_KEYS, { "", "", "t", "", "s", "t" }, "HYC00 SchemaNotSupported" },
        { CATALOG_FUNCTION_TYPE_INFO, { "0" }, "" },
    };
    for (const auto& c : unsupported)
    {
        EXPECT_EQ(c.m_failure, FirstFailure(c.m_id, c.m_arguments, false)) << CatalogFunctionInfo::GetInstance().GetString(c.m_id);
    }
}

TEST_F(CatalogFunctionTest, TheCurrentCatalog)
{
    // Has to come before the loop, which sets a catalog: with none set the result is null, not
    // empty.
    EXPECT_TRUE(CatalogFunctionUtilities::GetCurrentCatalog(m_statement, true).IsNull());
    const struct
    {
        const char* m_catalog;
        const char* m_escape;
        // The escape character goes before each wildcard and is itself doubled. Read without the
        // C++ escapes, a%\b becomes a\%\\b. Under "!", the name x!y becomes x!!y, so its own "!"
        // is not taken for an escape.
        const char* m_escaped;
    } cases[] = { { "a_b", "\\", "a\\_b" }, { "a%\\b", "\\", "a\\%\\\\b" }, { "a_b", "!", "a!_b" }, { "x!y", "!", "x!!y" } };
    for (const auto& c : cases)
    {
        WideText catalog(c.m_catalog);
        ASSERT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, catalog.Get(), SQL_NTS));
        SetInfo(151, AttributeData::MakeNewWStringAttributeData(kolvo_wstring(c.m_escape)));
        EXPECT_EQ(c.m_escaped, Utf8(CatalogFunctionUtilities::GetCurrentCatalog(m_statement, true))) << c.m_catalog;
        // With false the name comes back as it was set, even though an escape character is in
        // force.
        EXPECT_EQ(c.m_catalog, Utf8(CatalogFunctionUtilities::GetCurrentCatalog(m_statement, false))) << c.m_catalog;
    }
}

// The connection's catalog entry logs the call with its arguments, then
// hands it to the statement, which checks them.
TEST_F(CatalogFunctionTest, TheCatalogEntry)
{
    // One argument of each kind the log line shows differently: a null string as NULL, text in
    // quotes, and a number bare.
    std::vector<Variant> arguments{ Variant(kolvo_wstring()), Variant(std::string("abc")), Variant(static_cast<short>(5)) };
    EXPECT_EQ(SQL_SUCCESS, m_connection->ExecuteCatalogFunction(m_statement, CATALOG_FUNCTION_TABLES, arguments))
        << Records(m_statement->GetDiagManager());
    // The successful call leaves a cursor open on the statement; closing it lets the next catalog
    // call get as far as its argument checks.
    EXPECT_EQ(SQL_SUCCESS, m_statement->SQLCloseCursor());
    std::vector<unsigned char> withNul{ 'a', 0, 'b' };
    // The length is given explicitly because the text holds a NUL in its middle, which would
    // otherwise end it after "a". The log must show it as \0.
    std::vector<Variant> nulArguments{ Variant(kolvo_wstring(withNul.data(), 3, ENC_UTF8)), Variant(kolvo_wstring()), Variant(kolvo_wstring()) };
    // The result is not looked at here; the record below tells the outcome. The null table name
    // makes the call fail, yet its line must still be in the log, since logging comes before the
    // checks.
    m_connection->ExecuteCatalogFunction(m_statement, CATALOG_FUNCTION_PRIMARY_KEYS, nulArguments);
    EXPECT_EQ("HY009 InvalidNullTableName", Records(m_statement->GetDiagManager()));
    std::string log;
    for (const std::string& line : TakeLogLines())
    {
        log += line + "\n";
    }
    // Each line was joined with a newline, so finding ")" followed by one proves that nothing
    // comes after the argument list.
    EXPECT_NE(std::string::npos, log.find("Connection::ExecuteCatalogFunction: SQLTables(NULL, \"abc\", 5)\n"));
    EXPECT_NE(std::string::npos, log.find("Connection::ExecuteCatalogFunction: SQLPrimaryKeys(\"a\\0b\", NULL, NULL)\n"));
    // No argument gives an empty text.
    std::vector<Variant> none;
    m_connection->ExecuteCatalogFunction(m_statement, CATALOG_FUNCTION_TYPE_INFO, none);
    bool logged = false;
    for (const std::string& line : TakeLogLines())
    {
        // Once found, the result stays true, whatever lines follow.
        logged = logged || line.find("Connection::ExecuteCatalogFunction: SQLGetTypeInfo()") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}
