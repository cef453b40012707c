// The statement's engine: prepares statement texts and answers catalog
// functions as results.
#ifndef KOLVO_DSI_IDATAENGINE_H
#define KOLVO_DSI_IDATAENGINE_H

#include "dsi/interfaces/DSITypes.h"
#include "support/Variant.h"
#include "support/kolvo_wstring.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class IQueryExecutor;
    class IResult;

    class IDataEngine
    {
    public:
        virtual ~IDataEngine() {}

        // Owned by the caller. With in_metadataID the arguments are
        // identifiers, not patterns.
        virtual IResult* MakeNewMetadataResult(
            DSIMetadataTableID in_tableId,
            const std::vector<Support::Variant>& in_restrictions,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_metadataID) = 0;
        // Owned by the caller.
        virtual IQueryExecutor* Prepare(const Support::kolvo_wstring& in_sql) = 0;
        // The next Prepare comes from a direct execution.
        virtual void SetDirectExecute() = 0;
    };
}
}

#endif
