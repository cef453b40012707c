// The columns of a filtered metadata result: its standard columns, then the
// source's custom ones. Borrows both lists from the result.
#ifndef KOLVO_CATALOG_DSIMETADATACOLUMNS_H
#define KOLVO_CATALOG_DSIMETADATACOLUMNS_H

#include "dsi/interfaces/IColumns.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSICustomMetadataColumn;
    class DSIOutputMetadataColumn;

    class DSIMetadataColumns : public IColumns
    {
    public:
        DSIMetadataColumns(
            const std::vector<DSIOutputMetadataColumn*>& in_outputColumns, const std::vector<DSICustomMetadataColumn*>& in_customColumns) :
            m_outputColumns(&in_outputColumns),
            m_customColumns(&in_customColumns)
        {
        }

        ~DSIMetadataColumns() override {}

        // An index beyond both lists raises "InvalidColumnNum".
        IColumn* GetColumn(unsigned short in_index) override;
        unsigned short GetColumnCount() override;
        void LogColumns(Support::ILogger* in_log) override;

    private:
        const std::vector<DSIOutputMetadataColumn*>* m_outputColumns;
        const std::vector<DSICustomMetadataColumn*>* m_customColumns;
    };
}
}

#endif
