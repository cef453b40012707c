// Builds the output columns of every catalog result from the column
// definitions and lists: names by table, API and ODBC version, types from
// the connection's type factory, name lengths from the connection.
#ifndef KOLVO_CATALOG_DSIOUTPUTMETADATACOLUMNFACTORY_H
#define KOLVO_CATALOG_DSIOUTPUTMETADATACOLUMNFACTORY_H

#include "catalog/DSIDerivedMetadataColumnID.h"
#include "catalog/DSIOutputMetadataColumnTag.h"
#include "catalog/columns/DSIOutputMetadataColumn.h"
#include "dsi/interfaces/DSITypes.h"
#include "support/AutoPtr.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class IStatement;

    class DSIOutputMetadataColumnFactory
    {
    public:
        DSIOutputMetadataColumnFactory() {}

        // Appends the columns of the table id, behind what the list holds;
        // an id outside 0 to 17 raises "InvalidMetadataTableID" and appends
        // nothing. Columns appended before a failure stay in the list.
        static void PopulateDSIOutputMetadataColumnList(
            IStatement* in_statement,
            DSIMetadataTableID in_tableId,
            bool in_isOLEDB,
            bool in_isODBC3,
            std::vector<DSIOutputMetadataColumn*>& io_columns);

        // The column of one tag in one catalog result; a tag that is no
        // output column raises "InvalidColumnTag".
        static Support::AutoPtr<DSIOutputMetadataColumn> CreateDSIMetadataColumn(
            IStatement* in_statement,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_tag,
            DSIDerivedMetadataColumnID in_derivedId,
            bool in_isOLEDB,
            bool in_isODBC3);

        // One builder per catalog result 0 to 14, in table id order. With two
        // lists, OLE DB builds the OLE DB list under ODBC 3 names; a shared
        // list passes both flags on.
#define KOLVO_COLUMN_LIST_BUILDERS(X) \
    X(PopulateDSITableMetadataOutputColumnList) \
    X(PopulateDSICatalogMetadataOutputColumnList) \
    X(PopulateDSISchemaMetadataOutputColumnList) \
    X(PopulateDSITableTypeMetadataOutputColumnList) \
    X(PopulateDSITablePrivilegesMetadataOutputColumnList) \
    X(PopulateDSIColumnsMetadataOutputColumnList) \
    X(PopulateDSIColumnPrivilegesMetadataOutputColumnList) \
    X(PopulateDSIForeignKeysMetadataOutputColumnList) \
    X(PopulateDSIPrimaryKeysMetadataOutputColumnList) \
    X(PopulateDSISpecialColumnsMetadataOutputColumnList) \
    X(PopulateDSIStatisticsMetadataOutputColumnList) \
    X(PopulateDSIProceduresMetadataOutputColumnList) \
    X(PopulateDSIProcedureColumnsMetadataOutputColumnList) \
    X(PopulateDSITypeInfoMetadataOutputColumnList) \
    X(PopulateDSICatalogSchemaMetadataOutputColumnList)

#define KOLVO_COLUMN_LIST_BUILDER_DECLARATION(name) \
    static void name( \
        IStatement* in_statement, \
        DSIMetadataTableID in_tableId, \
        std::vector<DSIOutputMetadataColumn*>& io_columns, \
        bool in_isOLEDB, \
        bool in_isODBC3);

        KOLVO_COLUMN_LIST_BUILDERS(KOLVO_COLUMN_LIST_BUILDER_DECLARATION)
#undef KOLVO_COLUMN_LIST_BUILDER_DECLARATION

        // The JDBC results: one list, ODBC 3 names.
        static void PopulateDSIFunctionsJdbc4MetadataOutputColumnList(
            IStatement* in_statement, std::vector<DSIOutputMetadataColumn*>& io_columns);
        static void PopulateDSIFunctionColumnsJdbc4MetadataOutputColumnList(
            IStatement* in_statement, std::vector<DSIOutputMetadataColumn*>& io_columns);
        static void PopulateDSIPseudoColumnsJdbc41MetadataOutputColumnList(
            IStatement* in_statement, std::vector<DSIOutputMetadataColumn*>& io_columns);

    private:
        static void BuildList(
            IStatement* in_statement,
            DSIMetadataTableID in_tableId,
            std::vector<DSIOutputMetadataColumn*>& io_columns,
            bool in_isOLEDB,
            bool in_isODBC3);
    };
}
}

#endif
