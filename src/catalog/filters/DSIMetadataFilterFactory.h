// The rules that turn a catalog call's arguments into filters: for each
// catalog result, which argument filters which output column, and of which
// kind by the ODBC rules (ordinary argument, pattern value, identifier when
// SQL_ATTR_METADATA_ID is on, value list, 16-bit number). The connection's
// filter factory makes each filter.
#ifndef KOLVO_CATALOG_DSIMETADATAFILTERFACTORY_H
#define KOLVO_CATALOG_DSIMETADATAFILTERFACTORY_H

#include "catalog/DSIOutputMetadataColumnTag.h"
#include "dsi/interfaces/DSITypes.h"
#include "support/Variant.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIMetadataFilter;
    class IConnection;

    class DSIMetadataFilterFactory
    {
    public:
        // How one argument becomes a filter.
        enum ArgumentKind
        {
            ORDINARY_ARGUMENT,
            PATTERN_VALUE,
            // The catalog of SQLTables: a pattern for ODBC 3, an ordinary
            // argument for ODBC 2.
            PATTERN_VALUE_FOR_ODBC3,
            // A list even when the arguments are identifiers.
            VALUE_LIST,
            // Always a number filter.
            SMALL_INT,
            // A number filter unless 0 (all types).
            SMALL_INT_UNLESS_ZERO
        };

        struct ArgumentRule
        {
            size_t m_position;
            DSIOutputMetadataColumnTag m_tag;
            ArgumentKind m_kind;
        };

        DSIMetadataFilterFactory() {}

        // Appends the call's filters to the list, which owns them; on a
        // failure those already appended stay there. A table id outside 0
        // to 17 raises "InvalidMetadataTableID".
        static void PopulateDSIMetadataFilterList(
            const std::vector<Support::Variant>& in_arguments,
            DSIMetadataTableID in_tableId,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID,
            bool in_isODBC3,
            std::vector<DSIMetadataFilter*>& io_filters,
            IConnection* in_connection);

        static void MakeFiltersForTablesMetadata(
            const std::vector<Support::Variant>& in_arguments,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID,
            bool in_isODBC3,
            std::vector<DSIMetadataFilter*>& io_filters,
            IConnection* in_connection);

        // The makers that share one signature, with the catalog result whose
        // rules each applies.
#define KOLVO_FILTER_MAKERS(X) \
    X(MakeFiltersForCatalogOnlyMetadata, DSI_CATALOGONLY_METADATA) \
    X(MakeFiltersForCatalogSchemaOnlyMetadata, DSI_CATALOGSCHEMAONLY_METADATA) \
    X(MakeFiltersForTablePrivilegesMetadata, DSI_TABLE_PRIVILEGES_METADATA) \
    X(MakeFiltersForColumnsMetadata, DSI_COLUMNS_METADATA) \
    X(MakeFiltersForColumnPrivilegesMetadata, DSI_COLUMN_PRIVILEGES_METADATA) \
    X(MakeFiltersForForeignKeysMetadata, DSI_FOREIGN_KEYS_METADATA) \
    X(MakeFiltersForPrimaryKeysMetadata, DSI_PRIMARY_KEYS_METADATA) \
    X(MakeFiltersForSpecialColumnsMetadata, DSI_SPECIAL_COLUMNS_METADATA) \
    X(MakeFiltersForStatisticsMetadata, DSI_STATISTICS_METADATA) \
    X(MakeFiltersForProceduresMetadata, DSI_PROCEDURES_METADATA) \
    X(MakeFiltersForProcedureColumnsMetadata, DSI_PROCEDURE_COLUMNS_METADATA)

#define KOLVO_MAKE_FILTERS_DECLARATION(name, family) \
    static void name( \
        const std::vector<Support::Variant>& in_arguments, \
        const Support::kolvo_wstring& in_escapeChar, \
        const Support::kolvo_wstring& in_identifierQuoteChar, \
        bool in_isMetadataID, \
        std::vector<DSIMetadataFilter*>& io_filters, \
        IConnection* in_connection);

        KOLVO_FILTER_MAKERS(KOLVO_MAKE_FILTERS_DECLARATION)
#undef KOLVO_MAKE_FILTERS_DECLARATION

        // The data type, already mapped to the application's ODBC version.
        static void MakeFiltersForTypeInfoMetadata(
            const std::vector<Support::Variant>& in_arguments, std::vector<DSIMetadataFilter*>& io_filters, IConnection* in_connection);

        // The rules of a catalog result, in the order its filters are made;
        // in_count 0 for a result without filters.
        static const ArgumentRule* GetArgumentRules(DSIMetadataTableID in_tableId, size_t& out_count);

    private:
        static void MakeFilters(
            DSIMetadataTableID in_family,
            const std::vector<Support::Variant>& in_arguments,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataID,
            bool in_isODBC3,
            std::vector<DSIMetadataFilter*>& io_filters,
            IConnection* in_connection);
    };
}
}

#endif
