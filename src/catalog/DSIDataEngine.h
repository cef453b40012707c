// The data engine base: a data store derives its engine from it, prepares
// statements and supplies a metadata source per catalog result; the base
// turns every catalog function into a filtered metadata result with the
// standard ODBC (or OLE DB) columns.
#ifndef KOLVO_CATALOG_DSIDATAENGINE_H
#define KOLVO_CATALOG_DSIDATAENGINE_H

#include "catalog/DSIMetadataRestrictions.h"
#include "dsi/interfaces/IDataEngine.h"
#include "support/AutoPtr.h"
#include "support/ILogger.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIMetadataFilter;
    class DSIMetadataSource;
    class DSIOutputMetadataColumn;
    class IResult;
    class IStatement;

    class DSIDataEngine : public IDataEngine
    {
    public:
        // The API kind and ODBC version come from the statement's environment.
        explicit DSIDataEngine(IStatement* in_statement);
        ~DSIDataEngine() override;

        DSIDataEngine(const DSIDataEngine&) = delete;
        DSIDataEngine& operator=(const DSIDataEngine&) = delete;

        // The filters, the restrictions, the data store's source and the
        // output columns of the catalog call, as one result owned by the
        // caller. On a failure nothing made for the call is left.
        IResult* MakeNewMetadataResult(
            DSIMetadataTableID in_tableId,
            const std::vector<Support::Variant>& in_arguments,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID) override;

        void SetDirectExecute() override { m_isDirectExecute = true; }

        // The data store's source of the catalog result, over the
        // restrictions (application text: use it as values only); owned by
        // the caller, or null for none.
        virtual DSIMetadataSource* MakeNewMetadataTable(
            DSIMetadataTableID in_tableId,
            DSIMetadataRestrictions& in_restrictions,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID) = 0;

        // The result over the source (an empty source when null), taking the
        // source and the contents of both lists.
        virtual IResult* GetMetadataResultImplementation(
            DSIMetadataTableID in_tableId,
            DSIMetadataRestrictions& in_restrictions,
            DSIMetadataSource* in_source,
            std::vector<DSIOutputMetadataColumn*>& io_columns,
            std::vector<DSIMetadataFilter*>& io_filters);

        virtual bool IsODBCVersion3() { return m_isODBC3; }

    protected:
        // The arguments of the type information result with the date and
        // time codes of the application's ODBC version; for OLE DB one
        // argument, all types.
        std::vector<Support::Variant> MapTypeValuesIfNecessary(const std::vector<Support::Variant>& in_arguments, int in_api);

        // The OLE DB schema adapter of the result (for the API value 3 and
        // the table ids that have one), else the result itself.
        IResult* AdaptResultForAPI(
            unsigned int in_api,
            DSIMetadataTableID in_tableId,
            const std::vector<Support::Variant>& in_arguments,
            Support::AutoPtr<IResult> in_result);

        // One type code mapped to the application's ODBC version.
        short ProcessFilterValue(short in_value);

        void DetermineODBCVer();
        bool ShouldPerformFiltering();
        bool IsOLEDB() const { return m_api == API_OLEDB; }
        Support::ILogger* GetLog();

        IStatement* GetParentStatement() const { return m_statement; }
        bool IsDirectExecute() const { return m_isDirectExecute; }

    private:
        static constexpr int API_OLEDB = 3;

        IStatement* m_statement;
        bool m_isDirectExecute;
        int m_api;
        bool m_isODBC3;
    };
}
}

#endif
