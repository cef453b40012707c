// The columns of the catalog results as data: every tag's names, type, size
// and nullability, and the ordered column list of every catalog result for
// ODBC and for OLE DB schema rowsets. DSIOutputMetadataColumnFactory builds
// the columns from these tables.
#ifndef KOLVO_CATALOG_OUTPUTCOLUMNDEFINITIONS_H
#define KOLVO_CATALOG_OUTPUTCOLUMNDEFINITIONS_H

#include "catalog/DSIDerivedMetadataColumnID.h"
#include "catalog/DSIOutputMetadataColumnTag.h"
#include "dsi/interfaces/DSITypes.h"

#include <cstddef>

namespace Kolvo
{
namespace DSI
{
    // One past the highest catalog result id.
    constexpr int DSI_METADATA_TABLE_ID_COUNT = 18;

    // A column's name under ODBC 3, ODBC 2 and OLE DB; a null ODBC 2 or
    // OLE DB name means the ODBC 3 one (for OLE DB: the ODBC 3 or ODBC 2 one,
    // as the version says).
    struct OutputColumnNames
    {
        const wchar_t* m_odbc3;
        const wchar_t* m_odbc2;
        const wchar_t* m_oleDb;
    };

    struct OutputColumnDefinition
    {
        DSIOutputMetadataColumnTag m_tag;
        short m_sqlType;
        bool m_isUnsigned;
        bool m_isNullable;
        // Characters of a character column; the size hint of any other (0: none).
        unsigned short m_size;
        // The connection property that holds a character column's size
        // instead (0 there means 1024), or 0 for a fixed size.
        DSIConnPropertyKey m_sizeProperty;
        OutputColumnNames m_names;
    };

    // The definition of a tag; null for a tag that is no output column
    // (51, 52, 67 to 70, 74, anything outside 0 to 111).
    const OutputColumnDefinition* FindOutputColumnDefinition(int in_tag);

    // The column's name in that catalog result, API and version: the OLE DB
    // name when in_isOLEDB and the column has one, else the ODBC 2 name when
    // not in_isODBC3 and the column has one, else the ODBC 3 name. A few tags
    // are named after the result they stand in.
    const wchar_t* GetOutputColumnName(
        const OutputColumnDefinition& in_definition, DSIMetadataTableID in_tableId, bool in_isOLEDB, bool in_isODBC3);

    // Every definition, in tag order.
    const OutputColumnDefinition* GetOutputColumnDefinitions(size_t& out_count);

    struct OutputColumnEntry
    {
        DSIOutputMetadataColumnTag m_tag;
        DSIDerivedMetadataColumnID m_derivedId;
    };

    struct OutputColumnList
    {
        const OutputColumnEntry* m_columns;
        size_t m_count;
    };

    // How a result's builder treats the API and version flags.
    enum OutputListKind
    {
        // An ODBC list and an OLE DB list; the OLE DB one is built with
        // ODBC 3 names.
        OUTPUT_LIST_ODBC_AND_OLEDB,
        // One list for both APIs; both flags pass through.
        OUTPUT_LIST_SHARED,
        // One list, always with ODBC 3 names.
        OUTPUT_LIST_JDBC
    };

    struct OutputColumnLists
    {
        OutputListKind m_kind;
        OutputColumnList m_odbc;
        // Empty unless the kind has two lists.
        OutputColumnList m_oleDb;
    };

    // The lists of a catalog result id; null outside 0 to 17.
    const OutputColumnLists* FindOutputColumnLists(int in_tableId);
}
}

#endif
