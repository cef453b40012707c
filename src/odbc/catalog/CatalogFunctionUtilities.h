// The checks a catalog function's arguments pass before the function
// reaches the data store, in ODBC's order: name lengths, null pointers,
// catalogs and schemas where the data source has none, bookmarks; and the
// current catalog for the schema listing and for null catalog arguments.
#ifndef KOLVO_ODBC_CATALOGFUNCTIONUTILITIES_H
#define KOLVO_ODBC_CATALOGFUNCTIONUTILITIES_H

#include "odbc/catalog/CatalogFunctionId.h"
#include "support/Variant.h"

#include <vector>

namespace Kolvo
{
namespace ODBC
{
    class Statement;

    class CatalogFunctionUtilities
    {
    public:
        CatalogFunctionUtilities() = delete;

        // Raises at the first violation: HY090 for a name longer than its
        // limit, HY009 for a required name that is a null pointer.
        // in_metadataId is SQL_ATTR_METADATA_ID.
        static void ValidateParametersForCatalogFunction(
            Statement* in_statement, CatalogFunctionId in_functionId, const std::vector<Support::Variant>& in_arguments, bool in_metadataId);

        // Raises HYC00 at the first catalog or schema the data source cannot
        // take, or for variable bookmarks on a forward-only cursor.
        static void CheckOptionalFeaturesSupportedForCatalogFunction(
            Statement* in_statement, CatalogFunctionId in_functionId, const std::vector<Support::Variant>& in_arguments);

        // SQL_ATTR_CURRENT_CATALOG, with the search-pattern escape applied
        // when asked; the null string when it is empty.
        static Support::kolvo_wstring GetCurrentCatalog(Statement* in_statement, bool in_escape);
    };
}
}

#endif
