/*
 * Answers prepares and catalog calls with scripted results, so the ODBC layer can be tested
 * without a real database. Prepare first offers the text to the process-wide Prepared hook and
 * otherwise chooses an executor by the first six characters. Catalog calls pass through the
 * CatalogCalled hook to the base class, with MakeNewMetadataTable supplying an empty source.
 */
#include "odbc/datastore/OdbcTestDataEngine.h"

#include "odbc/execution/ScriptedDataStore.h"

#include "catalog/sources/DSIEmptyMetadataSource.h"
#include "dsi/interfaces/IStatement.h"

#include <sql.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace KolvoTest
{
    using namespace Kolvo;

    OdbcTestDataEngine::PrepareHook& OdbcTestDataEngine::Prepared()
    {
        // One hook for all engines in the process; it stays set until a test assigns an empty one.
        static PrepareHook hook;
        return hook;
    }

    OdbcTestDataEngine::CatalogHook& OdbcTestDataEngine::CatalogCalled()
    {
        static CatalogHook hook;
        return hook;
    }

    OdbcTestDataEngine::OdbcTestDataEngine(DSI::IStatement* in_statement) : DSIDataEngine(in_statement), m_statement(in_statement)
    {
    }

    DSI::IQueryExecutor* OdbcTestDataEngine::Prepare(const Support::kolvo_wstring& in_sql)
    {
        const std::string text = in_sql.GetAsAnsiString(Support::ENC_UTF8);
        DSI::IConnection& connection = *m_statement->GetParentConnection();
        if (Prepared())
        {
            // With a hook set, its result is returned as it is, even null, and the defaults below
            // aren't tried.
            return Prepared()(text, connection);
        }
        // Counts every question mark, including those inside quoted literals: "INSERT INTO t
        // VALUES (?, ?)" gives 2.
        const unsigned short markers = static_cast<unsigned short>(std::count(text.begin(), text.end(), '?'));
        // Held by a unique_ptr so that it is freed if adding a result throws; release then passes
        // it to the caller.
        std::unique_ptr<ScriptedQueryExecutor> executor(new ScriptedQueryExecutor(markers));
        std::string head = text.substr(0, 6);
        // Ignores case, so "select 1" counts as a query, but leading blanks are not skipped: "
        // SELECT 1" gives a row count. The unsigned char parameter matters because toupper is
        // undefined for negative values, which UTF-8 bytes can be as plain char.
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (head == "SELECT")
        {
            executor->m_results.Add(new ScriptedResult(connection, { { SQL_INTEGER }, { SQL_VARCHAR, 20 } }, {}));
        }
        else
        {
            executor->m_results.Add(new ScriptedRowCount(1));
        }
        return executor.release();
    }

    DSI::IResult* OdbcTestDataEngine::MakeNewMetadataResult(DSI::DSIMetadataTableID in_tableId,
        const std::vector<Support::Variant>& in_arguments,
        const Support::kolvo_wstring& in_escapeChar,
        const Support::kolvo_wstring& in_identifierQuoteChar,
        bool in_isMetadataID)
    {
        if (CatalogCalled())
        {
            // Runs before the base call, so a hook that throws fails the catalog call with no
            // result made.
            CatalogCalled()(in_tableId, in_arguments);
        }
        return DSIDataEngine::MakeNewMetadataResult(in_tableId, in_arguments, in_escapeChar, in_identifierQuoteChar, in_isMetadataID);
    }

    DSI::DSIMetadataSource* OdbcTestDataEngine::MakeNewMetadataTable(
        DSI::DSIMetadataTableID, DSI::DSIMetadataRestrictions& in_restrictions, const Support::kolvo_wstring&, const Support::kolvo_wstring&, bool)
    {
        return new DSI::DSIEmptyMetadataSource(in_restrictions);
    }
}
