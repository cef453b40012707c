// The data store's data engine: every prepared text becomes a query
// executor, and every catalog call a metadata source: tables, schemas and
// columns from the server's commands, the catalog, table types and type
// information from fixed data, and an empty result for every other kind.
#ifndef KOLVO_QUILLMARSH_QMDATAENGINE_H
#define KOLVO_QUILLMARSH_QMDATAENGINE_H

#include "catalog/DSIDataEngine.h"

namespace Kolvo
{
namespace Quillmarsh
{
    class QMStatement;

    class QMDataEngine : public DSI::DSIDataEngine
    {
    public:
        explicit QMDataEngine(QMStatement* in_statement);
        ~QMDataEngine() override;

        // A new QMQueryExecutor for the text, owned by the caller; it has
        // parsed, regenerated and sent the text (its failures leave here).
        DSI::IQueryExecutor* Prepare(const Support::kolvo_wstring& in_sql) override;

        // Only the id and the restrictions are used.
        DSI::DSIMetadataSource* MakeNewMetadataTable(
            DSI::DSIMetadataTableID in_tableId,
            DSI::DSIMetadataRestrictions& in_restrictions,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID) override;

    private:
        QMStatement* m_statement;
    };
}
}

#endif
