// The test data store's data engine: a text beginning with SELECT prepares
// into a result set of two columns (INTEGER and VARCHAR(20), no rows), any
// other text into a row count of 1; each "?" is a parameter. Every catalog
// call gives its standard columns and no rows. A test may prepare through a
// hook of its own instead, and make catalog calls fail.
#ifndef KOLVO_TESTS_ODBC_DATASTORE_ODBCTESTDATAENGINE_H
#define KOLVO_TESTS_ODBC_DATASTORE_ODBCTESTDATAENGINE_H

#include "catalog/DSIDataEngine.h"
#include "dsi/interfaces/IConnection.h"

#include <functional>
#include <string>

namespace KolvoTest
{
    class OdbcTestDataEngine : public Kolvo::DSI::DSIDataEngine
    {
    public:
        // Made for the text (UTF-8) on the connection, owned by the caller;
        // may throw. Null: the default executors above.
        typedef std::function<Kolvo::DSI::IQueryExecutor*(const std::string&, Kolvo::DSI::IConnection&)> PrepareHook;
        static PrepareHook& Prepared();
        // Told of each catalog call with its arguments before its result is
        // made; may throw.
        typedef std::function<void(Kolvo::DSI::DSIMetadataTableID, const std::vector<Kolvo::Support::Variant>&)> CatalogHook;
        static CatalogHook& CatalogCalled();

        explicit OdbcTestDataEngine(Kolvo::DSI::IStatement* in_statement);

        Kolvo::DSI::IQueryExecutor* Prepare(const Kolvo::Support::kolvo_wstring& in_sql) override;
        Kolvo::DSI::IResult* MakeNewMetadataResult(
            Kolvo::DSI::DSIMetadataTableID in_tableId,
            const std::vector<Kolvo::Support::Variant>& in_arguments,
            const Kolvo::Support::kolvo_wstring& in_escapeChar,
            const Kolvo::Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID) override;
        Kolvo::DSI::DSIMetadataSource* MakeNewMetadataTable(
            Kolvo::DSI::DSIMetadataTableID in_tableId,
            Kolvo::DSI::DSIMetadataRestrictions& in_restrictions,
            const Kolvo::Support::kolvo_wstring& in_escapeChar,
            const Kolvo::Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID) override;

    private:
        Kolvo::DSI::IStatement* m_statement;
    };
}

#endif
