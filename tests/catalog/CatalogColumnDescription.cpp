/*
 * Builds the output columns of one catalog table through the column factory and copies what each
 * reports into plain values. The descriptions keep the factory's column order and hold no
 * pointers, so they stay valid after the store and its columns are gone.
 */
#include "CatalogColumnDescription.h"

#include "CatalogTestDataStore.h"

#include "catalog/columns/DSIOutputMetadataColumnFactory.h"
#include "support/AutoVector.h"
#include "typeddata/SqlTypeMetadata.h"

namespace KolvoTest
{
    using namespace Kolvo::DSI;

    std::vector<ColumnDescription> DescribeColumns(DSIMetadataTableID in_tableId, bool in_isOLEDB, bool in_isODBC3)
    {
        KolvoCatalogTest::CatalogDataStore store;
        // Declared after the store, so the columns are destroyed before the statement they were
        // made with.
        Kolvo::Support::AutoVector<DSIOutputMetadataColumn> columns;
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
            store.m_statement.get(), in_tableId, in_isOLEDB, in_isODBC3, columns);
        std::vector<ColumnDescription> descriptions;
        for (const DSIOutputMetadataColumn* column : columns)
        {
            kolvo_wstring name;
            column->GetName(name);
            // The values are matched to the fields of ColumnDescription by position, so both lists
            // must change together.
            descriptions.push_back(ColumnDescription{ column->m_tag,
                                                      column->m_derivedId,
                                                      KolvoCatalogTest::Narrow(name),
                                                      column->GetMetadata()->GetSqlType(),
                                                      column->GetMetadata()->IsUnsigned(),
                                                      column->IsNullable() == DSI_NULLABLE,
                                                      column->GetColumnSize() });
        }
        return descriptions;
    }
}
